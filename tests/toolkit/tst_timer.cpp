// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "faketimersource.h"
#include "formfixture.h"

#include <QList>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

static qint64 ns(std::chrono::nanoseconds duration)
{
    return duration.count();
}

// The timer on a clock the test drives: when its ticks come, what it does when the GUI thread is
// late or busy, and what it does when no timer can be had.
class TestTimer : public QObject
{
    Q_OBJECT

public slots:
    void Tick(TObject *Sender);

private slots:
    void initTestCase() { FakeTimerSource::install(); }
    void cleanupTestCase() { FakeTimerSource::uninstall(); }
    void init();
    void cleanup();

    void ticksAreDueAtWholeIntervalsFromTheStart();
    void lateWakeUpsAddNoDrift();
    void stallDeliversMissedTicksOneByOne();
    void disabledTimerDeliversNothing();
    void settingEnabledAgainChangesNothing();
    void eachStartBeginsAFullInterval();
    void intervalChange_data();
    void intervalChange();
    void handlerStoppingTheTimerEndsTheTicks();
    void startFailsWithoutATimer();
    void runningTimerStopsWhenNoTimerIsLeft();

private:
    // Offsets of the ticks from the start.
    QList<qint64> ticks;
    qint64 started = 0;
    std::unique_ptr<TTimer> timer;
    bool stopOnTick = false;
};

void TestTimer::Tick(TObject *Sender)
{
    QCOMPARE(Sender, timer.get());
    ticks << FakeTimerSource::clock() - started;
    if (stopOnTick)
        timer->setEnabled(false);
}

void TestTimer::init()
{
    ticks.clear();
    stopOnTick = false;
    timer = std::make_unique<TTimer>(nullptr);
    timer->setEnabled(false);
    timer->setInterval(100);
    timer->setOnTimer("Tick");
    timer->ResolveEvents(this);
}

void TestTimer::cleanup()
{
    timer.reset();
    FakeTimerSource::setAvailable(true);
    QCOMPARE(Fixture::TakeErrors(), QStringList());
}

void TestTimer::ticksAreDueAtWholeIntervalsFromTheStart()
{
    FakeTimerSource::advance(ns(37ms)); // the start lies anywhere on the clock
    started = FakeTimerSource::clock();
    timer->setEnabled(true);
    FakeTimerSource::advance(ns(99ms) + 999999);
    QCOMPARE(ticks, QList<qint64>());
    FakeTimerSource::advance(1);
    QCOMPARE(ticks, QList<qint64>{ns(100ms)});
    FakeTimerSource::advance(ns(400ms));
    QCOMPARE(ticks, (QList<qint64>{ns(100ms), ns(200ms), ns(300ms), ns(400ms), ns(500ms)}));
}

void TestTimer::lateWakeUpsAddNoDrift()
{
    started = FakeTimerSource::clock();
    timer->setEnabled(true);
    // Every wake-up comes 30 ms after its tick was due.
    for (int n = 1; n <= 9; ++n) {
        FakeTimerSource::stall(n == 1 ? ns(130ms) : ns(100ms));
        FakeTimerSource::deliver();
        QCOMPARE(ticks.size(), n);
        QCOMPARE(ticks.last(), n * ns(100ms) + ns(30ms));
    }
    // Still due at 1000 ms, not at 10 x 130 ms.
    FakeTimerSource::advance(ns(69ms));
    QCOMPARE(ticks.size(), 9);
    FakeTimerSource::advance(ns(1ms));
    QCOMPARE(ticks.size(), 10);
    QCOMPARE(ticks.last(), ns(1000ms));
}

void TestTimer::stallDeliversMissedTicksOneByOne()
{
    started = FakeTimerSource::clock();
    timer->setEnabled(true);
    FakeTimerSource::advance(ns(100ms));
    QCOMPARE(ticks.size(), 1);

    FakeTimerSource::stall(ns(350ms));
    QCOMPARE(ticks.size(), 1);
    // The ticks due at 200, 300 and 400 ms: one for each pass of the event loop.
    for (int n = 2; n <= 4; ++n) {
        QVERIFY(FakeTimerSource::deliverOne());
        QCOMPARE(ticks.size(), n);
    }
    QVERIFY(!FakeTimerSource::deliverOne());
    QCOMPARE(ticks.last(), ns(450ms));

    // The schedule goes on at 500 ms.
    FakeTimerSource::advance(ns(49ms));
    QCOMPARE(ticks.size(), 4);
    FakeTimerSource::advance(ns(1ms));
    QCOMPARE(ticks.size(), 5);
    QCOMPARE(ticks.last(), ns(500ms));
}

