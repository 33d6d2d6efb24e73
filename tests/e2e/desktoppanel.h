// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRect>
#include <QString>

#include <memory>

// A panel of the desktop's, as a taskbar or a dock is: a window at an edge of the screen that
// reserves a strip of it (_NET_WM_STRUT_PARTIAL), so that the window manager leaves that strip out
// of the work area it gives the other windows (_NET_WORKAREA). It lasts as long as this object,
// on an X connection of its own.
class DesktopPanel
{
public:
    // The panel KALIMBARA_PANEL asks for, "EDGE:PIXELS" (top, bottom, left or right: "bottom:40"),
    // once the window manager's work area leaves it out; null where none is asked for, and
    // where it cannot be had, with problem saying why.
    static std::unique_ptr<DesktopPanel> FromEnvironment(QString *problem);
    ~DesktopPanel();
    DesktopPanel(const DesktopPanel &) = delete;
    DesktopPanel &operator=(const DesktopPanel &) = delete;

    // The window manager's work area: the screen less what panels reserve; an empty rectangle
    // where it gives none.
    static QRect WorkArea();

private:
    DesktopPanel() = default;

    void *display_ = nullptr;
};
