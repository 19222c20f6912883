#pragma once

#include "ZarvoClock.h"

#include <atomic>

// A clock the test moves by hand. It drives both the wall clock of time stamps
// and the monotonic clock of scheduling, and is installed while it lives.
class FakeClock : public IZarvoClock
{
public:
    // 2020-01-01 00:00:00 UTC unless told otherwise.
    explicit FakeClock(qint64 utcMs = 1577836800000LL);
    ~FakeClock() override;

    qint64 UtcMsSinceEpoch() const override { return m_utcMs.load(); }
    qint64 MonotonicMs() const override { return m_monotonicMs.load(); }

    // Moves both clocks forward.
    void AdvanceMs(qint64 ms);
    // Steps the wall clock alone, as a user or time service would.
    void SetUtcMs(qint64 utcMs) { m_utcMs.store(utcMs); }

private:
    std::atomic<qint64> m_utcMs;
    std::atomic<qint64> m_monotonicMs{1000000};
    IZarvoClock* m_previous;
};
