// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "toolkit/timer.h"

#include <chrono>

// The stopwatch's tick, a tenth of a second, in the nanoseconds the fake clock counts.
inline constexpr qint64 Tenth = std::chrono::nanoseconds(std::chrono::milliseconds(100)).count();

// A timer source whose clock the test drives: time moves only in advance() and stall(), and every
// wake-up that has come due is delivered, one after another, as the event loop would.
class FakeTimerSource : public TTimerSource
{
public:
    FakeTimerSource();
    ~FakeTimerSource() override;

    qint64 Now() const override { return now_; }
    bool Arm(qint64 due) override;
    void Disarm() override { armed_ = false; }

    bool armed() const { return armed_; }
    qint64 due() const { return due_; }

    // While unavailable, Arm() fails as a system without free timers does.
    static void setAvailable(bool available);
    // The time every fake clock shows; it never goes back.
    static qint64 clock();
    // Moves every fake clock on and delivers the wake-ups due by then, each at its own time.
    static void advance(qint64 nanoseconds);
    // Moves the clock without delivering anything, as a busy GUI thread would.
    static void stall(qint64 nanoseconds);
    // Delivers the wake-ups due now, including those that they arm for a time already passed.
    static void deliver();
    // Delivers the one wake-up that has been due longest, as one pass of the event loop would;
    // false if none is due.
    static bool deliverOne();
    // Makes every TTimer created from now on use a fake source; undone by uninstall().
    static void install();
    static void uninstall();

private:
    qint64 now_ = 0;
    qint64 due_ = 0;
    bool armed_ = false;
};
