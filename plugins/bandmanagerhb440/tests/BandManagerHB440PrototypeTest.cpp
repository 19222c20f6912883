/*
 * Starts the HB440 plugin on the "plan" test fixture, and on the shipped band data, and checks the
 * answers its band manager gives. The cases cover the loading log and status texts, group kinds
 * around the divider, the distinct-frequency list and its index mapping, name and code lookups,
 * out-of-range indices, fixed answers and the missing-files warning.
 */
#include "BandManagerHB440Plugin.h"
#include "CBandManagerHB440Prototype.h"

#include "BandManager.h"
#include "BandManagerStart.h"
#include "FakeFramework.h"
#include "LogCapture.h"
#include "ScriptedPrompt.h"


#include <gtest/gtest.h>

namespace
{
// Band 1 "Low band" (a.bnd): groups 01, 02, A5, A6 with the divider at A5;
// band 2 " High" (b.bnd): groups G, X1, Y with the divider named x1. c_dup
// repeats id 1, d_bad miscounts, e_nogroups keeps no group.
class HB440Plan : public StartedBandManager<BandManagerHB440Plugin>
{
protected:
    void SetUp() override { Start(Fixture("plan")); }
};

using ShippedHB440Plan = StartedBandManager<BandManagerHB440Plugin>;
}

// The status texts are the name file's text plus one per band file (a, b, c_dup, d_bad,
// e_nogroups), six in all. c_dup loses to band 1 without a log line. Band 1 was renamed from the
// name file, so it is not found by "1".
TEST_F(HB440Plan, BandsAreKnownByTheirIds)
{
    EXPECT_EQ(m_pManager->GetBandIds(), (QVector<int>{1, 2}));
    EXPECT_EQ(m_pManager->GetBandNames(), (QStringList{"Low band", " High"}));
    EXPECT_EQ(m_pManager->GetBandCount(), 2);
    EXPECT_EQ(m_pManager->FindBand(QStringLiteral(" High")), 2);
    EXPECT_EQ(m_pManager->FindBand(QStringLiteral("1")), -1);
    EXPECT_EQ(m_pManager->GetGroupNames(1), (QStringList{"01", "02", "A5", "A6"}));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Loading band files from \"%1\"").arg(Fixture("plan"))));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Bad band file: d_bad.bnd\n")));
    EXPECT_FALSE(m_log.Contains(QStringLiteral("c_dup")));
    EXPECT_EQ(m_framework.m_statusTexts.first(), QStringLiteral("Loading W6 Band Name File"));
    EXPECT_EQ(m_framework.m_statusTexts.size(), 6);
    EXPECT_EQ(m_framework.m_components.first()->GetInitializationSteps(QString()), 6);
}

// Band 1's divider is at A5, index 2, giving kinds 2, 2, 4, 4; index 4 lies past the last group.
// Band 2's header divider x1 matches X1 case-insensitively. Band 3 does not exist, so even -1
// gives kind 0.
TEST_F(HB440Plan, GroupKindsFollowTheDivider)
{
    const struct
    {
        int band;
        int group;
        int kind;
    } cases[] = {{1, -1, 1}, {1, 0, 2}, {1, 1, 2}, {1, 2, 4}, {1, 3, 4}, {1, 4, 0},
                 {2, 0, 2},  {2, 1, 4}, {2, 2, 4}, {3, 0, 0}, {3, -1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.band * 10 + c.group);
        EXPECT_EQ(m_pManager->GetGroupKind(c.band, c.group), c.kind);
    }
}

