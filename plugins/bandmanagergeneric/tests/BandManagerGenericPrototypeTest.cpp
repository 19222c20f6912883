/*
 * Tests the generic prototype as a started IBandManager. The GenericPlan fixture starts it on the
 * "plan" fixture directory; other tests use an empty directory, a directory holding only a bad
 * file, the shipped data, and the host's own Framework start-up. The cases cover band keys in file
 * order with alias bands, series lookups with a duplicate band, group and All lists, indices
 * outside the plan, the fixed placeholders, and the prompt about missing files.
 */
#include "BandManagerGenericPlugin.h"
#include "CBandManagerGenericPrototype.h"

#include "BandManager.h"
#include "BandManagerStart.h"
#include "FakeFramework.h"
#include "Framework.h"
#include "InterfaceIds.h"
#include "LogCapture.h"
#include "ScriptedPrompt.h"

#include <QSettings>
#include <QTemporaryDir>


#include <gtest/gtest.h>

namespace
{
// Each test gets a manager already started on the "plan" fixture.
class GenericPlan : public StartedBandManager<BandManagerGenericPlugin>
{
protected:
    void SetUp() override { Start(Fixture("plan")); }
};

using ShippedGenericPlan = StartedBandManager<BandManagerGenericPlugin>;
}

// Files in name order: 01_lower (b: Z), 02_s1 (S1: B2 with aliases X and Y),
// 03_upper (A: Q), 04_bad, 05_dup (S1: B2 again).
TEST_F(GenericPlan, BandsStandInFileOrderWithTheirAliases)
{
    // Six keys from four good files: Z, then B2, X and Y, then Q, then the duplicate B2; 04_bad
    // adds none.
    EXPECT_EQ(m_pManager->GetBandIds(), (QVector<int>{0, 1, 2, 3, 4, 5}));
    // Sorted by code unit, so lowercase "b" comes last.
    EXPECT_EQ(m_pManager->GetSeriesNames(), (QStringList{"A", "S1", "b"}));
    EXPECT_EQ(m_pManager->GetBandName(1), QStringLiteral("S1: B2"));
    EXPECT_EQ(m_pManager->GetBandName(3), QStringLiteral("S1: Y"));
    // An alias band carries the description of the band it names.
    EXPECT_EQ(m_pManager->GetBandDescription(3), QStringLiteral("Twogroups"));
    EXPECT_EQ(m_pManager->GetGroupNames(3), (QStringList{"G1", "G2"}));
    EXPECT_EQ(m_pManager->FindBand(QStringLiteral("B2")), 1);
    // FindBand takes the bare name, not the display form.
    EXPECT_EQ(m_pManager->FindBand(QStringLiteral("S1: B2")), -1);
    EXPECT_EQ(m_pManager->FindBand(QStringLiteral("Q")), 4);
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Bad band file: 04_bad.gen\n")));
    EXPECT_EQ(m_framework.m_statusTexts.first(), QStringLiteral("Loading Generic Band 01_lower.gen"));
    // One status line per file, the bad one included.
    EXPECT_EQ(m_framework.m_statusTexts.size(), 5);
    EXPECT_EQ(m_framework.m_components.first()->GetInitializationSteps(QString()), 5);
}

TEST_F(GenericPlan, FindGroupChannelGoesBySeriesAndBandName)
{
    struct Case
    {
        const char* series;
        const char* band;
        int kHz;
        const char* group;
        const char* channel;
    };
    const Case cases[] = {
        {"S1", "B2", 470500, "G2", "01"},   // the later group names a shared frequency
        {"S1", "B2", 471000, "G2", " 03"},
        {"S1", "X", 470000, "G1", "01"},    // aliases are bands of their own
        {"S1", "B2", 480000, "-", "-"},     // the duplicate's frequency: the first band wins
        {"S1", "B2", 470001, "-", "-"},
        {"b", "B2", 470000, "-", "-"},
        {"Nope", "Z", 500000, "-", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kHz);
        // Outputs start as "x" and "y" so the test sees them overwritten, with "-" on a miss.
        QString group = QStringLiteral("x");
        QString channel = QStringLiteral("y");
        m_pManager->FindGroupChannel(QString::fromLatin1(c.series), QString::fromLatin1(c.band), c.kHz, &group,
                                     &channel);
        EXPECT_EQ(group, QString::fromLatin1(c.group));
        EXPECT_EQ(channel, QString::fromLatin1(c.channel));
    }
}

