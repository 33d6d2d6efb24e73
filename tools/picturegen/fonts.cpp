// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fonts.h"

#include "failure.h"

#include <QFile>
#include <QPainterPath>

#include <cmath>

namespace {
// Heights are measured on outlines at a large size so that hinting does not round them.
constexpr int measuringSize = 1000;

QRawFont loadFaceHinted(const FontFile &file, qreal pixelSize, QFont::HintingPreference hinting)
{
    if (!QFile::exists(QString::fromUtf8(file.path)))
        fail(QStringLiteral("font file %1 is missing: install the Debian package %2")
                 .arg(QString::fromUtf8(file.path), QString::fromUtf8(file.package)));
    QRawFont face(QString::fromUtf8(file.path), pixelSize, hinting);
    if (!face.isValid())
        fail(QStringLiteral("cannot load the font file %1").arg(QString::fromUtf8(file.path)));
    return face;
}

qreal glyphTop(const QRawFont &face, QChar character)
{
    const QList<quint32> glyphs = face.glyphIndexesForString(QString(character));
    if (glyphs.isEmpty() || glyphs.first() == 0)
        fail(QStringLiteral("the face %1 has no glyph for '%2'").arg(face.familyName(), character));
    return -face.pathForGlyph(glyphs.first()).boundingRect().top();
}
} // namespace

void requireFontFiles()
{
    QStringList missing;
    for (const FontFile &file : fontfiles::all)
        if (!QFile::exists(QString::fromUtf8(file.path)))
            missing.append(QStringLiteral("%1 (Debian package %2)")
                               .arg(QString::fromUtf8(file.path), QString::fromUtf8(file.package)));
    if (!missing.isEmpty())
        fail(QStringLiteral("font files are missing: %1").arg(missing.join(QStringLiteral(", "))));
}

QRawFont loadFace(const FontFile &file, int pixelSize, QFont::HintingPreference hinting)
{
    return loadFaceHinted(file, pixelSize, hinting);
}

int pixelSizeForLetterHeights(const FontFile &file, qreal capHeight, qreal xHeight)
{
    const QRawFont face = loadFaceHinted(file, measuringSize, QFont::PreferNoHinting);
    const qreal capPerPixel = glyphTop(face, QLatin1Char('H')) / measuringSize;
    const qreal xPerPixel = glyphTop(face, QLatin1Char('x')) / measuringSize;
    int best = 1;
    qreal bestError = 1e9;
    for (int size = 4; size <= 200; ++size) {
        const qreal error =
            std::abs(size * capPerPixel - capHeight) + std::abs(size * xPerPixel - xHeight);
        if (error < bestError) {
            bestError = error;
            best = size;
        }
    }
    return best;
}

int pixelSizeForDigitHeight(const FontFile &file, qreal height)
{
    const QRawFont face = loadFaceHinted(file, measuringSize, QFont::PreferNoHinting);
    return int(std::lround(height * measuringSize / digitHeight(face)));
}

qreal digitHeight(const QRawFont &face)
{
    // The 4 has a flat top and a flat foot in every face used here: no overshoot to discount.
    return glyphTop(face, QLatin1Char('4'));
}
