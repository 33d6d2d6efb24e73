// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The words the task pictures print, which their readings for a screen reader say again: the
// picture tool (tools/picturegen) typesets them and the program reads them out, so both take
// them from here. Fractions, signs and units are drawn on the pictures and spelt out in the
// readings, each in its own way, so they are not among them.
namespace TaskWords {

// Tasks 1 and 2, before their fraction.
inline constexpr char Inequality[] = "Верно ли неравенство";
// Tasks 3 to 5, above their two fractions.
inline constexpr char WhichSign[] =
    "Какой знак надо поставить между дробями, чтобы неравенство было верным?";
// Task 6, above its series.
inline constexpr char NextInSeries[] = "Какая дробь должна быть следующей в ряду?";
// Task 7.
inline constexpr char Proper[] =
    "Является ли дробь правильной, если её числитель на 12 меньше знаменателя?";
// Task 8, before its two fractions.
inline constexpr char Between[] =
    "Сколько правильных дробей со знаменателем 7 расположено на координатном луче между дробями";
// Task 8, between its two fractions.
inline constexpr char And[] = "и";
// Tasks 9 and 10, before their fraction.
inline constexpr char Minutes[] = "Сколько минут составляют";
inline constexpr char Kilograms[] = "Сколько килограммов составляют";

// The answers of tasks 1, 2 and 7, and of task 8.
inline constexpr const char *YesNo[] = {"да", "нет"};
inline constexpr const char *HowMany[] = {"одна", "две", "три", "четыре"};

} // namespace TaskWords
