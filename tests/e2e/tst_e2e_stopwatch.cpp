#include "programdriver.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <memory>

// The stopwatch of the real program on the system's timer: the time it shows is the time that
// passed.
class TestE2EStopwatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init()
    {
        program = std::make_unique<ProgramDriver>();
        QVERIFY(program->start());
    }
    void cleanup() { program.reset(); }

    void showsTheTimeThatPassed();

private:
    // Clicks at a point in client coordinates and returns as soon as the click has been sent.
    void clickAt(QPoint client);
    // The six digits on show as tenths of a second, or -1 if a cell shows no glyph.
    qint64 tenthsShown(const QImage &shot) const;

    std::unique_ptr<ProgramDriver> program;
    QImage glyphs[10];
};

static const QPoint Box(760, 398);
static const QPoint Start = Box + QPoint(8 + 32, 94 + 12);
static const QPoint Pause = Box + QPoint(83 + 32, 94 + 12);

void TestE2EStopwatch::initTestCase()
{
    for (int n = 0; n < 10; ++n) {
        const QString file = QStringLiteral(KALIMBARA_ASSETS_DIR "/digits/digit%1.gif").arg(n);
        glyphs[n] = QImage(file).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(glyphs[n].size() == QSize(26, 40), qPrintable(file));
    }
}

void TestE2EStopwatch::clickAt(QPoint client)
{
    const QPoint screen = program->clientGeometry().topLeft() + client;
    ProgramDriver::xdotool(
        {"mousemove", "--sync", QString::number(screen.x()), QString::number(screen.y())});
    // The button acts on the release, the last thing the click sends.
    ProgramDriver::xdotool({"click", "1"});
}

qint64 TestE2EStopwatch::tenthsShown(const QImage &shot) const
{
    // Hours, tens and units of minutes, of seconds, tenths, and what each is worth.
    const struct
    {
        int left;
        qint64 tenths;
    } cells[] = {{16, 36000}, {55, 6000}, {81, 600}, {120, 100}, {146, 10}, {185, 1}};
    qint64 total = 0;
    for (const auto &cell : cells) {
        const QImage shown = shot.copy(QRect(Box + QPoint(cell.left, 42), QSize(26, 40)));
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
    clickAt(Start);
    QElapsedTimer passed;
    passed.start();
    QThread::msleep(3200);
    clickAt(Pause);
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
