// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "digitglyphs.h"

#include "dice.h"
#include "gifwriter.h"
#include "imagefiles.h"
#include "palette.h"

#include <QPainter>
#include <QPolygonF>

#include <array>

namespace {
constexpr int cellWidth = 26;
constexpr int cellHeight = 40;

// The digit's frame before it is slanted, in pixels of the glyph at its normal size.
constexpr qreal frameLeft = 3.6;
constexpr qreal frameRight = 22.4;
constexpr qreal frameTop = 2.0;
constexpr qreal frameBottom = 38.0;
constexpr qreal segmentThickness = 4.2;
// Neighbouring segments stop short of each other by this much at each end, which leaves the
// light seam between them.
constexpr qreal seam = 0.75;
// Horizontal lean per pixel of height, as on a watch face: the top leans to the right.
constexpr qreal slant = 0.09;

constexpr QRgb segmentInk = 0xff040204;
constexpr int lightestBackground = 246;
constexpr int darkestBackground = 236;

enum class Segment { A, B, C, D, E, F, G };

// a top, b upper right, c lower right, d bottom, e lower left, f upper left, g middle.
constexpr std::array<const char *, 10> litSegments{
    "abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"};

QPolygonF horizontalBar(qreal left, qreal right, qreal y)
{
    const qreal half = segmentThickness / 2;
    left += seam;
    right -= seam;
    return QPolygonF({{left, y},
                      {left + half, y - half},
                      {right - half, y - half},
                      {right, y},
                      {right - half, y + half},
                      {left + half, y + half}});
}

QPolygonF verticalBar(qreal x, qreal top, qreal bottom)
{
    const qreal half = segmentThickness / 2;
    top += seam;
    bottom -= seam;
    return QPolygonF({{x, top},
                      {x + half, top + half},
                      {x + half, bottom - half},
                      {x, bottom},
                      {x - half, bottom - half},
                      {x - half, top + half}});
}

// Each segment is a hexagon with pointed ends whose points meet its neighbours' on the
// centre lines of the frame.
QPolygonF outlineOf(Segment segment)
{
    const qreal half = segmentThickness / 2;
    const qreal left = frameLeft + half;
    const qreal right = frameRight - half;
    const qreal top = frameTop + half;
    const qreal middle = (frameTop + frameBottom) / 2;
    const qreal bottom = frameBottom - half;
    switch (segment) {
    case Segment::A:
        return horizontalBar(left, right, top);
    case Segment::B:
        return verticalBar(right, top, middle);
    case Segment::C:
        return verticalBar(right, middle, bottom);
    case Segment::D:
        return horizontalBar(left, right, bottom);
    case Segment::E:
        return verticalBar(left, middle, bottom);
    case Segment::F:
        return verticalBar(left, top, middle);
    case Segment::G:
        return horizontalBar(left, right, middle);
    }
    return {};
}

QList<QRgb> glyphPalette()
{
    // Greys from the segments' ink up to just below the background for the smoothed edges,
    // then one entry for every background shade: 64 in all.
    constexpr int backgroundShades = lightestBackground - darkestBackground + 1;
    constexpr int edgeShades = 64 - backgroundShades;
    QList<QRgb> palette;
    for (int i = 0; i < edgeShades; ++i) {
        const auto shade = [i](int ink) {
            return ink + ((darkestBackground - 1) - ink) * i / (edgeShades - 1);
        };
        palette.append(
            qRgb(shade(qRed(segmentInk)), shade(qGreen(segmentInk)), shade(qBlue(segmentInk))));
    }
    for (int grey = darkestBackground; grey <= lightestBackground; ++grey)
        palette.append(qRgb(grey, grey, grey));
    return palette;
}

// How much of each pixel the lit segments cover, as alpha.
QImage segmentCoverage(int digit, int scale)
{
    QImage coverage(cellWidth * scale, cellHeight * scale, QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    QPainter painter(&coverage);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    const qreal middle = (frameTop + frameBottom) / 2;
    painter.setTransform(QTransform(1, 0, -slant, 1, slant * middle, 0), true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const char *name = litSegments[std::size_t(digit)]; *name; ++name)
        painter.drawPolygon(outlineOf(Segment(*name - 'a')));
    return coverage;
}

QImage drawGlyph(int digit, int scale)
{
    const QImage coverage = segmentCoverage(digit, scale);
    QImage glyph(coverage.size(), QImage::Format_RGB32);
    // Every glyph has the same background, so only the segments change as the digits tick.
    Dice dice(quint32(240 + scale));
    for (int y = 0; y < glyph.height(); ++y) {
        const auto *covered = reinterpret_cast<const QRgb *>(coverage.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(glyph.scanLine(y));
        for (int x = 0; x < glyph.width(); ++x) {
            const int background =
                darkestBackground + dice.below(lightestBackground - darkestBackground + 1);
            const int amount = qAlpha(covered[x]);
            const auto channel = [&](int ink) {
                return (background * (255 - amount) + ink * amount + 127) / 255;
            };
            out[x] = qRgb(channel(qRed(segmentInk)), channel(qGreen(segmentInk)),
                          channel(qBlue(segmentInk)));
        }
    }
    return toPaletteImage(glyph, glyphPalette());
}
} // namespace

void writeDigitGlyphs(const QDir &dir)
{
    for (const int scale : pictureScales)
        for (int digit = 0; digit <= 9; ++digit)
            writeGif(dir.filePath(scaledFileName(QStringLiteral("digit%1").arg(digit), scale,
                                                 QStringLiteral(".gif"))),
                     drawGlyph(digit, scale), GifVersion::Gif87a);
}
