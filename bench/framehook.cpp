// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>

#include <cstdio>
#include <ctime>
#include <unistd.h>

// Loaded into any Qt 6 program through QT_QPA_GENERIC_PLUGINS, so the program itself is not
// changed: writes the monotonic time, in nanoseconds, to the descriptor named by
// BENCH_FIRST_FRAME_FD once the first expose or update request that painted anything has been
// handled, which with the raster backing store includes its flush.
class FirstFrameReporter : public QObject
{
public:
    explicit FirstFrameReporter(int fd) : fd_(fd)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (reported_)
            return false;
        switch (event->type()) {
        case QEvent::Paint:
            painted_ = true;
            return false;
        case QEvent::Expose:
        case QEvent::UpdateRequest:
            break;
        default:
            return false;
        }
        if (delivering_)
            return false;
        // Delivered from here, so the time is taken when its handling has ended.
        delivering_ = true;
        QCoreApplication::sendEvent(receiver, event);
        delivering_ = false;
        if (painted_)
            report();
        return true;
    }

private:
    void report()
    {
        reported_ = true;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        char line[32];
        const int length =
            std::snprintf(line, sizeof line, "%lld\n",
                          static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        if (write(fd_, line, static_cast<size_t>(length)) < 0)
            std::perror("framehook");
        close(fd_);
        QCoreApplication::instance()->removeEventFilter(this);
    }

    int fd_;
    bool painted_ = false;
    bool delivering_ = false;
    bool reported_ = false;
};

class FrameHookPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "framehook.json")

public:
    QObject *create(const QString &, const QString &) override
    {
        bool ok = false;
        const int fd = qEnvironmentVariableIntValue("BENCH_FIRST_FRAME_FD", &ok);
        return ok ? new FirstFrameReporter(fd) : nullptr;
    }
};

#include "framehook.moc"
