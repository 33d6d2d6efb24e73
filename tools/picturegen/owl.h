// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDir>

// Writes owl.gif, the cartoon owl that decorates the window, and its @2x twin.
void writeOwl(const QDir &dir);