void TestTimer::disabledTimerDeliversNothing()
{
    FakeTimerSource::advance(ns(1s));
    timer->setEnabled(true);
    FakeTimerSource::advance(ns(250ms));
    QCOMPARE(ticks.size(), 2);
    timer->setEnabled(false);
    FakeTimerSource::advance(ns(1s));
    QCOMPARE(ticks.size(), 2);
}

void TestTimer::settingEnabledAgainChangesNothing()
{
    started = FakeTimerSource::clock();
    timer->setEnabled(true);
    FakeTimerSource::advance(ns(50ms));
    timer->setEnabled(true);
    FakeTimerSource::advance(ns(950ms));
    QCOMPARE(ticks.size(), 10);
    QCOMPARE(ticks.first(), ns(100ms));
}

void TestTimer::eachStartBeginsAFullInterval()
{
    started = FakeTimerSource::clock();
    timer->setEnabled(true);
    FakeTimerSource::advance(ns(150ms));
    timer->setEnabled(false);
    FakeTimerSource::advance(ns(20ms));
    timer->setEnabled(true);
    FakeTimerSource::advance(ns(99ms));
    QCOMPARE(ticks, QList<qint64>{ns(100ms)});
    FakeTimerSource::advance(ns(1ms));
    QCOMPARE(ticks, (QList<qint64>{ns(100ms), ns(270ms)}));
}

void TestTimer::intervalChange_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<qint64>("firstTick");
    QTest::newRow("the same: no change") << 100 << ns(100ms);
    QTest::newRow("longer: a fresh interval") << 200 << ns(250ms);
    QTest::newRow("shorter: a fresh interval") << 30 << ns(80ms);
}

void TestTimer::intervalChange()
{
    QFETCH(int, interval);
    QFETCH(qint64, firstTick);
    started = FakeTimerSource::clock();
    timer->setEnabled(true);
    FakeTimerSource::advance(ns(50ms));
    timer->setInterval(interval);
    QCOMPARE(timer->Interval(), interval);
    FakeTimerSource::advance(ns(300ms));
    QVERIFY(!ticks.isEmpty());
    QCOMPARE(ticks.first(), firstTick);
    QCOMPARE(ticks.last(), firstTick + (ticks.size() - 1) * interval * ns(1ms));
}

void TestTimer::handlerStoppingTheTimerEndsTheTicks()
{
    stopOnTick = true;
    timer->setEnabled(true);
    FakeTimerSource::stall(ns(350ms));
    FakeTimerSource::deliver();
    QCOMPARE(ticks.size(), 1);
    QVERIFY(!timer->Enabled());
    FakeTimerSource::advance(ns(1s));
    QCOMPARE(ticks.size(), 1);
}

void TestTimer::startFailsWithoutATimer()
{
    FakeTimerSource::setAvailable(false);
    try {
        timer->setEnabled(true);
        QFAIL("the start did not fail");
    } catch (const EOutOfResources &error) {
        QCOMPARE(error.what(), "Not enough timers available");
    }
    QVERIFY(!timer->Enabled());
    FakeTimerSource::advance(ns(1s));
    QCOMPARE(ticks.size(), 0);

    FakeTimerSource::setAvailable(true);
    started = FakeTimerSource::clock();
    timer->setEnabled(true);
    QVERIFY(timer->Enabled());
    FakeTimerSource::advance(ns(100ms));
    QCOMPARE(ticks, QList<qint64>{ns(100ms)});
}

void TestTimer::runningTimerStopsWhenNoTimerIsLeft()
{
    timer->setEnabled(true);
    FakeTimerSource::advance(ns(100ms));
    FakeTimerSource::setAvailable(false);
    FakeTimerSource::advance(ns(100ms));
    QCOMPARE(ticks.size(), 2);
    QVERIFY(!timer->Enabled());
    QCOMPARE(Fixture::TakeErrors(),
             QStringList{Application->Title() + QStringLiteral(": Not enough timers available")});
    FakeTimerSource::setAvailable(true);
    FakeTimerSource::advance(ns(1s));
    QCOMPARE(ticks.size(), 2);
}

KALIMBARA_TEST_MAIN(TestTimer)
#include "tst_timer.moc"
