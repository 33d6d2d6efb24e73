// SPDX-FileCopyrightText: 2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>

class QFontEngine;

namespace SubPixelPositions {
// The font's own engine, without the fallback faces Qt chains behind it.
QFontEngine *EngineOf(const QFont &font);
// Tells Qt, before a font first draws, that its rasteriser places glyphs on whole pixels only,
// where it does: Qt would otherwise find out by drawing one glyph at twelve positions within a
// pixel.
void Settle(const QFont &font);
// How many different images of one glyph Qt keeps for the positions within a pixel: 0 until the
// font has drawn or been settled.
int Count(const QFont &font);
} // namespace SubPixelPositions
