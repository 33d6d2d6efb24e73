#pragma once

#include "tasktexts.h"

#include <QStringList>

// What a screen reader is told of a task, from its text: the answers as the task picture
// describes them, and the whole task as it is announced when it comes on show.
inline QString TaskAnswersTold(int n)
{
    QStringList numbered;
    const QStringList answers = TaskTextOf(n).answers;
    for (qsizetype i = 0; i < answers.size(); ++i)
        numbered << QStringLiteral("%1) %2").arg(i + 1).arg(answers[i]);
    return QStringLiteral("Ответы: ") + numbered.join(QStringLiteral("; ")) + QLatin1Char('.');
}

inline QString TaskTold(int n)
{
    return QStringLiteral("Задание  %1. ").arg(n) + TaskTextOf(n).question + QLatin1Char(' ') +
           TaskAnswersTold(n);
}
