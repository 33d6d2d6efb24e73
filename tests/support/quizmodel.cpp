// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quizmodel.h"

void QuizModel::answer(int option)
{
    if (answered())
        return;
    indicator = option;
    lime = option == TaskSet::RightOption(task);
    if (lime) {
        message = NoMessage;
        ++done;
    } else {
        message = Wrong;
        ++errors;
    }
}

void QuizModel::next()
{
    if (finished())
        return;
    if (!answered()) {
        message = Refused;
        return;
    }
    ++task;
    indicator = 0;
}

bool QuizModel::again()
{
    if (!finished())
        return false;
    *this = QuizModel();
    return true;
}

QString QuizModel::describe() const
{
    const char *const messages[] = {"none", "неверно", "не выполнено"};
    return QStringLiteral("task %1, %2 right, %3 wrong, indicator %4, message %5")
        .arg(task)
        .arg(done)
        .arg(errors)
        .arg(indicator == 0
                 ? QStringLiteral("hidden")
                 : QStringLiteral("%1 over %2").arg(lime ? "lime" : "red").arg(indicator))
        .arg(QString::fromUtf8(messages[message]));
}

void StopwatchModel::reset()
{
    tenths = 0;
    running = false;
}

void StopwatchModel::tick()
{
    if (!running)
        return;
    if (++tenths == TenHours) {
        reset();
        ++limitsReached;
    }
}

QString StopwatchModel::timeOf(qint64 tenths)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(tenths / 36000)
        .arg(tenths / 600 % 60, 2, 10, QLatin1Char('0'))
        .arg(tenths / 10 % 60, 2, 10, QLatin1Char('0'))
        .arg(tenths % 10);
}