TEST_F(GenericPlan, GroupsChannelsAndTheAllList)
{
    // Band 1 is B2: G1 and G2 hold four channels, but the All list has three because 470500 stands
    // in both groups and counts once.
    EXPECT_EQ(m_pManager->GetGroupCount(1), 2);
    EXPECT_EQ(m_pManager->GetChannelCount(1, -1), 3);
    EXPECT_EQ(m_pManager->GetFrequencies(1, -1), (QVector<float>{470.0f, 470.5f, 471.0f}));
    EXPECT_EQ(m_pManager->GetFrequencies(1, 1), (QVector<float>{470.5f, 471.0f}));
    // The group path returns the value as a float, so it is compared with 471.0f.
    EXPECT_DOUBLE_EQ(m_pManager->GetFrequency(1, 1, 1), 471.0f);
    EXPECT_DOUBLE_EQ(m_pManager->GetFrequency(1, -1, 0), 470.0);
    EXPECT_EQ(m_pManager->GetChannelNumbers(1, 1), (QStringList{"01", " 03"}));
    // Entries of the All list have empty numbers.
    EXPECT_EQ(m_pManager->GetChannelNumbers(1, -1), (QStringList{"", "", ""}));
    EXPECT_EQ(m_pManager->GetChannelNames(1, 0), (QStringList{"--", "--"}));
    EXPECT_EQ(m_pManager->GetChannelName(1, 0, 0), QString());
    EXPECT_EQ(m_pManager->GetGroupName(1, -1), QStringLiteral("All"));
    EXPECT_EQ(m_pManager->GetGroupName(1, 0), QStringLiteral("G1"));
}

// Indices outside the plan answer "not found" rather than reading past the lists.
TEST_F(GenericPlan, IndicesOutsideThePlanFindNothing)
{
    // 6 is one past the last key, and -1 and 99 lie far outside.
    for (int band : {-1, 6, 99}) {
        EXPECT_EQ(m_pManager->GetGroupCount(band), 0);
        EXPECT_TRUE(m_pManager->GetGroupNames(band).isEmpty());
        EXPECT_EQ(m_pManager->GetChannelCount(band, -1), 0);
        EXPECT_TRUE(m_pManager->GetFrequencies(band, -1).isEmpty());
        EXPECT_EQ(m_pManager->GetBandName(band), QStringLiteral("--"));
        EXPECT_EQ(m_pManager->GetBandDescription(band), QString());
        EXPECT_EQ(m_pManager->GetGroupName(band, -1), QStringLiteral("--"));
    }
    // B2 has groups 0 and 1 only.
    EXPECT_EQ(m_pManager->GetChannelCount(1, 2), 0);
    EXPECT_TRUE(m_pManager->GetChannelNames(1, -2).isEmpty());
    EXPECT_EQ(m_pManager->GetGroupName(1, 2), QStringLiteral("--"));
    EXPECT_EQ(m_pManager->GetFrequency(1, 0, 2), 0.0);
    // Index 3 is one past the three entries of B2's All list.
    EXPECT_EQ(m_pManager->GetFrequency(1, -1, 3), 0.0);
    EXPECT_EQ(m_pManager->GetFrequency(1, 5, 0), 0.0);
    EXPECT_EQ(m_pManager->GetChannelNumber(1, 0, -1), QStringLiteral("--"));
    EXPECT_EQ(m_pManager->GetChannelNumber(1, -1, 3), QStringLiteral("--"));
}

TEST_F(GenericPlan, HasNoCodesStepsOrRanges)
{
    EXPECT_TRUE(m_pManager->IsSystemBandManager());
    EXPECT_EQ(m_pManager->GetFamily(), 4);
    EXPECT_EQ(m_pManager->GetFamilyId(), 4);
    EXPECT_EQ(m_pManager->GetFamilyName(), QStringLiteral("Generic"));
    EXPECT_EQ(m_pManager->GetBandCount(), 0);
    EXPECT_TRUE(m_pManager->GetBandNames().isEmpty());
    EXPECT_TRUE(m_pManager->GetStepSizes(1).isEmpty());
    EXPECT_EQ(m_pManager->GetGroupCode(1, 0), -1);
    EXPECT_EQ(m_pManager->FindGroupByCode(1, 0), -1);
    EXPECT_EQ(m_pManager->GetChannelCode(1, 0, 0), -1);
    EXPECT_EQ(m_pManager->FindChannelByCode(1, 0, 0), -1);
    EXPECT_EQ(m_pManager->GetGroupKind(1, 0), -1);
    EXPECT_EQ(m_pManager->FindGroup(1, QStringLiteral("G1")), -1);
    EXPECT_EQ(m_pManager->FindChannel(1, 0, QStringLiteral("01")), -1);
    EXPECT_EQ(m_pManager->GetUpgradeIndex(1), -1);
    EXPECT_FALSE(m_pManager->NeedsFirmwareUpgrade(1));
    // Outputs start at 7 so the test sees them set to zero.
    int low = 7, high = 7, group = 7, channel = 7;
    m_pManager->GetBandRange(1, &low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 0);
    EXPECT_FALSE(m_pManager->MapIndex(1, 0, 0, &group, &channel));
    EXPECT_EQ(group, 0);
    EXPECT_EQ(channel, 0);
    EXPECT_EQ(FindBandManager(&m_framework, IBandManager::FamilyGeneric), m_pManager);
}

