#include "programtest.h"
#include "taskset.h"
#include "windowplaces.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <memory>

// The real program in a real X server: how it opens, what it draws, and how it closes.
class TestE2EWindow : public ProgramTest
{
    Q_OBJECT

private slots:

    void opensCentredOnTopAndFixed();
    void drawsTheWindowAsDefined();
    void nextRefusedInRed();
    void keyboardFromTheStart();
    void closes_data();
    void closes();
};

static QString windowProperty(const QString &property)
{
    const QString window =
        ProgramDriver::xdotool({"search", "--name", QStringLiteral("^КАЛИМБАРА$")});
    return ProgramDriver::tool(QStringLiteral("xprop"),
                               {"-id", window.section('\n', 0, 0), property});
}

void TestE2EWindow::opensCentredOnTopAndFixed()
{
    const QRect client = program->clientGeometry();
    QCOMPARE(client.size(), QSize(1004, 542));
    const QRect frame = program->frameGeometry();
    QVERIFY(frame != client);
    // Centred with its frame on the 1280 x 1024 screen.
    QCOMPARE(frame.left(), (1280 - frame.width()) / 2);
    QCOMPARE(frame.top(), (1024 - frame.height()) / 2);
    QCOMPARE(program->activeWindowName(), QStringLiteral("КАЛИМБАРА"));
    QVERIFY(windowProperty("_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));
    // Fixed: the least and the largest size are the size of its X window, the client area
    // (with the frame where the window draws that itself).
    const QSize fixed = program->windowGeometry().size();
    const QString size = QStringLiteral("size: %1 by %2").arg(fixed.width()).arg(fixed.height());
    const QString hints = windowProperty("WM_NORMAL_HINTS");
    QVERIFY2(hints.contains("minimum " + size) && hints.contains("maximum " + size),
             qPrintable(hints));
}

// Where the indicator shows once k1 has been pressed.
static QPoint indicatorAboveK1()
{
    const QRect k1 = WindowPlaces::InWindow(QStringLiteral("k1"));
    const QRect ind = WindowPlaces::InWindow(QStringLiteral("ind"));
    return QPoint(k1.left() + ind.width() / 2, ind.center().y());
}

static bool isInk(QRgb pixel)
{
    return qGray(pixel) < 128;
}

static int inkIn(const QImage &image, const QRect &area)
{
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += isInk(image.pixel(x, y));
    return ink;
}

void TestE2EWindow::drawsTheWindowAsDefined()
{
    const QImage shot = program->grab();
    if (const QByteArray dir = qgetenv("KALIMBARA_SCREENSHOT_DIR"); !dir.isEmpty())
        shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("window.png")));

    QCOMPARE(shot.size(), QSize(1004, 542));
    // White client area, the silver frame around task 1's picture.
    const int frameBottom = 40 + TaskSet::Of(1).frameHeight - 1;
    QCOMPARE(QColor(shot.pixel(5, 300)), QColor(Qt::white));
    QCOMPARE(QColor(shot.pixel(16, 100)), QColor(192, 192, 192));
    QCOMPARE(QColor(shot.pixel(755, 100)), QColor(192, 192, 192));
    QCOMPARE(QColor(shot.pixel(300, 40)), QColor(192, 192, 192));
    QCOMPARE(QColor(shot.pixel(300, frameBottom)), QColor(192, 192, 192));
    QCOMPARE(QColor(shot.pixel(300, frameBottom + 2)), QColor(Qt::white));
    // The picture's white margin inside the frame.
    QCOMPARE(QColor(shot.pixel(18, 100)), QColor(Qt::white));
    // Texts where the definition puts them: the topic, the heading, the counters.
    QVERIFY(inkIn(shot, QRect(18, 10, 100, 27)) > 50);
    QVERIFY(inkIn(shot, QRect(624, 10, 114, 27)) > 50);
    QVERIFY(inkIn(shot, QRect(760 + 104, 30 + 24, 18, 36)) > 30);
    // Task 1's picture has ink; Button1 is hidden under the answer group.
    QVERIFY(inkIn(shot, QRect(21, 45, 730, 198)) > 500);
    QCOMPARE(inkIn(shot, QRect(486 + 10, 464 + 5, 55, 15)), 0);
    // The owl stands cut out on white.
    const QRect owl(912, 256, 67, 78);
    QVERIFY(inkIn(shot, owl) > 50);
    QCOMPARE(QColor(shot.pixel(owl.topLeft())), QColor(Qt::white));
    // The six digits show the glyph of 0.
    const QImage zero = QImage(QStringLiteral(KALIMBARA_ASSETS_DIR "/digits/digit0.gif"))
                            .convertToFormat(QImage::Format_RGB32);
    for (const char *digit : {"Img_he", "Img_md", "Img_me", "Img_sd", "Img_se", "Img_s_01"})
        QCOMPARE(shot.copy(WindowPlaces::InWindow(QLatin1String(digit))), zero);
    // No answer yet: no indicator above the buttons.
    QCOMPARE(QColor(shot.pixel(indicatorAboveK1())), QColor(Qt::white));
}

