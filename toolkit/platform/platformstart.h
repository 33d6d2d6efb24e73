// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

// Picks the window system the application starts on, and speaks for it while it starts.
//
// Where the user chose no window system (QT_QPA_PLATFORM, -platform), the platform may prefer
// others to Qt's own choice (Platform::PreferredWindowSystems: on Linux X11 before Wayland, where
// the window can stay on top and centre itself). And where none can start, the user is told in
// one line what is missing and how to run the program, as the platform knows its window systems
// (Platform::WhyNotStarted), and it ends with exit code 1, where Qt would abort.
class PlatformStart
{
public:
    // Before the application object: holds back what Qt says while it starts.
    PlatformStart(int argc, char **argv);
    // Once the application object stands: what was held back goes out as it came.
    void Started();

    // The window systems Qt is to try before the command line has its say, named as
    // QT_QPA_PLATFORM names them: the user's choice there, this start's, or Qt's own.
    static QByteArray WindowSystems();

private:
    // Whether this start set QT_QPA_PLATFORM, and whether it was set before, and to what.
    bool replaced_ = false;
    bool hadPlatform_ = false;
    QByteArray platform_;
};
