// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "paintlog.h"
#include "unit1.h"

#include <benchmark/benchmark.h>

#include <cstdio>

// The main window in one process on the offscreen platform: its creation from the definition, one
// stopwatch tick and one answer press, each with the repaint it causes.
namespace {

void CreateMainForm()
{
    InitUnit1();
    Application->CreateForm(Form1);
}

void DestroyMainForm()
{
    delete Form1;
    Form1 = nullptr;
}

// Paints what the last step made dirty, as the event loop would do next.
void Repaint()
{
    QCoreApplication::sendPostedEvents();
}

void ShownMainForm()
{
    if (!Form1)
        CreateMainForm();
    Form1->show();
    QCoreApplication::processEvents();
    Repaint();
}

void BM_CreateForm(benchmark::State &state)
{
    DestroyMainForm();
    for (auto _ : state) {
        CreateMainForm();
        benchmark::DoNotOptimize(Form1);
        state.PauseTiming();
        DestroyMainForm();
        state.ResumeTiming();
    }
}

// A tick that changes the tenths only, as nine ticks in ten do.
void BM_TickTypical(benchmark::State &state)
{
    ShownMainForm();
    PaintLog log;
    for (auto _ : state) {
        if (Cnt_s01 == 9) {
            state.PauseTiming();
            Form1->Button3Click(nullptr);
            Repaint();
            state.ResumeTiming();
        }
        Form1->Timer1Timer(nullptr);
        Repaint();
    }
    state.counters["paints"] = benchmark::Counter(log.events, benchmark::Counter::kAvgIterations);
    state.counters["pixels"] =
        benchmark::Counter(double(log.pixels), benchmark::Counter::kAvgIterations);
    state.SetLabel(log.painted().toStdString());
}

// A tick that carries into the seconds: two digits change.
void BM_TickCarry(benchmark::State &state)
{
    ShownMainForm();
    PaintLog log;
    for (auto _ : state) {
        state.PauseTiming();
        Cnt_s01 = 8;
        Form1->Timer1Timer(nullptr);
        Repaint();
        log.clear();
        state.ResumeTiming();
        Form1->Timer1Timer(nullptr);
        Repaint();
    }
    state.counters["paints"] = benchmark::Counter(log.events);
    state.SetLabel(log.painted().toStdString());
}

// The right answer to task 1: the indicator turns up in lime and the count of right answers grows.
void BM_AnswerRight(benchmark::State &state)
{
    ShownMainForm();
    PaintLog log;
    for (auto _ : state) {
        state.PauseTiming();
        Answered = 0;
        Form1->ind->Hide();
        Repaint();
        log.clear();
        state.ResumeTiming();
        Form1->k1Click(nullptr);
        Repaint();
    }
    state.counters["paints"] = benchmark::Counter(log.events);
    state.SetLabel(log.painted().toStdString());
}

// A wrong answer to task 1, pressed again and again: each press counts one more error.
void BM_AnswerWrong(benchmark::State &state)
{
    ShownMainForm();
    Answered = 0;
    PaintLog log;
    for (auto _ : state) {
        Form1->k2Click(nullptr);
        Repaint();
    }
    state.counters["paints"] = benchmark::Counter(log.events, benchmark::Counter::kAvgIterations);
    state.SetLabel(log.painted().toStdString());
}

// "далее" after the right answer to task 1, from the click to task 2 painted, in a window just
// shown, so that task 2 has not been drawn before. The program decodes the next task ahead when it
// is idle; without ahead, task 2 is read afresh just before the click, so that the click decodes
// it.
void BM_NextTask(benchmark::State &state, bool ahead)
{
    PaintLog log;
    for (auto _ : state) {
        state.PauseTiming();
        DestroyMainForm();
        ShownMainForm();
        Form1->k1Click(nullptr);
        Repaint();
        // Idle: timers of no interval time out.
        QCoreApplication::processEvents();
        if (!ahead) {
            Form1->Img_z2->Picture()->LoadFromResource(QStringLiteral(":/pictures/task2.jpg"));
        }
        const bool decoded = Form1->Img_z2->Picture()->Graphic()->isDecoded();
        log.clear();
        state.ResumeTiming();
        Form1->Btn_zdClick(nullptr);
        Repaint();
        state.PauseTiming();
        if (TaskNo != 2 || decoded != ahead)
            state.SkipWithError("not the step meant");
        state.ResumeTiming();
    }
    state.counters["paints"] = benchmark::Counter(log.events);
    state.SetLabel(log.painted().toStdString());
    DestroyMainForm();
}

} // namespace

BENCHMARK(BM_CreateForm)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_TickTypical)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickCarry)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnswerRight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnswerWrong)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_NextTask, decoded_ahead, true)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK_CAPTURE(BM_NextTask, decoded_on_first_draw, false)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    Application->Initialize();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyMainForm();
    return 0;
}
