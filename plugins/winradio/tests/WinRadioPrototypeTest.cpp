/*
 * Tests the WiNRADiO plug-in's prototype on the stub driver libraries through WinRadioStubFixture.
 * Each test first writes a simulated world, which is a WR-1000 with its R value and a list of G3
 * serials, and picks which libraries may load. It then starts the plug-in as the framework does
 * and checks the outcome: the band list, the receiver tools, the alert types or the scanner
 * targets. WriteWorld must come before StartPlugin, because SetUp clears the world's environment
 * variable.
 */
#include "CWinRadioTool.h"
#include "IAlertMaster.h"
#include "InterfaceIds.h"
#include "WinRadioStubFixture.h"

#include <QSettings>

using WinRadioPrototypeTest = WinRadioStubFixture;

TEST_F(WinRadioPrototypeTest, DoesNotStartWithoutBands)
{
    WriteWorld(World(QJsonObject{{"R", 50}}, QJsonArray{QJsonObject{{"serial", "G3A"}}}));
    // Takes the three fake band-plan tools out of the framework, so the plug-in sees no band plan
    // at all.
    for (FakeTool* tool : {&m_kt7Tool, &m_w6Tool, &m_genericTool})
        m_framework.m_components.removeAll(tool->GetComponentInterface());
    EXPECT_FALSE(StartPlugin());
    EXPECT_FALSE(CWinRadioApi::Instance().IsWrApiAvailable());
    EXPECT_FALSE(CWinRadioApi::Instance().IsG3Available());
}

TEST_F(WinRadioPrototypeTest, SwitchedOffLoadsNeitherLibrary)
{
    WriteWorld(World(QJsonObject{{"R", 50}}, QJsonArray{QJsonObject{{"serial", "G3A"}}}));
    // Removed right after the start, so the setting cannot reach later tests; the checks below
    // still see the state left by the refused start.
    QSettings().setValue(QStringLiteral("DisableWinRadio"), 1);
    EXPECT_FALSE(StartPlugin());
    QSettings().remove(QStringLiteral("DisableWinRadio"));
    EXPECT_FALSE(CWinRadioApi::Instance().IsWrApiAvailable());
    EXPECT_FALSE(CWinRadioApi::Instance().IsG3Available());
    EXPECT_TRUE(ReceiverTools().isEmpty());
}

TEST_F(WinRadioPrototypeTest, WithoutLibrariesNothingStarts)
{
    WriteWorld(World(QJsonObject{{"R", 50}}, QJsonArray{QJsonObject{{"serial", "G3A"}}}));
    // Points both library variables at paths that do not exist.
    UseLibraries(false, false);
    EXPECT_FALSE(StartPlugin());
    EXPECT_TRUE(ReceiverTools().isEmpty());
}

TEST_F(WinRadioPrototypeTest, BandListNamesEveryFamilysBands)
{
    WriteWorld(World({}, {}));
    ASSERT_TRUE(StartPlugin());
    IBandManager* plan = m_pPrototype->GetBandManager();
    // Families keep their order. KT7 and W6 bands get their family name as a prefix, while the
    // generic plan's band "TV 21" stands alone.
    EXPECT_EQ(plan->GetBandNames(), (QStringList{"KT7: A", "W6: L1", "TV 21"}));
    EXPECT_EQ(plan->GetBandIds(), (QVector<int>{0, 1, 2}));
    EXPECT_EQ(plan->FindBand(QStringLiteral("W6: L1")), 1);
    EXPECT_EQ(plan->GetFamilyId(), IBandManager::FamilyPCScanner);
    EXPECT_EQ(plan->GetFamilyName(), QStringLiteral("WiNRADiO"));
    // Band 1 is W6's L1, whose group 0 holds 500.0, 500.5 and 501.0, so channel 2 gives 501.0.
    EXPECT_DOUBLE_EQ(plan->GetFrequency(1, 0, 2), 501.0);
    EXPECT_EQ(plan->GetChannelCount(2, 0), 3);
    // Indices outside the list answer as a plan without that band.
    EXPECT_EQ(plan->GetChannelCount(3, 0), 0);
    EXPECT_TRUE(plan->GetGroupNames(-1).isEmpty());
    EXPECT_EQ(plan->GetUpgradeIndex(-1), -1);
    EXPECT_FALSE(plan->NeedsFirmwareUpgrade(7));
}

