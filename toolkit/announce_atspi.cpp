// Announcements through Qt's AT-SPI bridge. The bridge of Qt 6.4 has no announcement event, and
// it sends a name or description change with the object instead of the new text, which Orca
// refuses to speak. What Orca speaks of its own accord is a notification that is shown: it reads
// the notification's name then, from the object itself. A notification in a status line is
// spoken without its role's name before it, so the reader says the text alone.

#include "announce.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QWidget>

namespace {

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

#include "announce_atspi.moc"
