// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// What the picture of a task says, written out for a screen reader: the question and the answers
// in the order of their numbers, with fractions and signs in words, as they are read aloud.
struct TaskText
{
    QString question;
    QStringList answers;
};

// The text of task n, the picture of the holder Img_zN, for n from 1 to 10; empty otherwise.
TaskText TaskTextOf(int n);
