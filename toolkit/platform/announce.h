// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>

class QWidget;

// Has a screen reader say a text at once, on behalf of a window: what came of an action that no
// control's reading tells by itself. Each call is spoken once; where no assistive technology
// listens it costs next to nothing.
void Announce(QWidget *window, const QString &text);

// Where announcements go instead of the screen reader while a test listens; an empty listener
// gives them back to the reader.
using AnnouncementListener = std::function<void(QWidget *window, const QString &text)>;
void ListenToAnnouncements(AnnouncementListener listener);
