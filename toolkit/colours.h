// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>

// A colour as window definitions store it: 0x00BBGGRR for a fixed colour, or a system colour
// (high bit set) that follows the platform's palette.
enum TColor : quint32 {
    clBlack = 0x000000,
    clRed = 0x0000FF,
    clLime = 0x00FF00,
    clGray = 0x808080,
    clSilver = 0xC0C0C0,
    clWhite = 0xFFFFFF,
    clWindowFrame = 0x80000006,
    clWindowText = 0x80000008,
    clBtnFace = 0x8000000F,
};

QColor ColorToQColor(TColor color);
