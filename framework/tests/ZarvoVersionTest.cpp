/*
 * Checks ZarvoVersion's four-part version numbers. The default is 5.0.0.65. Parse takes the first
 * dotted run of numbers in the text: it replaces all four parts only when four are given, and
 * otherwise only the first two. It also covers comparing part by part and reading a single part.
 */
#include "ZarvoVersion.h"

#include <gtest/gtest.h>

TEST(ZarvoVersion, DefaultIsTheProgramVersion)
{
    EXPECT_EQ(ZarvoVersion().ToString(), QStringLiteral("5.0.0.65"));
}

TEST(ZarvoVersion, ParseFindsTheFirstDottedVersion)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // 99999999999 does not fit in an int and reads as 0. Numbers after the fourth are ignored.
    const Case cases[] = {
        {"5.1", "5.1.0.65"},                     // revision and build keep their values
        {"Firmware 6.2.3.4 (beta)", "6.2.3.4"},  // found inside a sentence
        {"v7.8.9", "7.8.0.65"},                  // a third number alone is no full version
        {"no version here", "5.0.0.65"},         // unchanged
        {"99999999999.1.2.3", "0.1.2.3"},        // a number that does not fit reads 0
        {"1.2.3.4.5", "1.2.3.4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZarvoVersion(QString::fromLatin1(c.text)).ToString(), QLatin1String(c.expected)) << c.text;
}

TEST(ZarvoVersion, ParseKeepsRevisionAndBuildOfTheCurrentValue)
{
    ZarvoVersion version(QStringLiteral("1.2.3.4"));
    version.Parse(QStringLiteral("7.8"));
    EXPECT_EQ(version.ToString(), QStringLiteral("7.8.3.4"));
}

TEST(ZarvoVersion, ComparesPartByPartAsSignedNumbers)
{
    const ZarvoVersion base;
    EXPECT_TRUE(ZarvoVersion(QStringLiteral("5.0.1.0")) > base);
    EXPECT_FALSE(base > base);
    EXPECT_TRUE(base == ZarvoVersion(QStringLiteral("5.0.0.65")));
    EXPECT_FALSE(ZarvoVersion(QStringLiteral("4.9.9.99")) > base);
    EXPECT_TRUE(ZarvoVersion(QStringLiteral("5.0.0.66")) > base);
    EXPECT_FALSE(ZarvoVersion(QStringLiteral("5.0.1.0")) == base);
}

TEST(ZarvoVersion, GetPartOutOfRangeGivesMinusOne)
{
    const ZarvoVersion version(QStringLiteral("6.2.3.4"));
    EXPECT_EQ(version.GetPart(0), 6);
    EXPECT_EQ(version.GetPart(1), 2);
    EXPECT_EQ(version.GetPart(2), 3);
    EXPECT_EQ(version.GetPart(3), 4);
    // Any index outside 0 to 3 gives -1.
    EXPECT_EQ(version.GetPart(4), -1);
    EXPECT_EQ(version.GetPart(-1), -1);
}
