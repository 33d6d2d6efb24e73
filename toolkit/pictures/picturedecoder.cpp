// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "picturedecoder.h"

#include "gifcheck.h"
#include "imagereaders.h"
#include "jpegdecoder.h"
#include "picturelimits.h"

#include <QBuffer>
#include <QImageReader>

#include <optional>

namespace {

// A JPEG has no transparency, and decodes to three bytes a pixel: a page without colour is kept
// as grey levels, in a third of the memory. Where all three channels agree they are copied across
// in the same pass that looks for colour. QImage's own way to grey goes through a colour
// transform to linear light, which for a page that is grey already changes nothing and costs
// more than decoding it.
QImage compactJpeg(QImage image)
{
    if (image.format() != QImage::Format_RGB888)
        return image;
    QImage grey(image.size(), QImage::Format_Grayscale8);
    if (grey.isNull())
        return image;
    // The sizes are read once: QImage's accessors are calls into the library, which the loop
    // would otherwise make for every pixel. A row is copied whole before it is judged, so that
    // the copy needs no branch.
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        const uchar *in = image.constScanLine(y);
        uchar *out = grey.scanLine(y);
        uint colour = 0;
        for (int x = 0; x < width; ++x, in += 3) {
            colour |= uint(in[0] ^ in[1]) | uint(in[0] ^ in[2]);
            out[x] = in[0];
        }
        if (colour)
            return image;
    }
    return grey;
}

} // namespace

DecodedPicture DecodePicture(const QByteArray &data, const QByteArray &format, int ratio)
{
    DecodedPicture decoded;
    if (format == "jpeg") {
        decoded.image = compactJpeg(DecodeJpeg(data, &decoded.why));
    } else if (format == "gif" && !IsWholeGif(data, &decoded.why)) {
        return decoded;
    } else {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        // Where a format's header gives no size, Qt's reader still allocates no more than the
        // largest picture the program decodes.
        QImageReader::setAllocationLimit(MaxPictureSide * MaxPictureSide * 4 / (1024 * 1024));
        const auto builtIn = BuiltInReader(&buffer, format);
        std::optional<QImageReader> anyReader;
        if (!builtIn)
            anyReader.emplace(&buffer, format);
        const QSize size = builtIn ? ReadSize(*builtIn) : anyReader->size();
        if (size.width() > MaxPictureSide || size.height() > MaxPictureSide) {
            decoded.why = QStringLiteral("%1 x %2 pixels, larger than any picture the program "
                                         "carries (at most %3 a side)")
                              .arg(size.width())
                              .arg(size.height())
                              .arg(MaxPictureSide);
            return decoded;
        }
        if (builtIn) {
            // As QImageReader reads it, and says so where it cannot.
            if (!builtIn->read(&decoded.image)) {
                decoded.image = {};
                decoded.why = QStringLiteral("Unable to read image data");
            }
        } else {
            decoded.image = anyReader->read();
            if (decoded.image.isNull())
                decoded.why = anyReader->errorString();
        }
    }
    decoded.image.setDevicePixelRatio(ratio);
    return decoded;
}
