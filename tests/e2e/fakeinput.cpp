// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fakeinput.h"

#include <QByteArray>
#include <QtGlobal>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace FakeInput {
namespace {

Display *display()
{
    static Display *const connection = [] {
        Display *opened = XOpenDisplay(nullptr);
        if (!opened)
            qFatal("fake input: cannot open the X display \"%s\"", qgetenv("DISPLAY").constData());
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(opened, &event, &error, &major, &minor))
            qFatal("fake input: the X server has no XTest extension");
        return opened;
    }();
    return connection;
}

void button(bool down)
{
    XTestFakeButtonEvent(display(), Button1, down ? True : False, CurrentTime);
}

} // namespace

void moveTo(QPoint screen)
{
    // Screen -1: the screen the pointer is on, the only one here.
    XTestFakeMotionEvent(display(), -1, screen.x(), screen.y(), CurrentTime);
}

void clickHere()
{
    button(true);
    button(false);
}

void clickAt(QPoint screen)
{
    moveTo(screen);
    clickHere();
}

void sync()
{
    XSync(display(), False);
}

} // namespace FakeInput
