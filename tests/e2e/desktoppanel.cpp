// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "desktoppanel.h"

#include "patience.h"

#include <QDeadlineTimer>
#include <QList>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A property of 32-bit numbers on a window; empty where it has none.
QList<long> cardinals(Display *display, Window window, const char *name)
{
    QList<long> values;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char *data = nullptr;
    // At most 1024 values are read, and of whatever type, so the format is what decides whether
    // they are usable. A window without the property still gives Success, but with format 0, and
    // the list stays empty.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False,
                           AnyPropertyType, &type, &format, &count, &left, &data) == Success &&
        data && format == 32) {
        // Xlib hands 32-bit values over as longs.
        const auto *numbers = reinterpret_cast<const long *>(data);
        for (unsigned long i = 0; i < count; ++i)
            values.append(numbers[i]);
    }
    // Freed outside the branch above, as a property of another format also comes with memory to
    // release.
    if (data)
        XFree(data);
    return values;
}

// The property holds four numbers for each desktop, and the first four, the first desktop's, are
// the ones used. With fewer than four the result is a null rectangle.
QRect workAreaOf(Display *display)
{
    const QList<long> area = cardinals(display, DefaultRootWindow(display), "_NET_WORKAREA");
    if (area.size() < 4)
        return {};
    return QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
}

} // namespace

// Null comes back in two cases that only problem tells apart: with no panel asked for it is left
// as it was, and on a failure it says why. The panel is returned only once the work area has
// shrunk by exactly its strip.
std::unique_ptr<DesktopPanel> DesktopPanel::FromEnvironment(QString *problem)
{
    const QString asked = qEnvironmentVariable("KALIMBARA_PANEL");
    if (asked.isEmpty())
        return nullptr;
    const QString edge = asked.section(QLatin1Char(':'), 0, 0);
    bool number = false;
    // The section runs to the end of the text, so "left:40:5" yields "40:5" and is refused, as is
    // "left", which yields nothing.
    const int pixels = asked.section(QLatin1Char(':'), 1).toInt(&number);
    const QStringList edges = {"left", "right", "top", "bottom"};
    if (!edges.contains(edge) || !number || pixels <= 0) {
        *problem = QStringLiteral("KALIMBARA_PANEL=%1 is not EDGE:PIXELS").arg(asked);
        return nullptr;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        *problem = QStringLiteral("the panel cannot open the X display");
        return nullptr;
    }
    std::unique_ptr<DesktopPanel> panel(new DesktopPanel);
    // From here the panel owns the connection, so the failing return further down closes it too.
    panel->display_ = display;

    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    const QRect screen(0, 0, width, height);
    QRect strip;
    QRect free = screen;
    // _NET_WM_STRUT_PARTIAL: left, right, top, bottom, then where along each edge the strip runs,
    // from 0 to the end.
    long strut[12] = {};
    // The list of edges is in the order of the strut's first four numbers, so the index is also
    // the slot: "top" gives 2.
    const int side = int(edges.indexOf(edge));
    strut[side] = pixels;
    if (edge == QLatin1String("left")) {
        strip = QRect(0, 0, pixels, height);
        free.setLeft(pixels);
        strut[5] = height - 1;
    } else if (edge == QLatin1String("right")) {
        strip = QRect(width - pixels, 0, pixels, height);
        // QRect's right edge is the last column inside it. On a screen 1280 wide with 40 pixels
        // asked, the strip covers columns 1240 to 1279 and the free area ends at 1239.
        free.setRight(width - pixels - 1);
        strut[7] = height - 1;
    } else if (edge == QLatin1String("top")) {
        strip = QRect(0, 0, width, pixels);
        free.setTop(pixels);
        strut[9] = width - 1;
    } else {
        strip = QRect(0, height - pixels, width, pixels);
        free.setBottom(height - pixels - 1);
        strut[11] = width - 1;
    }

    XSetWindowAttributes attributes{};
    // A grey strip, so that a screenshot shows where the panel is.
    attributes.background_pixel = 0x808080;
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), strip.x(), strip.y(),
                      unsigned(strip.width()), unsigned(strip.height()), 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWBackPixel, &attributes);
    const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    // Xlib takes format 32 data as an array of longs, which is why an Atom and the long strut can
    // be passed as they are.
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<const unsigned char *>(&dock), 1);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False),
                    XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(strut), 12);
    // The older property is just the four widths, the start of the same array.
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(strut), 4);
    // Where it asks to be: a window manager places a window that does not say so itself.
    XSizeHints place{};
    place.flags = USPosition | PPosition | PSize;
    place.x = strip.x();
    place.y = strip.y();
    place.width = strip.width();
    place.height = strip.height();
    XSetWMNormalHints(display, window, &place);
    XStoreName(display, window, "kalimbara-test-panel");
    // Mapped after its properties are set, so that the window manager finds type, strut and place
    // when it first sees the window.
    XMapWindow(display, window);
    XSync(display, False);

    // The window manager takes the strut in as it manages the panel.
    const QDeadlineTimer deadline(Patience);
    QRect work;
    // The area is read at least once, and the last reading is kept for the message below. Where no
    // window manager sets the property, the reading stays null and the wait runs out.
    while ((work = workAreaOf(display)) != free && !deadline.hasExpired())
        QThread::msleep(20);
    if (work != free) {
        *problem = QStringLiteral("the window manager's work area is (%1, %2) %3 x %4, not the "
                                  "screen less the panel, (%5, %6) %7 x %8")
                       .arg(work.x())
                       .arg(work.y())
                       .arg(work.width())
                       .arg(work.height())
                       .arg(free.x())
                       .arg(free.y())
                       .arg(free.width())
                       .arg(free.height());
        return nullptr;
    }
    return panel;
}

DesktopPanel::~DesktopPanel()
{
    // The window was made on this connection, so the server destroys it as the connection closes,
    // and the strip goes with it.
    XCloseDisplay(static_cast<Display *>(display_));
}

QRect DesktopPanel::WorkArea()
{
    // A connection of its own, closed again before returning. A display that does not open gives
    // the same null rectangle as a missing work area.
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    const QRect work = workAreaOf(display);
    XCloseDisplay(display);
    return work;
}
