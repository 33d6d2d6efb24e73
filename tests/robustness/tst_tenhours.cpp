// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "faketimersource.h"
#include "formfixture.h"
#include "windowcheck.h"

#if defined(__SANITIZE_ADDRESS__)
#define KALIMBARA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KALIMBARA_ASAN 1
#endif
#endif

#ifdef KALIMBARA_ASAN
// GCC ships no header for the allocator's statistics; the call is part of every ASan runtime.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#ifndef Q_OS_WIN
#include <unistd.h>
#endif
#endif

// Ten hours on the stopwatch, twice over, ticked directly: each time it ends at 0.00.00.0,
// stopped, and the program holds no more memory than before.
class TestTenHours : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Fixture::StartOnFakeClock(); }
    void cleanupTestCase() { Fixture::EndOnFakeClock(); }

    void twiceTenHoursLeaveMemoryAsItWas();
};

namespace {

// Bytes the program has taken from the heap and not given back. glibc counts the chunks that its
// per-thread caches keep for reuse as in use, so main() turns those caches off. On Windows
// malloc and new take from the C runtime's heap, whose blocks in use are walked and added up.
qint64 heapInUse()
{
#ifdef KALIMBARA_ASAN
    return qint64(__sanitizer_get_current_allocated_bytes());
#elif defined(Q_OS_WIN)
    qint64 used = 0;
    _HEAPINFO entry = {};
    int status = _HEAPOK;
    while ((status = _heapwalk(&entry)) == _HEAPOK) {
        if (entry._useflag == _USEDENTRY)
            used += qint64(entry._size);
    }
    if (status != _HEAPEND)
        qFatal("the C runtime's heap cannot be walked: %d", status);
    return used;
#else
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}

#if !defined(KALIMBARA_ASAN) && !defined(Q_OS_WIN)
constexpr char NoMallocCache[] = "glibc.malloc.tcache_count=0";
#endif

// Lets the window paint what the ticks changed, as the message loop does between ticks.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Ticks with a repaint after each: a repaint is a posted event. The rest of the message loop, the
// window system's own events, runs once a stopwatch minute: under Wine every pass of the whole
// loop asks the Wine server for messages, a fifth of a millisecond each time, which over the
// 756,000 ticks of this test came to more than QtTest's five minutes for one test function.
void tick(int count)
{
    static int ticks = 0;
    for (int n = 0; n < count; ++n) {
        FakeTimerSource::advance(Tenth);
        QCoreApplication::sendPostedEvents();
        if (++ticks % 600 == 0)
            QCoreApplication::processEvents();
    }
}

// 0.00.00.0 on the digits and in the counters, and the timer stopped.
bool showsZeroStopped()
{
    return WindowCheck::StopwatchDifferences(StopwatchModel()).isEmpty();
}

} // namespace

void TestTenHours::twiceTenHoursLeaveMemoryAsItWas()
{
    // A first hour on the stopwatch paints every glyph in every place once, and Qt fills its
    // caches; what the run must not do is take more from then on.
    QTest::mouseClick(Form1->SpeedButton1, Qt::LeftButton);
    tick(TenHours / 10);
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    settle();
    QVERIFY(showsZeroStopped());

    const qint64 heapBefore = heapInUse();
    qint64 heapAfter[2] = {};
    for (int run = 0; run < 2; ++run) {
        QTest::mouseClick(Form1->SpeedButton1, Qt::LeftButton);
        tick(TenHours - 1);
        QCOMPARE(QList<int32_t>({Cnt_he, Cnt_md, Cnt_me, Cnt_sd, Cnt_se, Cnt_s01}),
                 QList<int32_t>({9, 5, 9, 5, 9, 9}));
        QVERIFY(Form1->Timer1->Enabled());
        tick(1);
        QVERIFY2(showsZeroStopped(), "the tick after 9.59.59.9 leaves the stopwatch at zero");
        // Stopped means no more ticks.
        tick(10);
        QVERIFY(showsZeroStopped());
        heapAfter[run] = heapInUse();
    }
    qInfo("%d ticks after an hour's warm-up: heap in use %lld bytes before, %lld after ten hours, "
          "%lld after twenty",
          2 * TenHours, heapBefore, heapAfter[0], heapAfter[1]);
    // Qt's event bookkeeping leaves the heap a chunk or so apart from one moment to the next
    // (seen: 16 bytes either way, also between the two ends). Anything kept per tick would
    // add megabytes over 360000 ticks; anything lost outright is LeakSanitizer's to report.
    // Where the run takes minutes of real time (under Wine), the heap was seen to end the first
    // ten hours 8557 bytes lower, given back once, and the second exactly there: so the heap
    // must not grow past where it began, and the second ten hours must end where the first did.
    const qint64 slack = 256;
    for (qint64 after : heapAfter)
        QVERIFY2(after - heapBefore <= slack,
                 qPrintable(QStringLiteral("heap grew by %1 bytes").arg(after - heapBefore)));
    QVERIFY2(qAbs(heapAfter[1] - heapAfter[0]) <= slack,
             qPrintable(QStringLiteral("heap moved by %1 bytes in the second ten hours")
                            .arg(heapAfter[1] - heapAfter[0])));
    QCOMPARE(Fixture::TakeErrors(), QStringList());
}

int main(int argc, char **argv)
{
#if !defined(KALIMBARA_ASAN) && !defined(Q_OS_WIN)
    // The malloc tunables are read when the process starts: start again with the cache off.
    if (!qEnvironmentVariable("GLIBC_TUNABLES").contains(QLatin1String(NoMallocCache))) {
        QByteArray tunables = qgetenv("GLIBC_TUNABLES");
        tunables += (tunables.isEmpty() ? "" : ":") + QByteArray(NoMallocCache);
        qputenv("GLIBC_TUNABLES", tunables);
        execv("/proc/self/exe", argv);
        qFatal("cannot start again with %s", NoMallocCache);
    }
#endif
    TestTenHours test;
    return Fixture::Run(&test, argc, argv);
}
#include "tst_tenhours.moc"
