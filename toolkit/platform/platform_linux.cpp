// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

// The platform on Linux desktops: the window goes to X11 where it can, faces come from the program
// alone, a native window's caption and what other X clients do to it are X11's, and a screen reader
// hears the program through AT-SPI.

#include "platform.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QSet>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <xcb/xcb.h>

namespace {

bool isWaylandSession()
{
    return qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
}

// Whether X11's window system is among those to try, as QT_QPA_PLATFORM names them: a name, or
// a name with its arguments after a colon, in a list of them.
bool triesX11(const QByteArray &windowSystems)
{
    const QList<QByteArray> names = windowSystems.split(';');
    return std::any_of(names.begin(), names.end(),
                       [](const QByteArray &name) { return name.split(':').first() == "xcb"; });
}

Display *xDisplay()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

xcb_connection_t *xConnection()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const auto cookie = xcb_intern_atom(connection, true, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// A property of 32-bit numbers (CARDINAL or ATOM) of a window; empty where it has none.
QList<quint32> cardinals(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property)
{
    QList<quint32> values;
    if (property == XCB_ATOM_NONE)
        return values;
    const auto cookie =
        xcb_get_property(connection, false, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            values.append(data[i]);
    }
    std::free(reply);
    return values;
}

xcb_window_t rootOf(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_get_geometry_reply_t *reply =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    const xcb_window_t root = reply ? reply->root : 0;
    std::free(reply);
    return root;
}

// Whether the window manager says it supports a hint (_NET_SUPPORTED).
bool supported(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t hint)
{
    return cardinals(connection, root, atom(connection, "_NET_SUPPORTED")).contains(hint);
}

// How long a window manager may take to tell the frame it will give a window.
constexpr int FrameAnswerWait = 200;

// The ICCCM's property of a window's state, as the window manager keeps it; 0 where the server
// does not answer.
xcb_atom_t wmStateAtom()
{
    static xcb_atom_t atom = [] {
        xcb_connection_t *connection = xConnection();
        if (!connection)
            return xcb_atom_t(0);
        const char name[] = "WM_STATE";
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
        const xcb_atom_t interned = reply ? reply->atom : 0;
        std::free(reply);
        return interned;
    }();
    return atom;
}

// Whether a window is unmapped and its window manager, if any, has let it go: no WM_STATE, or
// WithdrawnState (0) in it. A window that is gone is not: it is being destroyed, and that is said
// on its own.
bool isWithdrawn(xcb_window_t window)
{
    xcb_connection_t *connection = xConnection();
    const xcb_atom_t wmState = wmStateAtom();
    if (!connection || !wmState)
        return false;
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr);
    const bool unmapped = attributes && attributes->map_state == XCB_MAP_STATE_UNMAPPED;
    std::free(attributes);
    if (!unmapped)
        return false;
    xcb_generic_error_t *error = nullptr;
    xcb_get_property_reply_t *state = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, wmState, wmState, 0, 1), &error);
    const bool gone = error != nullptr;
    std::free(error);
    const bool managed = state && state->format == 32 &&
                         xcb_get_property_value_length(state) >= 4 &&
                         *static_cast<const quint32 *>(xcb_get_property_value(state)) != 0;
    std::free(state);
    return !gone && !managed;
}

// Announcements go through Qt's AT-SPI bridge. The bridge of Qt 6.4 has no announcement event, and
// it sends a name or description change with the object instead of the new text, which Orca
// refuses to speak. What Orca speaks of its own accord is a notification that is shown: it reads
// the notification's name then, from the object itself. A notification in a status line is
// spoken without its role's name before it, so the reader says the text alone.

// The window's status line for assistive technology, and the notification in it that speaks. Both
// are no controls: they take no place, focus or paint, and no control's reading changes with
// them.
class StatusLine : public QObject
{
    Q_OBJECT

public:
    explicit StatusLine(QWidget *window) : QObject(window), notification(new QObject(this)) {}

