// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "toolkit/fonts/fontfile.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

// Which data the program takes for a whole font when a window system refuses its carried fonts:
// such a refusal costs the window its faces, a damaged font is a broken build.
class TestFontFile : public QObject
{
    Q_OBJECT

private slots:
    void isFontFile_data();
    void isFontFile();
};

static QByteArray resource(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The font with the first table of the given tag pointed past the end of the data.
static QByteArray withTableOutside(QByteArray font, const char *tag)
{
    const int tables = qFromBigEndian<quint16>(font.constData() + 4);
    for (int i = 0; i < tables; ++i) {
        char *entry = font.data() + 12 + 16 * i;
        if (qstrncmp(entry, tag, 4) == 0)
            qToBigEndian<quint32>(quint32(font.size()), entry + 8);
    }
    return font;
}

void TestFontFile::isFontFile_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("font");
    const QByteArray sans = resource(QStringLiteral(":/fonts/LiberationSans-Regular.ttf"));
    const QByteArray serif = resource(QStringLiteral(":/fonts/LiberationSerif-Regular.ttf"));
    QTest::newRow("carried sans") << sans << true;
    QTest::newRow("carried serif") << serif << true;
    QTest::newRow("nothing") << QByteArray() << false;
    QTest::newRow("the header alone") << sans.left(12) << false;
    QTest::newRow("cut in half") << sans.left(sans.size() / 2) << false;
    QTest::newRow("font header outside") << withTableOutside(sans, "head") << false;
    QTest::newRow("character map outside") << withTableOutside(sans, "cmap") << false;
    QByteArray picture = sans;
    picture.replace(0, 4, "\xFF\xD8\xFF\xE0");
    QTest::newRow("a picture's signature") << picture << false;
}

void TestFontFile::isFontFile()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, font);
    QCOMPARE(Fonts::IsFontFile(data), font);
}

QTEST_GUILESS_MAIN(TestFontFile)
#include "tst_fontfile.moc"
