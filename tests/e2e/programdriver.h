// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "patience.h"

#include <QImage>
#include <QMargins>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QStringList>

// The built program, started in the test's X server and driven with real input: pointer input
// through the server's XTest extension, keys and window queries through xdotool.
//
// KALIMBARA_PROGRAM_COMMAND names another program to drive, as a command line ("wine
// kalimbara.exe"). A program shown inside another program's window, as the web version is in a
// browser's (tests/web/browser.py), cannot be found by its process: its command says where it is
// in one line on its output, "window=ID client=X,Y,WIDTH,HEIGHT processes=PID", the X window that
// shows it, its client area on the screen, and the process whose threads, and its children's, do
// its work.
class ProgramDriver
{
public:
    ~ProgramDriver();

    // The command that starts the program under test.
    static QStringList command();

    // Starts the program and waits for its window to be framed, active, painted and in its
    // place; false if it never is.
    bool start();
    bool isRunning() const;
    // Waits for the program to end; returns its exit code, or -1 if it is still running.
    int waitForExit(int milliseconds = Patience);

    // The window's client area on the screen.
    QRect clientGeometry() const;
    // The window with its frame, as the window manager placed it.
    QRect frameGeometry() const;
    // The program's X window: its client area, and its frame where it draws that itself.
    QRect windowGeometry() const;
    QString activeWindowName() const;

    // What a click or a key does once it has been sent: wait for the window to settle, or go on at
    // once, for input after which the window keeps changing or closes.
    enum class Then { Settle, GoOn };

    // The window's scale on screen: its client area's size against the definition's, 1 by 1 where
    // it opens at its own size. Known once the program has started.
    QSizeF scale() const { return scale_; }
    // Clicks at a point of the client area as the definition has it, where the window shows it
    // at its scale.
    void click(QPoint client, Then then = Then::Settle);
    // Presses keys while the window is active, as xdotool names them ("Tab", "space", "alt+F4").
    void key(const QString &keys, Then then = Then::Settle);
    // The client area as it is on screen now.
    QImage grab() const;
    // Waits until the program is idle and its window no longer changes, so that a grab shows
    // what the last input did. Fails the test, saying what it saw, if that does not come.
    void settle() const;
    // Whether every thread of the program is asleep.
    bool isIdle() const;
    // Whether a grab of the client area shows anything the program painted.
    static bool isPainted(const QImage &shot);

    // Runs a tool such as xprop or xwininfo and returns what it printed, trimmed. Its exit code
    // goes to exitCode; a tool that does not end within Patience is killed, reported and given
    // the exit code -1.
    static QString tool(const QString &program, const QStringList &arguments,
                        int *exitCode = nullptr);
    static QString xdotool(const QStringList &arguments, int *exitCode = nullptr);

    // The program inherits the test's environment: a test sets what it needs, and gives the
    // variables it set back as they were in saved, the environment at its start.
    static void restoreEnvironment(const QProcessEnvironment &saved, const QStringList &names);

private:
    bool findClientMargins();
    // Takes in where the program's command says the program is, once it has said so.
    bool readWhereTold();

    QProcess process_;
    QString window_;
    // Between the X window and the client area, where the window draws its frame itself.
    QMargins clientMargins_;
    // The process that does the program's work, with its children, where that is not the
    // program's own process; 0 where it is.
    qint64 workers_ = 0;
    QSizeF scale_{1, 1};
};
