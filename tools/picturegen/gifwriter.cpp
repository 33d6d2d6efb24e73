// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gifwriter.h"

#include "failure.h"
#include "imagefiles.h"

#include <QFile>

#include <gif_lib.h>

#include <vector>

namespace {
int tableSizeFor(qsizetype colours)
{
    int size = 2;
    while (size < colours)
        size *= 2;
    return size;
}

// giflib's file handle, closed on every way out so that no half-written file stays open.
class GifFile
{
public:
    explicit GifFile(const QString &path) : m_path(path)
    {
        int error = 0;
        m_gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
        if (!m_gif)
            fail(QStringLiteral("cannot create %1: %2").arg(path, GifErrorString(error)));
    }
    ~GifFile()
    {
        if (m_gif)
            EGifCloseFile(m_gif, nullptr);
    }
    GifFile(const GifFile &) = delete;
    GifFile &operator=(const GifFile &) = delete;

    GifFileType *handle() const { return m_gif; }

    void check(int result, const char *step) const
    {
        if (result == GIF_ERROR)
            fail(QStringLiteral("cannot write %1 (%2): %3")
                     .arg(m_path, QString::fromLatin1(step), GifErrorString(m_gif->Error)));
    }

    void close()
    {
        int error = 0;
        const int result = EGifCloseFile(m_gif, &error);
        m_gif = nullptr;
        if (result == GIF_ERROR)
            fail(QStringLiteral("cannot finish %1: %2").arg(m_path, GifErrorString(error)));
    }

private:
    QString m_path;
    GifFileType *m_gif = nullptr;
};
} // namespace

void writeGif(const QString &path, const QImage &picture, GifVersion version, int transparentIndex)
{
    if (picture.format() != QImage::Format_Indexed8)
        fail(QStringLiteral("%1: a GIF is written from a palette picture").arg(path));
    if (transparentIndex >= 0 && version != GifVersion::Gif89a)
        fail(QStringLiteral("%1: a transparent colour needs GIF89a").arg(path));
    const QList<QRgb> table = picture.colorTable();
    const int tableSize = tableSizeFor(table.size());
    if (tableSize > 256)
        fail(QStringLiteral("%1: a GIF has at most 256 colours").arg(path));

    std::vector<GifColorType> colours(std::size_t(tableSize), GifColorType{0, 0, 0});
    for (qsizetype i = 0; i < table.size(); ++i)
        colours[std::size_t(i)] = {GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])),
                                   GifByteType(qBlue(table[i]))};
    ColorMapObject *colourMap = GifMakeMapObject(tableSize, colours.data());
    if (!colourMap)
        fail(QStringLiteral("%1: cannot make the colour table").arg(path));

    GifFile gif(path);
    EGifSetGifVersion(gif.handle(), version == GifVersion::Gif89a);
    constexpr int bitsPerPrimaryColour = 8;
    gif.check(EGifPutScreenDesc(gif.handle(), picture.width(), picture.height(),
                                bitsPerPrimaryColour, 0, colourMap),
              "screen descriptor");
    GifFreeMapObject(colourMap);

    if (transparentIndex >= 0) {
        // Zero-initialised: a still picture, no disposal, no delay, no waiting for input.
        GraphicsControlBlock control{};
        control.TransparentColor = transparentIndex;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        gif.check(EGifPutExtension(gif.handle(), GRAPHICS_EXT_FUNC_CODE, int(length), extension),
                  "graphic control extension");
    }

    gif.check(
        EGifPutImageDesc(gif.handle(), 0, 0, picture.width(), picture.height(), false, nullptr),
        "image descriptor");
    std::vector<GifPixelType> row(std::size_t(picture.width()));
    for (int y = 0; y < picture.height(); ++y) {
        const uchar *indices = picture.constScanLine(y);
        row.assign(indices, indices + picture.width());
        gif.check(EGifPutLine(gif.handle(), row.data(), picture.width()), "pixels");
    }
    gif.close();
    reportWritten(path);
}
