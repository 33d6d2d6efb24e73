// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRawFont>

// A font file as a Debian package installs it. The pictures are drawn straight from these files,
// so what else is installed on the machine cannot change them.
struct FontFile
{
    const char *path;
    const char *package;
};

namespace fontfiles {
// Times-like serif with Cyrillic, for the text of the typeset tasks.
inline constexpr FontFile timesLikeSerif{
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", "fonts-liberation2"};
// Sans for the fraction digits of tasks 1 and 2, and for the icon.
inline constexpr FontFile sans{"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                               "fonts-liberation2"};
inline constexpr FontFile sansBold{"/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
                                   "fonts-liberation2"};
// Formula digits of tasks 3 to 6: a Times-like face drawn for typesetting formulas.
inline constexpr FontFile formulaSerif{
    "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyretermes-regular.otf", "fonts-texgyre"};
// Broad school-book serif with Cyrillic, for the scanned textbook tasks.
inline constexpr FontFile schoolBook{"/usr/share/fonts/opentype/urw-base35/C059-Roman.otf",
                                     "fonts-urw-base35"};
inline constexpr FontFile schoolBookBold{"/usr/share/fonts/opentype/urw-base35/C059-Bold.otf",
                                         "fonts-urw-base35"};

inline constexpr FontFile all[] = {timesLikeSerif, sans,       sansBold,
                                   formulaSerif,   schoolBook, schoolBookBold};
} // namespace fontfiles

// Stops the tool before it draws anything if any font file is missing, naming the packages.
void requireFontFiles();

// Loads the face at the given pixel size, or stops the tool naming the file and its package.
// Vertical hinting keeps stems and heights crisp on the pixel grid while the advances stay
// those of the design, so a picture and its twice-as-large twin are laid out alike; very
// small text is better served by full hinting.
QRawFont loadFace(const FontFile &file, int pixelSize,
                  QFont::HintingPreference hinting = QFont::PreferVerticalHinting);

// The whole pixel size at which the face's capitals and small letters come closest to the
// heights asked for (the two cannot both be met exactly by one face).
int pixelSizeForLetterHeights(const FontFile &file, qreal capHeight, qreal xHeight);

// The whole pixel size at which the face's digits come closest to the height asked for.
int pixelSizeForDigitHeight(const FontFile &file, qreal digitHeight);

// Height of a flat-topped digit above the baseline, in pixels, without overshoot.
qreal digitHeight(const QRawFont &face);
