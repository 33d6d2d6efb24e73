// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "palette.h"

#include <QHash>

#include <limits>

namespace {
int distance(QRgb a, QRgb b)
{
    const int red = qRed(a) - qRed(b);
    const int green = qGreen(a) - qGreen(b);
    const int blue = qBlue(a) - qBlue(b);
    return red * red + green * green + blue * blue;
}
} // namespace

QRgb mixture(QRgb from, QRgb to, qreal amount)
{
    const auto channel = [amount](int a, int b) { return int(a + (b - a) * amount + 0.5); };
    return qRgb(channel(qRed(from), qRed(to)), channel(qGreen(from), qGreen(to)),
                channel(qBlue(from), qBlue(to)));
}

QList<QRgb> paletteWithMixtures(const QList<QRgb> &drawingColours, const QList<qreal> &mixes)
{
    QList<QRgb> palette = drawingColours;
    for (qsizetype i = 0; i < drawingColours.size(); ++i)
        for (qsizetype j = i + 1; j < drawingColours.size(); ++j)
            for (const qreal mix : mixes)
                palette.append(mixture(drawingColours[i], drawingColours[j], mix));
    return palette;
}

QImage withHardEdges(const QImage &picture)
{
    QImage cutOut = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < cutOut.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(cutOut.scanLine(y));
        for (int x = 0; x < cutOut.width(); ++x)
            line[x] = qAlpha(line[x]) >= 128 ? (line[x] | 0xff000000u) : qRgba(0, 0, 0, 0);
    }
    return cutOut;
}

QImage toPaletteImage(const QImage &picture, const QList<QRgb> &palette, int transparentIndex)
{
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    QImage indexed(source.size(), QImage::Format_Indexed8);
    indexed.setColorTable(palette);
    QHash<QRgb, uchar> nearest;
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        uchar *out = indexed.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            if (transparentIndex >= 0 && qAlpha(in[x]) == 0) {
                out[x] = uchar(transparentIndex);
                continue;
            }
            const auto known = nearest.constFind(in[x]);
            if (known != nearest.constEnd()) {
                out[x] = *known;
                continue;
            }
            int best = 0;
            int bestDistance = std::numeric_limits<int>::max();
            for (int i = 0; i < int(palette.size()); ++i) {
                if (i == transparentIndex)
                    continue;
                const int d = distance(in[x], palette[i]);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = i;
                }
            }
            nearest.insert(in[x], uchar(best));
            out[x] = uchar(best);
        }
    }
    return indexed;
}
