// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tasktexts.h"

#include "taskwords.h"

#include <cstddef>
#include <vector>

namespace {

using namespace TaskWords;

QString Words(const char *text)
{
    return QString::fromUtf8(text);
}

template <std::size_t N> QStringList Answers(const char *const (&answers)[N])
{
    QStringList list;
    for (const char *answer : answers)
        list << Words(answer);
    return list;
}

// Task n is Texts()[n - 1].
const std::vector<TaskText> &Texts()
{
    const QStringList signs = Answers({"меньше", "больше", "равно"});
    static const std::vector<TaskText> texts = {
        {Words(Inequality) + Words(": семь девятых меньше единицы?"), Answers(YesNo)},
        {Words(Inequality) + Words(": пять четвёртых меньше единицы?"), Answers(YesNo)},
        {Words(WhichSign) + Words(" Одиннадцать четырнадцатых, пропуск, десять четырнадцатых."),
         signs},
        {Words(WhichSign) + Words(" Двадцать сорок первых, пропуск, двадцать семь сорок первых."),
         signs},
        {Words(WhichSign) + Words(" Пять восьмых, пропуск, пять восьмых."), signs},
        {Words(NextInSeries) + Words(" Шестьдесят четыре семидесятых, шестьдесят семидесятых, "
                                     "пятьдесят шесть семидесятых, пятьдесят две семидесятых, …"),
         Answers({"сорок четыре семидесятых", "сорок семидесятых", "сорок восемь семидесятых",
                  "сорок шесть семидесятых"})},
        {Words(Proper), Answers(YesNo)},
        {Words(Between) + Words(" одна седьмая ") + Words(And) + Words(" пять седьмых?"),
         Answers(HowMany)},
        {Words(Minutes) + Words(" шесть пятых часа?"),
         Answers({"12 минут", "10 минут", "50 минут", "72 минуты"})},
        {Words(Kilograms) + Words(" семь десятых тонны?"),
         Answers({"70 килограммов", "700 килограммов", "7 килограммов", "7000 килограммов"})},
    };
    return texts;
}

} // namespace

TaskText TaskTextOf(int n)
{
    if (n < 1 || n > int(Texts().size()))
        return {};
    return Texts()[n - 1];
}
