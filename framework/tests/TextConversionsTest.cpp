/*
 * Tests the number formatters and the strict text parsers. A parser accepts the text only if all
 * of it is a decimal number in range; on failure it gives 0, and ParseInt also returns false.
 * StringToDouble treats values outside the float range and infinity or NaN as failures and gives
 * 0.
 */
#include "TextConversions.h"

#include <gtest/gtest.h>

TEST(TextConversions, NumbersToText)
{
    EXPECT_EQ(ByteToHexString(10), QStringLiteral("0A"));
    EXPECT_EQ(ByteToHexString(255), QStringLiteral("FF"));
    EXPECT_EQ(IntToString(-42), QStringLiteral("-42"));
    EXPECT_EQ(DoubleToString(0.5f), QStringLiteral("0.5"));
    // 1234567 prints as 1.23457e+06, which is six significant digits in exponent form.
    EXPECT_EQ(DoubleToString(1234567.0f), QStringLiteral("1.23457e+06"));
    EXPECT_EQ(DoubleToString(-3.0f), QStringLiteral("-3"));
}

TEST(TextConversions, IntegersFromText)
{
    struct Case
    {
        const char* text;
        int value;
        bool ok;
    };
    const Case cases[] = {
        {"123", 123, true},
        {"-7", -7, true},
        {"2147483647", 2147483647, true},
        {"2147483648", 0, false},   // outside the int range
        {"12abc", 0, false},
        {"0x1F", 0, false},         // decimal only
        {"", 0, false},
        {"1.5", 0, false},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        // Starting at 99 shows that ParseInt writes 0 on failure rather than leaving the value as
        // it was.
        int value = 99;
        EXPECT_EQ(ParseInt(text, &value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(StringToInt(text), c.value) << c.text;
    }
}

TEST(TextConversions, FloatsFromText)
{
    EXPECT_FLOAT_EQ(StringToDouble(QStringLiteral("-12.5")), -12.5f);
    EXPECT_FLOAT_EQ(StringToDouble(QStringLiteral("1e3")), 1000.0f);
    // 1e39 is above the largest float, about 3.4e38, so it counts as a failure like the
    // non-numeric inputs.
    for (const char* bad : {"abc", "", "1e39", "-1e39", "inf", "nan", "1.5x"})
        EXPECT_EQ(StringToDouble(QString::fromLatin1(bad)), 0.0f) << bad;
}

TEST(TextConversions, SplitAndJoinBySpace)
{
    const QStringList words = SplitBySpace(QStringLiteral("  alpha  beta "));
    EXPECT_EQ(words, (QStringList{QStringLiteral("alpha"), QStringLiteral("beta")}));
    EXPECT_EQ(JoinBySpace(words), QStringLiteral("alpha beta"));
    // Text made only of spaces gives an empty list, because empty words are never kept.
    EXPECT_TRUE(SplitBySpace(QStringLiteral("   ")).isEmpty());
    EXPECT_EQ(JoinBySpace({}), QString());
}
