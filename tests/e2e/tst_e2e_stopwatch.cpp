// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "programtest.h"
#include "windowplaces.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <memory>

// The stopwatch of the real program on the system's timer: the time it shows is the time that
// passed.
class TestE2EStopwatch : public ProgramTest
{
    Q_OBJECT

private slots:
    void initTestCase();

    void showsTheTimeThatPassed();

private:
    // The six digits on show as tenths of a second, or -1 if a cell shows no glyph.
    qint64 tenthsShown(const QImage &shot) const;

    QImage glyphs[10];
};

void TestE2EStopwatch::initTestCase()
{
    for (int n = 0; n < 10; ++n) {
        const QString file = QStringLiteral(KALIMBARA_ASSETS_DIR "/digits/digit%1.gif").arg(n);
        glyphs[n] = QImage(file).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(glyphs[n].size() == QSize(26, 40), qPrintable(file));
    }
}

qint64 TestE2EStopwatch::tenthsShown(const QImage &shot) const
{
    // Hours, tens and units of minutes, of seconds, tenths, and what each is worth.
    const struct
    {
        const char *name;
        qint64 tenths;
    } cells[] = {{"Img_he", 36000}, {"Img_md", 6000}, {"Img_me", 600},
                 {"Img_sd", 100},   {"Img_se", 10},   {"Img_s_01", 1}};
    qint64 total = 0;
    for (const auto &cell : cells) {
        const QImage shown = shot.copy(WindowPlaces::InWindow(QLatin1String(cell.name)));
        int digit = 0;
        while (digit < 10 && shown != glyphs[digit])
            ++digit;
        if (digit == 10)
            return -1;
        total += digit * cell.tenths;
    }
    return total;
}

void TestE2EStopwatch::showsTheTimeThatPassed()
{
    // The window opens at 0.00.00.0; on a busy machine its first paint may still be on the way.
    QTRY_COMPARE_WITH_TIMEOUT(tenthsShown(program->grab()), 0, 5000);
    // The button acts on the release, the last thing the click sends.
    program->click(WindowPlaces::ClickPoint(QStringLiteral("SpeedButton1")),
                   ProgramDriver::Then::GoOn);
    QElapsedTimer passed;
    passed.start();
    QThread::msleep(3200);
    program->click(WindowPlaces::ClickPoint(QStringLiteral("SpeedButton2")),
                   ProgramDriver::Then::GoOn);
    const qint64 milliseconds = passed.elapsed();
    program->settle();

    const qint64 tenths = tenthsShown(program->grab());
    QVERIFY2(tenths >= 0, "a digit shows no glyph");
    const QString report =
        QStringLiteral("%1 ms passed, %2 tenths shown").arg(milliseconds).arg(tenths);
    qInfo("%s", qPrintable(report));
    QVERIFY2(qAbs(tenths * 100 - milliseconds) <= 200, qPrintable(report));
}

QTEST_MAIN(TestE2EStopwatch)
#include "tst_e2e_stopwatch.moc"
