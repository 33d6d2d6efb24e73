// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windowoptions.h"

#include "commandline.h"
#include "platformstart.h"

// Edits the caller's argc and argv in place through a temporary CommandLine, keeping no state.
WindowOptions::WindowOptions(int &argc, char **argv)
{
    // WindowSystems() reads QT_QPA_PLATFORM now, so a PlatformStart that replaces it must be
    // constructed earlier.
    CommandLine(argc, argv, PlatformStart::WindowSystems())
        .Remove({"-qwindowtitle", "-qwindowgeometry", "-qwindowicon", "-style", "-stylesheet",
                 "-reverse", "-testability", "-widgetcount"},
                argc, argv);
}
