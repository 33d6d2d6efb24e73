// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formfixture.h"
#include "picturecheck.h"
#include "windowcheck.h"
#include "windowplaces.h"

#include <QScreen>

// The window at the device pixel ratio the test was started with (QT_SCALE_FACTOR): the layout
// stays in the window's pixels, and at ratios above 1 the pictures come from their twins of twice
// the pixels, drawn filtered where that is not one for one. Where and at which scale the window
// opens on a desktop.
class TestHighDpi : public FormTest
{
    Q_OBJECT

private:
    static int pictureRatio() { return qApp->devicePixelRatio() > 1 ? 2 : 1; }
    static QWidget *control(const QString &name) { return Form1->findChild<QWidget *>(name); }
    // The client area somewhere on a screen, as a window system reports it.
    static QRect clientOnScreen() { return QRect(QPoint(138, 241), WindowPlaces::ClientSize()); }

private slots:
    void runsAtTheRatioItWasStartedWith();
    void resourceFor_data();
    void resourceFor();
    void pictures_data();
    void pictures();
    void layoutInTheWindowsPixels_data();
    void layoutInTheWindowsPixels();
    void pictureSizeFollowsTheTask();
    void taskPicturesKeptCompact_data();
    void taskPicturesKeptCompact();
    void grabDrawsThePictures();
    void opening_data();
    void opening();
    void centredAgainOnceTheFrameIsWhole_data();
    void centredAgainOnceTheFrameIsWhole();
    void opensAtZeroWhereTheScreenIsTooSmall();
};

void TestHighDpi::runsAtTheRatioItWasStartedWith()
{
    // An unset variable counts as 1. Qt multiplies this factor by the screen's own ratio, so the
    // two are equal only on a platform whose own ratio is 1.
    QCOMPARE(qApp->devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
}

void TestHighDpi::resourceFor_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QString>("resource");

    QTest::newRow("task at 1") << ":/pictures/task1.jpg" << 1.0 << ":/pictures/task1.jpg";
    QTest::newRow("task at 1.25") << ":/pictures/task1.jpg" << 1.25 << ":/pictures/task1@2x.jpg";
    QTest::newRow("task at 1.5") << ":/pictures/task1.jpg" << 1.5 << ":/pictures/task1@2x.jpg";
    QTest::newRow("task at 2") << ":/pictures/task6.jpg" << 2.0 << ":/pictures/task6@2x.jpg";
    QTest::newRow("digit at 3") << ":/pictures/digit7.gif" << 3.0 << ":/pictures/digit7@2x.gif";
    QTest::newRow("owl at 2") << ":/pictures/owl.gif" << 2.0 << ":/pictures/owl@2x.gif";
    QTest::newRow("no twin") << ":/fonts/LiberationSans-Regular.ttf" << 2.0
                             << ":/fonts/LiberationSans-Regular.ttf";
    QTest::newRow("no extension") << ":/MAINICON" << 2.0 << ":/MAINICON";
}

void TestHighDpi::resourceFor()
{
    QFETCH(QString, path);
    QFETCH(qreal, ratio);
    QFETCH(QString, resource);

    QCOMPARE(TPicture::ResourceFor(path, ratio), resource);
}

void TestHighDpi::pictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("autoSize");

    // Task pictures share one width and differ in height, so the height is looked up by task.
    // Sizes here are in the window's pixels, before any scaling.
    auto task = [](int n) { return QSize(TaskSet::PictureWidth, TaskSet::Of(n).pictureHeight); };
    QTest::newRow("Img_zad") << "Img_zad" << task(1) << true;
    // The task holders are not sized to their pictures, so autoSize is false and only the picture
    // is measured, not the control.
    QTest::newRow("Img_z3") << "Img_z3" << task(3) << false;
    QTest::newRow("Img_z10") << "Img_z10" << task(10) << false;
    QTest::newRow("Img_7") << "Img_7" << QSize(26, 40) << true;
    QTest::newRow("Img_he") << "Img_he" << QSize(26, 40) << true;
    QTest::newRow("Img_s_01") << "Img_s_01" << QSize(26, 40) << true;
    QTest::newRow("Image1") << "Image1" << QSize(67, 78) << true;
}

