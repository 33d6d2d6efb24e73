// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractNativeEventFilter>

// Keeps every window of the program one the user can reach, whatever other programs do to it.
// A window another program destroys can be neither seen nor closed: it is closed as the user
// would close it, so that a form ends the program as its close box would, and a message box is
// answered as its one button would. A form another program withdraws from the screen (unmapped,
// not minimised) is shown again: the program's state is the pupil's pass so far, which closing
// would lose, and which showing the window again keeps. A message box withdrawn is answered as
// its button would: while it waits, the window beneath it takes no input, and the box can be
// shown again only as a new one. Installed by the application on the message loop.
class WindowWatch : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
};