    QObject *notification;
    QString text;
};

const QWidget *WindowOf(const QObject *object)
{
    while (object && !object->isWidgetType())
        object = object->parent();
    return static_cast<const QWidget *>(object);
}

// Where the window is: the window system places an object by it.
QRect Place(const QObject *object)
{
    const QWidget *window = WindowOf(object);
    return window ? QRect(window->mapToGlobal(QPoint(0, 0)), QSize(0, 0)) : QRect();
}

class NotificationAccessible : public QAccessibleObject
{
public:
    explicit NotificationAccessible(QObject *notification) : QAccessibleObject(notification) {}

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? static_cast<const StatusLine *>(object()->parent())->text
                                      : QString();
    }
    QRect rect() const override { return Place(object()); }
};

class StatusLineAccessible : public QAccessibleObject
{
public:
    explicit StatusLineAccessible(StatusLine *line) : QAccessibleObject(line) {}

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(line()->notification) : nullptr;
    }
    int childCount() const override { return 1; }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == line()->notification ? 0 : -1;
    }
    QAccessible::Role role() const override { return QAccessible::StatusBar; }
    QAccessible::State state() const override { return {}; }
    QString text(QAccessible::Text) const override { return {}; }
    QRect rect() const override { return Place(object()); }

private:
    const StatusLine *line() const { return static_cast<const StatusLine *>(object()); }
};

} // namespace

namespace Platform {

// As Qt 6.4 chooses on Linux: X11 where DISPLAY is set, Wayland first on a Wayland session.
QByteArray DefaultWindowSystems()
{
    return isWaylandSession() ? QByteArrayLiteral("wayland;xcb") : QByteArrayLiteral("xcb");
}

// The window stays on top and opens centred, which a Wayland client cannot do for itself: X11
// first where Qt would take Wayland while an X server is at hand; Wayland still next, in case that
// server does not answer.
QByteArray PreferredWindowSystems()
{
    if (isWaylandSession() && !qEnvironmentVariableIsEmpty("DISPLAY"))
        return QByteArrayLiteral("xcb;wayland");
    return {};
}

// Qt gives its options for the first window their X11 names where X11 is the first window
// system to try; X11's plugin reads the display and the window's name and visual, and whether it
// may grab the pointer, as it starts.
QList<OptionRule> WindowSystemOptions(const QByteArray &windowSystems, WindowSystemPass pass)
{
    if (pass == WindowSystemPass::Choice) {
        if (!windowSystems.startsWith("xcb"))
            return {};
        return {{"-geometry", OptionValue::Next, "-qwindowgeometry"},
                {"-title", OptionValue::Next, "-qwindowtitle"},
                {"-icon", OptionValue::Next, "-qwindowicon"}};
    }
    if (!triesX11(windowSystems))
        return {};
    return {{"-display", OptionValue::NextIfAny},
            {"-name", OptionValue::NextIfAny},
            {"-visual", OptionValue::NextIfAny},
            {"-nograb", OptionValue::Flag},
            {"-dograb", OptionValue::Flag}};
}

// Qt's X11 plugin warns in its category before it gives up only when it cannot connect to its
// display: the one -display names, else DISPLAY.
WindowSystemFailure WhyNotStarted(const QString &windowSystem, const CommandLine &commandLine,
                                  const std::function<bool(const char *category)> &warned)
{
    if (windowSystem == QLatin1String("xcb")) {
        WindowSystemFailure failure{
            {}, QStringLiteral("give it a running X server with DISPLAY or -display")};
        if (warned("qt.qpa.xcb")) {
            const QString display =
                QString::fromLocal8Bit(commandLine.Value("-display").value_or(qgetenv("DISPLAY")));
            failure.missing = display.isEmpty()
                                  ? QStringLiteral("no X display is set")
                                  : QStringLiteral("the X display %1 does not answer").arg(display);
        }
        return failure;
    }
    if (windowSystem.startsWith(QLatin1String("wayland"))) {
        const QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
        return {name.isEmpty() ? QStringLiteral("no Wayland display answers")
                               : QStringLiteral("the Wayland display %1 does not answer").arg(name),
                QStringLiteral("give it a running Wayland compositor with WAYLAND_DISPLAY")};
    }
    return {};
}

bool HasOwnLook()
{
    return false;
}

bool ShowsWindowIconAtStart()
{
    return true;
}

// Qt finds fonts through fontconfig here. The window uses the carried faces alone, so fontconfig
// gets an empty configuration before Qt first asks it anything: reading the system's
// configuration and font caches took longer than building the whole window.
void PrepareFonts()
{
    void *fontconfig = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!fontconfig)
        return;
    using Create = void *(*)();
    using SetCurrent = int (*)(void *);
    const auto create = reinterpret_cast<Create>(dlsym(fontconfig, "FcConfigCreate"));
    const auto setCurrent = reinterpret_cast<SetCurrent>(dlsym(fontconfig, "FcConfigSetCurrent"));
    if (create && setCurrent) {
        if (void *config = create())
            setCurrent(config);
    }
    dlclose(fontconfig);
}

