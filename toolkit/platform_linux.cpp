// The platform on Linux desktops: the window goes to X11 where it can, faces come from the program
// alone, a native window's caption and its destruction are X11's, and a screen reader hears the
// program through AT-SPI.

#include "platform.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QGuiApplication>
#include <QWidget>

#include <cstring>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <xcb/xcb.h>

namespace {

bool userChoseWindowSystem(int argc, char **argv)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
}

Display *xDisplay()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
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

// The window stays on top and opens centred, which a Wayland client cannot do for itself: X11
// first where Qt would take Wayland while an X server is at hand; Wayland still next, in case that
// server does not answer.
QByteArray PreferredWindowSystems(int argc, char **argv)
{
    const bool waylandSession =
        qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
    if (waylandSession && !qEnvironmentVariableIsEmpty("DISPLAY") &&
        !userChoseWindowSystem(argc, argv))
        return QByteArrayLiteral("xcb;wayland");
    return {};
}

bool HasOwnLook()
{
    return false;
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

// A desktop window opens at its own size, where the window system places it.
void FitToScreen(QWidget *) {}

std::unique_ptr<TaskbarEntry> MakeTaskbarEntry(QWidget *, const QString &)
{
    return nullptr;
}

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
