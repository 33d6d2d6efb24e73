// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "faketimersource.h"

#include <QList>

static QList<FakeTimerSource *> sources;
static qint64 clockNow = 0;
static bool available = true;

FakeTimerSource::FakeTimerSource() : now_(clockNow)
{
    sources << this;
}

FakeTimerSource::~FakeTimerSource()
{
    sources.removeOne(this);
}

bool FakeTimerSource::Arm(qint64 due)
{
    // A request that cannot be granted still replaces the earlier one.
    armed_ = available;
    due_ = due;
    return available;
}

void FakeTimerSource::setAvailable(bool value)
{
    available = value;
}

qint64 FakeTimerSource::clock()
{
    return clockNow;
}

void FakeTimerSource::stall(qint64 nanoseconds)
{
    Q_ASSERT(nanoseconds >= 0);
    clockNow += nanoseconds;
    for (FakeTimerSource *source : sources)
        source->now_ = clockNow;
}

bool FakeTimerSource::deliverOne()
{
    FakeTimerSource *earliest = nullptr;
    for (FakeTimerSource *source : sources) {
        if (source->armed_ && source->due_ <= clockNow &&
            (!earliest || source->due_ < earliest->due_))
            earliest = source;
    }
    if (!earliest)
        return false;
    earliest->armed_ = false;
    earliest->OnWake();
    return true;
}

void FakeTimerSource::deliver()
{
    while (deliverOne()) {
    }
}

void FakeTimerSource::advance(qint64 nanoseconds)
{
    // Step from one due time to the next, so each wake-up sees the clock at its own time. A
    // wake-up already overdue is delivered now: the clock does not go back for it.
    const qint64 target = clockNow + nanoseconds;
    for (;;) {
        deliver();
        qint64 next = target;
        for (FakeTimerSource *source : sources) {
            if (source->armed_ && source->due_ < next)
                next = source->due_;
        }
        stall(next - clockNow);
        if (next == target)
            break;
    }
    deliver();
}

void FakeTimerSource::install()
{
    available = true;
    TTimer::SetSourceFactory([] { return std::make_unique<FakeTimerSource>(); });
}

void FakeTimerSource::uninstall()
{
    TTimer::SetSourceFactory(nullptr);
    available = true;
}
