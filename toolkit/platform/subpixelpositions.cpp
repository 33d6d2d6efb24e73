// SPDX-FileCopyrightText: 2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "subpixelpositions.h"

#include <QImage>
#include <QSet>

#include <QtGui/private/qfont_p.h>
#include <QtGui/private/qfontengine_p.h>

namespace SubPixelPositions {

QFontEngine *EngineOf(const QFont &font)
{
    QFontEngine *engine = QFontPrivate::get(font)->engineForScript(QChar::Script_Common);
    if (engine && engine->type() == QFontEngine::Multi)
        engine = static_cast<QFontEngineMulti *>(engine)->engine(0);
    return engine;
}

// A font engine that can place glyphs between pixels and does not say how finely (DirectWrite's on
// Windows) is measured by Qt's glyph cache as the font first draws: one glyph drawn at twelve
// positions, the distinct images counted. Under Wine, where the rasteriser ignores those positions,
// that was twelve of the 130 glyphs drawn for the window's first frame for each of its four fonts,
// each through FreeType's hinting interpreter. Two positions tell the same for a rasteriser that
// rounds to whole pixels: a glyph drawn half a pixel to the right is the same image only there.
// Where they differ, Qt counts as before, so the glyphs are placed as they would have been.
void Settle(const QFont &font)
{
    QFontEngine *engine = EngineOf(font);
    if (!engine || engine->m_subPixelPositionCount != 0 ||
        !engine->supportsHorizontalSubPixelPositions())
        return;
    // Each font is made for every control that has it: one look per engine.
    static QSet<const QFontEngine *> looked;
    if (looked.contains(engine))
        return;
    looked.insert(engine);
    const glyph_t glyph = engine->glyphIndex(u'0');
    if (glyph == 0)
        return;
    const QImage whole = engine->alphaMapForGlyph(glyph, QFixedPoint());
    const QImage half = engine->alphaMapForGlyph(glyph, QFixedPoint(QFixed::fromReal(0.5), 0));
    if (!whole.isNull() && whole == half)
        engine->m_subPixelPositionCount = 1;
}

int Count(const QFont &font)
{
    const QFontEngine *engine = EngineOf(font);
    return engine ? engine->m_subPixelPositionCount : 0;
}

} // namespace SubPixelPositions
