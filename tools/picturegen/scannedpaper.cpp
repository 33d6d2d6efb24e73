// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scannedpaper.h"

#include "dice.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace {
int clampedChannel(int value)
{
    return std::clamp(value, 0, 255);
}
} // namespace

void ageAsScannedPage(QImage &picture, int scale, quint32 seed)
{
    // Grain: most pixels off by a step or two, the same in all three channels.
    constexpr std::array grain{-2, -1, -1, 0, 0, 0, 0, 1, 1, 2};
    Dice dice(seed);
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int step = grain[std::size_t(dice.below(int(grain.size())))];
            const QRgb pixel = line[x];
            line[x] = qRgb(clampedChannel(qRed(pixel) + step), clampedChannel(qGreen(pixel) + step),
                           clampedChannel(qBlue(pixel) + step));
        }
    }

    // Flecks of the dust and coloured fibres that a scanner picks up. They have dice of their
    // own so that they fall on the same places at every size.
    Dice fleckDice(seed + 1);
    constexpr std::array fleckColours{QColor(176, 120, 206), QColor(104, 148, 212),
                                      QColor(212, 146, 96), QColor(126, 178, 116),
                                      QColor(120, 116, 130)};
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.scale(scale, scale);
    const int width = picture.width() / scale;
    const int height = picture.height() / scale;
    const int flecks = 5 + fleckDice.below(4);
    for (int i = 0; i < flecks; ++i) {
        const QColor colour = fleckColours[std::size_t(fleckDice.below(int(fleckColours.size())))];
        const QPointF centre(fleckDice.below(width), fleckDice.below(height));
        const qreal radius = 0.8 + fleckDice.below(8) / 10.0;
        painter.setBrush(colour);
        painter.drawEllipse(centre, radius, radius * (0.7 + fleckDice.below(6) / 10.0));
    }
}
