// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formfixture.h"

#include <QFontInfo>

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

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "windows");
    TestWinFonts test;
    return Fixture::Run(&test, argc, argv);
}

#include "tst_winfonts.moc"
