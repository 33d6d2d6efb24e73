// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "paintlog.h"
#include "unit1.h"

#include <valgrind/callgrind.h>

#include <cstdio>

// Run under valgrind --tool=callgrind --collect-atstart=no: instructions are collected only
// around the measured steps, and each kind of step is dumped on its own, named after it, for
// bench/run to divide by the number of steps. Outside valgrind the requests do nothing.
namespace {

constexpr int Steps = 100;

void Repaint()
{
    QCoreApplication::sendPostedEvents();
}

PaintLog *paintLog = nullptr;

void Measured(void (*step)())
{
    paintLog->counting = true;
    CALLGRIND_TOGGLE_COLLECT;
    step();
    Repaint();
    CALLGRIND_TOGGLE_COLLECT;
    paintLog->counting = false;
}

void Tick()
{
    Form1->Timer1Timer(nullptr);
}

void ResetStopwatch()
{
    Form1->Button3Click(nullptr);
    Repaint();
}

// One line for bench/run: the steps measured and what they painted.
void Report(const char *name, int steps)
{
    std::printf("%s: steps=%d paints=%d pixels=%lld painted=%s\n", name, steps, paintLog->events,
                static_cast<long long>(paintLog->pixels), qPrintable(paintLog->painted()));
    paintLog->clear();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    Form1->show();
    QCoreApplication::processEvents();
    Repaint();
    // Every glyph shown once, so what is measured is the steady state.
    for (int i = 0; i < 700; ++i) {
        Tick();
        Repaint();
    }
    ResetStopwatch();
    PaintLog paints;
    paints.counting = false;
    paintLog = &paints;

    // Typical ticks change the tenths alone; every tenth tick carries into the seconds.
    int typical = 0;
    int carries = 0;
    CALLGRIND_ZERO_STATS;
    for (int i = 0; i < Steps; ++i) {
        if (Cnt_s01 == 9) {
            Tick();
            Repaint();
            continue;
        }
        Measured(Tick);
        ++typical;
    }
    CALLGRIND_DUMP_STATS_AT("typical tick");
    Report("typical tick", typical);
    ResetStopwatch();

    paintLog->clear();
    CALLGRIND_ZERO_STATS;
    for (int i = 0; i < Steps * 10; ++i) {
        if (Cnt_s01 != 9) {
            Tick();
            Repaint();
            continue;
        }
        Measured(Tick);
        ++carries;
    }
    CALLGRIND_DUMP_STATS_AT("carry tick");
    Report("carry tick", carries);

    // Right answers to task 1, each after the indicator has been hidden again.
    paintLog->clear();
    CALLGRIND_ZERO_STATS;
    for (int i = 0; i < Steps; ++i) {
        Answered = 0;
        Form1->ind->Hide();
        Repaint();
        Measured([] { Form1->k1Click(nullptr); });
    }
    CALLGRIND_DUMP_STATS_AT("answer press");
    Report("answer press", Steps);

    delete Form1;
    Form1 = nullptr;
    return 0;
}
