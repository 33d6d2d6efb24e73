// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "classes.h"

#include <QObject>

#include <functional>
#include <memory>

// Where a timer's time comes from and how it is woken: a monotonic clock and one pending
// wake-up. The system's source is the default; tests put in one whose clock they drive.
class TTimerSource
{
public:
    virtual ~TTimerSource() = default;

    // Monotonic time in nanoseconds.
    virtual qint64 Now() const = 0;
    // Asks for one call of the wake handler at or soon after the given time (at once if it has
    // passed), replacing any earlier request. Returns false when the system has no timer to give.
    virtual bool Arm(qint64 due) = 0;
    virtual void Disarm() = 0;

    std::function<void()> OnWake;
};

// A message-driven periodic timer. It acts only on a change of Enabled; each change to true starts
// a fresh interval. The n-th tick after a start is due n intervals after it on a monotonic clock,
// so late wake-ups add no drift, and ticks missed while the GUI thread was busy are still
// delivered, one per pass of the event loop.
class TTimer : public QObject, public TComponent
{
public:
    explicit TTimer(QObject *owner);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    // Throws EOutOfResources ("Not enough timers available") when no timer can be had; the timer
    // then stays disabled. Should the next tick's timer fail later, the timer stops and the
    // application reports the same error.
    void setEnabled(bool enabled);
    int Interval() const { return interval_; }
    void setInterval(int milliseconds);
    void setOnTimer(const char *handler) { onTimer_.setHandlerName(handler); }
    void ResolveEvents(QObject *owner) override
    {
        onTimer_.resolve(owner);
        update();
    }

    // The source every timer made from now on uses; null restores the system's.
    using SourceFactory = std::function<std::unique_ptr<TTimerSource>()>;
    static void SetSourceFactory(SourceFactory factory);

private:
    void update();
    void wake();
    qint64 due(qint64 tick) const { return start_ + tick * qint64(interval_) * 1000000; }

    std::unique_ptr<TTimerSource> source_;
    TEventBinding onTimer_;
    bool enabled_ = true;
    int interval_ = 1000;
    qint64 start_ = 0;
    qint64 ticks_ = 0;
    quint64 generation_ = 0;
};
