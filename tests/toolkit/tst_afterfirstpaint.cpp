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
    using namespace std::chrono_literals;
    CountingWindow window;
    bool ran = false;
    AfterFirstPaint(
        &window, [&] { ran = true; }, 0ms);
    QVERIFY(!ran);
    QTRY_VERIFY_WITH_TIMEOUT(ran, Patience);
    QCOMPARE(window.paints, 0);
}

// With no time allowed for a paint, the step would be due at the next turn of the event loop: the
// window gone by then, it must not come, neither for that nor for the paint asked for at show.
void TestAfterFirstPaint::runsNotForAWindowGone()
{
    using namespace std::chrono_literals;
    bool ran = false;
    QPointer<CountingWindow> window = new CountingWindow;
    AfterFirstPaint(
        window, [&] { ran = true; }, 0ms);
    window->show();
    delete window;
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!ran);
}

QTEST_MAIN(TestAfterFirstPaint)
#include "tst_afterfirstpaint.moc"
