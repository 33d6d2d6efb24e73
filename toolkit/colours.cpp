// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "colours.h"

#include <QApplication>
#include <QPalette>

// Takes a fixed colour apart byte by byte, red lowest, so clRed (0x0000FF) becomes QColor(255, 0,
// 0), and looks a system colour up in the application's current palette at each call.
QColor ColorToQColor(TColor color)
{
    if (color & 0x80000000u) {
        const QPalette palette = QApplication::palette();
        switch (color) {
        case clWindowFrame:
        case clWindowText:
            return palette.color(QPalette::WindowText);
        case clBtnFace:
            return palette.color(QPalette::Button);
        default:
            return palette.color(QPalette::Window);
        }
    }
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}
