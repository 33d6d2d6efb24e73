// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formfixture.h"
#include "picturecheck.h"
#include "quizmodel.h"
#include "windowcheck.h"
#include "windowplaces.h"

#include <QFontInfo>
#include <QHash>

// The window shown smaller than its definition, as it opens where it does not fit the screen:
// every control where the definition puts it and of its size, times the scale; its texts in
// fonts of that scale, its pictures drawn filtered; a pass by clicks on the scaled places works
// as at its own size, and what the handlers read and set stays in the definition's pixels.
class TestScaledWindow : public FormTest
{
    Q_OBJECT

private slots:
    void init();

    void layoutTimesTheScale_data();
    void layoutTimesTheScale();
    void backToItsOwnSize();
    void passByClicksOnTheScaledPlaces_data();
    void passByClicksOnTheScaledPlaces();
    void picturesDrawnFiltered_data();
    void picturesDrawnFiltered();
};

namespace {

// What a control is at the window's own size: its widget's place and size, its font's height in
// pixels.
struct AtOwnSize
{
    QRect geometry;
    int fontPixels;
};

QHash<QString, AtOwnSize> atOwnSize()
{
    QHash<QString, AtOwnSize> controls;
    for (QWidget *widget : Form1->findChildren<QWidget *>()) {
        if (AsControl(widget))
            controls.insert(widget->objectName(),
                            {widget->geometry(), QFontInfo(widget->font()).pixelSize()});
    }
    return controls;
}

// The window's scale for a screen: the client area as large as fits in room with a frame of
// openbox's (1, 20, 1, 1).
qreal scaleFor(const QSize &room)
{
    return TForm::OpeningOn(QRect(QPoint(), room), QRect(QPoint(), room), QRect(QPoint(), room), 1,
                            WindowPlaces::ClientSize(), QMargins(1, 20, 1, 1))
        .scale;
}

void addScales()
{
    QTest::addColumn<qreal>("scale");
    QTest::newRow("800 x 600") << scaleFor(QSize(800, 600));
    QTest::newRow("1024 x 600 less a panel of 40") << scaleFor(QSize(1024, 560));
    QTest::newRow("640 x 480") << scaleFor(QSize(640, 480));
}

// Where a click on a control lands in the scaled window.
QPoint scaledClickPoint(const QString &name, qreal scale)
{
    return TControl::Scaled(WindowPlaces::InWindow(name), scale).center();
}

// A click the window system delivers, to whatever control is at that place.
void clickAt(const QString &name, qreal scale)
{
    QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {}, scaledClickPoint(name, scale));
}

} // namespace

void TestScaledWindow::init()
{
    FormTest::init();
    Fixture::ShowMainForm();
}

void TestScaledWindow::layoutTimesTheScale_data()
{
    addScales();
}

void TestScaledWindow::layoutTimesTheScale()
{
    QFETCH(qreal, scale);
    QVERIFY(scale > 0 && scale < 1);

    const QHash<QString, AtOwnSize> own = atOwnSize();
    Form1->ScaleTo(scale);
    QCOMPARE(Form1->Scale(), scale);
    const QSize size = WindowPlaces::ClientSize();
    const QSize client(qRound(size.width() * scale), qRound(size.height() * scale));
    QCOMPARE(Form1->size(), client);
    QCOMPARE(Form1->minimumSize(), client);
    QCOMPARE(Form1->maximumSize(), client);
    // The form reads its client area as the definition gives it.
    QCOMPARE(QSize(Form1->Width(), Form1->Height()), size);

    for (auto it = own.begin(); it != own.end(); ++it) {
        auto *widget = Form1->findChild<QWidget *>(it.key());
        TControl *control = AsControl(widget);
        const QString name = it.key();
        // Through the control, the definition's pixels.
        QCOMPARE(QRect(control->Left(), control->Top(), control->Width(), control->Height()),
                 it->geometry);
        // On screen, times the scale: the labels that size themselves to their text from where
        // they stand, in the font of that scale.
        const QRect scaled = TControl::Scaled(it->geometry, scale);
        if (qobject_cast<TLabel *>(widget)) {
            QCOMPARE(widget->pos(), scaled.topLeft());
            QVERIFY2(std::abs(widget->width() - it->geometry.width() * scale) <= 2,
                     qPrintable(name + QStringLiteral(" is %1 wide").arg(widget->width())));
        } else {
            QCOMPARE(widget->geometry(), scaled);
        }
        if (it->fontPixels > 0) {
            const qreal pixels = widget->font().pointSizeF() * widget->logicalDpiY() / 72.0;
            QVERIFY2(std::abs(pixels - it->fontPixels * scale) < 0.01,
                     qPrintable(name + QStringLiteral(": a font of %1 pixels").arg(pixels)));
        }
    }
}

