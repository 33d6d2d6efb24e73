// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The program takes no command line, and its window is what its definition says. Qt's standard
// options that would change that window are taken out of the command line before Qt reads it:
// the caption (-qwindowtitle, on X11 also -title), the size and place (-qwindowgeometry,
// -geometry), the icon (-qwindowicon, -icon), the look (-style, -stylesheet) and the reading
// direction (-reverse); and those that serve developers, not a pupil: -testability, which loads
// a test tool's library into the program, and -widgetcount, which counts the widgets on the way
// out. Each is read as Qt reads it (CommandLine), with its value. Those that say where and how
// the program meets its window system (-platform, -display, -platformtheme, ...) keep Qt's
// meaning.
class WindowOptions
{
public:
    // Before the application object, once its window system is chosen: argc and argv lose the
    // options above and their values.
    WindowOptions(int &argc, char **argv);
};
