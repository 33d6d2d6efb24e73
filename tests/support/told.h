// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <iterator>

// What a screen reader is to be told of the main window: each task as its picture shows it, and
// the outcome of each press. This is the tests' own statement, written from what the task
// pictures show (the question, its fractions and signs read out in words, and the numbered
// answers), kept apart from the program's readings in ui/tasktexts.cpp and ui/accessibility.cpp,
// as the right answers are kept apart in taskset.h: a wrong word on either side fails the tests.
namespace Told {

namespace Detail {

struct Reading
{
    const char *question;
    // In the order of their numbers; the picture offers as many as are given.
    const char *answers[4];
};

// Task n is Readings[n - 1].
inline constexpr Reading Readings[] = {
    // 7/9 < 1 ?
    {"Верно ли неравенство: семь девятых меньше единицы?", {"да", "нет"}},
    // 5/4 < 1 ?
    {"Верно ли неравенство: пять четвёртых меньше единицы?", {"да", "нет"}},
    // 11/14 [ ] 10/14
    {"Какой знак надо поставить между дробями, чтобы неравенство было верным? Одиннадцать "
     "четырнадцатых, пропуск, десять четырнадцатых.",
     {"меньше", "больше", "равно"}},
    // 20/41 [ ] 27/41
    {"Какой знак надо поставить между дробями, чтобы неравенство было верным? Двадцать сорок "
     "первых, пропуск, двадцать семь сорок первых.",
     {"меньше", "больше", "равно"}},
    // 5/8 [ ] 5/8
    {"Какой знак надо поставить между дробями, чтобы неравенство было верным? Пять восьмых, "
     "пропуск, пять восьмых.",
     {"меньше", "больше", "равно"}},
    // 64/70, 60/70, 56/70, 52/70, and then?
    {"Какая дробь должна быть следующей в ряду? Шестьдесят четыре семидесятых, шестьдесят "
     "семидесятых, пятьдесят шесть семидесятых, пятьдесят две семидесятых, …",
     {"сорок четыре семидесятых", "сорок семидесятых", "сорок восемь семидесятых",
      "сорок шесть семидесятых"}},
    {"Является ли дробь правильной, если её числитель на 12 меньше знаменателя?", {"да", "нет"}},
    // Between 1/7 and 5/7.
    {"Сколько правильных дробей со знаменателем 7 расположено на координатном луче между "
     "дробями одна седьмая и пять седьмых?",
     {"одна", "две", "три", "четыре"}},
    // 6/5 of an hour; the picture abbreviates "мин".
    {"Сколько минут составляют шесть пятых часа?",
     {"12 минут", "10 минут", "50 минут", "72 минуты"}},
    // 7/10 of a tonne; the picture abbreviates "кг".
    {"Сколько килограммов составляют семь десятых тонны?",
     {"70 килограммов", "700 килограммов", "7 килограммов", "7000 килограммов"}},
};

inline const Reading &Of(int n)
{
    static_assert(std::size(Readings) == 10, "one reading for each task holder");
    return Readings[n - 1];
}

} // namespace Detail

// Task n's question, as its picture is named.
inline QString TaskQuestion(int n)
{
    return QString::fromUtf8(Detail::Of(n).question);
}

// Task n's answers in the order of their numbers.
inline QStringList TaskAnswers(int n)
{
    QStringList answers;
    for (const char *answer : Detail::Of(n).answers) {
        if (answer)
            answers << QString::fromUtf8(answer);
    }
    return answers;
}

// The answers as the task picture describes them, numbered.
inline QString TaskAnswersRead(int n)
{
    QStringList numbered;
    const QStringList answers = TaskAnswers(n);
    for (qsizetype i = 0; i < answers.size(); ++i)
        numbered << QStringLiteral("%1) %2").arg(i + 1).arg(answers[i]);
    return QStringLiteral("Ответы: ") + numbered.join(QStringLiteral("; ")) + QLatin1Char('.');
}

// The whole task, as it is told when it comes on show: its heading, question and answers.
inline QString Task(int n)
{
    return QStringLiteral("Задание  %1. ").arg(n) + TaskQuestion(n) + QLatin1Char(' ') +
           TaskAnswersRead(n);
}

// Whether an answer was right, as the answer indicator's mark says it.
inline QString Verdict(bool right)
{
    return right ? QStringLiteral("верно") : QStringLiteral("неверно");
}

// An answer press: the option pressed, and whether it was right.
inline QString Answer(int option, bool right)
{
    return QStringLiteral("Ответ %1: ").arg(option) + Verdict(right);
}

// The right answer to the last task of the pass.
inline QString LastAnswer(int option)
{
    return Answer(option, true) + QStringLiteral(". Все задания выполнены");
}

// "далее" refused before the task on show is answered right.
inline QString NextRefused()
{
    return QStringLiteral("не выполнено");
}

// "повторить": the set again, and task 1 as it comes on show.
inline QString SetAgain()
{
    return QStringLiteral("Задания сначала");
}
inline QString Restart()
{
    return SetAgain() + QStringLiteral(". ") + Task(1);
}

} // namespace Told
