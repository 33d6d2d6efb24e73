// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "unit1.h"

#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

// The real stopwatch against the wall clock: "старт" is pressed, the event loop runs, and the
// display is read when the wall clock says half an interval past the last whole tick. Beside it,
// in the same event loop, a plain coarse 100 ms QTimer counts its timeouts.
//
//   stopwatchaccuracy [--seconds N] [--block-ms M]
//
// --block-ms blocks the GUI thread once for M milliseconds half-way through.
namespace {

int ShownTicks()
{
    return Cnt_s01 + 10 * Cnt_se + 100 * Cnt_sd + 600 * Cnt_me + 6000 * Cnt_md + 36000 * Cnt_he;
}

} // namespace

int main(int argc, char *argv[])
{
    int seconds = 60;
    int blockMs = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--block-ms") == 0)
            blockMs = std::atoi(argv[i + 1]);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    Form1->show();
    QCoreApplication::processEvents();

    const int expected = seconds * 10;
    int coarseTicks = 0;
    QTimer coarse;
    coarse.setTimerType(Qt::CoarseTimer);
    coarse.setInterval(100);
    QObject::connect(&coarse, &QTimer::timeout, [&coarseTicks] { ++coarseTicks; });

    QElapsedTimer wall;
    QTimer end;
    end.setTimerType(Qt::PreciseTimer);
    end.setSingleShot(true);
    double endedMs = 0;
    int ticks = 0;
    int coarseAtEnd = 0;
    QObject::connect(&end, &QTimer::timeout, [&] {
        ticks = ShownTicks();
        coarseAtEnd = coarseTicks;
        endedMs = wall.nsecsElapsed() / 1e6;
        Form1->SpeedButton2Click(nullptr);
        QCoreApplication::quit();
    });
    if (blockMs > 0) {
        QTimer::singleShot(seconds * 500 + 50, Qt::PreciseTimer, [blockMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(blockMs));
        });
    }

    wall.start();
    Form1->SpeedButton1Click(nullptr);
    coarse.start();
    end.start(seconds * 1000 + 50);
    QCoreApplication::exec();

    std::printf("ticks=%d coarse_qtimer=%d expected=%d read_at_ms=%.1f\n", ticks, coarseAtEnd,
                expected, endedMs);
    delete Form1;
    Form1 = nullptr;
    return 0;
}
