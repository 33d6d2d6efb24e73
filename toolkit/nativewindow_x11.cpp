#include "nativewindow.h"

#include <QGuiApplication>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

namespace {

Display *xDisplay()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

} // namespace

namespace NativeWindow {

bool IsDestroyedByOthers(const QWidget *window, const QByteArray &eventType, void *message)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY)
        return false;
    // Qt destroys its own windows without waiting to hear of it, and by then the widget has let
    // go of its native window.
    const auto *destroyed = reinterpret_cast<const xcb_destroy_notify_event_t *>(event);
    return window->internalWinId() && destroyed->window == window->internalWinId();
}

void NameForOlderReaders(QWidget *window)
{
    // Qt writes WM_NAME in the locale's 8-bit encoding as Xlib takes it, from the caption's
    // UTF-8: under the C or POSIX locale that is Latin-1, so a Cyrillic caption reads as Latin
    // letters there. Xlib converts UTF-8 itself, in any locale, to STRING where Latin-1 holds the
    // caption and to COMPOUND_TEXT elsewhere.
    Display *display = xDisplay();
    if (!display || !window->internalWinId())
        return;
    QByteArray caption = window->windowTitle().toUtf8();
    char *list[] = {caption.data()};
    XTextProperty name{};
    // A caption with characters that no encoding of the kind holds keeps what Qt wrote.
    const int unconverted = Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &name);
    if (unconverted < 0)
        return;
    if (unconverted == 0) {
        XSetWMName(display, window->internalWinId(), &name);
        XFlush(display);
    }
    XFree(name.value);
}

} // namespace NativeWindow