// Scaled back to 1, the window is exactly the one its definition builds.
void TestScaledWindow::backToItsOwnSize()
{
    const QHash<QString, AtOwnSize> own = atOwnSize();
    Form1->ScaleTo(0.7);
    Form1->ScaleTo(1);
    QCOMPARE(Form1->size(), WindowPlaces::ClientSize());
    const QHash<QString, AtOwnSize> again = atOwnSize();
    for (auto it = own.begin(); it != own.end(); ++it) {
        QCOMPARE(again.value(it.key()).geometry, it->geometry);
        QCOMPARE(again.value(it.key()).fontPixels, it->fontPixels);
    }
}

void TestScaledWindow::passByClicksOnTheScaledPlaces_data()
{
    addScales();
}

// A whole pass, one answer wrong, by clicks where the scaled window shows each button; the window
// held against the model after every click, and the indicator and the picture's frame, which the
// handlers place and size, where the scale puts them.
void TestScaledWindow::passByClicksOnTheScaledPlaces()
{
    QFETCH(qreal, scale);
    Form1->ScaleTo(scale);

    QuizModel quiz;
    const auto check = [&](const QString &after) {
        const QStringList differences = WindowCheck::QuizDifferences(quiz);
        QVERIFY2(differences.isEmpty(),
                 qPrintable(after + QStringLiteral(": ") + differences.join(QLatin1String("; "))));
        const QRect ind(Form1->ind->Left(), Form1->ind->Top(), Form1->ind->Width(),
                        Form1->ind->Height());
        QCOMPARE(Form1->ind->geometry(), TControl::Scaled(ind, scale));
        const QRect frame(Form1->Shp_z->Left(), Form1->Shp_z->Top(), Form1->Shp_z->Width(),
                          Form1->Shp_z->Height());
        QCOMPARE(Form1->Shp_z->geometry(), TControl::Scaled(frame, scale));
    };
    for (int task = 1; task <= TaskSet::Pass; ++task) {
        if (task == 2) {
            const int wrong = TaskSet::RightOption(task) % 4 + 1;
            clickAt(QStringLiteral("k%1").arg(wrong), scale);
            quiz.answer(wrong);
            check(QStringLiteral("task 2, wrong k%1").arg(wrong));
            clickAt(QStringLiteral("Btn_zd"), scale);
            quiz.next();
            check(QStringLiteral("task 2, далее refused"));
        }
        clickAt(QStringLiteral("k%1").arg(TaskSet::RightOption(task)), scale);
        quiz.answer(TaskSet::RightOption(task));
        check(QStringLiteral("task %1, right").arg(task));
        clickAt(QStringLiteral("Btn_zd"), scale);
        quiz.next();
        check(QStringLiteral("task %1, далее").arg(task));
    }
    clickAt(QStringLiteral("Btn_2"), scale);
    QVERIFY(quiz.again());
    check(QStringLiteral("повторить"));
}

void TestScaledWindow::picturesDrawnFiltered_data()
{
    addScales();
}

void TestScaledWindow::picturesDrawnFiltered()
{
    QFETCH(qreal, scale);
    Form1->ScaleTo(scale);
    const QImage shot = Form1->grab().toImage();
    for (const char *name : {"Img_zad", "Image1", "Img_he", "Img_s_01"}) {
        auto *image = Form1->findChild<TImage *>(QLatin1String(name));
        QVERIFY(image);
        const QRect area(image->mapTo(Form1, QPoint()), image->size());
        const QString problem =
            PictureCheck::DrawnProblem(shot, area, image->Picture()->Graphic()->image());
        QVERIFY2(problem.isEmpty(),
                 qPrintable(QLatin1String(name) + QStringLiteral(": ") + problem));
    }
}

KALIMBARA_TEST_MAIN(TestScaledWindow)
#include "tst_scaledwindow.moc"
