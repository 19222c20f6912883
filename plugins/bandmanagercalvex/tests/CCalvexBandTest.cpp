/*
 * Tests of CCalvexBand reading KT7 band text and building a combined band out of tuning ranges.
 * ReadText wraps the text in a read-only QBuffer and passes Read throwaway alias and range
 * containers unless the test supplies its own, so a test can look at what Read adds to them. The
 * cases cover header field counts, TV channel numbers per plan, channels that must sit on chunk
 * frequencies, malformed lines with the message each one logs, channel order and the first-wins
 * maps, range names after a dollar, and how FromTuningRange fills gaps.
 */
#include "CCalvexBand.h"

#include "LogCapture.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace
{
// Feeds text to Read as a device; without caller containers, the aliases and ranges Read fills are
// dropped when this returns.
bool ReadText(CCalvexBand& band, const QByteArray& text, CCalvexTuningRanges* ranges = nullptr,
              QStringList* aliases = nullptr)
{
    // QBuffer takes a non-const QByteArray pointer, so the const input is copied into a local that
    // outlives the buffer.
    QByteArray bytes(text);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    CCalvexTuningRanges ownRanges;
    QStringList ownAliases;
    return band.Read(buffer, aliases ? *aliases : ownAliases, ranges ? *ranges : ownRanges);
}

// Collects the kHz values in group order, so a comparison checks their order as well as their
// values.
QVector<int> Channels(const CCalvexBandGroup& group)
{
    QVector<int> kHz;
    for (const CCalvexBandChannel& channel : group.channels)
        kHz.append(channel.kHz);
    return kHz;
}
}

