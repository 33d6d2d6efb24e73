// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "icon.h"

#include "fonts.h"
#include "imagefiles.h"
#include "palette.h"
#include "typesetting.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
namespace colour {
const QColor border(112, 62, 22);
const QColor tile(255, 212, 84);
const QColor digits(22, 42, 122);
const QColor bar(200, 34, 28);
} // namespace colour

// A stacked fraction, three quarters, on a rounded tile: what the program drills. The tile is
// drawn on a 32-unit grid scaled to the size asked for; the bar and the digits are placed on
// whole pixels of that size, and the digits rendered from the font at that size, so that they
// stay legible down to 16 pixels.
QImage drawIcon(int size)
{
    constexpr qreal grid = 32;
    const qreal unit = size / grid;
    const auto pixels = [unit](qreal units) { return int(std::lround(units * unit)); };

    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.save();
    painter.scale(unit, unit);
    painter.setPen(QPen(colour::border, 2));
    painter.setBrush(colour::tile);
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    painter.restore();

    const int barTop = pixels(14.75);
    const int barThickness = std::max(1, pixels(2.5));
    painter.fillRect(QRect(pixels(8), barTop, pixels(24) - pixels(8), barThickness), colour::bar);

    const FontFile &file = fontfiles::sansBold;
    const QRawFont face =
        loadFace(file, pixelSizeForDigitHeight(file, 10.5 * unit), QFont::PreferFullHinting);
    painter.setPen(colour::digits);
    const auto drawDigit = [&](const QString &digit, int baseline) {
        const qreal left = (size - advanceOf(face, digit)) / 2;
        Line(painter, std::round(left), baseline).text(face, digit);
    };
    drawDigit(QStringLiteral("3"), pixels(13.25) - 1);
    drawDigit(QStringLiteral("4"), pixels(28.25) - 1);
    return icon;
}

// Sixteen colours at most for the .ico, one of them the transparent mask: the tile's four
// colours and the mixtures that smoothing makes between those that touch.
QImage withSixteenColours(const QImage &icon)
{
    QList<QRgb> palette{qRgba(0, 0, 0, 0), colour::border.rgb(), colour::tile.rgb(),
                        colour::digits.rgb(), colour::bar.rgb()};
    for (const qreal amount : {0.25, 0.5, 0.75})
        palette.append(mixture(colour::tile.rgb(), colour::digits.rgb(), amount));
    for (const qreal amount : {0.33, 0.67}) {
        palette.append(mixture(colour::tile.rgb(), colour::border.rgb(), amount));
        palette.append(mixture(colour::tile.rgb(), colour::bar.rgb(), amount));
    }
    return toPaletteImage(withHardEdges(icon), palette, 0);
}
} // namespace

void writeIcons(const QDir &iconDir, const QDir &workDir)
{
    for (const int size : {16, 32, 48, 64, 128, 256})
        writePng(iconDir.filePath(QStringLiteral("kalimbara-%1.png").arg(size)),
                 drawIcon(size).convertToFormat(QImage::Format_ARGB32));
    writePng(workDir.filePath(QStringLiteral("kalimbara-32-16colours.png")),
             withSixteenColours(drawIcon(32)));
}