TEST_F(WinRadioPrototypeTest, DetectionMakesOneToolPerReceiver)
{
    // The empty object leaves the wr1000 key out of the world, and only the G3 library loads. Each
    // serial becomes a tool named by its index and "(USB)".
    WriteWorld(World({}, QJsonArray{QJsonObject{{"serial", "G3A"}}, QJsonObject{{"serial", "G3B"}}}));
    UseLibraries(false, true);
    ASSERT_TRUE(StartPlugin());
    EXPECT_EQ(ReceiverNames(), (QStringList{"WiNRADiO\u00AE-0(USB)", "WiNRADiO\u00AE-1(USB)"}));
}

TEST_F(WinRadioPrototypeTest, DetectionPutsTheWr1000First)
{
    // With the WR-1000 present it takes index 0 and "(COM)", and the two G3 receivers follow as 1
    // and 2.
    WriteWorld(World(QJsonObject{{"R", 50}}, QJsonArray{QJsonObject{{"serial", "G3A"}}, QJsonObject{{"serial", "G3B"}}}));
    ASSERT_TRUE(StartPlugin());
    EXPECT_EQ(ReceiverNames(),
              (QStringList{"WiNRADiO\u00AE-0(COM)", "WiNRADiO\u00AE-1(USB)", "WiNRADiO\u00AE-2(USB)"}));
    // Each tool offers exactly one scanner candidate, named after its own receiver.
    const QList<CConnectionCandidate> candidates = ReceiverTools().first()->GetConnectionCandidates(IID_IScanner, 1);
    ASSERT_EQ(candidates.size(), 1);
    EXPECT_EQ(candidates.first().m_strName, QStringLiteral("WiNRADiO\u00AE-0(COM)"));

    // A new serial and a USB device change: one more tool, the others stay.
    WriteWorld(World(QJsonObject{{"R", 50}}, QJsonArray{QJsonObject{{"serial", "G3A"}}, QJsonObject{{"serial", "G3B"}},
                                                        QJsonObject{{"serial", "G3-THIRD-LONG-SERIAL"}}}));
    // The device change makes the plug-in read the world again. The new serial gets the next free
    // index, 3.
    m_pPrototype->GetUsbAgent()->AnnounceDeviceChange();
    EXPECT_EQ(ReceiverNames().size(), 4);
    EXPECT_EQ(ReceiverNames().last(), QStringLiteral("WiNRADiO\u00AE-3(USB)"));

    // A serial that left the world is marked absent and offers no candidate.
    WriteWorld(World(QJsonObject{{"R", 50}}, QJsonArray{QJsonObject{{"serial", "G3A"}}}));
    // G3B (index 2) is gone, but its tool stays and offers nothing, while G3A (index 1) still
    // offers itself.
    m_pPrototype->GetUsbAgent()->AnnounceDeviceChange();
    EXPECT_EQ(ReceiverTools().size(), 4);
    EXPECT_TRUE(ReceiverTools().at(2)->GetConnectionCandidates(IID_IScanner, 1).isEmpty());
    EXPECT_EQ(ReceiverTools().at(1)->GetConnectionCandidates(IID_IScanner, 1).size(), 1);
}

TEST_F(WinRadioPrototypeTest, LibraryLackingAnEntryPointLeavesItsFamilyUnavailable)
{
    WriteWorld(World(QJsonObject{{"R", 50}}, {}));
    // Points the WR-1000 library variable at the G3 stub, which has no GetRadioDeviceInfo. The G3
    // family has no serials, so no tool can start.
    qputenv("ZARVO_WRAPI_LIBRARY", StubPath("libwrg305api.so").toUtf8());
    ASSERT_TRUE(StartPlugin());
    EXPECT_FALSE(CWinRadioApi::Instance().IsWrApiAvailable());
    EXPECT_TRUE(m_log.Contains(QStringLiteral("lacks GetRadioDeviceInfo")));
    EXPECT_TRUE(ReceiverTools().isEmpty());
}

