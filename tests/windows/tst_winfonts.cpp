// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formfixture.h"
#include "toolkit/fonts/fonts.h"
#include "toolkit/platform/subpixelpositions.h"

#include <QFontInfo>
#include <QImage>

#include <QtGui/private/qfontengine_p.h>

#include <windows.h>

// On Windows the window draws a definition's face with the system's own face where the system
// has it, and with the face the program carries where it has not. Says, for every font of the
// definition, which face drew it on this system. Runs on the windows platform: the offscreen one
// knows no system faces.
class TestWinFonts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Fixture::CreateMainForm(); }
    void cleanupTestCase() { Fixture::DestroyMainForm(); }

    void eachFontGetsTheSystemFaceOrTheCarriedOne();
    void fontsKnowTheirGlyphPositionsBeforeTheyDraw_data();
    void fontsKnowTheirGlyphPositionsBeforeTheyDraw();
};

static int CALLBACK noteFace(const LOGFONTW *, const TEXTMETRICW *, DWORD type, LPARAM found)
{
    // A bitmap face cannot be drawn at every height.
    if (type & (TRUETYPE_FONTTYPE | DEVICE_FONTTYPE))
        *reinterpret_cast<bool *>(found) = true;
    return 1;
}

// Whether the system itself, not Qt, knows an outline face of this very name.
static bool systemHasFace(const QString &face)
{
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    const std::wstring name = face.toStdWString();
    wcsncpy(wanted.lfFaceName, name.c_str(), LF_FACESIZE - 1);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, noteFace, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

// The face a definition's face is drawn with: Windows replaces its bitmap "MS Sans Serif" with
// the outline "Microsoft Sans Serif".
static QString expectedFace(const QString &face)
{
    const QString system =
        face == QLatin1String("MS Sans Serif") ? QStringLiteral("Microsoft Sans Serif") : face;
    if (systemHasFace(system))
        return system;
    return face == QLatin1String("Times New Roman") ? QStringLiteral("Liberation Serif")
                                                    : QStringLiteral("Liberation Sans");
}

void TestWinFonts::eachFontGetsTheSystemFaceOrTheCarriedOne()
{
    QList<QWidget *> widgets{Form1};
    widgets += Form1->findChildren<QWidget *>();
    QMap<QString, QStringList> users; // "face height -> drawn with" : controls
    int checked = 0;
    for (QWidget *widget : widgets) {
        const TControl *control = AsControl(widget);
        if (!control || control->FontName().isEmpty())
            continue;
        const QString face = control->FontName();
        const QString drawn = QFontInfo(widget->font()).family();
        QVERIFY2(drawn == expectedFace(face),
                 qPrintable(QStringLiteral("%1: \"%2\" drawn with \"%3\", not \"%4\"")
                                .arg(widget->objectName(), face, drawn, expectedFace(face))));
        QCOMPARE(widget->font().pixelSize(), -control->FontHeight());
        users[QStringLiteral("\"%1\" %2 -> \"%3\"").arg(face).arg(control->FontHeight()).arg(drawn)]
            << widget->objectName();
        ++checked;
    }
    // The window, Button1, the group boxes, buttons and labels of the definition.
    QVERIFY(checked >= 24);
    for (auto it = users.cbegin(); it != users.cend(); ++it)
        qInfo("%s: %s", qPrintable(it.key()), qPrintable(it.value().join(QLatin1Char(' '))));
}

// How many images of a glyph Qt's glyph cache would keep for the positions within a pixel, counted
// as the cache counts them as a font first draws: the glyph drawn at twelve positions, the distinct
// images. Several glyphs, the most of any: the cache counts with the first glyph a text draws.
static int positionsAsQtCountsThem(const QFont &font)
{
    QFontEngine *engine = SubPixelPositions::EngineOf(font);
    if (!engine || !engine->supportsHorizontalSubPixelPositions())
        return 1;
    int most = 0;
    for (const char32_t character : {U'7', U'a', U'\u0416'}) {
        const glyph_t glyph = engine->glyphIndex(character);
        if (glyph == 0)
            continue;
        QList<QImage> images;
        for (int i = 0; i < 12; ++i) {
            const QImage image =
                engine->alphaMapForGlyph(glyph, QFixedPoint(QFixed::fromReal(i / 12.0), 0));
            if (!images.contains(image))
                images << image;
        }
        most = qMax(most, int(images.size()));
    }
    return most;
}

// Sizes the window has none of, so that no font has drawn yet: what its engine knows before the
// first draw is what the program settled.
void TestWinFonts::fontsKnowTheirGlyphPositionsBeforeTheyDraw_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("height");
    QTest::newRow("MS Sans Serif, 13 px") << QStringLiteral("MS Sans Serif") << -13;
    QTest::newRow("Times New Roman, 21 px") << QStringLiteral("Times New Roman") << -21;
    QTest::newRow("Arial Unicode MS, 27 px") << QStringLiteral("Arial Unicode MS") << -27;
    QTest::newRow("Arial Unicode MS, cell of 43 px") << QStringLiteral("Arial Unicode MS") << 43;
}

// Where the rasteriser puts glyphs on whole pixels only (Wine's), the program tells Qt so before
// the font draws, sparing Qt's count at twelve positions; where it places them finer (Windows'
// DirectWrite), it leaves the count to Qt, so that the glyphs are placed as Qt would place them.
void TestWinFonts::fontsKnowTheirGlyphPositionsBeforeTheyDraw()
{
    QFETCH(QString, face);
    QFETCH(int, height);
    const QFont font = Fonts::Make(face, height, QFont());
    const int settled = SubPixelPositions::Count(font);
    const int counted = positionsAsQtCountsThem(font);
    qInfo("%s: settled %d, Qt counts %d", QTest::currentDataTag(), settled, counted);
    QCOMPARE(settled, counted == 1 ? 1 : 0);
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "windows");
    TestWinFonts test;
    return Fixture::Run(&test, argc, argv);
}

#include "tst_winfonts.moc"