QString SystemFace(const QString &)
{
    return {};
}

void SettleFont(const QFont &) {}

Qt::WindowFlags WindowFlags(Qt::WindowFlags flags, bool, bool)
{
    return flags;
}

bool FramesByClientArea()
{
    return false;
}

QMargins FrameMargins(const QWidget *)
{
    return {};
}

// On a desktop the form fits itself to the screen's available area as it is placed.
void FitToScreen(QWidget *) {}

// The window manager tells a window the frame it will get, on request, before the window is on
// screen (_NET_REQUEST_FRAME_EXTENTS), as it tells a window on screen the frame it has: in the
// window's _NET_FRAME_EXTENTS.
QMargins FrameToCome(QWidget *window)
{
    xcb_connection_t *connection = xConnection();
    if (!connection || !window->internalWinId())
        return {};
    const auto xWindow = xcb_window_t(window->internalWinId());
    const xcb_window_t root = rootOf(connection, xWindow);
    const xcb_atom_t request = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atom(connection, "_NET_FRAME_EXTENTS");
    if (!root || !request || !extents || !supported(connection, root, request))
        return {};
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xWindow;
    message.type = request;
    xcb_send_event(connection, false, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
    // A window manager answers at once; one that does not leaves the frame to be known once the
    // window is on screen, and the window is fitted again then.
    const QDeadlineTimer deadline(FrameAnswerWait);
    do {
        const QList<quint32> values = cardinals(connection, xWindow, extents);
        if (values.size() == 4)
            return QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
        QThread::usleep(100);
    } while (!deadline.hasExpired());
    return {};
}

// A rectangle of Qt's window pixels on a screen in the screen's own pixels: Qt keeps a screen's top
// left corner in those.
static QRect inScreenPixels(const QScreen *screen, const QRect &rect)
{
    const QPoint origin = screen->geometry().topLeft();
    const qreal ratio = screen->devicePixelRatio();
    const QPointF topLeft = QPointF(origin) + QPointF(rect.topLeft() - origin) * ratio;
    return QRect(topLeft.toPoint(), (QSizeF(rect.size()) * ratio).toSize());
}

// On X11 the window manager's work area (_NET_WORKAREA) of the desktop on show, on the screen;
// with Wayland the area Qt knows.
QRect AvailableArea(const QScreen *screen)
{
    const QString windowSystem = QGuiApplication::platformName();
    if (windowSystem == QLatin1String("xcb")) {
        // Qt reads the work area into the area of a screen where there is one screen, and keeps
        // it up to date.
        if (screen->virtualSiblings().size() == 1)
            return inScreenPixels(screen, screen->availableGeometry());
        const QRect whole = inScreenPixels(screen, screen->geometry());
        xcb_connection_t *connection = xConnection();
        if (!connection)
            return whole;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const QList<quint32> area = cardinals(connection, root, atom(connection, "_NET_WORKAREA"));
        const QList<quint32> desktop =
            cardinals(connection, root, atom(connection, "_NET_CURRENT_DESKTOP"));
        const qsizetype at = 4 * (desktop.isEmpty() ? 0 : qsizetype(desktop[0]));
        if (area.size() < at + 4)
            return whole;
        const QRect work{int(area[at]), int(area[at + 1]), int(area[at + 2]), int(area[at + 3])};
        const QRect free = whole & work;
        return free.isEmpty() ? whole : free;
    }
    // Wayland places windows itself, but a window there still fits the screen. Qt's offscreen
    // and minimal platforms have no desktop to fit.
    if (windowSystem.startsWith(QLatin1String("wayland")))
        return inScreenPixels(screen, screen->availableGeometry());
    return {};
}

std::unique_ptr<TaskbarEntry> MakeTaskbarEntry(QWidget *, const QString &)
{
    return nullptr;
}

// Another X client can destroy a window (XDestroyWindow, `xdotool windowclose`) or unmap it
// (`xdotool windowunmap`). A window manager takes an unmapped window for one its program has
// withdrawn and lets it go: it removes the window's WM_STATE, as the ICCCM asks, and the window is
// neither on the screen nor in the taskbar. When the window manager minimises a window it unmaps
// it too, but keeps WM_STATE, at IconicState, and the taskbar brings it back. So a window counts
// as withdrawn once it is unmapped and has no WM_STATE or WithdrawnState there, whichever event
// shows it first: the unmapping, where no window manager runs, or the change of WM_STATE.
DoneByOthers WhatOthersDid(const QByteArray &eventType, void *message)
{
    if (eventType != "xcb_generic_event_t")
        return {};
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The windows said withdrawn, until they are mapped again: a withdrawal is said once.
    static QSet<xcb_window_t> withdrawn;
    switch (event->response_type & ~0x80) {
    case XCB_DESTROY_NOTIFY: {
        const auto *destroyed = reinterpret_cast<const xcb_destroy_notify_event_t *>(event);
        withdrawn.remove(destroyed->window);
        return {DoneByOthers::Destroyed, destroyed->window};
    }
    case XCB_MAP_NOTIFY:
        withdrawn.remove(reinterpret_cast<const xcb_map_notify_event_t *>(event)->window);
        return {};
    case XCB_UNMAP_NOTIFY:
    case XCB_PROPERTY_NOTIFY: {
        xcb_window_t window = 0;
        if ((event->response_type & ~0x80) == XCB_UNMAP_NOTIFY) {
            window = reinterpret_cast<const xcb_unmap_notify_event_t *>(event)->window;
        } else {
            const auto *changed = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            if (changed->atom != wmStateAtom())
                return {};
            window = changed->window;
        }
        if (withdrawn.contains(window) || !isWithdrawn(window))
            return {};
        withdrawn.insert(window);
        return {DoneByOthers::Withdrawn, window};
    }
    default:
        return {};
    }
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

void LoopEnding(int) {}

void AnnounceToScreenReader(QWidget *window, const QString &text)
{
    if (!QAccessible::isActive())
        return;
    auto *line = window->findChild<StatusLine *>(QString(), Qt::FindDirectChildrenOnly);
    if (!line) {
        line = new StatusLine(window);
        // Qt's cache owns the readings and drops each with its object.
        QAccessible::registerAccessibleInterface(new StatusLineAccessible(line));
        QAccessible::registerAccessibleInterface(new NotificationAccessible(line->notification));
    }
    line->text = text;
    QAccessibleEvent shown(line->notification, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace Platform

#include "platform_linux.moc"
