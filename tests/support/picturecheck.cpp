// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "picturecheck.h"

#include <QPainter>

#include <cstdlib>

namespace PictureCheck {

namespace {

// The mean difference of the grey levels of two images of one size.
double meanDifference(const QImage &a, const QImage &b)
{
    const QImage first = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage second = b.convertToFormat(QImage::Format_Grayscale8);
    qint64 sum = 0;
    for (int y = 0; y < first.height(); ++y) {
        const uchar *p = first.constScanLine(y);
        const uchar *q = second.constScanLine(y);
        for (int x = 0; x < first.width(); ++x)
            sum += std::abs(int(p[x]) - int(q[x]));
    }
    return double(sum) / (qint64(first.width()) * first.height());
}

} // namespace

QString DrawnProblem(const QImage &shot, const QRect &area, const QImage &picture)
{
    if (!shot.rect().contains(area))
        return QStringLiteral("the picture's area lies outside the grab");
    const QImage drawn = shot.copy(area).convertToFormat(QImage::Format_RGB32);
    // Transparent pixels show the window's white.
    QImage source(picture.size(), QImage::Format_RGB32);
    source.fill(Qt::white);
    {
        QImage opaque = picture;
        opaque.setDevicePixelRatio(1);
        QPainter painter(&source);
        painter.drawImage(0, 0, opaque);
    }
    if (source.size() == area.size())
        return drawn == source ? QString() : QStringLiteral("not the picture's pixels one for one");
    const QImage filtered =
        source.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage dropped =
        source.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Drawn filtered, the grab lies nearer to the picture scaled with filtering than to it scaled
    // by dropping or doubling pixels; drawn without, nearer to the latter, or the same.
    const double toFiltered = meanDifference(drawn, filtered);
    const double toDropped = meanDifference(drawn, dropped);
    if (toFiltered < toDropped)
        return QString();
    return QStringLiteral("drawn unfiltered: %1 grey levels from the picture scaled with its "
                          "pixels dropped or doubled, %2 from it filtered")
        .arg(toDropped, 0, 'f', 2)
        .arg(toFiltered, 0, 'f', 2);
}

} // namespace PictureCheck
