// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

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

struct Definition
{
    QSize clientSize;
    // Every widget below the window, by name.
    QHash<QString, Place> places;
};

// A widget's geometry comes before the widgets it holds, so the offset of the parent is known when
// a child is read.
Definition readDefinition()
{
    Definition definition;
    QHash<QString, Place> &places = definition.places;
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
            const auto property = xml.attributes().value(QLatin1String("name"));
            if (property == QLatin1String("ClientWidth") ||
                property == QLatin1String("ClientHeight")) {
                xml.readNextStartElement(); // <number>
                const int value = xml.readElementText().toInt();
                if (property == QLatin1String("ClientWidth"))
                    definition.clientSize.setWidth(value);
                else
                    definition.clientSize.setHeight(value);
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
    if (definition.clientSize.isEmpty())
        qFatal("the window definition gives the window no ClientWidth and ClientHeight");
    return definition;
}

const Definition &whole()
{
    static const Definition read = readDefinition();
    return read;
}

const QHash<QString, Place> &definition()
{
    return whole().places;
}

} // namespace

QSize ClientSize()
{
    return whole().clientSize;
}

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

} // namespace WindowPlaces
