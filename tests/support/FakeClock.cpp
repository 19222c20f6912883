/*
 * Installs itself as the current clock while alive and puts back the previous clock when
 * destroyed.
 */
#include "FakeClock.h"

FakeClock::FakeClock(qint64 utcMs)
    : m_utcMs(utcMs)
    , m_previous(ZarvoClock::Current())
{
    ZarvoClock::SetCurrent(this);
}

FakeClock::~FakeClock()
{
    ZarvoClock::SetCurrent(m_previous);
}

void FakeClock::AdvanceMs(qint64 ms)
{
    m_utcMs += ms;
    m_monotonicMs += ms;
}
