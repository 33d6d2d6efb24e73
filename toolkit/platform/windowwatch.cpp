// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windowwatch.h"

#include "platform.h"
#include "toolkit/forms.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

// The window of the program whose native window that is. Qt destroys its own native windows
// without waiting to hear of it, and by then the widget has let go of its native window.
QWidget *windowWith(WId native)
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->internalWinId() && window->internalWinId() == native)
            return window;
    }
    return nullptr;
}

} // namespace

bool WindowWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    const Platform::DoneByOthers done = Platform::WhatOthersDid(eventType, message);
    if (done.what == Platform::DoneByOthers::Nothing)
        return false;
    QWidget *window = windowWith(done.window);
    // A window the program has hidden or closed itself is no concern.
    if (!window || !window->isVisible())
        return false;
    const QPointer<QWidget> watched(window);
    // After the window system's event has been taken in: closing or showing a window from inside
    // the window system's handling of an event is not safe.
    QMetaObject::invokeMethod(
        window,
        [watched, done] {
            if (!watched || !watched->isVisible())
                return;
            if (done.what == Platform::DoneByOthers::Withdrawn && qobject_cast<TForm *>(watched)) {
                watched->hide();
                watched->show();
                watched->raise();
                watched->activateWindow();
                return;
            }
            watched->close();
        },
        Qt::QueuedConnection);
    return false;
}