// A picture has its size in the window's pixels and the screen's pixels in its image.
void TestHighDpi::pictures()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(bool, autoSize);

    auto *image = dynamic_cast<TImage *>(control(name));
    // The cast gives null both for a missing control and for one that is not a TImage, so this one
    // check covers the two cases.
    QVERIFY(image);
    const TGraphicPtr &graphic = image->Picture()->Graphic();
    QVERIFY(graphic);
    // At a ratio of 2 a digit still reports 26 x 40, while its image has 52 x 80 pixels and
    // carries a ratio of 2 itself. Without that ratio on the image Qt would draw it at twice the
    // intended size.
    QCOMPARE(graphic->size(), size);
    QCOMPARE(graphic->image().size(), size * pictureRatio());
    QCOMPARE(graphic->image().devicePixelRatio(), qreal(pictureRatio()));
    QCOMPARE(image->Picture()->Width(), size.width());
    QCOMPARE(image->Picture()->Height(), size.height());
    if (autoSize)
        QCOMPARE(image->size(), size);
}

void TestHighDpi::layoutInTheWindowsPixels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");

    QTest::newRow("Form1") << "Form1" << QRect(QPoint(), WindowPlaces::ClientSize());
    // The task picture and its frame take their heights from task 1.
    QTest::newRow("Shp_z") << "Shp_z" << QRect(16, 40, 740, TaskSet::Of(1).frameHeight);
    QTest::newRow("Img_zad") << "Img_zad"
                             << QRect(21, 45, TaskSet::PictureWidth, TaskSet::Of(1).pictureHeight);
    for (const char *name :
         {"Image1", "GroupBox2", "GB1", "k1", "k4", "Btn_zd", "GroupBox1", "Shape2", "Img_he"})
        QTest::newRow(name) << name << WindowPlaces::InParent(QLatin1String(name));
    QTest::newRow("Img_s_01") << "Img_s_01" << QRect(185, 42, 26, 40);
    QTest::newRow("Button3") << "Button3" << QRect(158, 94, 65, 25);
}

void TestHighDpi::layoutInTheWindowsPixels()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);

    QWidget *widget = name == QLatin1String("Form1") ? Form1 : control(name);
    QVERIFY(widget);
    if (widget == Form1)
        QCOMPARE(widget->size(), geometry.size());
    else
        QCOMPARE(widget->geometry(), geometry);
}

// A typeset page is kept in grey levels and a scanned one in three bytes a pixel, each with
// exactly the pixels its file decodes to.
void TestHighDpi::taskPicturesKeptCompact_data()
{
    QTest::addColumn<int>("task");
    QTest::addColumn<QImage::Format>("format");

    QTest::newRow("task 1, typeset") << 1 << QImage::Format_Grayscale8;
    QTest::newRow("task 6, typeset") << 6 << QImage::Format_Grayscale8;
#ifdef KALIMBARA_LEAVE_OUT_UNSHOWN
    // The scanned pages are tasks no pass shows: a build that leaves them out holds a flat grey
    // page of the same size in their place.
    QTest::newRow("task 7, left out") << 7 << QImage::Format_Grayscale8;
    QTest::newRow("task 10, left out") << 10 << QImage::Format_Grayscale8;
#else
    QTest::newRow("task 7, scanned") << 7 << QImage::Format_RGB888;
    QTest::newRow("task 10, scanned") << 10 << QImage::Format_RGB888;
#endif
}

