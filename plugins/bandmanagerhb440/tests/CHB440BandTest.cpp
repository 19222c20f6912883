/*
 * Tests CHB440Band::Read on band files built in memory, and
 * CBandManagerHB440Prototype::ReadBandNames on a name file. Each case wraps its text in a
 * read-only QBuffer and then checks the parsed members directly. The cases cover the header count
 * against the channel lines, the refusal of malformed lines, how lines form groups and where the
 * divider group falls, which channels are dropped, how a frequency shared by groups is mapped, and
 * where blanks are kept or trimmed.
 */
#include "CBandManagerHB440Prototype.h"
#include "CHB440Band.h"

#include "LogCapture.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace
{
bool ReadText(CHB440Band& band, const QByteArray& text)
{
    // The copy is needed because QBuffer reads from a QByteArray it points to, and the input is
    // const.
    QByteArray bytes(text);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    return band.Read(buffer);
}

// A band file of one channel per group name, at 470 MHz plus the group's position.
QByteArray WithGroups(const QStringList& groups, const QString& divider = QString())
{
    // For groups {"A","B"} and divider "x" this gives "2,x\n1,A,01,,470\n1,B,01,,471\n".
    QByteArray text = QByteArray::number(groups.size());
    if (!divider.isEmpty())
        text += "," + divider.toLatin1();
    text += "\n";
    for (int i = 0; i < groups.size(); ++i)
        text += QStringLiteral("1,%1,01,,%2\n").arg(groups[i]).arg(470 + i).toLatin1();
    return text;
}

QStringList GroupNames(const CHB440Band& band)
{
    QStringList names;
    for (const CHB440BandGroup& group : band.m_groups)
        names.append(group.name);
    return names;
}
}

TEST(CHB440Band, CountsChannelLinesAgainstTheHeader)
{
    CHB440Band good;
    // The two channel lines match the count of 2, and the empty and blank lines between them are
    // not counted. The band takes id 1 from the lines and, with no name given, that id as its
    // name.
    EXPECT_TRUE(ReadText(good, "2\n1,A,01,,470\n\n   \n1,A,02,,471\n"));
    EXPECT_EQ(good.m_nId, 1);
    EXPECT_EQ(good.m_strName, QStringLiteral("1"));
    CHB440Band missing;
    // The header promises three channels but only two follow.
    EXPECT_FALSE(ReadText(missing, "3\n1,A,01,,470\n\n1,A,02,,471\n"));
    CHB440Band negative;
    EXPECT_FALSE(ReadText(negative, "-1\n"));
}

TEST(CHB440Band, RefusesMalformedLines)
{
    const char* bad[] = {
        "1,a,b\n1,A,01,,470\n",    // header of three fields
        "1\n1,A,01,470\n",         // four fields
        "1\n1,A,01,,470,x\n",      // six fields
        "1\n1,,01,,470\n",         // no group name
        "2\n1,A,01,,470\n2,A,02,,471\n",   // another band id
        "1\n-1,A,01,,470\n",       // a negative id reads as no band
        "1\n1,A,01,,1e30\n",       // beyond any kHz
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        CHB440Band band;
        EXPECT_FALSE(ReadText(band, text));
    }
    LogCapture log;
    CHB440Band band;
    EXPECT_FALSE(ReadText(band, bad[0]));
    EXPECT_TRUE(log.HasLine(QStringLiteral("Malformed header line.")));
}

