/*
 * Exercises the KT7 band manager through the started plug-in. The "plan" test directory covers key
 * order, combined ranges with a filler group, file band codes and TV channels, indices outside the
 * plan and fixed answers. Separate tests cover an empty directory and the shipped band data, whose
 * file bands are compared with the engine's series list. StartedBandManager starts the plug-in on
 * a directory and supplies m_pManager, m_framework and m_log to each test body.
 */
#include "BandManagerCalvexPlugin.h"
#include "CBandManagerCalvexPrototype.h"

#include "BandManager.h"
#include "BandManagerStart.h"
#include "FakeFramework.h"
#include "LogCapture.h"
#include "ScriptedPrompt.h"


#include <gtest/gtest.h>

namespace
{
// Files in name order: a (A$R, alias A2), b (B$R, EUR), c_bad (off its grid),
// d_plain (no TV plan). Keys: R 0, A 1, A2 2, B 3, D 4.
class CalvexPlan : public StartedBandManager<BandManagerCalvexPlugin>
{
protected:
    // Each test starts from a fresh load of the plan directory.
    void SetUp() override { Start(Fixture("plan")); }
};

using ShippedCalvexPlan = StartedBandManager<BandManagerCalvexPlugin>;
}

TEST_F(CalvexPlan, CombinedRangesComeFirst)
{
    // R, the only combined range, comes first; no band C exists because c_bad failed to load.
    EXPECT_EQ(m_pManager->GetBandNames(), (QStringList{"R", "A", "A2", "B", "D"}));
    EXPECT_EQ(m_pManager->GetBandIds(), (QVector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(m_pManager->GetBandCount(), 5);
    EXPECT_EQ(m_pManager->FindBand(QStringLiteral("A2")), 2);
    EXPECT_EQ(m_pManager->FindBand(QStringLiteral("C")), -1);
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Bad band file: c_bad.kt7")));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Loading group files from \"%1\"").arg(Fixture("plan"))));
    // Every file gets a status line, including the one that then fails.
    EXPECT_EQ(m_framework.m_statusTexts,
              (QStringList{"Loading KT7 Band a.kt7", "Loading KT7 Band b.kt7", "Loading KT7 Band c_bad.kt7",
                           "Loading KT7 Band d_plain.kt7"}));

    // R needs an upgrade and belongs to no range. A and B contribute to R at key 0. The alias
    // entry A2 and the plain band D belong to no range. -1 and 5 lie outside the plan.
    const struct
    {
        int band;
        bool upgrade;
        int index;
    } cases[] = {{0, true, -1}, {1, false, 0}, {2, false, -1}, {3, false, 0}, {4, false, -1}, {-1, false, -1},
                 {5, false, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.band);
        EXPECT_EQ(m_pManager->NeedsFirmwareUpgrade(c.band), c.upgrade);
        EXPECT_EQ(m_pManager->GetUpgradeIndex(c.band), c.index);
    }
}

TEST_F(CalvexPlan, CombinedRangeJoinsTheChunksWithAFillerGroup)
{
    // EMPTY1 fills the gap between the named chunks LOW and HIGH and is named and coded after its
    // position 1, so HIGH gets code 2.
    EXPECT_EQ(m_pManager->GetGroupNames(0), (QStringList{"LOW", "EMPTY1", "HIGH"}));
    EXPECT_EQ(m_pManager->GetGroupCode(0, 2), 2);
    // The filler starts where LOW ends and walks at the first chunk's 25 kHz step up to HIGH's
    // start.
    EXPECT_EQ(m_pManager->GetFrequencies(0, 1), (QVector<float>{470.1f, 470.125f, 470.15f, 470.175f}));
    EXPECT_EQ(m_pManager->GetChannelNumbers(0, 1), (QStringList{"0", "1", "2", "3"}));
    // Chunk groups have no channel numbers.
    EXPECT_EQ(m_pManager->GetChannelNumbers(0, 0), (QStringList{"", "", "", ""}));
    // 4 LOW + 4 filler + 2 HIGH frequencies, from 470000 to 470225 kHz.
    EXPECT_EQ(m_pManager->GetChannelCount(0, -1), 10);
    EXPECT_EQ(m_pManager->GetStepSizes(0), QVector<float>{0.025f});
    EXPECT_EQ(m_pManager->GetBandDescription(0), QString());
    EXPECT_EQ(m_pManager->FindChannel(0, 0, QString()), 0);
    // Range groups are not entered in the group name or code maps, so these lookups fail even for
    // groups that exist.
    EXPECT_EQ(m_pManager->FindGroup(0, QStringLiteral("LOW")), -1);
    EXPECT_EQ(m_pManager->FindGroupByCode(0, 1), -1);
    int low = 0, high = 0;
    m_pManager->GetBandRange(0, &low, &high);
    EXPECT_EQ(low, 470000);
    EXPECT_EQ(high, 470225);
}

