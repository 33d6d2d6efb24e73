// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

// What a grab of the program's client area shows, looked at where the window definition puts each
// control: the tests of the real program on every platform read the window the same way. A grab
// of a window shown at another scale than its own (on a small screen, at 125 per cent) is read at
// that scale, which its size tells.
namespace WindowShot {

inline const QColor Lime(0, 255, 0);
inline const QColor Red(255, 0, 0);

// The task heading, the line where "неверно" and "не выполнено " are written, the three counters,
// "ошибки" alone, "повторить", and everything above the answer group: the title, the heading and
// the task picture in its frame.
QRect Heading();
QRect Message();
QRect Counters();
QRect Errors();
QRect Again();
QRect TaskArea();

// The grab's scale: its size against the client area's in the definition.
QSizeF ScaleOf(const QImage &shot);
// Where a place of the definition is in the grab.
QRect InShot(const QImage &shot, const QRect &place);
// That part of the grab.
QImage Part(const QImage &shot, const QRect &place);

// How many pixels of the area are red, as the message's text is.
int RedIn(const QImage &shot, const QRect &area);
// What is wrong with the answer indicator: it must stand above answer button option (1 to 4) in
// that colour with its black frame, and be nowhere else; option 0 for no indicator at all.
// Empty when it is right.
QString IndicatorProblem(const QImage &shot, int option, const QColor &color = Lime);
// What is wrong with the silver frame around the task picture, which must end on its bottom line
// for a frame of that height; empty when it is right.
QString FrameProblem(const QImage &shot, int height);

} // namespace WindowShot

// Fails the test with the problem a check found, if it found one.
#define VERIFY_NO_PROBLEM(where, check)                                                            \
    do {                                                                                           \
        const QString problem = (check);                                                           \
        QVERIFY2(problem.isEmpty(), qPrintable((where) + problem));                                \
    } while (false)
