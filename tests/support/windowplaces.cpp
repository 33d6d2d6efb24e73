#include "windowplaces.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

namespace WindowPlaces {

namespace {

struct Place
{
    QRect inParent;
    QRect inWindow;
    QString accessibleName;
};

QRect readRect(QXmlStreamReader &xml)
{
    QRect rect;
    while (xml.readNextStartElement()) {
        const int value = xml.readElementText().toInt();
        if (xml.name() == QLatin1String("x"))
            rect.moveLeft(value);
        else if (xml.name() == QLatin1String("y"))
            rect.moveTop(value);
        else if (xml.name() == QLatin1String("width"))
            rect.setWidth(value);
        else if (xml.name() == QLatin1String("height"))
            rect.setHeight(value);
    }
    return rect;
}

// Every widget of the definition below the window, by name. A widget's geometry comes before the
// widgets it holds, so the offset of the parent is known when a child is read.
QHash<QString, Place> readDefinition()
{
    QHash<QString, Place> places;
    QFile file(QStringLiteral(KALIMBARA_WINDOW_DEFINITION));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the window definition %s", KALIMBARA_WINDOW_DEFINITION);
    QXmlStreamReader xml(&file);
    QList<QString> parents;
    QList<QPoint> offsets;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("widget")) {
            parents << xml.attributes().value(QLatin1String("name")).toString();
            offsets << (offsets.size() > 1
                            ? places.value(parents[parents.size() - 2]).inWindow.topLeft()
                            : QPoint());
        } else if (xml.isEndElement() && xml.name() == QLatin1String("widget")) {
            parents.removeLast();
            offsets.removeLast();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("property") &&
                   parents.size() == 1) {
            // The window's own: its client area, at the window's top left.
            const auto property = xml.attributes().value(QLatin1String("name"));
            Place &window = places[QString()];
            if (property == QLatin1String("ClientWidth") ||
                property == QLatin1String("ClientHeight")) {
                xml.readNextStartElement(); // <number>
                const int value = xml.readElementText().toInt();
                if (property == QLatin1String("ClientWidth"))
                    window.inWindow.setWidth(value);
                else
                    window.inWindow.setHeight(value);
            }
        } else if (xml.isStartElement() && xml.name() == QLatin1String("property") &&
                   parents.size() > 1) {
            const auto property = xml.attributes().value(QLatin1String("name"));
            Place &place = places[parents.last()];
            if (property == QLatin1String("geometry")) {
                xml.readNextStartElement(); // <rect>
                place.inParent = readRect(xml);
                place.inWindow = place.inParent.translated(offsets.last());
            } else if (property == QLatin1String("accessibleName")) {
                xml.readNextStartElement(); // <string>
                place.accessibleName = xml.readElementText();
            }
        }
    }
    if (xml.hasError())
        qFatal("the window definition does not read: %s", qPrintable(xml.errorString()));
    return places;
}

const QHash<QString, Place> &definition()
{
    static const QHash<QString, Place> places = readDefinition();
    return places;
}

} // namespace

QRect InParent(const QString &name)
{
    return definition().value(name).inParent;
}

QRect InWindow(const QString &name)
{
    return definition().value(name).inWindow;
}

QPoint ClickPoint(const QString &name)
{
    return InWindow(name).center();
}

QString AccessibleName(const QString &name)
{
    return definition().value(name).accessibleName;
}

QStringList Names()
{
    QStringList names;
    for (auto it = definition().begin(); it != definition().end(); ++it) {
        if (!it->inParent.isNull())
            names << it.key();
    }
    return names;
}

QSize ClientSize()
{
    return definition().value(QString()).inWindow.size();
}

} // namespace WindowPlaces
