// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPainter>
#include <QRawFont>
#include <QString>

// How a stacked fraction is set: the numerator centred over a horizontal bar, the denominator
// centred under it. All lengths are pixels of the picture at its normal size.
struct FractionStyle
{
    QRawFont digits;
    int digitHeight = 0; // of a flat-topped digit, without overshoot
    int barThickness = 0;
    int barRaise = 0;       // rows from the top of the bar down to the line's baseline, inclusive
    int numeratorGap = 0;   // blank rows between the numerator and the bar
    int denominatorGap = 0; // blank rows between the bar and the top of the denominator
    int barWidthOneDigit = 0;
    int barWidthTwoDigits = 0;

    int barWidthFor(const QString &numerator, const QString &denominator) const;
};

// The dotted square that stands in a comparison for the sign the pupil is to choose.
struct SignBoxStyle
{
    int side = 0;
    int dot = 0;
    int dotsPerSide = 0;
};

// Width of a text set in a face, as the line would advance over it.
qreal advanceOf(const QRawFont &face, const QString &text);

// Sets one line of text and formulas from left to right, in the painter's pen colour. The
// baseline is the pixel row that the capitals stand on, their lowest row of ink. The painter's
// transformation decides the final size.
class Line
{
public:
    Line(QPainter &painter, qreal x, int baseline);

    Line &text(const QRawFont &face, const QString &text);
    Line &gap(qreal width);
    Line &moveTo(qreal x);
    Line &fraction(const FractionStyle &style, const QString &numerator,
                   const QString &denominator);
    // The box is centred on the bars of fractions set in the given style on this line.
    Line &signBox(const SignBoxStyle &box, const FractionStyle &alignedWith);

    qreal x() const { return m_x; }

    // The baseline of a line whose fractions, set in the style, have their bars' top row at y.
    static int baselineForBarsAt(int y, const FractionStyle &style);

private:
    // Draws with the glyph origin at the given y: ink ends in the row above it.
    void drawText(const QRawFont &face, qreal x, int originY, const QString &text);
    int originY() const { return m_baseline + 1; }

    QPainter &m_painter;
    qreal m_x;
    int m_baseline;
};