TEST_F(CalvexPlan, FileBandsKeepTheirCodesAndTvChannels)
{
    EXPECT_EQ(m_pManager->GetBandDescription(1), QStringLiteral("BandA"));
    EXPECT_EQ(m_pManager->GetGroupNames(1), (QStringList{"01", "02"}));
    // Group 01 holds two of the four grid frequencies; group -1 lists the whole grid.
    EXPECT_EQ(m_pManager->GetFrequencies(1, 0), (QVector<float>{470.0f, 470.05f}));
    EXPECT_EQ(m_pManager->GetFrequencies(1, -1), (QVector<float>{470.0f, 470.025f, 470.05f, 470.075f}));
    EXPECT_DOUBLE_EQ(m_pManager->GetFrequency(1, -1, 3), 470.075);
    // Channels are sorted by frequency, so "02" at 470.0 MHz comes first.
    EXPECT_EQ(m_pManager->GetChannelNumbers(1, 0), (QStringList{"02", "01"}));
    // Both frequencies truncate to 470 MHz, which is TV channel 14 on the USA plan; B on the EUR
    // plan gives 21, and D, with no plan, nothing.
    EXPECT_EQ(m_pManager->GetChannelNames(1, 0), (QStringList{"14", "14"}));
    // The All pseudo-group has no channel records, so every name comes back as "--".
    EXPECT_EQ(m_pManager->GetChannelNames(1, -1), (QStringList{"--", "--", "--", "--"}));
    EXPECT_EQ(m_pManager->GetChannelName(3, 0, 0), QStringLiteral("21"));
    EXPECT_EQ(m_pManager->GetChannelName(4, 0, 0), QString());
    EXPECT_EQ(m_pManager->GetChannelCode(1, 0, 0), 2);
    EXPECT_EQ(m_pManager->FindChannelByCode(1, 0, 2), 0);
    EXPECT_EQ(m_pManager->FindChannel(1, 0, QStringLiteral("01")), 1);
    EXPECT_EQ(m_pManager->GetGroupCode(1, 1), 2);
    EXPECT_EQ(m_pManager->FindGroupByCode(1, 2), 1);
    EXPECT_EQ(m_pManager->FindGroup(1, QStringLiteral("02")), 1);
    // One entry per "#S," line: 25 and 125 kHz.
    EXPECT_EQ(m_pManager->GetStepSizes(3), (QVector<float>{0.025f, 0.125f}));
    int low = 0, high = 0;
    m_pManager->GetBandRange(1, &low, &high);
    EXPECT_EQ(low, 470000);
    EXPECT_EQ(high, 470075);
    // 1 is KindAll, 2 KindFixed and 0 KindNone.
    EXPECT_EQ(m_pManager->GetGroupKind(1, -1), 1);
    EXPECT_EQ(m_pManager->GetGroupKind(1, 1), 2);
    EXPECT_EQ(m_pManager->GetGroupKind(1, 2), 0);
    EXPECT_EQ(m_pManager->GetGroupName(1, -1), QStringLiteral("All"));
}

// Indices outside the plan answer "not found" rather than reading past the lists.
TEST_F(CalvexPlan, IndicesOutsideThePlanFindNothing)
{
    for (int band : {-1, 5}) {
        SCOPED_TRACE(band);
        EXPECT_EQ(m_pManager->GetBandName(band), QStringLiteral("=="));
        EXPECT_EQ(m_pManager->GetGroupName(band, 0), QStringLiteral("=="));
        EXPECT_EQ(m_pManager->GetChannelNumber(band, 0, 0), QStringLiteral("=="));
        EXPECT_EQ(m_pManager->GetChannelName(band, 0, 0), QStringLiteral("=="));
        EXPECT_EQ(m_pManager->GetBandDescription(band), QString());
        EXPECT_EQ(m_pManager->GetGroupCount(band), 0);
        EXPECT_EQ(m_pManager->GetChannelCount(band, -1), 0);
        EXPECT_EQ(m_pManager->GetFrequency(band, -1, 0), 0.0);
        EXPECT_TRUE(m_pManager->GetStepSizes(band).isEmpty());
        EXPECT_EQ(m_pManager->GetGroupKind(band, -1), 0);
        EXPECT_EQ(m_pManager->FindGroupByCode(band, 1), -1);
        EXPECT_EQ(m_pManager->FindGroup(band, QStringLiteral("01")), -1);
        // Preset to 7 to show that a missing band writes neither output.
        int low = 7, high = 7;
        m_pManager->GetBandRange(band, &low, &high);
        EXPECT_EQ(low, 7);
        EXPECT_EQ(high, 7);
    }
    // Band 1 has only groups 0 and 1; a missing group gives -1 here, but a missing band gives 0.
    EXPECT_EQ(m_pManager->GetChannelCount(1, 2), -1);
    EXPECT_EQ(m_pManager->GetGroupName(1, 2), QStringLiteral("--"));
    EXPECT_EQ(m_pManager->GetFrequency(1, -1, 4), 0.0);
    EXPECT_EQ(m_pManager->GetFrequency(1, 0, 2), 0.0);
    // Inside the All grid a channel has an empty number; past its 4 frequencies the lookup answers
    // "--".
    EXPECT_EQ(m_pManager->GetChannelNumber(1, -1, 0), QString());
    EXPECT_EQ(m_pManager->GetChannelNumber(1, -1, 4), QStringLiteral("--"));
    EXPECT_EQ(m_pManager->GetChannelNumber(1, 0, 2), QStringLiteral("--"));
    EXPECT_EQ(m_pManager->GetGroupCode(1, 2), -1);
    EXPECT_EQ(m_pManager->GetChannelCode(1, -1, 0), -1);
    EXPECT_EQ(m_pManager->GetChannelCode(1, 0, 2), -1);
    EXPECT_EQ(m_pManager->FindChannel(1, 2, QStringLiteral("01")), -1);
    EXPECT_EQ(m_pManager->FindChannelByCode(1, -1, 1), -1);
}

