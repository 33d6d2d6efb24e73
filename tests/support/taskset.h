// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The task set as a pupil meets it: for task n (1 to 10; a pass shows 1 to Pass) the
// option that is right, the height of its picture and of the frame around it while it is on show.
namespace TaskSet {

// Tasks in a pass; holders beyond them are never shown.
inline constexpr int Pass = 6;
inline constexpr int Holders = 10;

struct Task
{
    int rightOption;
    int pictureHeight;
    int frameHeight;
};

// Task n is Tasks[n - 1]. Every picture is 730 pixels wide.
inline constexpr Task Tasks[Holders] = {
    {1, 198, 208}, {2, 195, 205}, {2, 247, 257}, {1, 239, 249}, {3, 243, 253},
    {3, 237, 247}, {1, 179, 189}, {3, 233, 243}, {4, 234, 244}, {2, 219, 229},
};
inline constexpr int PictureWidth = 730;

inline constexpr const Task &Of(int n)
{
    return Tasks[n - 1];
}
inline constexpr int RightOption(int n)
{
    return Of(n).rightOption;
}
// An option of task n that is wrong.
inline constexpr int WrongOption(int n)
{
    return RightOption(n) == 4 ? 3 : 4;
}
// A wrong option of task n whose next option is wrong too: a press on it, then Tab to the next
// answer button and a press there, gives two wrong answers.
inline constexpr int WrongBeforeWrong(int n)
{
    return RightOption(n) <= 2 ? RightOption(n) + 1 : 1;
}

} // namespace TaskSet
