/*
 * Tests CGenericBand::Read by feeding it text through an in-memory buffer. The cases cover which
 * lines lose their blanks, how malformed input is refused and which debug line it leaves, that
 * groups without channels are dropped, and how the frequency map and the ascending frequency list
 * come out.
 */
#include "CGenericBand.h"

#include "LogCapture.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace
{
// Wraps the text in a read-only, text-mode QBuffer. When no alias list is passed, whatever Read
// writes there goes into a throwaway list.
bool ReadText(CGenericBand& band, const char* text, QStringList* aliases = nullptr)
{
    QByteArray bytes(text);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    QStringList ignored;
    return band.Read(buffer, aliases ? *aliases : ignored);
}
}

// The header, the alias lines and the first group line all lose their blanks, so "B 2" reads as
// "B2" and " G 1" as "G1". The alias list passed in is replaced rather than appended to, which
// drops "stale".
TEST(CGenericBand, HeaderAndAliasLinesLoseTheirBlanks)
{
    CGenericBand band;
    QStringList aliases{QStringLiteral("stale")};
    ASSERT_TRUE(ReadText(band, "# S1, B 2,A text,ignored\r\n#A, X\r\n#A,Y\r\n#G, G 1\r\n#C,01,470000\r\n", &aliases));
    EXPECT_EQ(band.m_strSeries, QStringLiteral("S1"));
    EXPECT_EQ(band.m_strName, QStringLiteral("B2"));
    EXPECT_EQ(band.GetDescription(), QStringLiteral("Atext"));
    EXPECT_EQ(aliases, (QStringList{"X", "Y"}));
    ASSERT_EQ(band.m_groups.size(), 1);
    EXPECT_EQ(band.m_groups[0].name, QStringLiteral("G1"));
}

// From the second group on, names and channel numbers keep their blanks, so " two" and " 02" stay
// as written.
TEST(CGenericBand, LaterLinesKeepTheirBlanks)
{
    CGenericBand band;
    ASSERT_TRUE(ReadText(band, "#S,B\n#G,one\n#C,01,470000\n#G, two\n#C, 02,470500\n"));
    ASSERT_EQ(band.m_groups.size(), 2);
    EXPECT_EQ(band.m_groups[1].name, QStringLiteral(" two"));
    EXPECT_EQ(band.m_groups[1].channels[0].number, QStringLiteral(" 02"));
}

// Every case must be refused. Where a case gives no line, as with a group that ends up with no
// channel, the log must hold nothing containing "Malformed".
TEST(CGenericBand, RefusesMalformedFilesWithTheirDebugLine)
{
    struct Case
    {
        const char* text;
        const char* line;   // the debug line written, or none
    };
    const Case cases[] = {
        {"S1,B2\n#G,1\n#C,1,470000\n", "Malformed header line in generic band file, missing # character."},
        {"", "Malformed header line in generic band file, missing # character."},
        {"#S1\n#G,1\n#C,1,470000\n", "Malformed header line in generic band file, series and band not found"},
        {"#S,B\n#C,1,470000\n", "Malformed line in generic band file\n"},
        {"#S,B\n#G,1\n#C,1\n", "Malformed line in generic band file"},
        {"#S,B\n#G,1\n#C,1,470000,2\n", "Malformed line in generic band file"},
        {"#S,B\n#G,1\n#C,1,470000\n\n", "Reading series S, band B, line: \n"},
        {"#S,B\n#G,1\n#C,1,470000\n#A,Y\n", "Reading series S, band B, line: #A,Y\n"},
        {"#S,B\n", "Malformed line in generic band file\n"},
        {"#S,B\n#G,1\n", nullptr},
        {"#S,B\n#G,1\n#G,2\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        CGenericBand band;
        EXPECT_FALSE(ReadText(band, c.text));
        if (c.line)
            EXPECT_TRUE(log.HasLine(QString::fromLatin1(c.line))) << log.Lines().join('|').toStdString();
        else
            EXPECT_FALSE(log.Contains(QStringLiteral("Malformed")));
    }
}

TEST(CGenericBand, GroupWithoutChannelsIsDropped)
{
    CGenericBand band;
    ASSERT_TRUE(ReadText(band, "#S,B\n#G,empty\n#G,full\n#C,01,470000\n"));
    ASSERT_EQ(band.m_groups.size(), 1);
    EXPECT_EQ(band.m_groups[0].name, QStringLiteral("full"));
}

// 470500 is held by 01 in group 1 and by 03 and 04 in group 2, so the map names group 2 and
// channel 03. Group 1's 470000 stays with it because no later group repeats it.
TEST(CGenericBand, FrequencyMapNamesTheLastGroupAndItsFirstChannel)
{
    CGenericBand band;
    ASSERT_TRUE(ReadText(band, "#S,B\n#G,1\n#C,01,470500\n#C,02,470000\n"
                               "#G,2\n#C,03,470500\n#C,04,470500\n#C,05,abc\n"));
    EXPECT_EQ(band.m_frequencyMap.value(470500), qMakePair(QStringLiteral("2"), QStringLiteral("03")));
    EXPECT_EQ(band.m_frequencyMap.value(470000), qMakePair(QStringLiteral("1"), QStringLiteral("02")));
    // A kHz field that is not a number is a channel at 0 kHz.
    EXPECT_EQ(band.m_groups[1].channels[2].kHz, 0);
    EXPECT_EQ(band.m_allFrequencies, (QVector<float>{0.0f, 470.0f, 470.5f}));
}
