/*
 * Keeps a process-wide pointer to the clock in use. By default it points to a system clock built
 * on QDateTime and std::chrono::steady_clock; SetCurrent swaps it, and every reader goes through
 * Current.
 */
#include "ZarvoClock.h"

#include <QDateTime>

#include <atomic>
#include <chrono>

namespace
{
class SystemClock : public IZarvoClock
{
public:
    qint64 UtcMsSinceEpoch() const override { return QDateTime::currentMSecsSinceEpoch(); }
    qint64 MonotonicMs() const override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

SystemClock g_systemClock;
// Release on store and acquire on load mean that a thread which sees a newly installed clock also
// sees it fully constructed.
std::atomic<IZarvoClock*> g_clock{&g_systemClock};
}

IZarvoClock* ZarvoClock::Current()
{
    return g_clock.load(std::memory_order_acquire);
}

void ZarvoClock::SetCurrent(IZarvoClock* clock)
{
    g_clock.store(clock ? clock : &g_systemClock, std::memory_order_release);
}

QDateTime ZarvoClock::Now()
{
    return QDateTime::fromMSecsSinceEpoch(Current()->UtcMsSinceEpoch());
}
