// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "jpegdecoder.h"

#include "picturelimits.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

struct Failure : jpeg_error_mgr
{
    std::jmp_buf escape;
    char message[JMSG_LENGTH_MAX];
};

// An error libjpeg cannot go on from: the data makes no picture.
void errorExit(j_common_ptr info)
{
    auto *failure = static_cast<Failure *>(info->err);
    failure->format_message(info, failure->message);
    std::longjmp(failure->escape, 1);
}

// A warning (msg_level -1) is data libjpeg had to guess at: a scan cut short, a code no table
// holds, bytes where a marker should be. The first is kept to say what went wrong; libjpeg counts
// them all in num_warnings. Trace messages are not wanted.
void emitMessage(j_common_ptr info, int level)
{
    auto *failure = static_cast<Failure *>(info->err);
    if (level >= 0)
        return;
    if (failure->num_warnings++ == 0)
        failure->format_message(info, failure->message);
}

// CMYK as Adobe writes it, with inverted channels, brought to RGB as Qt's reader does.
void cmykToRgb(const JSAMPLE *in, uchar *out, JDIMENSION width)
{
    for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 3) {
        const int k = in[3];
        out[0] = uchar(k * in[0] / 255);
        out[1] = uchar(k * in[1] / 255);
        out[2] = uchar(k * in[2] / 255);
    }
}

// The decoding proper, apart from anything with a destructor: the jump out of an error skips
// destructors. Returns false on an error.
bool decode(jpeg_decompress_struct &info, Failure &failure, const QByteArray &data, QImage &image,
            JSAMPLE *&row)
{
    if (setjmp(failure.escape))
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    // Before libjpeg sets up its buffers, which for a progressive picture hold every coefficient
    // of the size its header claims.
    if (info.image_width > JDIMENSION(MaxPictureSide) ||
        info.image_height > JDIMENSION(MaxPictureSide)) {
        std::snprintf(failure.message, sizeof failure.message,
                      "%u x %u pixels, larger than any picture the program carries (at most %d a "
                      "side)",
                      info.image_width, info.image_height, MaxPictureSide);
        return false;
    }
    // libjpeg's choice of colours, as Qt's reader takes it: grey, RGB, or CMYK from CMYK and YCCK.
    jpeg_start_decompress(&info);
    const bool cmyk = info.out_color_space == JCS_CMYK && info.output_components == 4;
    if (!cmyk && info.output_components != 1 && info.output_components != 3) {
        std::snprintf(failure.message, sizeof failure.message, "%d colour channels",
                      info.output_components);
        return false;
    }
    image = QImage(int(info.output_width), int(info.output_height),
                   info.output_components == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    if (image.isNull()) {
        std::snprintf(failure.message, sizeof failure.message, "no memory for %u x %u pixels",
                      info.output_width, info.output_height);
        return false;
    }
    if (cmyk)
        row = static_cast<JSAMPLE *>((*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info),
                                                              JPOOL_IMAGE, info.output_width * 4));
    while (info.output_scanline < info.output_height) {
        uchar *line = image.scanLine(int(info.output_scanline));
        JSAMPROW target = cmyk ? row : line;
        jpeg_read_scanlines(&info, &target, 1);
        // Data libjpeg had to guess at fails the picture whatever follows: a picture cut short
        // would otherwise be made up to its last row.
        if (failure.num_warnings > 0)
            return false;
        if (cmyk)
            cmykToRgb(row, line, info.output_width);
    }
    // Reads on to the end of the image, so that damage after the last row counts too.
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

QImage DecodeJpeg(const QByteArray &data, QString *why)
{
    jpeg_decompress_struct info{};
    Failure failure{};
    info.err = jpeg_std_error(&failure);
    failure.error_exit = errorExit;
    failure.emit_message = emitMessage;
    failure.message[0] = '\0';
    QImage image;
    JSAMPLE *row = nullptr;
    const bool decoded = decode(info, failure, data, image, row);
    jpeg_destroy_decompress(&info);
    if (decoded && failure.num_warnings == 0)
        return image;
    if (why)
        *why = QString::fromLatin1(failure.message);
    return {};
}
