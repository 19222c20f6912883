/*
 * Checks CTimeStamp, a tick count at 10000 ticks per millisecond, against a FakeClock that fixes
 * what Now returns. The tests cover tick arithmetic and truncation, elapsed time clamped to the
 * int range, and conversion from and to QDateTime. They also cover the daylight-saving adjustment
 * that ToDateTime applies when asked. ScopedTimeZone swaps the process TZ rule for one test, so
 * local-time results do not depend on the host.
 */
#include "CTimeStamp.h"

#include "FakeClock.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

#include <climits>
#include <cstdlib>
#include <ctime>

namespace
{
constexpr qint64 Jan2020Ms = 1577836800000LL;
// Shifts by the fixed offset CTimeStamp adds to clock milliseconds, then scales by the 10000 ticks
// per millisecond that MsToTicks uses; a 1500 ms step of the clock therefore shows as 15000000
// ticks.
constexpr qint64 Jan2020Ticks = (Jan2020Ms + 11644473600000LL) * 10000;
constexpr qint64 DayMs = 24LL * 3600 * 1000;

QDateTime Utc(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0), QTimeZone::utc());
}

// Runs the test body in a time zone with daylight saving time, given as a
// rule so that no time-zone database is needed.
class ScopedTimeZone
{
public:
    // Records whether TZ existed and its old value before overwriting it; tzset makes the C
    // library reread the rule so local-time conversions see it at once.
    explicit ScopedTimeZone(const char* tz)
        : m_hadOld(qEnvironmentVariableIsSet("TZ"))
        , m_old(qgetenv("TZ"))
    {
        qputenv("TZ", tz);
        tzset();
    }
    ~ScopedTimeZone()
    {
        // Restores the variable as it was: set to its old bytes if it existed, removed if it did
        // not, then tzset again.
        if (m_hadOld)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_hadOld;
    QByteArray m_old;
};
}

TEST(CTimeStamp, NowReadsTheProgramClock)
{
    FakeClock clock(Jan2020Ms);
    EXPECT_EQ(CTimeStamp::Now().GetTicks(), Jan2020Ticks);
    clock.AdvanceMs(1500);
    EXPECT_EQ(CTimeStamp::Now().GetTicks(), Jan2020Ticks + 15000000);
}

TEST(CTimeStamp, TickConversionsTruncateTowardZero)
{
    EXPECT_EQ(CTimeStamp::MsToTicks(1), 10000);
    // -15000 ticks is -1.5 ms, and truncation gives -1 where rounding down would give -2; 19999
    // ticks is 1.9999 ms and gives 1.
    EXPECT_EQ(CTimeStamp::TicksToMs(-15000), -1);
    EXPECT_EQ(CTimeStamp::TicksToMs(19999), 1);
    CTimeStamp stamp;
    EXPECT_EQ(stamp.SetTicks(42), 42);
    EXPECT_EQ((stamp + CTimeStamp(8)).GetTicks(), 50);
    EXPECT_TRUE(stamp == CTimeStamp(42));
    EXPECT_TRUE(stamp != CTimeStamp());
}

TEST(CTimeStamp, ElapsedMsIsHeldToTheIntRange)
{
    FakeClock clock(Jan2020Ms);
    const CTimeStamp now = CTimeStamp::Now();
    clock.AdvanceMs(1500);
    EXPECT_EQ(now.ElapsedMs(), 1500);
    EXPECT_EQ(CTimeStamp().ElapsedMs(), INT_MAX);   // never happened: long ago

    // Older than 24.8 days must not wrap into the future, and the other way round.
    const CTimeStamp monthAgo(CTimeStamp::Now().GetTicks() - CTimeStamp::MsToTicks(30 * DayMs));
    // 30 days is 2592000000 ms, past INT_MAX (2147483647 ms, about 24.8 days), so the age is
    // clamped rather than wrapped.
    EXPECT_EQ(monthAgo.ElapsedMs(), INT_MAX);
    const CTimeStamp inAMonth(CTimeStamp::Now().GetTicks() + CTimeStamp::MsToTicks(30 * DayMs));
    EXPECT_EQ(inAMonth.ElapsedMs(), INT_MIN);
    const CTimeStamp soon(CTimeStamp::Now().GetTicks() + CTimeStamp::MsToTicks(250));
    // A stamp ahead of the clock has a negative age: 250 ms ahead reads as -250.
    EXPECT_EQ(soon.ElapsedMs(), -250);
    // Extremes from damaged files saturate too.
    EXPECT_EQ(CTimeStamp(std::numeric_limits<qint64>::min()).ElapsedMs(), INT_MAX);
    EXPECT_EQ(CTimeStamp(std::numeric_limits<qint64>::max()).ElapsedMs(), INT_MIN);
}

