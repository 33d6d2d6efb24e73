// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QString>
#include <QStringList>

// Counts the paint events the application delivers, and which controls got them, while it is
// installed.
class PaintLog : public QObject
{
public:
    PaintLog() { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintLog() override { QCoreApplication::instance()->removeEventFilter(this); }

    void clear()
    {
        events = 0;
        pixels = 0;
        names.clear();
    }
    QString painted() const { return names.join(QLatin1Char(' ')); }

    bool counting = true;
    int events = 0;
    qint64 pixels = 0;
    QStringList names;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (counting && event->type() == QEvent::Paint) {
            ++events;
            const QRect box = static_cast<QPaintEvent *>(event)->rect();
            pixels += qint64(box.width()) * box.height();
            if (!names.contains(receiver->objectName()))
                names << receiver->objectName();
        }
        return false;
    }
};
