// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "programtest.h"
#include "taskset.h"
#include "windowplaces.h"
#include "windowshot.h"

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
    void nextRefusedUntilTheRightAnswer();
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
    QCOMPARE(client.size(), WindowPlaces::ClientSize());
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

    QCOMPARE(shot.size(), WindowPlaces::ClientSize());
    using WindowPlaces::InWindow;
    // White client area, the silver frame around task 1's picture.
    const QRect frame = InWindow(QStringLiteral("Shp_z"));
    const int frameBottom = frame.top() + TaskSet::Of(1).frameHeight - 1;
    const QColor silver(192, 192, 192);
    QCOMPARE(QColor(shot.pixel(5, 300)), QColor(Qt::white));
    QCOMPARE(QColor(shot.pixel(frame.left(), 100)), silver);
    QCOMPARE(QColor(shot.pixel(frame.right(), 100)), silver);
    QCOMPARE(QColor(shot.pixel(300, frame.top())), silver);
    QCOMPARE(QColor(shot.pixel(300, frameBottom)), silver);
    QCOMPARE(QColor(shot.pixel(300, frameBottom + 2)), QColor(Qt::white));
    // The picture's white margin inside the frame.
    QCOMPARE(QColor(shot.pixel(frame.left() + 2, 100)), QColor(Qt::white));
    // Texts where the definition puts them: the topic, the heading, the counters.
    const QRect topic = InWindow(QStringLiteral("L_tema"));
    QVERIFY(inkIn(shot, QRect(topic.topLeft(), QSize(100, topic.height()))) > 50);
    QVERIFY(inkIn(shot, WindowShot::Heading()) > 50);
    QVERIFY(inkIn(shot, InWindow(QStringLiteral("Lbl_nz"))) > 30);
    // Task 1's picture has ink; Button1 is hidden under the answer group.
    const QRect picture(InWindow(QStringLiteral("Img_zad")).topLeft(),
                        QSize(TaskSet::PictureWidth, TaskSet::Of(1).pictureHeight));
    QVERIFY(inkIn(shot, picture) > 500);
    QCOMPARE(inkIn(shot, InWindow(QStringLiteral("Button1")).adjusted(10, 5, -10, -5)), 0);
    // The owl stands cut out on white.
    const QRect owl = InWindow(QStringLiteral("Image1"));
    QVERIFY(inkIn(shot, owl) > 50);
    QCOMPARE(QColor(shot.pixel(owl.topLeft())), QColor(Qt::white));
    // The six digits show the glyph of 0.
    const QImage zero = QImage(QStringLiteral(KALIMBARA_ASSETS_DIR "/digits/digit0.gif"))
                            .convertToFormat(QImage::Format_RGB32);
    for (const char *digit : {"Img_he", "Img_md", "Img_me", "Img_sd", "Img_se", "Img_s_01"})
        QCOMPARE(shot.copy(InWindow(QLatin1String(digit))), zero);
    // No answer yet: no indicator above the buttons, no message.
    VERIFY_NO_PROBLEM(QStringLiteral("at start: "), WindowShot::IndicatorProblem(shot, 0));
    QCOMPARE(WindowShot::RedIn(shot, WindowShot::Message()), 0);
}

// "далее" before an answer says "не выполнено " in red and changes nothing else; the right
// answer takes the message away.
void TestE2EWindow::nextRefusedUntilTheRightAnswer()
{
    using namespace WindowShot;
    const QImage start = program->grab();
    program->click(WindowPlaces::ClickPoint(QStringLiteral("Btn_zd")));
    QImage shot = program->grab();
    const int red = RedIn(shot, Message());
    QVERIFY2(red > 40, qPrintable(QString::number(red)));
    QVERIFY2(shot.copy(Heading()) == start.copy(Heading()), "далее before an answer moved on");
    QVERIFY2(shot.copy(Counters()) == start.copy(Counters()),
             "далее before an answer changed a counter");
    VERIFY_NO_PROBLEM(QStringLiteral("refused: "), IndicatorProblem(shot, 0));

    const int right = TaskSet::RightOption(1);
    program->click(WindowPlaces::ClickPoint(QStringLiteral("k%1").arg(right)));
    shot = program->grab();
    VERIFY_NO_PROBLEM(QStringLiteral("answered: "), IndicatorProblem(shot, right));
    QCOMPARE(RedIn(shot, Message()), 0);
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
    QImage shot = program->grab();
    QVERIFY(WindowShot::RedIn(shot, WindowShot::Message()) > 40);
    QVERIFY2(shot.copy(WindowShot::Heading()) == start.copy(WindowShot::Heading()),
             "Space on далее before an answer moved on");
    // Round to Button1 and on to the right answer to task 1: the indicator above it in lime.
    const int right = TaskSet::RightOption(1);
    for (int tab = 0; tab < 1 + right; ++tab)
        program->key(QStringLiteral("Tab"));
    program->key(QStringLiteral("space"));
    shot = program->grab();
    VERIFY_NO_PROBLEM(QStringLiteral("answered by keys: "),
                      WindowShot::IndicatorProblem(shot, right));
    QCOMPARE(WindowShot::RedIn(shot, WindowShot::Message()), 0);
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
