// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "timer.h"

#include <QElapsedTimer>
#include <QTimerEvent>

namespace {

const char NoTimers[] = "Not enough timers available";

// The system's source: the monotonic clock and a precise Qt timer per wake-up.
class SystemTimerSource : public QObject, public TTimerSource
{
public:
    SystemTimerSource() { clock_.start(); }

    qint64 Now() const override { return clock_.nsecsElapsed(); }

    bool Arm(qint64 due) override
    {
        Disarm();
        const qint64 wait = qMax<qint64>(0, (due - Now() + 999999) / 1000000);
        timerId_ = startTimer(std::chrono::milliseconds(wait), Qt::PreciseTimer);
        return timerId_ != 0;
    }

    void Disarm() override
    {
        if (timerId_ != 0) {
            killTimer(timerId_);
            timerId_ = 0;
        }
    }

protected:
    void timerEvent(QTimerEvent *event) override
    {
        if (event->timerId() != timerId_)
            return;
        Disarm();
        OnWake();
    }

private:
    QElapsedTimer clock_;
    int timerId_ = 0;
};

TTimer::SourceFactory &sourceFactory()
{
    static TTimer::SourceFactory factory;
    return factory;
}

} // namespace

void TTimer::SetSourceFactory(SourceFactory factory)
{
    sourceFactory() = std::move(factory);
}

TTimer::TTimer(QObject *owner) : QObject(owner)
{
    if (sourceFactory())
        source_ = sourceFactory()();
    else
        source_ = std::make_unique<SystemTimerSource>();
    source_->OnWake = [this] { wake(); };
}

TTimer::~TTimer()
{
    source_->Disarm();
}

void TTimer::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    update();
}

void TTimer::setInterval(int milliseconds)
{
    if (milliseconds == interval_)
        return;
    interval_ = milliseconds;
    update();
}

void TTimer::update()
{
    ++generation_;
    source_->Disarm();
    if (!enabled_ || interval_ <= 0 || !onTimer_.isBound())
        return;
    start_ = source_->Now();
    ticks_ = 0;
    if (!source_->Arm(due(1))) {
        // Left enabled, the timer could never be started again by setting Enabled.
        enabled_ = false;
        throw EOutOfResources(NoTimers);
    }
}

void TTimer::wake()
{
    if (!enabled_)
        return;
    const quint64 generation = generation_;
    if (source_->Now() >= due(ticks_ + 1)) {
        ++ticks_;
        onTimer_.invoke(this);
        // The handler may have stopped or restarted the timer; that has set its own schedule.
        if (generation != generation_ || !enabled_)
            return;
    }
    if (!source_->Arm(due(ticks_ + 1))) {
        // Nothing can throw to a handler here: the timer stops and says why, as a start would.
        enabled_ = false;
        ReportError(NoTimers);
    }
}
