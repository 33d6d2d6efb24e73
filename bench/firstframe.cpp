// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

// Starts a program and prints how long it took from the start of its process to the first frame
// of its window on screen, then its peak resident memory a while later.
//
//   firstframe [--hook] [--settle-ms N] [--timeout-ms N] -- program [arguments]
//
// By default the frame is seen from outside, in the X server: the first X Damage report on a
// top-level window whose _NET_WM_PID is the program's, which is its first put of pixels, whatever
// toolkit it uses. With --hook (for Qt's offscreen platform, which has no server to watch) the
// program is given a pipe as descriptor 3 and BENCH_FIRST_FRAME_FD=3, and the frame hook plugin
// loaded into it writes the time of its first painted frame there.
//
// Prints one line: first_frame_ms=... peak_rss_kb=... rss_kb=...

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long long nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

[[noreturn]] void fail(const std::string &message)
{
    std::fprintf(stderr, "firstframe: %s\n", message.c_str());
    std::exit(2);
}

long statusKb(pid_t pid, const char *field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    }
    return -1;
}

pid_t spawn(char **argv, int hookFd)
{
    const pid_t pid = fork();
    if (pid < 0)
        fail(std::strerror(errno));
    if (pid == 0) {
        if (hookFd >= 0) {
            if (hookFd != 3) {
                dup2(hookFd, 3);
                close(hookFd);
            }
            setenv("BENCH_FIRST_FRAME_FD", "3", 1);
        }
        execvp(argv[0], argv);
        std::perror(argv[0]);
        _exit(127);
    }
    return pid;
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

int ignoreXErrors(Display *, XErrorEvent *)
{
    // Windows come and go while they are watched; a request on one that has gone is harmless.
    return 0;
}

long windowPid(Display *display, Window window, Atom pidAtom)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        if (type == XA_CARDINAL && format == 32 && count == 1)
            pid = static_cast<long>(*reinterpret_cast<unsigned long *>(data));
        XFree(data);
    }
    return pid;
}

// The time of the first frame, seen in the X server.
long long watchDamage(Display *display, int damageEvent, Atom pidAtom, pid_t pid,
                      long long deadline)
{
    std::set<Window> others;
    const int fd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify) {
                XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
            } else if (event.type == damageEvent + XDamageNotify) {
                const long long seen = nowNs();
                const auto *damage = reinterpret_cast<XDamageNotifyEvent *>(&event);
                if (others.count(damage->drawable))
                    continue;
                if (windowPid(display, damage->drawable, pidAtom) == pid)
                    return seen;
                // A window manager's frame, or a window of another program.
                others.insert(damage->drawable);
                XDamageDestroy(display, damage->damage);
            }
        }
        const long long left = deadline - nowNs();
        if (left <= 0)
            return -1;
        pollfd waitFor{fd, POLLIN, 0};
        poll(&waitFor, 1, static_cast<int>(left / 1000000 + 1));
    }
}

// The time of the first frame, as the hook in the program writes it.
long long readHook(int fd, long long deadline)
{
    std::string text;
    for (;;) {
        const long long left = deadline - nowNs();
        if (left <= 0)
            return -1;
        pollfd waitFor{fd, POLLIN, 0};
        if (poll(&waitFor, 1, static_cast<int>(left / 1000000 + 1)) <= 0)
            continue;
        char buffer[64];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0)
            return -1;
        text.append(buffer, static_cast<size_t>(got));
        if (text.find('\n') != std::string::npos)
            return std::strtoll(text.c_str(), nullptr, 10);
    }
}

} // namespace

int main(int argc, char **argv)
{
    bool hook = false;
    int settleMs = 500;
    int timeoutMs = 20000;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string arg = argv[first];
        if (arg == "--hook")
            hook = true;
        else if (arg == "--settle-ms" && first + 1 < argc)
            settleMs = std::atoi(argv[++first]);
        else if (arg == "--timeout-ms" && first + 1 < argc)
            timeoutMs = std::atoi(argv[++first]);
        else if (arg == "--") {
            ++first;
            break;
        } else
            fail("unknown argument " + arg);
    }
    if (first >= argc)
        fail("usage: firstframe [--hook] [--settle-ms N] [--timeout-ms N] -- program [args]");

    Display *display = nullptr;
    int damageEvent = 0;
    Atom pidAtom = None;
    int pipeFds[2] = {-1, -1};
    if (hook) {
        if (pipe(pipeFds) != 0)
            fail(std::strerror(errno));
        fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
    } else {
        display = XOpenDisplay(nullptr);
        if (!display)
            fail("cannot open the X display");
        int damageError = 0;
        if (!XDamageQueryExtension(display, &damageEvent, &damageError))
            fail("the X server has no DAMAGE extension");
        XSetErrorHandler(ignoreXErrors);
        pidAtom = XInternAtom(display, "_NET_WM_PID", False);
        XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
        XSync(display, False);
    }

    const long long start = nowNs();
    const pid_t pid = spawn(argv + first, hook ? pipeFds[1] : -1);
    const long long deadline = start + static_cast<long long>(timeoutMs) * 1000000;
    long long frame = -1;
    if (hook) {
        close(pipeFds[1]);
        frame = readHook(pipeFds[0], deadline);
    } else {
        frame = watchDamage(display, damageEvent, pidAtom, pid, deadline);
    }
    if (frame < 0) {
        stop(pid);
        fail(std::string("no frame from ") + argv[first]);
    }
    usleep(static_cast<useconds_t>(settleMs) * 1000);
    const long peak = statusKb(pid, "VmHWM");
    const long rss = statusKb(pid, "VmRSS");
    stop(pid);
    std::printf("first_frame_ms=%.2f peak_rss_kb=%ld rss_kb=%ld\n", (frame - start) / 1e6, peak,
                rss);
    return 0;
}