void TestHighDpi::taskPicturesKeptCompact()
{
    QFETCH(int, task);
    QFETCH(QImage::Format, format);

    auto *image = dynamic_cast<TImage *>(control(QStringLiteral("Img_z%1").arg(task)));
    QVERIFY(image && image->Picture()->Graphic());
    const QImage kept = image->Picture()->Graphic()->image();
    QCOMPARE(kept.format(), format);
    const QString file = QStringLiteral(":/pictures/task%1.jpg").arg(task);
    // The file is decoded afresh at the same scale the window used, so that the kept image is
    // compared with its own source and not with the twin.
    const QImage decoded(TPicture::ResourceFor(file, pictureRatio()));
    QCOMPARE(kept.size(), decoded.size());
    // Images of different formats do not compare equal in Qt, even with the same colours, so both
    // are brought to one format first. Turning grey levels or three bytes a pixel into RGB32 loses
    // nothing.
    QVERIFY(kept.convertToFormat(QImage::Format_RGB32) ==
            decoded.convertToFormat(QImage::Format_RGB32));
}

void TestHighDpi::pictureSizeFollowsTheTask()
{
    // Answers tasks 1 and 2 correctly and moves on after each, which leaves task 3 on show. The
    // right answer must come first, or Btn_zd would not move on.
    for (int task = 1; task < 3; ++task) {
        WindowCheck::AnswerButton(TaskSet::RightOption(task))->click();
        Form1->Btn_zd->click();
    }
    // The top left corner stays where it was for task 1; only the height follows the task.
    QCOMPARE(control("Img_zad")->geometry(),
             QRect(21, 45, TaskSet::PictureWidth, TaskSet::Of(3).pictureHeight));
    QCOMPARE(control("Shp_z")->height(), TaskSet::Of(3).frameHeight);
}

// The window's grab has the screen's pixels, and the pictures' pixels are in it one for one at a
// ratio of 1 or 2, filtered at others. KALIMBARA_GRAB=<file.png> keeps the grab for a look.
void TestHighDpi::grabDrawsThePictures()
{
    const qreal ratio = qApp->devicePixelRatio();
    const QPixmap shot = Form1->grab();
    if (qEnvironmentVariableIsSet("KALIMBARA_GRAB"))
        shot.save(qEnvironmentVariable("KALIMBARA_GRAB"));
    QCOMPARE(shot.devicePixelRatio(), ratio);
    QCOMPARE(shot.size(), (QSizeF(WindowPlaces::ClientSize()) * ratio).toSize());

    const QImage screen = shot.toImage();
    for (const char *name : {"Img_zad", "Image1", "Img_he", "Img_s_01"}) {
        auto *image = dynamic_cast<TImage *>(control(name));
        QVERIFY(image);
        const QRectF drawn = QRectF(image->mapTo(Form1, QPoint()), image->size());
        const QRect area(QPoint(qRound(drawn.left() * ratio), qRound(drawn.top() * ratio)),
                         QPoint(qRound(drawn.right() * ratio), qRound(drawn.bottom() * ratio)) -
                             QPoint(1, 1));
        const QString problem =
            PictureCheck::DrawnProblem(screen, area, image->Picture()->Graphic()->image());
        QVERIFY2(problem.isEmpty(),
                 qPrintable(QLatin1String(name) + QStringLiteral(": ") + problem));
    }
}

// A client area of the window's size, for which the table below is worked out.
static constexpr QSize OpeningClient(1004, 542);

