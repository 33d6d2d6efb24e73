// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quizmodel.h"
#include "unit1.h"

#include <QStringList>

// The main window Form1 read back and held against the models: each function lists what differs,
// empty when the window shows exactly what it must.
namespace WindowCheck {

// The holder of task n (Img_zN), the glyph holder of digit n (Img_n), answer button k1 to k4.
TImage *TaskHolder(int n);
TImage *Glyph(int n);
TButton *AnswerButton(int option);

// The time as the six digit images show it, H.MM.SS.t; '?' for an image that shows no glyph.
QString ShownTime();
// The time as the stopwatch's counters hold it.
QString CountedTime();

// The task on show, the indicator, the message, the score, the unit's variables and which of
// "далее" and "повторить" is enabled.
QStringList QuizDifferences(const QuizModel &quiz);
// The digits on show, the counters and whether the timer runs.
QStringList StopwatchDifferences(const StopwatchModel &stopwatch);
// What holds at every moment, whatever was pressed before.
QStringList BrokenInvariants();

} // namespace WindowCheck
