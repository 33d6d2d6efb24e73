// SPDX-FileCopyrightText: 2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "patience.h"
#include "toolkit/afterfirstpaint.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

// What the program does once its window is on the screen (the taskbar's entry, bringing the
// window to the front) waits for the window's first frame, comes once, and not for a window gone.
class TestAfterFirstPaint : public QObject
{
    Q_OBJECT

private slots:
    void runsOnceAfterTheFirstFrame();
    void runsWhereNoPaintComes();
    void runsNotForAWindowGone();
};

namespace {

class CountingWindow : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

} // namespace

void TestAfterFirstPaint::runsOnceAfterTheFirstFrame()
{
    CountingWindow window;
    window.resize(200, 100);
    int runs = 0;
    int paintsBeforeStep = -1;
    AfterFirstPaint(&window, [&] {
        ++runs;
        paintsBeforeStep = window.paints;
    });
    window.show();
    QCOMPARE(runs, 0);
    QTRY_COMPARE_WITH_TIMEOUT(runs, 1, Patience);
    QCOMPARE(paintsBeforeStep, 1);
    window.repaint();
    window.hide();
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(window.paints >= 3, Patience);
    QCoreApplication::processEvents();
    QCOMPARE(runs, 1);
}

// A window the window system never asks to paint (here one never shown) still gets its step.
void TestAfterFirstPaint::runsWhereNoPaintComes()
{
    CountingWindow window;
    bool ran = false;
    AfterFirstPaint(&window, [&] { ran = true; });
    QTRY_VERIFY_WITH_TIMEOUT(ran, Patience);
    QCOMPARE(window.paints, 0);
}

void TestAfterFirstPaint::runsNotForAWindowGone()
{
    bool ran = false;
    QPointer<CountingWindow> window = new CountingWindow;
    AfterFirstPaint(window, [&] { ran = true; });
    window->show();
    delete window;
    // Past the second after which a step runs where no paint came.
    QTest::qWait(1500);
    QVERIFY(!ran);
}

QTEST_MAIN(TestAfterFirstPaint)
#include "tst_afterfirstpaint.moc"
