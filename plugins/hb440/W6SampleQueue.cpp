#include "W6SampleQueue.h"

#include "CHB440SharedState.h"


namespace
{
constexpr qint64 TicksPerSecond = 10000000;
constexpr qint64 TicksPerMinute = 60 * TicksPerSecond;

// Whether a sample of this age (whole minutes) lies too close (whole seconds)
// to the last one kept.
bool TooClose(qint64 ageMinutes, qint64 gapSeconds)
{
    if (ageMinutes > 120)
        return gapSeconds < 30;
    if (ageMinutes > 30)
        return gapSeconds < 10;
    if (ageMinutes > 10)
        return gapSeconds < 5;
    return false;
}
}

void W6SampleQueue::AddSample(unsigned char level)
{
    const qint64 now = CTimeStamp::Now().GetTicks();
    m_samples.push_back({now, level});
    if (now <= m_nextPruning.GetTicks())
        return;
    Prune(now);
    m_nextPruning = CTimeStamp(now + TicksPerMinute);
}

void W6SampleQueue::Clear()
{
    m_samples.clear();
    m_nextPruning = CTimeStamp();
}

void W6SampleQueue::Prune(qint64 now)
{
    const qint64 lifetime = CHB440SharedState::Instance().m_nSampleLifetime;
    std::deque<W6Sample> kept;
    // The oldest sample within the lifetime is kept as the first reference:
    // measuring it against itself would drop it at every pruning and wear the
    // history away from its old end.
    bool haveReference = false;
    qint64 reference = 0;
    for (const W6Sample& sample : m_samples) {
        const qint64 ageMinutes = (now - sample.time) / TicksPerMinute;
        if (ageMinutes > lifetime)
            continue;
        if (haveReference && TooClose(ageMinutes, (sample.time - reference) / TicksPerSecond))
            continue;
        kept.push_back(sample);
        reference = sample.time;
        haveReference = true;
    }
    m_samples.swap(kept);
}
