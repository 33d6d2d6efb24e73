#include "faketimersource.h"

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
    if (!available)
        return false;
    due_ = due;
    armed_ = true;
    return true;
}

void FakeTimerSource::setAvailable(bool value)
{
    available = value;
}

void FakeTimerSource::stall(qint64 nanoseconds)
{
    clockNow += nanoseconds;
    for (FakeTimerSource *source : sources)
        source->now_ = clockNow;
}

void FakeTimerSource::deliver()
{
    // A wake-up may arm the next one already due: keep going until none is.
    for (bool woke = true; woke;) {
        woke = false;
        for (FakeTimerSource *source : QList<FakeTimerSource *>(sources)) {
            if (sources.contains(source) && source->armed_ && source->due_ <= clockNow) {
                source->armed_ = false;
                source->OnWake();
                woke = true;
            }
        }
    }
}

void FakeTimerSource::advance(qint64 nanoseconds)
{
    // Step from one due time to the next, so each wake-up sees the clock at its own time.
    const qint64 target = clockNow + nanoseconds;
    for (;;) {
        qint64 next = target;
        for (FakeTimerSource *source : sources) {
            if (source->armed_ && source->due_ < next)
                next = source->due_;
        }
        stall(next - clockNow);
        deliver();
        if (next == target)
            break;
    }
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
