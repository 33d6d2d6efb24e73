// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formfixture.h"
#include "windowcheck.h"
#include "windowplaces.h"

#include <QAbstractButton>
#include <QPointingDevice>
#include <QSignalSpy>

// The window by touch, as on an interactive whiteboard or a tablet: a tap on a button is one click
// of it, two quick taps are two clicks, and a tap that slides off the button before it lifts is no
// click, as with a mouse; at the window's own size and scaled to fit a small screen.
class TestTouch : public FormTest
{
    Q_OBJECT

private slots:
    void init();

    void taps_data();
    void taps();
};

namespace {

QPointingDevice *touchScreen()
{
    static QPointingDevice *device =
        QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    return device;
}

// A touch sequence through the window system, as a touch screen gives it: the finger goes down at
// the first point, moves through the others and lifts at the last.
void touch(const QList<QPoint> &path)
{
    QTest::touchEvent(Form1, touchScreen()).press(0, path.first());
    for (qsizetype at = 1; at < path.size(); ++at)
        QTest::touchEvent(Form1, touchScreen()).move(0, path[at]);
    QTest::touchEvent(Form1, touchScreen()).release(0, path.last());
    QCoreApplication::processEvents();
}

} // namespace

void TestTouch::init()
{
    FormTest::init();
    Fixture::ShowMainForm();
}

void TestTouch::taps_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("clicks");

    // k2 is a wrong answer to task 1: each click of it counts one error more.
    // As on 800 x 600 with a frame of openbox's.
    const QRect screen(0, 0, 800, 600);
    const qreal small = TForm::OpeningOn(screen, screen, screen, 1, WindowPlaces::ClientSize(),
                                         QMargins(1, 20, 1, 1))
                            .scale;
    for (const qreal scale : {1.0, small}) {
        const QString at = scale == 1 ? QString() : QStringLiteral(", scaled to 800 x 600");
        auto row = [&](const char *button, const char *gesture, int clicks) {
            QTest::addRow("%s on %s%s", gesture, button, qPrintable(at))
                << QString::fromLatin1(button) << QString::fromLatin1(gesture) << scale << clicks;
        };
        row("k2", "tap", 1);
        row("k2", "two quick taps", 2);
        row("k2", "tap sliding off", 0);
        row("k2", "tap sliding off and back", 1);
        row("Btn_zd", "tap", 1);
        row("SpeedButton1", "tap", 1);
        row("SpeedButton1", "tap sliding off", 0);
        row("Button3", "two quick taps", 2);
    }
}

void TestTouch::taps()
{
    QFETCH(QString, button);
    QFETCH(QString, gesture);
    QFETCH(qreal, scale);
    QFETCH(int, clicks);

    Form1->ScaleTo(scale);
    auto *target = Form1->findChild<QAbstractButton *>(button);
    QVERIFY(target);
    QSignalSpy clicked(target, &QAbstractButton::clicked);
    // Where the scaled window shows the button, and a place off it with nothing to press.
    const QRect place = TControl::Scaled(WindowPlaces::InWindow(button), scale);
    const QPoint on = place.center();
    const QPoint off = on - QPoint(0, 3 * place.height());
    QVERIFY(QRect(target->mapTo(Form1, QPoint()), target->size()).contains(on));
    QVERIFY(!qobject_cast<QAbstractButton *>(Form1->childAt(off)));

    if (gesture == QLatin1String("tap")) {
        touch({on});
    } else if (gesture == QLatin1String("two quick taps")) {
        touch({on});
        touch({on});
    } else if (gesture == QLatin1String("tap sliding off")) {
        touch({on, on - QPoint(0, place.height()), off});
    } else if (gesture == QLatin1String("tap sliding off and back")) {
        touch({on, off, on});
    } else {
        QFAIL(qPrintable(gesture));
    }
    QCOMPARE(clicked.count(), clicks);
    if (button == QLatin1String("k2")) {
        QuizModel quiz;
        for (int click = 0; click < clicks; ++click)
            quiz.answer(2);
        const QStringList differences = WindowCheck::QuizDifferences(quiz);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1String("; "))));
    }
}

KALIMBARA_TEST_MAIN(TestTouch)
#include "tst_touch.moc"
