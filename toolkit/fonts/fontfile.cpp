// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fontfile.h"

#include <QtEndian>

namespace Fonts {

// Judges a font by its structure alone, walking the table directory without looking at glyphs.
// read32 takes big-endian values and checks no bounds, so each size test must stay ahead of the
// reads it covers.
static quint32 read32(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint32>(data.constData() + at);
}

bool IsFontFile(const QByteArray &data)
{
    constexpr qsizetype directory = 12, record = 16;
    if (data.size() < directory)
        return false;
    const quint32 version = read32(data, 0);
    if (version != 0x00010000 && version != 0x74727565 /* true */ &&
        version != 0x4F54544F /* OTTO */)
        return false;
    const int tables = qFromBigEndian<quint16>(data.constData() + 4);
    if (tables == 0 || data.size() < directory + tables * record)
        return false;
    bool header = false, characterMap = false;
    for (int i = 0; i < tables; ++i) {
        const qsizetype entry = directory + i * record;
        const quint32 tag = read32(data, entry);
        // Held in 64 bits, so the sum of two 32-bit values cannot wrap around and pass the size
        // check.
        const quint64 offset = read32(data, entry + 8), length = read32(data, entry + 12);
        if (offset + length > quint64(data.size()))
            return false;
        // The length is tested first, as the number compared fills bytes 12 to 15 of the table.
        if (tag == 0x68656164 /* head */)
            header = length >= 16 && read32(data, qsizetype(offset) + 12) == 0x5F0F3CF5;
        else if (tag == 0x636D6170 /* cmap */)
            characterMap = length > 0;
    }
    return header && characterMap;
}

} // namespace Fonts
