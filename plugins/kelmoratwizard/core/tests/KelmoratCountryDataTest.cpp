// The country and TV-plan tables as read from "FCContinents.txt" text.
#include "FakeKelmor.h"
#include "KelmoratCountryData.h"

#include <gtest/gtest.h>

namespace
{
// Fixture around the process-wide KelmoratCountryData singleton; each test starts and ends with
// empty tables, because the instance outlives the test object and would otherwise carry one test's
// countries and plans into the next.
class CountryData : public ::testing::Test
{
protected:
    CountryData() { Data()->clear(); }
    ~CountryData() override { Data()->clear(); }

    // Every call reaches the same instance, so load, loadText and the lookups in a test all work
    // on one shared set of tables.
    static KelmoratCountryData* Data() { return KelmoratCountryData::instance(); }

    // Flattens a frequency list to its kHz values, so EXPECT_EQ compares and prints plain integers
    // and ignores the text attributes a KelmoratFrequency may carry.
    static QList<int> KHz(const QList<KelmoratFrequency>& frequencies)
    {
        QList<int> list;
        for (const KelmoratFrequency& f : frequencies)
            list << f.kHz;
        return list;
    }
};
}

TEST_F(CountryData, ReadsTheShippedFile)
{
    Data()->load(ShippedCompatibilityDirectory() + QStringLiteral("/FCContinents.txt"));
    EXPECT_EQ(Data()->countryNames(),
              QStringList({"United States", "Canada", "Germany", "United Kingdom", "France"}));
    EXPECT_EQ(Data()->tvSystemName(QStringLiteral("Canada")), QStringLiteral("USA"));
    EXPECT_EQ(Data()->tvSystemName(QStringLiteral("France")), QStringLiteral("EUR"));
    const KelmoratTVSystem usa = Data()->tvSystem(QStringLiteral("USA"));
    // Channels 14 through 69 inclusive make 69 - 14 + 1 = 56 entries, which is the size checked
    // next.
    EXPECT_EQ(usa.firstChannel, 14);
    EXPECT_EQ(usa.lastChannel, 69);
    EXPECT_EQ(usa.channelFrequencies.size(), 56);
    // The lookup goes from the country to its plan name ("USA" for the United States entry) and
    // then to that plan's frequency for the channel number.
    EXPECT_EQ(Data()->tvChannelFrequency(QStringLiteral("United States"), 30).kHz, 566000);
    EXPECT_EQ(Data()->tvChannelFrequency(QStringLiteral("Germany"), 21).kHz, 470000);
    // No user group: every frequency is allowed.
    EXPECT_TRUE(Data()->country(QStringLiteral("United States")).userGroupNames().isEmpty());
}

TEST_F(CountryData, ReadsAGroupOverManyLines)
{
    // Each line of the group ends with a comma.
    Data()->load(QStringLiteral(ZARVO_SOURCE_DIR "/../../engine/tests/fixtures/duplex-gap/FCContinents.txt"));
    const KelmoratCountry us = Data()->country(QStringLiteral("United States"));
    EXPECT_EQ(us.userGroupNames(), QStringList({"Duplex Gap"}));
    ASSERT_FALSE(us.userGroups[0].frequencies.isEmpty());
    EXPECT_EQ(us.userGroups[0].frequencies.first().kHz, 653000);
}

TEST_F(CountryData, EntriesSpanLinesAndDropWhenMalformed)
{
    // Worked trace: Plan A's trailing comma yields four pieces for channels 2..4, so its
    // frequencies are dropped; Plan B yields three; Second's Plan C and Third's Plan D are
    // rejected, so each country keeps the last valid plan, Plan B; "country=A=B" and the blank
    // name leave the current country at Third, so Third owns the groups that follow; lines such as
    // "end." and "mod=" add nothing.
    Data()->loadText("// comment\n"
                     "country=Early\n"                       // before any plan: no plan
                     "user={Orphan,1}\n"
                     "TV={Plan A,2,4;\r\n54000,\r\n 60000,\n66000,\n}\n"  // trailing comma: one piece too many
                     "TV={Plan B,2,4;54000,\n60000,\n66000}\n"
                     "country=Second\n"
                     "TV={Plan C,2,4;54000,60000}\n"         // count differs: dropped
                     "country=Third\n"
                     "TV={Plan D,2,3;54000,x}\n"             // not a number: dropped
                     "country=A=B\n"                         // three parts: dropped
                     "country=  \n"
                     "end.\n"
                     "user={Group 1,470000,,470100, 470200,abc,}\n"
                     "user={Empty,}\n"
                     "user={No comma}\n"
                     "user={ ,470000}\n"
                     "mod={Analog;0 6000,1250,0;\n}\n"
                     "country=Fourth\n");
    // Only four names survive, since malformed and blank "country=" lines add no entry.
    EXPECT_EQ(Data()->countryNames(), QStringList({"Early", "Second", "Third", "Fourth"}));
    EXPECT_EQ(Data()->tvSystemName(QStringLiteral("Early")), QString());
    EXPECT_EQ(Data()->tvChannelFrequency(QStringLiteral("Early"), 2).kHz, 0);
    EXPECT_EQ(Data()->tvSystemName(QStringLiteral("Second")), QStringLiteral("Plan B"));
    EXPECT_EQ(Data()->tvSystemName(QStringLiteral("Third")), QStringLiteral("Plan B"));
    EXPECT_EQ(Data()->tvSystemName(QStringLiteral("Fourth")), QStringLiteral("Plan B"));
    const KelmoratTVSystem plan = Data()->tvSystem(QStringLiteral("Plan B"));
    EXPECT_EQ(plan.name, QStringLiteral("Plan B"));
    EXPECT_EQ(plan.channelFrequencies.keys(), QList<int>({2, 3, 4}));
    EXPECT_EQ(Data()->tvChannelFrequency(QStringLiteral("Second"), 3).kHz, 60000);
    // Channel 5 lies outside Plan B's range of 2..4, so the lookup gives 0 kHz instead of failing.
    EXPECT_EQ(Data()->tvChannelFrequency(QStringLiteral("Second"), 5).kHz, 0);
    EXPECT_EQ(Data()->tvSystem(QStringLiteral("Plan A")).channelFrequencies.size(), 0);

    // A "user=" line belongs to the country read last, even when no plan has been read yet.
    EXPECT_EQ(Data()->country(QStringLiteral("Early")).userGroupNames(), QStringList({"Orphan"}));
    const KelmoratCountry third = Data()->country(QStringLiteral("Third"));
    EXPECT_EQ(third.name, QStringLiteral("Third"));
    EXPECT_EQ(third.userGroupNames(), QStringList({"Group 1", "Empty"}));
    // Empty pieces and "abc" are skipped, and the leading blank before 470200 does not stop that
    // piece from being read.
    EXPECT_EQ(KHz(third.userGroup(QStringLiteral("Group 1"))->frequencies), QList<int>({470000, 470100, 470200}));
    EXPECT_TRUE(third.userGroup(QStringLiteral("Empty"))->frequencies.isEmpty());
    // A group line without a comma adds no group, so the lookup returns nullptr.
    EXPECT_EQ(third.userGroup(QStringLiteral("No comma")), nullptr);
}

