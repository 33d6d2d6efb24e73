// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "unit1.h"

#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <ctime>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

// Where the start-up of the program goes: the steps of app/main.cpp, one by one, each with the
// time it took, up to the first frame painted.
namespace {

#ifdef _WIN32
double sinceProcessStartMs()
{
    // The process's creation time and the time now, both in 100 ns units of the system clock.
    FILETIME created{}, exited{}, kernel{}, user{}, now{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimePreciseAsFileTime(&now);
    const auto ticks = [](const FILETIME &time) {
        return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    return (ticks(now) - ticks(created)) / 1e4;
}
#else
double sinceProcessStartMs()
{
    // CPU clocks do not say how long the process has been there; its start time in /proc does.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    FILE *stat = std::fopen("/proc/self/stat", "r");
    unsigned long long startTicks = 0;
    if (stat) {
        // Field 22 is the start time in clock ticks since boot; the name in field 2 has no spaces.
        if (std::fscanf(stat,
                        "%*d %*s %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d "
                        "%*d %*d %*d %*d %llu",
                        &startTicks) != 1)
            startTicks = 0;
        std::fclose(stat);
    }
    const double nowMs = now.tv_sec * 1e3 + now.tv_nsec / 1e6;
    return nowMs - startTicks * 1e3 / double(sysconf(_SC_CLK_TCK));
}
#endif

class Steps
{
public:
    Steps() { clock_.start(); }
    void step(const char *name)
    {
        const qint64 now = clock_.nsecsElapsed();
        std::printf("  %-44s %7.2f ms\n", name, (now - last_) / 1e6);
        last_ = now;
    }
    double totalMs() const { return clock_.nsecsElapsed() / 1e6; }

private:
    QElapsedTimer clock_;
    qint64 last_ = 0;
};

class FirstPaint : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    // With --bare, the yardstick's steps instead: an empty window of the same size.
    const bool bare = argc > 1 && std::strcmp(argv[1], "--bare") == 0;
    const double before = sinceProcessStartMs();
    Steps steps;
    std::printf("start-up steps%s (QT_QPA_PLATFORM=%s)\n", bare ? " of the bare window" : "",
                qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("  %-44s %7.2f ms (clock-tick resolution)\n", "process start to main()", before);
    TApplication application(argc, argv);
    steps.step("application object (platform plugin)");
    QWidget *window = nullptr;
    if (bare) {
        window = new QWidget;
#ifdef BARE_TOOL_WINDOW
        // Of the kind bench/bare.cpp makes there.
        window->setWindowFlags(Qt::Tool | Qt::WindowSystemMenuHint |
                               Qt::MSWindowsFixedSizeDialogHint);
#endif
        window->setFixedSize(KALIMBARA_CLIENT_WIDTH, KALIMBARA_CLIENT_HEIGHT);
        steps.step("empty window");
    } else {
        Application->Initialize();
        steps.step("Initialize (style, carried fonts, icon)");
        Form1 = new TForm1;
        steps.step("TForm1 read from its definition");
        Form1->Loaded();
        steps.step("Loaded (bindings, tab order, stacking)");
        Form1->DoCreate();
        steps.step("FormCreate");
        window = Form1;
    }
    FirstPaint firstPaint;
    QCoreApplication::instance()->installEventFilter(&firstPaint);
    window->show();
    steps.step("show");
    while (!firstPaint.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    steps.step("until the first paint has been handled");
    std::printf("  %-44s %7.2f ms\n", "main() to first frame", steps.totalMs());
    delete window;
    Form1 = nullptr;
    return 0;
}
