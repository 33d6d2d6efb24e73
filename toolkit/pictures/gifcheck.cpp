// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gifcheck.h"

#include "picturelimits.h"

#include <array>

namespace {

// Reads a GIF front to back; each step fails once the data runs out.
class Reader
{
public:
    explicit Reader(const QByteArray &data) : data_(data) {}

    bool byte(int &value)
    {
        if (at_ >= data_.size())
            return false;
        value = quint8(data_[at_++]);
        return true;
    }
    bool word(int &value)
    {
        int low = 0;
        int high = 0;
        if (!byte(low) || !byte(high))
            return false;
        value = low | high << 8;
        return true;
    }
    bool skip(qsizetype count)
    {
        if (count > data_.size() - at_)
            return false;
        at_ += count;
        return true;
    }
    // The data sub-blocks that follow an extension or a frame, up to the empty one.
    bool subBlocks(QByteArray *joined)
    {
        for (int length = 0;;) {
            if (!byte(length))
                return false;
            if (length == 0)
                return true;
            if (length > data_.size() - at_)
                return false;
            if (joined)
                joined->append(data_.constData() + at_, length);
            at_ += length;
        }
    }

private:
    const QByteArray &data_;
    qsizetype at_ = 0;
};

// How many pixels LZW data of a minimum code size gives, or -1 if it holds a code that does not
// exist yet. Data that stops without an end code is judged by its pixels alone. Codes are read
// least significant bit first; a code table grows by one entry per code after the first since a
// clear code, up to 4096 entries of at most 12 bits.
qint64 lzwPixels(const QByteArray &codes, int minimumSize)
{
    const int clear = 1 << minimumSize;
    const int end = clear + 1;
    // The length of the string each code stands for: at most the 4096 entries of the table.
    std::array<int, 4096> lengths{};
    int size = minimumSize + 1;
    int next = clear + 2;
    int previous = -1;
    qint64 pixels = 0;
    quint32 bits = 0;
    int held = 0;
    for (const char byte : codes) {
        bits |= quint32(quint8(byte)) << held;
        held += 8;
        while (held >= size) {
            const int code = int(bits & ((1u << size) - 1));
            bits >>= size;
            held -= size;
            if (code == clear) {
                size = minimumSize + 1;
                next = clear + 2;
                previous = -1;
                continue;
            }
            // What follows the end code is padding.
            if (code == end)
                return pixels;
            const auto length = [&](int c) { return c < clear ? 1 : lengths[c]; };
            qint64 produced = 0;
            if (previous < 0) {
                if (code >= clear)
                    return -1;
                produced = 1;
            } else {
                if (code > next)
                    return -1;
                produced = code == next ? length(previous) + 1 : length(code);
                if (next < 4096) {
                    lengths[next] = length(previous) + 1;
                    ++next;
                    if (next == 1 << size && size < 12)
                        ++size;
                }
            }
            pixels += produced;
            previous = code;
        }
    }
    return pixels;
}

bool fail(QString *why, const char *what)
{
    if (why)
        *why = QString::fromLatin1(what);
    return false;
}

} // namespace

bool IsWholeGif(const QByteArray &data, QString *why)
{
    Reader reader(data);
    int width = 0;
    int height = 0;
    int flags = 0;
    if (!data.startsWith("GIF87a") && !data.startsWith("GIF89a"))
        return fail(why, "not a GIF file");
    if (!reader.skip(6) || !reader.word(width) || !reader.word(height) || !reader.byte(flags) ||
        !reader.skip(2))
        return fail(why, "the file ends in its header");
    // Qt's reader allocates the whole screen for the first frame.
    if (width == 0 || height == 0)
        return fail(why, "the file's screen is empty");
    if (width > MaxPictureSide || height > MaxPictureSide)
        return fail(why, "its screen is larger than any picture the program carries");
    if ((flags & 0x80) && !reader.skip(3 << ((flags & 0x07) + 1)))
        return fail(why, "the file ends in its colour table");
    bool framed = false;
    for (int introducer = 0;;) {
        if (!reader.byte(introducer))
            return fail(why, "the file ends before its trailer");
        if (introducer == 0x3B)
            return framed || fail(why, "the file holds no picture");
        if (introducer == 0x21) {
            if (!reader.skip(1) || !reader.subBlocks(nullptr))
                return fail(why, "the file ends in an extension");
            continue;
        }
        if (introducer != 0x2C)
            return fail(why, "the file holds a block of no known kind");
        int frameLeft = 0;
        int frameTop = 0;
        int frameWidth = 0;
        int frameHeight = 0;
        int frameFlags = 0;
        int minimumSize = 0;
        if (!reader.word(frameLeft) || !reader.word(frameTop) || !reader.word(frameWidth) ||
            !reader.word(frameHeight) || !reader.byte(frameFlags))
            return fail(why, "the file ends in a frame's header");
        // A frame draws a part of the screen: Qt's reader clips one that lies outside, and
        // draws an empty one as nothing at all, so such a frame shows other than it claims.
        if (frameWidth == 0 || frameHeight == 0)
            return fail(why, "a frame is empty");
        if (frameLeft + frameWidth > width || frameTop + frameHeight > height)
            return fail(why, "a frame lies outside the file's screen");
        if ((frameFlags & 0x80) && !reader.skip(3 << ((frameFlags & 0x07) + 1)))
            return fail(why, "the file ends in a frame's colour table");
        QByteArray codes;
        if (!reader.byte(minimumSize) || !reader.subBlocks(&codes))
            return fail(why, "the file ends in a frame's data");
        if (minimumSize < 1 || minimumSize > 11)
            return fail(why, "a frame's data has a code size GIF does not have");
        const qint64 pixels = lzwPixels(codes, minimumSize);
        if (pixels < 0)
            return fail(why, "a frame's data holds a code that does not exist");
        if (pixels != qint64(frameWidth) * frameHeight)
            return fail(why, pixels < qint64(frameWidth) * frameHeight
                                 ? "a frame's data gives too few pixels"
                                 : "a frame's data gives too many pixels");
        framed = true;
    }
}