TEST_F(WinRadioPrototypeTest, AlertMasterOffersThreeTypesAndKeepsThresholds)
{
    WriteWorld(World({}, {}));
    ASSERT_TRUE(StartPlugin());
    auto* master = dynamic_cast<IAlertMaster*>(m_plugin->GetPrototypeComponent()->GetInterface(IID_IAlertMaster));
    ASSERT_NE(master, nullptr);
    const std::vector<CAlertDefinition> definitions = master->GetAlertDefinitions();
    ASSERT_EQ(definitions.size(), 3u);
    EXPECT_EQ(definitions[0].m_id, ALERT_WinRadioNotAvailable);
    EXPECT_EQ(definitions[1].m_strText, QStringLiteral("WiNRADiO: Not responding"));
    EXPECT_EQ(definitions[2].m_id, ALERT_WinRadioInitFailed);

    // A type that is not among the three definitions. Reading it overwrites both preset outputs
    // and adds the type to the filter, so four settings are saved. TearDown resets the filter so
    // it does not reach later tests.
    const GUID unset = {0x12345678, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
    bool off = true;
    int value = 5;
    master->GetThreshold(unset, &off, &value);
    EXPECT_FALSE(off);
    EXPECT_EQ(value, 0);
    QList<QPair<QString, QString>> saved;
    m_plugin->GetPrototypeComponent()->SaveSettings(&saved, 0);
    EXPECT_EQ(saved.size(), 4) << "the unset type was added";

    master->SetThreshold(ALERT_WinRadioNotAvailable, true, 0);
    master->GetThreshold(ALERT_WinRadioNotAvailable, &off, &value);
    EXPECT_TRUE(off);
    // Puts the threshold back to not off.
    master->SetThreshold(ALERT_WinRadioNotAvailable, false, 0);
}

TEST_F(WinRadioPrototypeTest, ToolTargetsNameTheSeriesAsCoordinationFilesDo)
{
    WriteWorld(World(QJsonObject{{"R", 50}}, {}));
    ASSERT_TRUE(StartPlugin());
    ASSERT_EQ(ReceiverTools().size(), 1);
    IScanner* scanner = Scanner(ReceiverTools().first());
    // One target per band in the plan list.
    EXPECT_EQ(scanner->GetTargetCount(), 3);
    struct Case
    {
        int index;
        const char* series;
        const char* band;
    } cases[] = {{0, "QMVN", "A"}, {1, "QMV", "L1"}, {2, "TV", "21"}};
    for (const Case& c : cases) {
        QString series, band, channel, device;
        int bandIndex = -1;
        scanner->GetTarget(c.index, &series, &band, &channel, &device, &bandIndex);
        EXPECT_EQ(series, QLatin1String(c.series));
        EXPECT_EQ(band, QLatin1String(c.band));
        EXPECT_EQ(channel, QStringLiteral("WiNRADiO\u00AE-0(COM)"));
        EXPECT_EQ(device, QStringLiteral("0"));
        EXPECT_EQ(bandIndex, c.index);
    }

    // The initial setup is the whole first band; a band past the list is refused.
    int band = -1;
    double minMHz = 0, maxMHz = 0;
    QVector<int> channels;
    // Null outputs are skipped.
    scanner->GetScanSetup(&band, nullptr, nullptr, &channels, &minMHz, &maxMHz, nullptr, nullptr);
    EXPECT_EQ(band, 0);
    EXPECT_EQ(channels, (QVector<int>{0, 1, 2}));
    // The three channels of band 0's group span 470.0 to 471.0.
    EXPECT_EQ(minMHz, 470.0);
    EXPECT_EQ(maxMHz, 471.0);
    // Only bands 0 to 2 exist, so band 3 returns -1.
    EXPECT_EQ(scanner->SetBandScan(3, -1, 0, -1, -1), -1);
    // With these arguments the setup becomes band 1, channels 1 and 2, and the lower edge is
    // channel 1's 500.5.
    EXPECT_EQ(scanner->SetBandScan(1, 0, 1, 1, 2), 0);
    scanner->GetScanSetup(&band, nullptr, nullptr, &channels, &minMHz, &maxMHz, nullptr, nullptr);
    EXPECT_EQ(band, 1);
    EXPECT_EQ(channels, (QVector<int>{1, 2}));
    EXPECT_EQ(minMHz, 500.5);
}
