// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "announce.h"

#include "platform.h"

namespace {

// Passes each announcement to the one installed listener, kept in a function-local static that
// starts empty, or else to the platform's screen reader; a null window drops the text.
AnnouncementListener &Listener()
{
    static AnnouncementListener listener;
    return listener;
}

} // namespace

void Announce(QWidget *window, const QString &text)
{
    if (!window)
        return;
    if (Listener())
        Listener()(window, text);
    else
        Platform::AnnounceToScreenReader(window, text);
}

void ListenToAnnouncements(AnnouncementListener listener)
{
    Listener() = std::move(listener);
}