TEST(CTimeStamp, FromDateTime)
{
    struct Case
    {
        QDateTime dateTime;
        qint64 ticks;
    };
    const Case cases[] = {
        {Utc(1970, 1, 1), 0},                    // the start of 1970 reads as unset
        {QDateTime(), 0},                        // invalid
        {Utc(2000, 1, 1), 125911584000000000LL},
        {Utc(2000, 1, 1).addMSecs(1234), 125911584000000000LL + 12340000},
        {Utc(1601, 1, 1), 0},
    };
    for (const Case& c : cases) {
        // Each stamp starts at 99, so a case expecting 0 shows FromDateTime wrote zero rather than
        // leaving the old value.
        CTimeStamp stamp(99);
        stamp.FromDateTime(c.dateTime);
        EXPECT_EQ(stamp.GetTicks(), c.ticks) << c.dateTime.toString(Qt::ISODateWithMs).toStdString();
    }
}

TEST(CTimeStamp, ToDateTimeUsesWholeSecondsBeyondThe32BitRange)
{
    // An unset stamp converts to the Unix epoch.
    EXPECT_EQ(CTimeStamp().ToDateTime(false), QDateTime::fromSecsSinceEpoch(0));

    // 2110 lies past the last second a signed 32-bit count from 1970 can hold, and 1969 before its
    // start; each gets 700 ms that the conversion must drop, leaving the whole second.
    for (const QDateTime& dateTime : {Utc(2000, 1, 1), Utc(2110, 6, 1), Utc(1969, 7, 20)}) {
        CTimeStamp stamp;
        stamp.FromDateTime(dateTime.addMSecs(700));
        EXPECT_EQ(stamp.ToDateTime(false), dateTime) << dateTime.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(stamp.ToDateTime(false).timeSpec(), Qt::LocalTime);
    }
}

TEST(CTimeStamp, ToDateTimeAdjustsAcrossDaylightSaving)
{
    ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    CTimeStamp winter;
    winter.FromDateTime(Utc(2020, 1, 15));
    CTimeStamp summer;
    summer.FromDateTime(Utc(2020, 7, 15));
    ASSERT_FALSE(winter.IsDaylightSaving());
    ASSERT_TRUE(summer.IsDaylightSaving());

    FakeClock clock(Utc(2020, 7, 1).toMSecsSinceEpoch());   // now in summer time
    // A winter stamp read while it is summer time moves one hour later; a stamp from the same
    // season as now is left as it is.
    EXPECT_EQ(winter.ToDateTime(true), Utc(2020, 1, 15).addSecs(3600));
    EXPECT_EQ(summer.ToDateTime(true), Utc(2020, 7, 15));
    // 00:00 UTC is 01:00 in CET, and the one-hour shift makes the text read 02:00.
    EXPECT_EQ(winter.ToString(QStringLiteral("MM/dd/yy hh:mm:ss")), QStringLiteral("01/15/20 02:00:00"));

    clock.SetUtcMs(Utc(2020, 12, 1).toMSecsSinceEpoch());   // now in winter time
    // Once now is winter, the shift runs the other way: the summer stamp moves one hour earlier.
    EXPECT_EQ(summer.ToDateTime(true), Utc(2020, 7, 15).addSecs(-3600));
    EXPECT_EQ(winter.ToDateTime(true), Utc(2020, 1, 15));
}