// Where the window opens and at which scale, its client area 1004 x 542 as the definition has
// it: at its own size, centred on the desktop, where it fits with its frame in the room the
// screen it opens on leaves free of panels; else as large as fits, centred in that room.
void TestHighDpi::opening_data()
{
    QTest::addColumn<QRect>("desktop"); // the window's pixels
    QTest::addColumn<QRect>("screen");  // the window's pixels
    QTest::addColumn<QRect>("room");    // the screen's pixels
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QMargins>("frame"); // the screen's pixels
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QRect>("opened"); // the frame, in the window's pixels

    const QMargins openbox(1, 20, 1, 1);
    const QRect fullHd(0, 0, 1920, 1080);
    QTest::newRow("fits") << fullHd << fullHd << fullHd << 1.0 << openbox << 1.0
                          << QRect(457, 258, 1006, 563);
    QTest::newRow("fits, a panel aside: centred on the screen")
        << QRect(0, 0, 1024, 768) << QRect(0, 0, 1024, 768) << QRect(0, 0, 1024, 728) << 1.0
        << openbox << 1.0 << QRect(9, 102, 1006, 563);
    QTest::newRow("fits, centred it lies under the panel: moved off it")
        << QRect(0, 0, 1024, 600) << QRect(0, 0, 1024, 600) << QRect(0, 0, 1024, 570) << 1.0
        << openbox << 1.0 << QRect(9, 7, 1006, 563);
    QTest::newRow("too narrow: 800 x 600")
        << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600) << 1.0 << openbox
        << 798.0 / 1004 << QRect(0, 74, 800, 452);
    QTest::newRow("too low") << QRect(0, 0, 1920, 500) << QRect(0, 0, 1920, 500)
                             << QRect(0, 0, 1920, 500) << 1.0 << openbox << 479.0 / 542
                             << QRect(515, 0, 889, 500);
    QTest::newRow("too low for a panel below")
        << QRect(0, 0, 1024, 600) << QRect(0, 0, 1024, 600) << QRect(0, 0, 1024, 560) << 1.0
        << openbox << 539.0 / 542 << QRect(12, 0, 1000, 560);
    QTest::newRow("too low for a panel above")
        << QRect(0, 0, 1024, 600) << QRect(0, 0, 1024, 600) << QRect(0, 40, 1024, 560) << 1.0
        << openbox << 539.0 / 542 << QRect(12, 40, 1000, 560);
    // Two screens: the window opens on the one the desktop's middle is on.
    QTest::newRow("on a small screen right of another")
        << QRect(0, 0, 1600, 600) << QRect(800, 0, 800, 600) << QRect(800, 0, 800, 600) << 1.0
        << openbox << 798.0 / 1004 << QRect(800, 74, 800, 452);
    QTest::newRow("fits the screen right of a small one: centred on the desktop")
        << QRect(0, 0, 2720, 1080) << QRect(800, 0, 1920, 1080) << QRect(800, 0, 1920, 1080) << 1.0
        << openbox << 1.0 << QRect(857, 258, 1006, 563);
    QTest::newRow("spans two screens, partly under a panel: where the desktop puts it")
        << QRect(0, 0, 2560, 600) << QRect(0, 0, 1280, 600) << QRect(0, 0, 1280, 570) << 1.0
        << openbox << 1.0 << QRect(777, 18, 1006, 563);
    QTest::newRow("offset, too small")
        << QRect(100, 50, 400, 300) << QRect(100, 50, 400, 300) << QRect(100, 50, 400, 300) << 1.0
        << openbox << 398.0 / 1004 << QRect(100, 82, 400, 236);
    // Windows at 125 and 150 per cent on 1366 x 768, its taskbar 40 pixels high: Qt's desktop
    // 1093 x 614 and 911 x 512 of the window's pixels.
    const QRect at125(0, 0, 1093, 614);
    const QRect at150(0, 0, 911, 512);
    const QRect laptop(0, 0, 1366, 728);
    // Moved off by whole screen pixels: 21 + 706 and 23 + 704 of them end at 727, inside 728.
    QTest::newRow("125 %, fits, centred it lies under the taskbar: moved off it")
        << at125 << at125 << laptop << 1.25 << QMargins(3, 25, 3, 3) << 1.0
        << QRect(42, 17, 1008, 564);
    QTest::newRow("125 %, Wine's frame: moved off the taskbar")
        << at125 << at125 << laptop << 1.25 << QMargins(3, 23, 3, 3) << 1.0
        << QRect(42, 18, 1008, 562);
    QTest::newRow("150 %, too low for the taskbar")
        << at150 << at150 << laptop << 1.5 << QMargins(3, 27, 3, 3) << 465.0 / 542
        << QRect(22, 0, 865, 485);
    QTest::newRow("800 x 600 at 2")
        << QRect(0, 0, 400, 300) << QRect(0, 0, 400, 300) << QRect(0, 0, 800, 600) << 2.0
        << QMargins(2, 40, 2, 2) << 398.0 / 1004 << QRect(0, 32, 400, 236);
    // Where windows are not placed on a desktop (Qt's offscreen platform): as the desktop says,
    // with the left and top edges on it.
    QTest::newRow("no room to fit")
        << QRect(0, 0, 800, 800) << QRect(0, 0, 800, 800) << QRect() << 1.0 << QMargins(2, 2, 2, 2)
        << 1.0 << QRect(0, 127, 1008, 546);
}

