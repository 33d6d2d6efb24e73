#include "formfixture.h"
#include "windowcheck.h"
#include "windowplaces.h"

#include <QScreen>

// The window at the device pixel ratio the test was started with (QT_SCALE_FACTOR): the layout
// stays in the window's pixels, and at a ratio of 2 the pictures come from their twins of twice
// the pixels.
class TestHighDpi : public FormTest
{
    Q_OBJECT

private:
    static int pictureRatio() { return qApp->devicePixelRatio() >= 1.5 ? 2 : 1; }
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
    void grabDrawsThePicturesPixelForPixel();
    void centredOn_data();
    void centredOn();
    void centredAgainOnceTheFrameIsWhole_data();
    void centredAgainOnceTheFrameIsWhole();
    void opensAtZeroWhereTheScreenIsTooSmall();
};

void TestHighDpi::runsAtTheRatioItWasStartedWith()
{
    QCOMPARE(qApp->devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
}

void TestHighDpi::resourceFor_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QString>("resource");

    QTest::newRow("task at 1") << ":/pictures/task1.jpg" << 1.0 << ":/pictures/task1.jpg";
    QTest::newRow("task at 1.25") << ":/pictures/task1.jpg" << 1.25 << ":/pictures/task1.jpg";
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

    auto task = [](int n) { return QSize(TaskSet::PictureWidth, TaskSet::Of(n).pictureHeight); };
    QTest::newRow("Img_zad") << "Img_zad" << task(1) << true;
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
    QVERIFY(image);
    const TGraphicPtr &graphic = image->Picture()->Graphic();
    QVERIFY(graphic);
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
    QTest::newRow("task 7, scanned") << 7 << QImage::Format_RGB888;
    QTest::newRow("task 10, scanned") << 10 << QImage::Format_RGB888;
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
    const QImage decoded(TPicture::ResourceFor(file, pictureRatio()));
    QCOMPARE(kept.size(), decoded.size());
    QVERIFY(kept.convertToFormat(QImage::Format_RGB32) ==
            decoded.convertToFormat(QImage::Format_RGB32));
}

void TestHighDpi::pictureSizeFollowsTheTask()
{
    for (int task = 1; task < 3; ++task) {
        WindowCheck::AnswerButton(TaskSet::RightOption(task))->click();
        Form1->Btn_zd->click();
    }
    QCOMPARE(control("Img_zad")->geometry(),
             QRect(21, 45, TaskSet::PictureWidth, TaskSet::Of(3).pictureHeight));
    QCOMPARE(control("Shp_z")->height(), TaskSet::Of(3).frameHeight);
}

// The window's grab has the screen's pixels, and the pictures' pixels are in it one for one.
// KALIMBARA_GRAB=<file.png> keeps the grab for a look.
void TestHighDpi::grabDrawsThePicturesPixelForPixel()
{
    const int ratio = pictureRatio();
    const QPixmap shot = Form1->grab();
    if (qEnvironmentVariableIsSet("KALIMBARA_GRAB"))
        shot.save(qEnvironmentVariable("KALIMBARA_GRAB"));
    QCOMPARE(shot.devicePixelRatio(), qreal(ratio));
    QCOMPARE(shot.size(), WindowPlaces::ClientSize() * ratio);

    const QImage screen = shot.toImage().convertToFormat(QImage::Format_RGB32);
    for (const char *name : {"Img_zad", "Img_he", "Img_s_01"}) {
        auto *image = dynamic_cast<TImage *>(control(name));
        QVERIFY(image);
        const QImage picture =
            image->Picture()->Graphic()->image().convertToFormat(QImage::Format_RGB32);
        const QPoint at = image->mapTo(Form1, QPoint()) * ratio;
        QVERIFY2(screen.copy(QRect(at, picture.size())) == picture, name);
    }
}

void TestHighDpi::centredOn_data()
{
    QTest::addColumn<QRect>("desktop");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QPoint>("place");

    const QSize window(1010, 566);
    QTest::newRow("fits") << QRect(0, 0, 1920, 1080) << window << QPoint(455, 257);
    QTest::newRow("too narrow") << QRect(0, 0, 800, 1080) << window << QPoint(0, 257);
    QTest::newRow("too low") << QRect(0, 0, 1920, 500) << window << QPoint(455, 0);
    QTest::newRow("800 x 600 at 2") << QRect(0, 0, 400, 300) << window << QPoint(0, 0);
    QTest::newRow("left of the primary")
        << QRect(-1280, 0, 3200, 1080) << window << QPoint(-185, 257);
    QTest::newRow("offset, too small") << QRect(100, 50, 400, 300) << window << QPoint(100, 50);
}

void TestHighDpi::centredOn()
{
    QFETCH(QRect, desktop);
    QFETCH(QSize, outer);
    QFETCH(QPoint, place);

    QCOMPARE(TForm::CentredOn(desktop, outer), place);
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

// Scaled, the window may not fit the screen; it still opens with its left and top edges on it.
void TestHighDpi::opensAtZeroWhereTheScreenIsTooSmall()
{
    Fixture::ShowMainForm();
    const QRect desktop = Form1->screen()->virtualGeometry();
    const QRect frame = Form1->frameGeometry();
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