// Where "не выполнено " and "неверно" are written in red.
static QRect messageArea()
{
    const QRect label = WindowPlaces::InWindow(QStringLiteral("L_ver"));
    return QRect(label.topLeft(), QSize(150, label.height()));
}

static int redIn(const QImage &shot, const QRect &area)
{
    int red = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    return red;
}

void TestE2EWindow::nextRefusedInRed()
{
    program->click(WindowPlaces::ClickPoint(QStringLiteral("Btn_zd")));
    const QImage shot = program->grab();
    const int red = redIn(shot, messageArea());
    QVERIFY2(red > 40, qPrintable(QString::number(red)));
    QCOMPARE(QColor(shot.pixel(indicatorAboveK1())), QColor(Qt::white));
}

void TestE2EWindow::keyboardFromTheStart()
{
    // The focus starts on Button1, unseen under the answer group: Enter and Space change nothing.
    const QImage start = program->grab();
    program->key(QStringLiteral("Return"));
    program->key(QStringLiteral("space"));
    QCOMPARE(program->grab(), start);
    // Shift+Tab goes back to "далее", which Space presses: refused, in red.
    program->key(QStringLiteral("shift+Tab"));
    program->key(QStringLiteral("space"));
    const QRect message = messageArea();
    QVERIFY(redIn(program->grab(), message) > 40);
    // Round to Button1 and on to k1, the right answer to task 1: the indicator above it in lime.
    program->key(QStringLiteral("Tab"));
    program->key(QStringLiteral("Tab"));
    program->key(QStringLiteral("space"));
    const QImage shot = program->grab();
    QCOMPARE(QColor(shot.pixel(indicatorAboveK1())), QColor(0, 255, 0));
    QCOMPARE(redIn(shot, message), 0);
}

void TestE2EWindow::closes_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("закрыть") << "button";
    QTest::newRow("Alt+F4") << "keys";
    QTest::newRow("close box") << "frame";
}

void TestE2EWindow::closes()
{
    QFETCH(QString, how);
    // Closing does not wait for the stopwatch, which keeps the window changing from now on.
    using Then = ProgramDriver::Then;
    program->click(WindowPlaces::ClickPoint(QStringLiteral("SpeedButton1")), Then::GoOn);
    if (how == QLatin1String("button")) {
        program->click(WindowPlaces::ClickPoint(QStringLiteral("Button2")), Then::GoOn);
    } else if (how == QLatin1String("keys")) {
        program->key(QStringLiteral("alt+F4"), Then::GoOn);
    } else {
        // Openbox puts the close box at the right end of the caption bar.
        const QRect frame = program->frameGeometry();
        const QRect client = program->clientGeometry();
        const int captionMiddle = frame.top() + (client.top() - frame.top()) / 2;
        ProgramDriver::xdotool({"mousemove", "--sync", QString::number(frame.right() - 8),
                                QString::number(captionMiddle), "click", "1"});
    }
    QCOMPARE(program->waitForExit(), 0);
}

QTEST_MAIN(TestE2EWindow)
#include "tst_e2e_window.moc"