void TestHighDpi::opening()
{
    QFETCH(QRect, desktop);
    QFETCH(QRect, screen);
    QFETCH(QRect, room);
    QFETCH(qreal, ratio);
    QFETCH(QMargins, frame);
    QFETCH(qreal, scale);
    QFETCH(QRect, opened);

    const TForm::Opening opening =
        TForm::OpeningOn(desktop, screen, room, ratio, OpeningClient, frame);
    QCOMPARE(opening.scale, scale);
    QCOMPARE(opening.frame, opened);
}

// The window manager builds the frame in steps; the window is centred again only for a frame that
// holds the client area and is of a size it was not centred for.
void TestHighDpi::centredAgainOnceTheFrameIsWhole_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QSize>("centredFor");
    QTest::addColumn<bool>("again");

    const QRect client = clientOnScreen();
    const QSize bare = client.size();
    const QRect frame = client.marginsAdded(QMargins(1, 20, 1, 1));
    const QSize framed = frame.size();
    QTest::newRow("no frame yet") << client << bare << false;
    QTest::newRow("frame window not yet sized")
        << QRect(client.topLeft(), QSize(1, 1)) << bare << false;
    QTest::newRow("frame not yet around it") << QRect(QPoint(), framed) << bare << false;
    QTest::newRow("frame whole") << frame << bare << true;
    QTest::newRow("already centred for it") << frame << framed << false;
    QTest::newRow("frame of another size")
        << client.marginsAdded(QMargins(5, 24, 5, 5)) << framed << true;
}

void TestHighDpi::centredAgainOnceTheFrameIsWhole()
{
    QFETCH(QRect, frame);
    QFETCH(QSize, centredFor);
    QFETCH(bool, again);

    QCOMPARE(TForm::NeedsCentringAgain(clientOnScreen(), frame, centredFor), again);
}

// Where windows are not placed on a desktop of screens (Qt's offscreen platform), the window is
// not fitted: scaled, it may not fit the screen, and it still opens with its left and top edges on
// it.
void TestHighDpi::opensAtZeroWhereTheScreenIsTooSmall()
{
    // The window has to be shown first, because the window manager gives it a frame only on screen
    // and the frame's size decides the place.
    Fixture::ShowMainForm();
    // The virtual geometry spans the joined screens, so its left or top may be negative, as in the
    // "left of the primary" row.
    const QRect desktop = Form1->screen()->virtualGeometry();
    const QRect frame = Form1->frameGeometry();
    // The expected place is worked out from the frame the window really got, so this holds on
    // large screens too. The two checks at the end apply only in a direction where the frame does
    // not fit, and there demand the desktop's exact edge.
    QCOMPARE(frame.topLeft(), TForm::CentredOn(desktop, frame.size()));
    QVERIFY(frame.left() >= desktop.left());
    QVERIFY(frame.top() >= desktop.top());
    if (frame.width() > desktop.width())
        QCOMPARE(frame.left(), desktop.left());
    if (frame.height() > desktop.height())
        QCOMPARE(frame.top(), desktop.top());
}

KALIMBARA_TEST_MAIN(TestHighDpi)
#include "tst_highdpi.moc"