// After the "#KT7" tag the header needs a name and a description, with an optional plan as a third
// field; blanks around and inside fields are accepted.
TEST(CCalvexBand, HeaderNeedsTwoOrThreeFields)
{
    struct Case
    {
        const char* header;
        bool good;
    };
    const Case cases[] = {
        {"#KT7,A,desc", true},
        {"  #KT7, A , d e s c ,\tUSA ", true},
        {"#KT7,A,desc,JPN", true},
        {"#KT7,A", false},
        {"#KT7,A,desc,USA,more", false},
        {"#KT8,A,desc", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        LogCapture log;
        CCalvexBand band;
        // The body is one valid chunk, group and channel, so only the header decides the result.
        EXPECT_EQ(ReadText(band, QByteArray(c.header) + "\n#K,470000,25,4\n#G,1,01\n#C,1,01,470000\n"), c.good);
        EXPECT_EQ(log.HasLine(QStringLiteral("Malformed header line in KS7 band file")), !c.good);
    }
}

// The expected values follow 6000 kHz wide USA channels numbered from 14 at 470000 (so 476000
// starts 15) and 8000 kHz wide EUR channels from 21 at 470000; JPN gives no number here.
TEST(CCalvexBand, TvChannelOfEachPlan)
{
    struct Case
    {
        const char* plan;
        int kHz;
        const char* tv;
    };
    const Case cases[] = {
        {"USA", 470000, "14"}, {"USA", 475900, "14"}, {"USA", 476000, "15"}, {"USA", 805900, "69"},
        {"USA", 806000, ""},   {"USA", 469900, ""},   {"EUR", 470000, "21"}, {"EUR", 877900, "71"},
        {"EUR", 878000, ""},   {"EUR", 469000, ""},   {"JPN", 500000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kHz);
        CCalvexBand band;
        // A chunk of 5000 steps of 100 kHz from 460000 reaches 959900, so every case frequency is
        // tunable and only the plan decides the TV channel.
        ASSERT_TRUE(ReadText(band, QStringLiteral("#KT7,T,d,%1\n#K,460000,100,5000\n#G,1,01\n#C,1,01,%2\n")
                                       .arg(QLatin1String(c.plan))
                                       .arg(c.kHz)
                                       .toLatin1()));
        EXPECT_EQ(band.m_groups[0].channels[0].tvChannel, QString::fromLatin1(c.tv));
    }
}

TEST(CCalvexBand, ChannelsMustLieOnTheTuningChunks)
{
    CCalvexBand band;
    ASSERT_TRUE(ReadText(band, "#KT7,A,d\n#K,470000,25,4\n#K,470050,25,2\n#G,1,01\n#C,1,01,470075\n"));
    // The second chunk repeats 470050 and 470075; each frequency appears once, ascending.
    EXPECT_EQ(band.m_tunableSet, (QVector<int>{470000, 470025, 470050, 470075}));
    EXPECT_EQ(band.m_tunableList, band.m_tunableSet);

    LogCapture log;
    CCalvexBand off;
    // 470100 is one step past the chunk's last frequency 470075, and 470010 falls between two
    // steps; both are refused and each is logged.
    EXPECT_FALSE(ReadText(off, "#KT7,A,d\n#K,470000,25,4\n#G,1,G1\n#C,1,01,470100\n#G,2,G2\n#C,1,07,470010\n"));
    // Every such channel is reported, the last group first.
    EXPECT_EQ(log.Lines(), (QStringList{"KT7 band file contains nontunable frequency (G G2, C 07, 470010 kHz)",
                                        "KT7 band file contains nontunable frequency (G G1, C 01, 470100 kHz)"}));
}

// Each body follows a valid header and must be refused with the given log line.
TEST(CCalvexBand, RefusesMalformedLines)
{
    struct Case
    {
        const char* body;   // after the header
        const char* line;
    };
    const Case cases[] = {
        {"#K,470000,25\n", "Malformed chunk line in KT7 band file"},
        {"#K,470000,25,4,G,x\n", "Malformed chunk line in KT7 band file"},
        {"#K,470000,0,4\n", "Malformed chunk line in KT7 band file"},
        {"#K,470000,-25,4\n", "Malformed chunk line in KT7 band file"},
        {"#K,470000,25,-4\n", "Malformed chunk line in KT7 band file"},
        {"#K,-470000,25,4\n", "Malformed chunk line in KT7 band file"},
        {"#K,470000,5,2000000000\n", "Malformed chunk line in KT7 band file"},
        {"#K,2147480000,1000,10\n", "Malformed chunk line in KT7 band file"},
        {"#K,470000,5,200000\n#K,1470000,5,200000\n", "Malformed chunk line in KT7 band file"},
        {"#K,470000,25,4\n#G,1,01\n#C,1,470000\n", "Malformed chunk line in KT7 band file"},
        {"#K,470000,25,4\n#G,1\n#C,1,01,470000\n", "Malformed group line in KT7 band file"},
        {"#K,470000,25,4\n#A,X\n#G,1,01\n#C,1,01,470000\n", "Reading band A, line: #A,X"},
        {"#C,1,01,470000\n", "Malformed line in KT7 band file"},
        {"#K,470000,25,4\n#G,1,01\n\n#C,1,01,470000\n", "Reading band A, line: "},
        {"#K,470000,25,4\n", "Malformed line in KT7 band file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        LogCapture log;
        CCalvexBand band;
        EXPECT_FALSE(ReadText(band, QByteArray("#KT7,A,d\n") + c.body));
        // On failure the captured log is printed so the actual message can be seen.
        EXPECT_TRUE(log.HasLine(QString::fromLatin1(c.line))) << log.Lines().join('|').toStdString();
    }
    // A group without channels is not kept, so a file of such groups is bad without a line.
    LogCapture log;
    CCalvexBand empty;
    EXPECT_FALSE(ReadText(empty, "#KT7,A,d\n#K,470000,25,4\n#G,1,01\n"));
    EXPECT_TRUE(log.Lines().isEmpty());
}

// A step of zero is accepted when the chunk has a single frequency, unlike the zero step with four
// frequencies refused above.
TEST(CCalvexBand, SingleFrequencyChunkNeedsNoStep)
{
    CCalvexBand band;
    ASSERT_TRUE(ReadText(band, "#KT7,A,d\n#K,470000,0,1\n#G,1,01\n#C,1,01,470000\n"));
    EXPECT_TRUE(band.IsTunable(470000));
    EXPECT_FALSE(band.IsTunable(470025));
}

// A trailing empty line or a last line of blanks ends the file; an empty line before the channel
// is refused in RefusesMalformedLines.
TEST(CCalvexBand, EmptyLineOnlyAtTheEnd)
{
    CCalvexBand band;
    EXPECT_TRUE(ReadText(band, "#KT7,A,d\n#K,470000,25,4\n#G,1,01\n#C,1,01,470000\n\n"));
    CCalvexBand blanks;
    EXPECT_TRUE(ReadText(blanks, "#KT7,A,d\n#K,470000,25,4\n#G,1,01\n#C,1,01,470000\n   "));
}

// Channels are given with codes 7, 8 and 9 in descending kHz; the group keeps them by kHz, so
// 470000 (code 9, number 02) comes first, and the second "02" at 470050 loses its map entry to
// index 0.
TEST(CCalvexBand, ChannelsAscendWithTheirCodesAndMapsKeepTheFirst)
{
    CCalvexBand band;
    ASSERT_TRUE(ReadText(band, "#KT7,A,d\n#K,470000,25,8\n#S,25,kHz\n#S,125\n"
                               "#G,3,G\n#C,7,03,470075\n#C,8,02,470050\n#C,9,02,470000\n"
                               "#G,3,G\n#C,1,01,470025\n"));
    // An extra field on a step line, as in "#S,25,kHz", is accepted.
    EXPECT_EQ(band.m_stepSizes, (QVector<int>{25, 125}));
    // A second group with the same name and code is kept as its own group, while both group maps
    // still point to the first.
    ASSERT_EQ(band.m_groups.size(), 2);
    const CCalvexBandGroup& g = band.m_groups[0];
    EXPECT_EQ(Channels(g), (QVector<int>{470000, 470050, 470075}));
    EXPECT_EQ(g.channels[0].code, 9);
    EXPECT_EQ(g.channels[2].number, QStringLiteral("03"));
    EXPECT_EQ(g.numberMap.value(QStringLiteral("02")), 0);
    EXPECT_EQ(g.codeMap.value(7), 2);
    EXPECT_EQ(band.m_groupNameMap.value(QStringLiteral("G")), 0);
    EXPECT_EQ(band.m_groupCodeMap.value(3), 0);
}

// A dollar in the band name splits it into band name and range name; only chunks that name a group
// are added to that range.
TEST(CCalvexBand, RangeNameFollowsTheDollar)
{
    CCalvexTuningRanges ranges;
    QStringList aliases;
    CCalvexBand band;
    ASSERT_TRUE(ReadText(band, "#KT7,A$R,d\n#A,A2\n#K,470000,25,4,LOW\n#K,480000,25,4\n#G,1,01\n#C,1,01,470000\n",
                         &ranges, &aliases));
    EXPECT_EQ(band.m_strName, QStringLiteral("A"));
    EXPECT_EQ(aliases, QStringList{"A2"});
    ASSERT_EQ(ranges.value(QStringLiteral("R")).size(), 1);   // only chunks naming a group
    EXPECT_EQ(ranges[QStringLiteral("R")][0].bandName, QStringLiteral("A"));
    EXPECT_EQ(ranges[QStringLiteral("R")][0].groupName, QStringLiteral("LOW"));

    CCalvexBand dollar;
    // With a leading dollar the whole text stays the band name and no range "A$S" is made.
    ASSERT_TRUE(ReadText(dollar, "#KT7,$A$S,d\n#K,470000,25,4,G\n#G,1,01\n#C,1,01,470000\n", &ranges));
    EXPECT_EQ(dollar.m_strName, QStringLiteral("$A$S"));
    EXPECT_FALSE(ranges.contains(QStringLiteral("A$S")));

    // Chunks read before a failure stay with their range.
    CCalvexBand bad;
    // The HIGH chunk from band B joins the LOW chunk from band A in range R, making two even
    // though the channel at 1 kHz fails the read.
    EXPECT_FALSE(ReadText(bad, "#KT7,B$R,d\n#K,490000,25,4,HIGH\n#G,1,01\n#C,1,01,1\n", &ranges));
    EXPECT_EQ(ranges.value(QStringLiteral("R")).size(), 2);
}

// Chunks 470000 + 4 x 25 and 470200 + 2 x 50 leave 470100 to 470175 uncovered; that gap becomes
// group EMPTY1 with four 25 kHz steps, and codes follow position.
TEST(CCalvexBand, CombinedRangeFillsTheGapsBetweenChunks)
{
    CCalvexBand range;
    ASSERT_TRUE(range.FromTuningRange(QStringLiteral("R"), {{470000, 25, 4, QStringLiteral("A"), QStringLiteral("LOW")},
                                                            {470200, 50, 2, QStringLiteral("B"), QStringLiteral("HIGH")}}));
    ASSERT_EQ(range.m_groups.size(), 3);
    EXPECT_EQ(range.m_groups[0].name, QStringLiteral("LOW"));
    EXPECT_EQ(range.m_groups[1].name, QStringLiteral("EMPTY1"));
    EXPECT_EQ(range.m_groups[2].name, QStringLiteral("HIGH"));
    for (int g = 0; g < 3; ++g)
        EXPECT_EQ(range.m_groups[g].code, g);
    EXPECT_EQ(Channels(range.m_groups[1]), (QVector<int>{470100, 470125, 470150, 470175}));
    // Filler channels are numbered by their index as text.
    EXPECT_EQ(range.m_groups[1].channels[3].number, QStringLiteral("3"));
    EXPECT_EQ(range.m_groups[1].numberMap.value(QStringLiteral("3")), 3);
    // Every group steps by the first chunk's step.
    EXPECT_EQ(Channels(range.m_groups[2]), (QVector<int>{470200, 470225}));
    // Channels taken from a chunk carry an empty number, so the map holds a single entry for the
    // first of them.
    EXPECT_EQ(range.m_groups[2].numberMap, (QMap<QString, int>{{QString(), 0}}));
    EXPECT_EQ(range.m_contributingBands, (std::set<QString>{"A", "B"}));
    EXPECT_EQ(range.m_stepSizes, QVector<int>{25});
    // Ten tunable frequencies: four from LOW, four filler and two from HIGH.
    EXPECT_EQ(range.m_tunableList.size(), 10);
    EXPECT_TRUE(range.m_groupNameMap.isEmpty());
    EXPECT_TRUE(range.m_groupCodeMap.isEmpty());
}

// FromTuningRange refuses an empty chunk list, and chunks whose gap, at the first chunk's 1 kHz
// step, would need nearly two billion filler channels.
TEST(CCalvexBand, CombinedRangeThatCannotBeBuiltIsRefused)
{
    CCalvexBand none;
    EXPECT_FALSE(none.FromTuningRange(QStringLiteral("R"), {}));
    CCalvexBand farApart;
    EXPECT_FALSE(farApart.FromTuningRange(QStringLiteral("R"), {{1000, 1, 1, QStringLiteral("A"), QStringLiteral("G")},
                                                               {2000000000, 1, 1, QStringLiteral("B"), QStringLiteral("H")}}));
}