TEST_F(CountryData, AUserGroupBeforeAnyCountryBelongsToTheEmptyName)
{
    Data()->loadText("user={First,470000}\ncountry=Late\n");
    // The group read before any "country=" line creates an entry with an empty name, which comes
    // first in the name order.
    EXPECT_EQ(Data()->countryNames(), QStringList({"", "Late"}));
    EXPECT_EQ(KHz(Data()->country(QString()).userGroup(QStringLiteral("First"))->frequencies), QList<int>({470000}));
}

TEST_F(CountryData, LookupsOfUnknownNamesAddEmptyEntries)
{
    Data()->loadText("country=Known\n");
    // Asking for an unknown country inserts a default entry, whose name stays empty even though
    // the key is "Nowhere"; the name list shows it afterwards.
    const KelmoratCountry unknown = Data()->country(QStringLiteral("Nowhere"));
    EXPECT_TRUE(unknown.name.isEmpty());
    EXPECT_TRUE(unknown.userGroups.isEmpty());
    EXPECT_EQ(Data()->countryNames(), QStringList({"Known", "Nowhere"}));
    EXPECT_EQ(Data()->tvSystemName(QStringLiteral("Elsewhere")), QString());
    const KelmoratTVSystem plan = Data()->tvSystem(QStringLiteral("No plan"));
    EXPECT_TRUE(plan.name.isEmpty());
    EXPECT_EQ(plan.firstChannel, 0);
    EXPECT_EQ(Data()->tvChannelFrequency(QStringLiteral("Elsewhere"), 30).kHz, 0);
}

// Loading again without clearing merges: names read again replace, others stay.
TEST_F(CountryData, ASecondLoadMerges)
{
    Data()->loadText("TV={P,1,1;100}\ncountry=A\nuser={G,1}\ncountry=B\nuser={H,2}\n");
    // Trace: P is replaced with channels 1..2 (200, 300 kHz); B is read again with plan Q and
    // group K; C is new; A is not read again, so it keeps the plan name P and its group G.
    Data()->loadText("TV={P,1,2;200,300}\nTV={Q,5,5;500}\ncountry=B\nuser={K,3}\ncountry=C\n");
    EXPECT_EQ(Data()->countryNames(), QStringList({"A", "B", "C"}));
    EXPECT_EQ(Data()->country(QStringLiteral("A")).userGroupNames(), QStringList({"G"}));
    // B was read again: its groups are those of the second file.
    EXPECT_EQ(Data()->country(QStringLiteral("B")).userGroupNames(), QStringList({"K"}));
    EXPECT_EQ(Data()->tvSystemName(QStringLiteral("A")), QStringLiteral("P"));
    EXPECT_EQ(Data()->tvSystemName(QStringLiteral("B")), QStringLiteral("Q"));
    // A still names plan P, and P now resolves to the second file's table, so channel 2 gives 300
    // kHz.
    EXPECT_EQ(Data()->tvChannelFrequency(QStringLiteral("A"), 2).kHz, 300);
}

TEST_F(CountryData, NamesAreLatin1)
{
    // The byte 0xF4 is decoded as Latin-1, which gives U+00F4; a UTF-8 decoder would reject that
    // lone byte.
    Data()->loadText("country=C\xf4te d'Ivoire\n");
    EXPECT_EQ(Data()->countryNames(), QStringList({QStringLiteral("C\u00f4te d'Ivoire")}));
}
