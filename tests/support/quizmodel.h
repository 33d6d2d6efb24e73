// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "taskset.h"

#include <QString>

// What the window must show, told from the rules of a pass and of the stopwatch rather than read
// from the program: the oracle of every test that makes up its presses as it goes.

// Ten hours in tenths: the stopwatch's range, after which it shows 0.00.00.0 and stops.
inline constexpr int TenHours = 360000;

// A pass through the task set.
struct QuizModel
{
    enum Message { NoMessage, Wrong, Refused };

    int task = 1;
    int done = 0;
    int errors = 0;
    int indicator = 0; // the option the indicator stands above; 0 while it is hidden
    bool lime = false;
    Message message = NoMessage;

    bool answered() const { return indicator != 0 && lime; }
    // The right answer to the last task: "далее" is disabled and "повторить" enabled.
    bool finished() const { return task == TaskSet::Pass && answered(); }

    // A press on an answer button, 1 to 4.
    void answer(int option);
    // "далее", which does nothing while it is disabled.
    void next();
    // "повторить", which does nothing while it is disabled; true if it started the pass again.
    bool again();

    // "task 3, 2 right, 1 wrong, indicator red over 4, message неверно"
    QString describe() const;
};

// The stopwatch as the pupil sees it: the tenths counted since the last reset, and whether it
// runs.
struct StopwatchModel
{
    int tenths = 0;
    bool running = false;
    int limitsReached = 0;

    void start() { running = true; }
    void pause() { running = false; }
    void reset();
    // One interval of the timer.
    void tick();

    // The time as the six digits show it, H.MM.SS.t.
    static QString timeOf(qint64 tenths);
    QString shown() const { return timeOf(tenths); }
};
