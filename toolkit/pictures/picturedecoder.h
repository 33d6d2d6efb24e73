// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// An image, or why there is none.
struct DecodedPicture
{
    QImage image;
    QString why;
};

// Decodes a picture file of a format Qt's readers name ("jpeg", "gif", ...) whose pixels are ratio
// times the window's pixels. A null image where the data does not decode as a whole: Qt's readers
// give back what they could make of such data, so a JPEG is decoded by libjpeg itself and a GIF is
// checked whole before Qt's reader draws it. A picture larger than MaxPictureSide a side
// (picturelimits.h) is refused before anything is allocated for its pixels. Touches nothing but
// its arguments, so that it can run on a worker thread.
DecodedPicture DecodePicture(const QByteArray &data, const QByteArray &format, int ratio);
