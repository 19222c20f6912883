#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// A point in time as 100-nanosecond ticks since 1601-01-01 00:00:00 UTC;
// 0 means unset. Safe to use from any thread: the current time comes from
// the program's clock (ZarvoClock) alone.
class CTimeStamp
{
public:
    CTimeStamp() = default;
    explicit CTimeStamp(qint64 ticks)
        : m_nTicks(ticks)
    {
    }

    qint64 SetTicks(qint64 ticks) { return m_nTicks = ticks; }
    qint64 GetTicks() const { return m_nTicks; }

    static CTimeStamp Now();
    static qint64 MsToTicks(qint64 ms) { return ms * 10000; }
    // Truncates toward zero.
    static qint64 TicksToMs(qint64 ticks) { return ticks / 10000; }

    bool operator==(const CTimeStamp& other) const { return m_nTicks == other.m_nTicks; }
    bool operator!=(const CTimeStamp& other) const { return m_nTicks != other.m_nTicks; }
    // A stamp plus an offset.
    CTimeStamp operator+(const CTimeStamp& other) const { return CTimeStamp(m_nTicks + other.m_nTicks); }

    // Milliseconds from this stamp to now, held to the int range so that a very
    // old stamp never reads as one in the future. Unset gives INT_MAX: a thing
    // that never happened is always long ago. A future stamp gives a negative value.
    int ElapsedMs() const;

    // An invalid date-time, or the start of 1970, gives 0 (unset).
    void FromDateTime(const QDateTime& dateTime);
    // Local date-time in whole seconds; with adjust, shifted by an hour when the
    // daylight-saving state now differs from that at the stamp.
    QDateTime ToDateTime(bool adjust) const;
    bool IsDaylightSaving() const;
    // ToDateTime(true) in a QDateTime format, such as "MM/dd/yy hh:mm:ss".
    QString ToString(const QString& format) const;

private:
    // Whole seconds since 1970-01-01 UTC, truncated toward zero.
    qint64 SecsSinceEpoch() const;

    qint64 m_nTicks = 0;
};