TEST(CHB440Band, GroupsFollowTheLinesAndFindTheDivider)
{
    struct Case
    {
        QStringList groups;
        QString divider;
        bool good;
        QStringList names;
        int index;
    };
    // Lines of one name in a row make one group, so A,A,B,A gives A,B,A. With no divider named,
    // 01,02,A5,A6 puts it at 2, the first letter group after the digit ones, and A5 before 03 is
    // refused. A named divider is matched without regard to case.
    const Case cases[] = {
        {{"A", "A", "B", "A"}, {}, true, {"A", "B", "A"}, -1},
        {{"01", "02", "A5", "A6"}, {}, true, {"01", "02", "A5", "A6"}, 2},
        {{"A5", "03"}, {}, false, {}, -1},
        {{"01", "02"}, {}, true, {"01", "02"}, -1},
        {{"01", "A6", "b7"}, QStringLiteral("a6"), true, {"01", "A6", "b7"}, 1},
        {{"01", "G", "H"}, QStringLiteral("h"), true, {"01", "G", "H"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groups.join(' ').toStdString());
        CHB440Band band;
        ASSERT_EQ(ReadText(band, WithGroups(c.groups, c.divider)), c.good);
        if (!c.good)
            continue;
        EXPECT_EQ(GroupNames(band), c.names);
        EXPECT_EQ(band.m_nDivider, c.index);
        // For a repeated name the map is expected to give its first group, as indexOf does: 0 for
        // A,B,A.
        EXPECT_EQ(band.m_groupNameMap.value(QStringLiteral("A"), -1), c.names.indexOf(QStringLiteral("A")));
    }
}

TEST(CHB440Band, ChannelsAtOrBelowZeroDisappearWithTheirGroups)
{
    CHB440Band band;
    // The zero, negative and nan channels empty groups 01 and A1. Only 02 and A2 remain, so the
    // divider is index 1 of the shorter list.
    ASSERT_TRUE(ReadText(band, "5\n1,01,01,,0\n1,01,02,,-470\n1,02,01,,470\n1,A1,01,,nan\n1,A2,01,,471\n"));
    EXPECT_EQ(GroupNames(band), (QStringList{"02", "A2"}));
    EXPECT_EQ(band.m_nDivider, 1);
    // Codes stay those of the file.
    EXPECT_EQ(band.m_groups[0].code, 1);
    // A2 was the file's fourth group, so its code is 3; 02 was the second, so its code is 1.
    EXPECT_EQ(band.m_groups[1].code, 3);
}

TEST(CHB440Band, SharedFrequencyIsNamedByTheLastGroup)
{
    CHB440Band band;
    // 470.125 is in groups 1 and 3, and the map keeps the later one, index 2. There the channels
    // sort to 470.025 then 470.125, so it is channel 1. The list of all frequencies holds each one
    // once, in ascending order.
    ASSERT_TRUE(ReadText(band, "4\n1,1,01,,470.125\n1,2,01,,470.5\n1,3,01,,470.125\n1,3,02,,470.025\n"));
    EXPECT_EQ(band.m_frequencyMap.value(470125), qMakePair(2, 1));
    EXPECT_EQ(band.m_allFrequencies, (QVector<QPair<int, int>>{{2, 0}, {2, 1}, {1, 0}}));
}

TEST(CHB440Band, ChannelsAscendAndKeepTheirFileCodes)
{
    CHB440Band band;
    // The channels are sorted by rising frequency, but each keeps its line position in the group
    // as its code. So 01, the third line, has code 2.
    ASSERT_TRUE(ReadText(band, "3\n1,G,03,,471\n1,G,02,,470.5\n1,G,01,,470\n"));
    const QList<CHB440BandChannel>& channels = band.m_groups[0].channels;
    EXPECT_EQ(channels[0].mhz, 470.0f);
    EXPECT_EQ(channels[0].code, 2);
    EXPECT_EQ(channels[0].number, QStringLiteral("01"));
    EXPECT_EQ(channels[2].code, 0);
    EXPECT_EQ(band.m_groups[0].numberMap.value(QStringLiteral("03")), 2);
}

TEST(CHB440Band, BlanksAfterCommasStayExceptInTheLabel)
{
    CHB440Band band;
    // The group and the number keep the blank after their comma. The label is trimmed and its
    // inner runs of blanks become one space.
    ASSERT_TRUE(ReadText(band, "1\n 1,  02, 01,  TV   21  , 470.150 \n"));
    ASSERT_EQ(band.m_groups.size(), 1);
    EXPECT_EQ(band.m_groups[0].name, QStringLiteral(" 02"));
    EXPECT_EQ(band.m_groups[0].channels[0].number, QStringLiteral(" 01"));
    EXPECT_EQ(band.m_groups[0].channels[0].label, QStringLiteral("TV 21"));
    EXPECT_EQ(band.m_groups[0].channels[0].mhz, 470.15f);
}

TEST(CHB440Band, NameFileKeepsTheFirstNameOfAnIdUpToAnEmptyLine)
{
    // The lines "bad line" and "3,a,b" are skipped, and the second name for id 1 is ignored.
    // Reading stops at the empty line, so id 4 is never read.
    QByteArray bytes("1,Low\n  2 ,  High  band \nbad line\n3,a,b\n1,Again\n\n4,Late\n");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    LogCapture log;
    const QMap<int, QString> names = CBandManagerHB440Prototype::ReadBandNames(buffer);
    EXPECT_EQ(names, (QMap<int, QString>{{1, "Low"}, {2, " High band"}}));
    EXPECT_TRUE(log.Contains(QStringLiteral("bad line")));
}