// The expected text is what MissingFilesText returns, %1 included.
TEST(BandManagerGeneric, EmptyBandDirectoryWarnsOnceAndOffersNoPlan)
{
    BandManagerGenericPlugin plugin;
    ExpectMissingBandFiles(plugin, IBandManager::FamilyGeneric,
                           QStringLiteral("The Zarvo Vantrel Software cannot locate its Generic Band Files.\n"
                                          "Some features of the Zarvo Vantrel Software will not be available.\n\n"
                                          "Group File Directory: %1"));
}

// LoadBands fails only when no file matches, so a directory whose only file is bad still starts a
// manager with no bands and no prompt.
TEST(BandManagerGeneric, OnlyBadFilesGiveAnEmptyPlanWithoutWarning)
{
    BandManagerGenericPlugin plugin;
    FakeFramework framework;
    ScriptedPrompt prompt;
    LogCapture log;
    IBandManager* manager = StartBandManager(plugin, framework, Fixture("badonly"));
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->GetBandIds().isEmpty());
    EXPECT_TRUE(manager->GetSeriesNames().isEmpty());
    EXPECT_TRUE(log.HasLine(QStringLiteral("Bad band file: only.gen\n")));
}

TEST_F(ShippedGenericPlan, Loads)
{
    // This fixture has no SetUp, so the test starts it on the shipped band directory.
    Start(ShippedDataDir(QStringLiteral("Bands")));
    IBandManager* manager = m_pManager;
    EXPECT_FALSE(m_log.Contains(QStringLiteral("Bad band file")));
    EXPECT_EQ(manager->GetSeriesNames(), (QStringList{"HJ", "MCW", "NQT715", "RN"}));
    QStringList names;
    for (int band : manager->GetBandIds()) {
        names.append(manager->GetBandName(band));
        EXPECT_GE(manager->GetGroupCount(band), 1);
    }
    EXPECT_EQ(names, (QStringList{"HJ: J", "MCW: E1", "NQT715: H", "RN: R1"}));

    // Every series and band is one the engine knows.
    const QMap<QString, QStringList> engine =
        ReadSeriesBands(ShippedDataDir(QStringLiteral("Compatibility/FCSeries.txt")));
    // Without the engine's series file there is nothing to compare with.
    if (engine.isEmpty())
        GTEST_SKIP() << "no engine series file";
    for (int band : manager->GetBandIds()) {
        // Splits the "Series: Name" display form back into series and band.
        const QStringList parts = manager->GetBandName(band).split(QStringLiteral(": "));
        EXPECT_TRUE(engine.value(parts[0]).contains(parts[1])) << parts.join(' ').toStdString();
    }
}

// The host's own start-up: without band files the manager leaves the
// components; with them it is found by its family.
TEST(BandManagerGeneric, FrameworkOffersThePlanOnlyWithBandFiles)
{
    QTemporaryDir empty;
    // First the empty temporary directory, then the plan fixture.
    for (const QString& directory : {empty.path(), Fixture("plan")}) {
        SCOPED_TRACE(directory.toStdString());
        const bool withFiles = directory != empty.path();
        // The framework's start-up takes the band directory from this setting.
        QSettings().setValue(QStringLiteral("Band Directory"), directory);
        BandManagerGenericPlugin plugin;
        ScriptedPrompt prompt;
        // Without files, one OK is queued for the missing-files prompt.
        if (!withFiles)
            prompt.PushButton(QMessageBox::Ok);
        LogCapture log;
        {
            Framework framework;
            framework.SetPluginSource([&plugin] { return QObjectList{&plugin}; });
            framework.LoadPlugins();
            EXPECT_EQ(prompt.AskedSoFar().size(), withFiles ? 0 : 1);
            EXPECT_EQ(framework.GetComponents(IID_IBandManager, 1).size(), withFiles ? 1 : 0);
            IBandManager* manager = FindBandManager(&framework, IBandManager::FamilyGeneric);
            EXPECT_EQ(manager != nullptr, withFiles);
            if (manager)
                EXPECT_EQ(manager->GetBandIds().size(), 6);
        }
    }
    // Removed so later tests do not see this directory.
    QSettings().remove(QStringLiteral("Band Directory"));
}