// Band 1 holds five distinct frequencies. Index 0, 470.125, is found in both 01 and A5, and
// MapIndex sends it to A5 as (2, 0).
TEST_F(HB440Plan, AllFrequencyListAndItsMapping)
{
    // 470.125 stands in 01 and A5: A5 names it.
    EXPECT_EQ(m_pManager->GetFrequencies(1, -1), (QVector<float>{470.125f, 470.15f, 470.25f, 471.0f, 472.0f}));
    EXPECT_EQ(m_pManager->GetChannelNumbers(1, -1), (QStringList{"01", "01", "01", "02", "01"}));
    EXPECT_EQ(m_pManager->GetChannelNames(1, 1), QStringList{"TV 21"});
    EXPECT_EQ(m_pManager->GetFrequencies(1, 0), (QVector<float>{470.125f, 470.25f}));
    EXPECT_EQ(m_pManager->GetChannelNumbers(1, 0), (QStringList{"02", "01"}));
    // Group 0 reads 01 before 02 in the file, but sorting by MHz puts 02 (470.125) first, so index
    // 0 carries code 1.
    EXPECT_EQ(m_pManager->GetChannelCode(1, 0, 0), 1);
    // Index 3 of the distinct-frequency list is 471.0, channel "02" with code 1.
    EXPECT_EQ(m_pManager->GetChannelCode(1, -1, 3), 1);
    EXPECT_EQ(m_pManager->FindChannelByCode(1, 0, 1), 0);
    EXPECT_EQ(m_pManager->FindChannelByCode(1, -1, 1), 3);
    EXPECT_EQ(m_pManager->FindChannelByCode(1, 0, 9), -1);
    EXPECT_EQ(m_pManager->GetGroupCode(1, 3), 3);
    EXPECT_EQ(m_pManager->FindGroupByCode(1, 2), 2);
    EXPECT_EQ(m_pManager->FindGroup(1, QStringLiteral("A6")), 3);
    EXPECT_EQ(m_pManager->FindChannel(1, 2, QStringLiteral("02")), 1);
    EXPECT_EQ(m_pManager->FindChannel(1, -1, QStringLiteral("01")), -1);

    const struct
    {
        int group;
        int n;
        bool mapped;
        int outGroup;
        int outChannel;
    } cases[] = {{-1, 0, true, 2, 0}, {-1, 2, true, 0, 1}, {-1, 5, false, 7, 7},
                 {0, 1, true, 0, 1},  {0, 2, false, 7, 7}, {4, 0, false, 7, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group * 10 + c.n);
        int group = 7, channel = 7;
        EXPECT_EQ(m_pManager->MapIndex(1, c.group, c.n, &group, &channel), c.mapped);
        EXPECT_EQ(group, c.outGroup);
        EXPECT_EQ(channel, c.outChannel);
    }
}

// 470126 is not a stored kHz, so both outputs are "-". An unknown band clears "x" and "y" to empty
// strings instead.
TEST_F(HB440Plan, FindGroupChannelGoesByBandName)
{
    struct Case
    {
        const char* band;
        int kHz;
        QString group;
        QString channel;
    };
    const Case cases[] = {
        {"Low band", 470125, QStringLiteral("A5"), QStringLiteral("01")},
        {"Low band", 470250, QStringLiteral("01"), QStringLiteral("01")},
        {"Low band", 470126, QStringLiteral("-"), QStringLiteral("-")},
        {"Unknown", 470125, QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.band);
        QString group = QStringLiteral("x");
        QString channel = QStringLiteral("y");
        m_pManager->FindGroupChannel(QStringLiteral("any"), QString::fromLatin1(c.band), c.kHz, &group, &channel);
        EXPECT_EQ(group, c.group);
        EXPECT_EQ(channel, c.channel);
    }
}

// Band 1's two lowest frequencies, 470.125 and 470.15, differ by 0.025. Band 3 does not exist, so
// no frequencies are found and the result is empty.
TEST_F(HB440Plan, StepSizesComeFromTheTwoLowestFrequencies)
{
    EXPECT_EQ(m_pManager->GetStepSizes(1), (QVector<float>{0.025f, 0.125f}));
    EXPECT_EQ(m_pManager->GetStepSizes(2), QVector<float>{0.125f});
    EXPECT_TRUE(m_pManager->GetStepSizes(3).isEmpty());
}

