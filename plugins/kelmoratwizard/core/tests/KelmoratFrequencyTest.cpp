/*
 * Tests KelmoratFrequency, a value kept as whole kHz that can also carry channel, group, power and
 * rule texts, together with KelmoratFrequencyRange. They check the two ways of rounding from MHz,
 * reading numbers from text with a success flag, writing MHz and kHz strings, comparing and
 * sorting by kHz alone, and testing whether a value lies in an inclusive range.
 */
#include "KelmoratFrequency.h"

#include <QList>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

TEST(KelmoratFrequency, RoundsMHzHalvesUpwardWhileMHzToKHzRoundsThemAwayFromZero)
{
    // -0.0625 MHz is -62.5 kHz: the constructor rounds the half upward to -62, while MHzToKHz
    // rounds away from zero to -63. MHzToKHz also holds results within ±1000000000, so 2000000 MHz
    // gives 1000000000 there, while the constructor keeps 2000000000 because that still fits in an
    // int.
    const struct {
        double mhz;
        int constructed;
        int converted;
    } cases[] = {
        {0.0625, 63, 63},     {-0.0625, -62, -63},       {470.125, 470125, 470125},
        {0.0004, 0, 0},       {-0.0004, 0, 0},           {2000000.0, 2000000000, 1000000000},
        {1000000.0, 1000000000, 1000000000},             {-2000000.0, -2000000000, -1000000000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KelmoratFrequency(c.mhz).kHz, c.constructed) << c.mhz;
        EXPECT_EQ(MHzToKHz(c.mhz), c.converted) << c.mhz;
    }
    // Beyond the int range the value is held at its edge instead of overflowing.
    EXPECT_EQ(KelmoratFrequency(1e300).kHz, std::numeric_limits<int>::max());
    EXPECT_EQ(KelmoratFrequency(-1e300).kHz, std::numeric_limits<int>::min());
}

TEST(KelmoratFrequency, ConvertsTextsAndReportsFailure)
{
    const struct {
        const char* text;
        bool fromMHz; // else fromKHz
        int kHz;
        bool ok;
    } cases[] = {
        {"470.125", true, 470125, true}, {"abc", true, 0, false},    {"", true, 0, false},
        {"inf", true, 0, false},         {"nan", true, 0, false},    {"-0.0625", true, -62, true},
        {"470125", false, 470125, true}, {"1.5", false, 0, false},   {"abc", false, 0, false},
        {"", false, 0, false},           {"-25", false, -25, true},  {"99999999999", false, 0, false},
    };
    for (const auto& c : cases) {
        // The flag starts at the opposite of the expected result, so each check shows that the
        // call wrote it, whether the parse succeeded or failed.
        bool ok = !c.ok;
        const QString text = QString::fromLatin1(c.text);
        // Failed parses leave 0 kHz: "inf" and "nan" are refused as MHz, "1.5" is not taken as a
        // kHz integer, and "99999999999" does not fit in an int.
        const KelmoratFrequency f = c.fromMHz ? KelmoratFrequency::fromMHz(text, &ok) : KelmoratFrequency::fromKHz(text, &ok);
        EXPECT_EQ(f.kHz, c.kHz) << c.text << (c.fromMHz ? " MHz" : " kHz");
        EXPECT_EQ(ok, c.ok) << c.text << (c.fromMHz ? " MHz" : " kHz");
        // A value read from text carries no channel, group, power or rule.
        EXPECT_TRUE(f.channel().isEmpty() && f.group().isEmpty() && f.txPower().isEmpty() && f.rule().isEmpty());
    }
    EXPECT_EQ(KelmoratFrequency::fromKHz(QStringLiteral("12")).kHz, 12); // the flag is optional
}

TEST(KelmoratFrequency, WritesMHzWithThreeDecimalsAndKHzAsPlainInteger)
{
    EXPECT_EQ(KelmoratFrequency(0).toMHzString(), QStringLiteral("0.000"));
    EXPECT_EQ(KelmoratFrequency(470125).toMHzString(), QStringLiteral("470.125"));
    EXPECT_EQ(KelmoratFrequency(25).toMHzString(), QStringLiteral("0.025"));
    // -62 kHz is -0.062 MHz; the sign is kept and the fraction always shows three digits.
    EXPECT_EQ(KelmoratFrequency(-62).toMHzString(), QStringLiteral("-0.062"));
    EXPECT_EQ(KelmoratFrequency(470125).toKHzString(), QStringLiteral("470125"));
    EXPECT_EQ(KelmoratFrequency(-5).toKHzString(), QStringLiteral("-5"));
}

TEST(KelmoratFrequency, ComparesAndSortsByKHzAlone)
{
    KelmoratFrequency a(470000);
    a.setChannel(QStringLiteral("1"));
    a.setGroup(QStringLiteral("A"));
    a.setTxPower(QStringLiteral("10mW"));
    a.setRule(QStringLiteral("median"));
    KelmoratFrequency b(470000);
    b.setChannel(QStringLiteral("2"));
    // Equality looks at kHz alone, so entries that differ in channel, group, power or rule still
    // compare equal, and QList::contains finds them.
    EXPECT_EQ(a, b);
    EXPECT_TRUE(QList<KelmoratFrequency>{a}.contains(b));
    EXPECT_EQ(a.channel(), QStringLiteral("1"));
    EXPECT_EQ(a.rule(), QStringLiteral("median"));

    QList<KelmoratFrequency> list{KelmoratFrequency(3), KelmoratFrequency(1), KelmoratFrequency(2)};
    // std::sort relies on operator<, which also compares only kHz.
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (QList<KelmoratFrequency>{KelmoratFrequency(1), KelmoratFrequency(2), KelmoratFrequency(3)}));
    EXPECT_TRUE(KelmoratFrequency(1) <= KelmoratFrequency(1));
    EXPECT_FALSE(KelmoratFrequency(1) < KelmoratFrequency(1));
}

TEST(KelmoratFrequencyRange, HoldsBothEndsAndNothingWhenReversed)
{
    KelmoratFrequency low(470000);
    low.setChannel(QStringLiteral("kept"));
    // The range keeps the ends it was given, with their attributes, as the next check shows.
    const KelmoratFrequencyRange range(low, KelmoratFrequency(480000));
    EXPECT_EQ(range.low.channel(), QStringLiteral("kept"));
    for (int kHz : {470000, 475000, 480000})
        EXPECT_TRUE(range.contains(KelmoratFrequency(kHz))) << kHz;
    for (int kHz : {469999, 480001})
        EXPECT_FALSE(range.contains(KelmoratFrequency(kHz))) << kHz;
    // Both ends are inclusive, so a range whose low and high are the same value still contains
    // that value.
    EXPECT_TRUE(KelmoratFrequencyRange(KelmoratFrequency(5), KelmoratFrequency(5)).contains(KelmoratFrequency(5)));
    // When low is above high, no value can satisfy both bounds, so the range contains nothing.
    const KelmoratFrequencyRange reversed(KelmoratFrequency(480000), KelmoratFrequency(470000));
    for (int kHz : {470000, 475000, 480000})
        EXPECT_FALSE(reversed.contains(KelmoratFrequency(kHz))) << kHz;
}
