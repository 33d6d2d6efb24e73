// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "typesetting.h"

#include "failure.h"

#include <QGlyphRun>

#include <algorithm>
#include <cmath>

namespace {
QList<quint32> glyphsOf(const QRawFont &face, const QString &text)
{
    const QList<quint32> glyphs = face.glyphIndexesForString(text);
    if (std::find(glyphs.begin(), glyphs.end(), 0u) != glyphs.end())
        fail(QStringLiteral("the face %1 lacks a glyph of \"%2\"").arg(face.familyName(), text));
    return glyphs;
}

QList<QPointF> advancesOf(const QRawFont &face, const QList<quint32> &glyphs)
{
    return face.advancesForGlyphIndexes(glyphs,
                                        QRawFont::KernedAdvances | QRawFont::UseDesignMetrics);
}
} // namespace

int FractionStyle::barWidthFor(const QString &numerator, const QString &denominator) const
{
    return std::max(numerator.size(), denominator.size()) > 1 ? barWidthTwoDigits
                                                              : barWidthOneDigit;
}

qreal advanceOf(const QRawFont &face, const QString &text)
{
    qreal width = 0;
    for (const QPointF &advance : advancesOf(face, glyphsOf(face, text)))
        width += advance.x();
    return width;
}

Line::Line(QPainter &painter, qreal x, int baseline)
    : m_painter(painter), m_x(x), m_baseline(baseline)
{
}

int Line::baselineForBarsAt(int y, const FractionStyle &style)
{
    return y + style.barRaise - 1;
}

void Line::drawText(const QRawFont &face, qreal x, int originY, const QString &text)
{
    const QList<quint32> glyphs = glyphsOf(face, text);
    QList<QPointF> positions;
    QPointF pen;
    for (const QPointF &advance : advancesOf(face, glyphs)) {
        positions.append(pen);
        pen += advance;
    }
    QGlyphRun run;
    run.setRawFont(face);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    m_painter.drawGlyphRun(QPointF(x, originY), run);
}

Line &Line::text(const QRawFont &face, const QString &text)
{
    drawText(face, m_x, originY(), text);
    m_x += advanceOf(face, text);
    return *this;
}

Line &Line::gap(qreal width)
{
    m_x += width;
    return *this;
}

Line &Line::moveTo(qreal x)
{
    m_x = x;
    return *this;
}

Line &Line::fraction(const FractionStyle &style, const QString &numerator,
                     const QString &denominator)
{
    // Bars sit on whole pixels so that they come out as solid rules, not grey smears.
    const int barLeft = int(std::lround(m_x));
    const int barWidth = style.barWidthFor(numerator, denominator);
    const int barTop = originY() - style.barRaise;
    m_painter.fillRect(QRect(barLeft, barTop, barWidth, style.barThickness),
                       m_painter.pen().color());

    const auto centred = [&](const QString &digits) {
        return barLeft + (barWidth - advanceOf(style.digits, digits)) / 2;
    };
    drawText(style.digits, centred(numerator), barTop - style.numeratorGap, numerator);
    drawText(style.digits, centred(denominator),
             barTop + style.barThickness + style.denominatorGap + style.digitHeight, denominator);

    m_x = barLeft + barWidth;
    return *this;
}

Line &Line::signBox(const SignBoxStyle &box, const FractionStyle &alignedWith)
{
    const qreal barMiddle = originY() - alignedWith.barRaise + alignedWith.barThickness / 2.0;
    const int top = int(std::lround(barMiddle - box.side / 2.0));
    const int left = int(std::lround(m_x));
    const int last = box.side - box.dot;
    const QColor ink = m_painter.pen().color();
    for (int i = 0; i < box.dotsPerSide; ++i) {
        // Spread the dots evenly on whole pixels; the corner dots are shared by two sides.
        const int along = int(std::lround(qreal(i) * last / (box.dotsPerSide - 1)));
        for (const QPoint &dot :
             {QPoint(along, 0), QPoint(along, last), QPoint(0, along), QPoint(last, along)})
            m_painter.fillRect(QRect(left + dot.x(), top + dot.y(), box.dot, box.dot), ink);
    }
    m_x = left + box.side;
    return *this;
}