TEST_F(CalvexPlan, FixedAnswers)
{
    EXPECT_TRUE(m_pManager->IsSystemBandManager());
    EXPECT_EQ(m_pManager->GetFamily(), 2);
    EXPECT_EQ(m_pManager->GetFamilyId(), 2);
    EXPECT_EQ(m_pManager->GetFamilyName(), QStringLiteral("KT7"));
    EXPECT_EQ(m_pManager->GetSeriesNames(), QStringList{"QMVN"});
    QString group, channel;
    m_pManager->FindGroupChannel(QStringLiteral("QMVN"), QStringLiteral("A"), 470000, &group, &channel);
    EXPECT_EQ(group, QStringLiteral("-"));
    EXPECT_EQ(channel, QStringLiteral("-"));
    // Preset to 7 to show that MapIndex writes neither output.
    int g = 7, c = 7;
    EXPECT_FALSE(m_pManager->MapIndex(1, -1, 0, &g, &c));
    EXPECT_EQ(g, 7);
    EXPECT_EQ(c, 7);
    EXPECT_EQ(FindBandManager(&m_framework, IBandManager::FamilyCalvex), m_pManager);
    EXPECT_EQ(m_framework.m_components.first()->GetInitializationSteps(QString()), 4);
}

TEST(BandManagerCalvex, EmptyBandDirectoryWarnsOnceAndOffersNoPlan)
{
    BandManagerCalvexPlugin plugin;
    // The expected text matches MissingFilesText word for word, placeholder included.
    ExpectMissingBandFiles(plugin, IBandManager::FamilyCalvex,
                           QStringLiteral("The Zarvo Vantrel\u2122 Software cannot locate its KT7 Band Files.\n"
                                          "Many features of the Zarvo Vantrel\u2122 Software will not be available.\n\n"
                                          "Group File Directory: \"%1\""));
}

TEST_F(ShippedCalvexPlan, Loads)
{
    // Unlike the plan tests, this one starts on the shipped Bands directory.
    Start(ShippedDataDir(QStringLiteral("Bands")));
    IBandManager* manager = m_pManager;
    EXPECT_FALSE(m_log.Contains(QStringLiteral("Bad ")));
    // X is the combined range; its groups carry the same names as the file bands X-A and X-B.
    EXPECT_EQ(manager->GetBandNames(), (QStringList{"X", "A", "B", "X-A", "X-B"}));
    EXPECT_TRUE(manager->NeedsFirmwareUpgrade(0));
    EXPECT_EQ(manager->GetGroupNames(0), (QStringList{"X-A", "X-B"}));
    // X-A and X-B contribute to X at key 0; A contributes to no range.
    EXPECT_EQ(manager->GetUpgradeIndex(3), 0);
    EXPECT_EQ(manager->GetUpgradeIndex(4), 0);
    EXPECT_EQ(manager->GetUpgradeIndex(1), -1);
    EXPECT_EQ(manager->GetChannelName(1, 0, 0), QStringLiteral("14"));   // A on the USA plan
    // X-A's first channel lies in the European raster's channel 38.
    EXPECT_EQ(manager->GetChannelName(3, 0, 0), QStringLiteral("38"));   // X-A on the European plan
    QStringList fileBands;
    // Starts at 1 to skip the single combined range at key 0.
    for (int band = 1; band < manager->GetBandCount(); ++band) {
        fileBands.append(manager->GetBandName(band));
        EXPECT_GE(manager->GetGroupCount(band), 4);
        EXPECT_EQ(manager->GetStepSizes(band), QVector<float>{0.025f});
    }

    const QMap<QString, QStringList> engine =
        ReadSeriesBands(ShippedDataDir(QStringLiteral("Compatibility/FCSeries.txt")));
    // Skips instead of failing when the compatibility file is absent.
    if (engine.isEmpty())
        GTEST_SKIP() << "no engine series file";
    // The file bands, in key order, must equal the engine's QMVN series list.
    EXPECT_EQ(fileBands, engine.value(QStringLiteral("QMVN")));
}
