// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>

// What Windows, or Wine, knows of the program's top-level windows, as the probe program
// (tests/windows/winprobe.cpp) prints it.
class WindowsFacts
{
public:
    // The command that runs the probe, from KALIMBARA_WINPROBE ("wine winprobe.exe"); empty when
    // the program under test is not a Windows one.
    static QStringList probeCommand();
    // Runs the probe for the program owning the window titled title; empty if there is none.
    static WindowsFacts read(const QStringList &probe,
                             const QString &title = QStringLiteral("КАЛИМБАРА"));

    bool isEmpty() const { return facts_.isEmpty(); }
    QString value(const QString &key) const { return facts_.value(key); }
    // A rectangle the probe gave as "left,top,width,height".
    QRect rect(const QString &key) const;
    // The names of the style bits a key lists.
    QStringList names(const QString &key) const;
    // The prefix ("window.N") of each top-level window of the program, and of the one titled.
    QStringList windows() const;
    QString mainWindow() const;
    // The prefix of the window with the given handle, empty if it is none of the program's.
    QString windowWithHandle(const QString &handle) const;

private:
    QMap<QString, QString> facts_;
};
