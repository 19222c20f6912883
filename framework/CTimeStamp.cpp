/*
 * Converts between the tick count and milliseconds since 1970 from the program clock, Qt
 * date-times and elapsed times. Ticks are (ms + offset·1000)·10000, and SecsSinceEpoch inverts
 * that in whole seconds.
 */
#include "CTimeStamp.h"

#include "ZarvoClock.h"

#include <climits>

namespace
{
// Seconds from 1601-01-01 to 1970-01-01.
constexpr qint64 EpochOffsetSecs = 11644473600LL;
constexpr qint64 TicksPerMs = 10000;
constexpr qint64 TicksPerSec = 10000000;

qint64 MsSinceEpochToTicks(qint64 ms)
{
    // Example: ms 0, the start of 1970, gives 11644473600000·10000 = 116444736000000000 ticks.
    return (ms + EpochOffsetSecs * 1000) * TicksPerMs;
}
}

CTimeStamp CTimeStamp::Now()
{
    return CTimeStamp(MsSinceEpochToTicks(ZarvoClock::Current()->UtcMsSinceEpoch()));
}

int CTimeStamp::ElapsedMs() const
{
    if (m_nTicks == 0)
        return INT_MAX;
    // A stamp read from a damaged file may hold any value: subtract without overflow.
    qint64 elapsedTicks = 0;
    // Overflow happens only for stamps far from now: a negative stamp is then far in the past and
    // gives INT_MAX, a huge one far in the future and gives INT_MIN.
    if (__builtin_sub_overflow(Now().m_nTicks, m_nTicks, &elapsedTicks))
        return m_nTicks < 0 ? INT_MAX : INT_MIN;
    const qint64 ms = TicksToMs(elapsedTicks);
    if (ms > INT_MAX)
        return INT_MAX;
    if (ms < INT_MIN)
        return INT_MIN;
    return static_cast<int>(ms);
}

void CTimeStamp::FromDateTime(const QDateTime& dateTime)
{
    // The start of 1970 is what ToDateTime gives for an unset stamp, so it maps back to 0 and a
    // round trip keeps the stamp unset.
    if (!dateTime.isValid() || dateTime == QDateTime::fromSecsSinceEpoch(0)) {
        m_nTicks = 0;
        return;
    }
    m_nTicks = MsSinceEpochToTicks(dateTime.toMSecsSinceEpoch());
}

qint64 CTimeStamp::SecsSinceEpoch() const
{
    return m_nTicks / TicksPerSec - EpochOffsetSecs;
}

QDateTime CTimeStamp::ToDateTime(bool adjust) const
{
    if (m_nTicks == 0)
        return QDateTime::fromSecsSinceEpoch(0);
    qint64 secs = SecsSinceEpoch();
    if (adjust) {
        // Both daylight states are read in local time. Example: a winter stamp shown in summer is
        // moved one hour later.
        const bool nowDst = Now().IsDaylightSaving();
        const bool stampDst = IsDaylightSaving();
        if (nowDst && !stampDst)
            secs += 3600;
        else if (!nowDst && stampDst)
            secs -= 3600;
    }
    return QDateTime::fromSecsSinceEpoch(secs);
}

bool CTimeStamp::IsDaylightSaving() const
{
    return QDateTime::fromSecsSinceEpoch(SecsSinceEpoch()).isDaylightTime();
}

QString CTimeStamp::ToString(const QString& format) const
{
    return ToDateTime(true).toString(format);
}
