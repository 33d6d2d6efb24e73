// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The tool stops at the first thing it cannot make, so that a half-made set of pictures never
// looks like a finished one.
[[noreturn]] void fail(const QString &message);