// Indices outside the plan answer "not found" rather than reading past the lists.
TEST_F(HB440Plan, IndicesOutsideThePlanFindNothing)
{
    EXPECT_EQ(m_pManager->GetBandName(3), QStringLiteral("--"));
    EXPECT_EQ(m_pManager->GetGroupName(3, -1), QStringLiteral("--"));
    EXPECT_EQ(m_pManager->GetGroupName(1, -1), QStringLiteral("All"));
    EXPECT_EQ(m_pManager->GetGroupName(1, 4), QStringLiteral("--"));
    EXPECT_EQ(m_pManager->GetGroupCount(3), 0);
    EXPECT_TRUE(m_pManager->GetGroupNames(3).isEmpty());
    EXPECT_EQ(m_pManager->GetChannelCount(3, -1), 0);
    EXPECT_EQ(m_pManager->GetChannelCount(1, 4), -1);
    EXPECT_TRUE(m_pManager->GetFrequencies(1, 4).isEmpty());
    EXPECT_EQ(m_pManager->GetFrequency(1, -1, 5), 0.0);
    EXPECT_EQ(m_pManager->GetFrequency(1, 0, 2), 0.0);
    EXPECT_EQ(m_pManager->GetChannelNumber(1, -1, -1), QStringLiteral("--"));
    EXPECT_EQ(m_pManager->GetChannelName(1, 0, 2), QStringLiteral("--"));
    EXPECT_EQ(m_pManager->GetChannelCode(1, -1, 5), -1);
    EXPECT_EQ(m_pManager->GetChannelCode(1, 0, 2), -1);
    EXPECT_EQ(m_pManager->GetGroupCode(1, 4), -1);
    EXPECT_EQ(m_pManager->FindGroupByCode(3, 0), -1);
    EXPECT_EQ(m_pManager->FindGroup(3, QStringLiteral("01")), -1);
}

TEST_F(HB440Plan, FixedAnswers)
{
    EXPECT_TRUE(m_pManager->IsSystemBandManager());
    EXPECT_EQ(m_pManager->GetFamily(), 1);
    EXPECT_EQ(m_pManager->GetFamilyId(), 1);
    EXPECT_EQ(m_pManager->GetFamilyName(), QStringLiteral("W6"));
    EXPECT_EQ(m_pManager->GetSeriesNames(), QStringList{"QMV"});
    EXPECT_EQ(m_pManager->GetBandDescription(1), QString());
    EXPECT_EQ(m_pManager->GetUpgradeIndex(1), -1);
    EXPECT_FALSE(m_pManager->NeedsFirmwareUpgrade(1));
    int low = 7, high = 7;
    // The range is -1 at both ends for any band.
    m_pManager->GetBandRange(1, &low, &high);
    EXPECT_EQ(low, -1);
    EXPECT_EQ(high, -1);
    EXPECT_EQ(FindBandManager(&m_framework, IBandManager::FamilyHB440), m_pManager);
}

TEST(BandManagerHB440, EmptyBandDirectoryWarnsOnceAndOffersNoPlan)
{
    BandManagerHB440Plugin plugin;
    // The expected warning is the text before its "%1" directory is filled in.
    ExpectMissingBandFiles(plugin, IBandManager::FamilyHB440,
                           QStringLiteral("The Zarvo Vantrel Software cannot locate its Band Files.\n"
                                          "Many features of the Zarvo Vantrel Software will not be available.\n\n"
                                          "Group File Directory: %1"));
}

// The shipped band directory must load with no bad files. The band names must then equal the "QMV"
// entry of the series file, and that comparison is skipped when the file cannot be read.
TEST_F(ShippedHB440Plan, Loads)
{
    Start(ShippedDataDir(QStringLiteral("Bands")));
    IBandManager* manager = m_pManager;
    EXPECT_FALSE(m_log.Contains(QStringLiteral("Bad ")));
    EXPECT_EQ(manager->GetBandIds(), (QVector<int>{1, 2, 3}));
    EXPECT_EQ(manager->GetBandNames(), (QStringList{"L1", "M1", "N1"}));
    EXPECT_EQ(manager->GetStepSizes(1), (QVector<float>{0.025f, 0.125f}));
    EXPECT_EQ(manager->GetStepSizes(2), QVector<float>{0.125f});
    EXPECT_EQ(manager->GetGroupKind(1, manager->FindGroup(1, QStringLiteral("06"))), 2);
    EXPECT_EQ(manager->GetGroupKind(1, manager->FindGroup(1, QStringLiteral("A1"))), 4);
    EXPECT_EQ(manager->GetGroupKind(3, manager->FindGroup(3, QStringLiteral("B1"))), 4);
    EXPECT_EQ(manager->GetGroupKind(3, manager->FindGroup(3, QStringLiteral("05"))), 2);
    EXPECT_EQ(manager->GetGroupKind(2, 0), 4);

    const QMap<QString, QStringList> engine =
        ReadSeriesBands(ShippedDataDir(QStringLiteral("Compatibility/FCSeries.txt")));
    if (engine.isEmpty())
        GTEST_SKIP() << "no engine series file";
    EXPECT_EQ(manager->GetBandNames(), engine.value(QStringLiteral("QMV")));
}
