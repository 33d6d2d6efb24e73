// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDir>

// Writes digit0.gif ... digit9.gif, the stopwatch's seven-segment glyphs, and their @2x twins.
void writeDigitGlyphs(const QDir &dir);
