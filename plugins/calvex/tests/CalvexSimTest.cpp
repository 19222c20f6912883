// The KT7 plug-in end to end: the real framework (offscreen) with the real
// network link, KT7 band plan and KT7 plug-in, against simulated KT7
// receivers on the simulated device-network daemon, in real time.
#include "BandManagerCalvexPlugin.h"
#include "BandManagerStart.h"
#include "CCalvexGlobals.h"
#include "CCalvexTool.h"
#include "CChannelPropertyDlg.h"
#include "CalvexPlugin.h"
#include "IBandManager.h"
#include "IScanner.h"
#include "ITunable.h"
#include "InterfaceIds.h"
#include "Framework.h"
#include "LogCapture.h"
#include "PluginShutdown.h"
#include "RavikInteractor.h"
#include "RavikPlugin.h"
#include "RavikSimulator.h"
#include "ScriptedPrompt.h"
#include "TestWait.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// Builds one receiver's JSON entry for the simulator. channels is a comma list of per-channel
// objects, and an empty string gives "channels": [].
QString Receiver(int hardwareId, const QString& model, const QString& band, const QString& channels)
{
    return QStringLiteral("{\"model\": \"%1\", \"hardwareId\": %2, \"band\": \"%3\", \"version\": \"1.147\", "
                          "\"channels\": [%4]}")
        .arg(model)
        .arg(hardwareId)
        .arg(band, channels);
}

class CalvexSim : public ::testing::Test
{
protected:
    CalvexSim()
    {
        // The band plan reads its band files from the shipped Bands folder.
        QSettings().setValue(QStringLiteral("Band Directory"), ShippedDataDir(QStringLiteral("Bands")));
        // The interactor sees this fixed command line, with its no-autostart switch, for the whole
        // test; the destructor resets it to empty.
        RavikInteractor::SetCommandLine({QStringLiteral("test"), QStringLiteral("-no-ravik-autostart")});
    }
    // Teardown order: live mode is left while the framework still exists, then the framework is
    // deleted, then the three plug-in prototypes are shut down. Last, both settings scopes the
    // test wrote are wiped.
    ~CalvexSim() override
    {
        if (m_pFramework) {
            if (m_pFramework->IsLive())
                LeaveLive();
            delete m_pFramework;
        }
        ShutdownPrototypes({&m_ravik, &m_bands, &m_calvex});
        RavikInteractor::SetCommandLine({});
        QSettings(QStringLiteral("Zarvo"), QStringLiteral("Ravik Server")).remove(QString());
        QSettings().clear();
    }

    void Start(const QStringList& receivers)
    {
        // The simulator starts with every receiver of the test at once, joined into one JSON list.
        ASSERT_TRUE(m_sim.Start(QStringLiteral("{\"receivers\": [%1]}").arg(receivers.join(QLatin1Char(',')))));
        // The network link's settings get the simulator's UDP port, which is how the plug-ins find
        // it.
        QSettings(QStringLiteral("Zarvo"), QStringLiteral("Ravik Server"))
            .setValue(QStringLiteral("Local UDP port"), m_sim.UdpPort());
        m_pFramework = new Framework;
        // The framework loads exactly the fixture's three plug-in objects.
        m_pFramework->SetPluginSource([this] { return QObjectList{&m_ravik, &m_bands, &m_calvex}; });
        m_pFramework->LoadPlugins();
        // Loading finishes only once three prototype components are registered, so the test waits
        // for that count.
        ASSERT_TRUE(TestWait::Until([this] { return m_pFramework->GetComponents(IID_IZarvoPrototype, 1).size() == 3; }));
    }
    void LeaveLive()
    {
        m_pFramework->SetMode(false);
        EXPECT_TRUE(TestWait::Until([this] { return !m_pFramework->IsLive(); }));
    }

    // The KT7 tools now, in their initialisation order.
    QList<CCalvexTool*> Tools()
    {
        // The global tool list holds interfaces; each one's widget is the CCalvexTool the tests
        // drive.
        QList<CCalvexTool*> tools;
        for (ICalvexTool* tool : CCalvexGlobals::Instance().tools)
            tools.append(qobject_cast<CCalvexTool*>(tool->GetComponent()->GetWidget()));
        return tools;
    }
    CCalvexTool* ToolOf(int hardwareId)
    {
        for (CCalvexTool* tool : Tools())
            if (tool->GetHardwareId() == hardwareId)
                return tool;
        return nullptr;
    }
    // True only when exactly count tools exist and every one is attached with a non-negative ready
    // tick count. As with every read of tool state in this file, each check is made under the
    // tool's mutex.
    bool ReadyAndAttached(int count)
    {
        const QList<CCalvexTool*> tools = Tools();
        if (tools.size() != count)
            return false;
        for (CCalvexTool* tool : tools) {
            QMutexLocker locker(tool->GetMutex());
            if (!tool->IsAttached() || tool->GetReadyTicks() < 0)
                return false;
        }
        return true;
    }
    QString Reported(CCalvexTool* tool, const char* name, int channel)
    {
        // Channel -1 reads receiver-wide names such as FREQ_BAND and MODEL_NAME; other channels
        // are 0-based.
        QMutexLocker locker(tool->GetMutex());
        return tool->GetReportedStore().GetString(QString::fromLatin1(name), channel);
    }
    int Rssi(CCalvexTool* tool, int channel)
    {
        QMutexLocker locker(tool->GetMutex());
        // Tests treat -1 as a meter that has no reading.
        return tool->GetReportedStore().GetRssi(channel, 0);
    }
    // Receiver 1 scans; receiver 2 transmits on channel 3 of group "01" of
    // band A (471.150 MHz). Live, both ready; tool is receiver 1's.
    void StartScanningPair(CCalvexTool** tool)
    {
        // Receiver 1 has a 1 ms scan step, so sweeps end quickly, and two empty channels. Receiver
        // 2's single channel sits on 471150.
        Start({QStringLiteral("{\"model\": \"KT7D\", \"hardwareId\": 1, \"band\": \"A\", \"version\": \"1.147\", "
                              "\"scanMsPerPoint\": 1, \"channels\": [{}, {}]}"),
               Receiver(2, QStringLiteral("KT7S"), QStringLiteral("A"),
                        QStringLiteral("{\"FREQUENCY\": \"471150\"}"))});
        m_pFramework->SetMode(true);
        ASSERT_TRUE(TestWait::Until([this] { return ReadyAndAttached(2); }));
        *tool = ToolOf(1);
        ASSERT_NE(*tool, nullptr);
    }
    // The levels of a sweep of the group: receiver 2's carrier stands out, the rest is noise.
    static void ExpectOnlyTheCarrier(const QVector<float>& levels, IBandManager* plan, int band, int group)
    {
        // One level per channel of the group, in plan order.
        ASSERT_EQ(levels.size(), plan->GetChannelCount(band, group));
        for (int i = 0; i < levels.size(); ++i) {
            // Rounds the plan's MHz to whole kHz; 471.15 × 1000 + 0.5 = 471150.5 truncates to
            // 471150, even if the double is slightly under 471.15.
            const int kHz = int(plan->GetFrequency(band, group, i) * 1000 + 0.5);
            if (kHz == 471150)
                EXPECT_GT(levels.at(i), -65.0f) << kHz;
            else
                EXPECT_LT(levels.at(i), -85.0f) << kHz;
        }
    }
    // The lines the simulated receiver got.
    QStringList LinesOf(int hardwareId) { return m_sim.Control(QStringLiteral("lines %1").arg(hardwareId)).mid(1); }

    LogCapture m_log;
    ScriptedPrompt m_prompt;
    RavikSimulator m_sim;
    RavikPlugin m_ravik;
    BandManagerCalvexPlugin m_bands;
    CalvexPlugin m_calvex;
    Framework* m_pFramework = nullptr;
};
}

TEST_F(CalvexSim, ReceiversBecomeReadyToolsThatKeepTheirValues)
{
    Start({Receiver(1, QStringLiteral("KT7D"), QStringLiteral("A"),
                    QStringLiteral("{\"name\": \"Lead Vox\"}, {\"name\": \"Guitar\", \"MUTE\": \"ON\"}")),
           Receiver(2, QStringLiteral("KT7S"), QStringLiteral("B"), QStringLiteral("{\"name\": \"Host\"}")),
           Receiver(3, QStringLiteral("KT7D"), QStringLiteral("A"), QString())});
    m_pFramework->SetMode(true);
    // On timeout, the log's FIND lines are printed to show how far discovery got.
    ASSERT_TRUE(TestWait::Until([this] { return ReadyAndAttached(3); }))
        << qPrintable(m_log.Lines().filter(QStringLiteral("FIND")).join(QLatin1Char('\n')));

    for (CCalvexTool* tool : Tools()) {
        SCOPED_TRACE(tool->GetHardwareId());
        QMutexLocker locker(tool->GetMutex());
        // Each tool must be ready within 60 ticks.
        EXPECT_LE(tool->GetReadyTicks(), 60);
        // The tool's id matches the client id the simulator gave that hardware id.
        EXPECT_EQ(static_cast<quint32>(tool->GetRavikId()), m_sim.ClientId(tool->GetReportedStore().GetHardwareId()));
    }
    CCalvexTool* one = ToolOf(1);
    CCalvexTool* two = ToolOf(2);
    ASSERT_TRUE(one && two && ToolOf(3));
    // The configured name "Lead Vox" comes back as "Lead_Vox", with the blank replaced.
    EXPECT_EQ(Reported(one, "CHAN_NAME", 0), QStringLiteral("Lead_Vox"));
    EXPECT_EQ(Reported(one, "MUTE", 1), QStringLiteral("ON"));
    EXPECT_EQ(Reported(one, "FREQ_BAND", -1), QStringLiteral("A"));
    EXPECT_EQ(Reported(two, "MODEL_NAME", -1), QStringLiteral("KT7S"));
    EXPECT_EQ(Reported(two, "CHAN_NAME", 0), QStringLiteral("Host"));
    // Receiver 2 was given one channel, so its second channel reports no name.
    EXPECT_TRUE(Reported(two, "CHAN_NAME", 1).isEmpty());
    EXPECT_GE(one->GetBandIndex(), 0);

    // The meters stay fresh.
    for (int i = 0; i < 5; ++i) {
        // Five checks 300 ms apart: every meter must keep reporting, with no lost-metering
        // recovery logged.
        TestWait::For(300);
        EXPECT_NE(Rssi(one, 0), -1);
        EXPECT_NE(Rssi(one, 1), -1);
        EXPECT_NE(Rssi(two, 0), -1);
    }
    EXPECT_FALSE(m_log.Contains(QStringLiteral("Attempting lost metering")));

    // A front-panel change reaches the tool as a note, which is answered.
    ASSERT_TRUE(m_sim.Command(QStringLiteral("set 1 2 MUTE OFF")).startsWith(QLatin1String("OK")));
    EXPECT_TRUE(TestWait::Until([&] { return Reported(one, "MUTE", 1) == QLatin1String("OFF"); }));
    // The tool answers the change notice with exactly one NOTED line.
    EXPECT_TRUE(TestWait::Until([&] { return LinesOf(1).filter(QStringLiteral("NOTED")).size() == 1; }));

    LeaveLive();
    // Leaving live sends the meter stop and the update delete to the receiver, and every tool
    // detaches.
    EXPECT_TRUE(LinesOf(1).contains(QStringLiteral("METER 1 ALL STOP")));
    EXPECT_TRUE(LinesOf(1).contains(QStringLiteral("UPDATE 2 DELETE")));
    for (CCalvexTool* tool : Tools())
        EXPECT_FALSE(tool->IsAttached());
}

TEST_F(CalvexSim, ARemovedReceiverComesBackToItsTool)
{
    Start({Receiver(4, QStringLiteral("KT7S"), QStringLiteral("A"), QString()),
           Receiver(5, QStringLiteral("KT7D"), QStringLiteral("B"), QString())});
    m_pFramework->SetMode(true);
    ASSERT_TRUE(TestWait::Until([this] { return ReadyAndAttached(2); }));
    CCalvexTool* tool = ToolOf(4);
    ASSERT_NE(tool, nullptr);
    // The client id before removal, compared with the one the receiver gets on rejoining.
    const quint32 before = m_sim.ClientId(4);

    ASSERT_TRUE(m_sim.Command(QStringLiteral("remove 4")).startsWith(QLatin1String("OK")));
    ASSERT_TRUE(TestWait::Until([&] { return !tool->IsAttached(); }));
    EXPECT_TRUE(ToolOf(5)->IsAttached());

    // Rejoining with a new client id must re-attach the same tool by hardware id, take the new id
    // and create no second tool.
    ASSERT_TRUE(m_sim.Command(QStringLiteral("rejoin 4 new")).startsWith(QLatin1String("OK")));
    const quint32 after = m_sim.ClientId(4);
    ASSERT_NE(after, before);
    ASSERT_TRUE(TestWait::Until([&] { return tool->IsAttached(); }));
    EXPECT_EQ(static_cast<quint32>(tool->GetRavikId()), after);
    EXPECT_EQ(Tools().size(), 2);
    EXPECT_TRUE(TestWait::Until([&] { return Rssi(tool, 0) != -1; }));
}

TEST_F(CalvexSim, ASavedSceneAttachesByHardwareIdAndProgramsItsValues)
{
    Start({Receiver(6, QStringLiteral("KT7D"), QStringLiteral("A"),
                    QStringLiteral("{\"name\": \"Drums\", \"GROUP_CHAN\": \"1 5\"}, {\"name\": \"Bass\"}"))});
    m_pFramework->SetMode(true);
    ASSERT_TRUE(TestWait::Until([this] { return ReadyAndAttached(1); }));
    // Channel 2's GROUP_CHAN, as the receiver reports it, becomes the value the scene must
    // restore.
    const QString groupChannel = Reported(Tools().first(), "GROUP_CHAN", 1);
    QTemporaryDir dir;
    const QString scene = dir.filePath(QStringLiteral("live.scn"));
    ASSERT_TRUE(m_pFramework->SaveScene(scene, 2));
    LeaveLive();

    // Changed on the front panel while the program was offline.
    ASSERT_TRUE(m_sim.Command(QStringLiteral("set 6 1 CHAN_NAME Kick")).startsWith(QLatin1String("OK")));
    ASSERT_TRUE(m_sim.Command(QStringLiteral("set 6 2 GROUP_CHAN 2 3")).startsWith(QLatin1String("OK")));
    // Loading the scene recreates the one tool with hardware id 6, detached until live mode
    // starts.
    ASSERT_TRUE(m_pFramework->LoadToolGraph(scene, 2));
    ASSERT_EQ(Tools().size(), 1);
    CCalvexTool* tool = Tools().first();
    EXPECT_EQ(tool->GetHardwareId(), 6);
    EXPECT_FALSE(tool->IsAttached());

    m_pFramework->SetMode(true);
    ASSERT_TRUE(TestWait::Until([this] { return ReadyAndAttached(1); }));
    EXPECT_EQ(Tools().first(), tool);
    // Formats the client id as 8 upper-case hex digits to match the log line; 0x1A would read
    // "0000001A".
    const QString client = QString::number(m_sim.ClientId(6), 16).toUpper().rightJustified(8, QLatin1Char('0'));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("SYNC (%1, HWID 6): Associating with existing compatible tool\n").arg(client)));
    // On attaching, the tool sends the scene's values back: channel 1's name and channel 2's
    // group/channel as saved.
    ASSERT_TRUE(TestWait::Until([&] {
        const QStringList lines = LinesOf(6);
        return lines.contains(QStringLiteral("SET 1 CHAN_NAME Drums"))
            && lines.contains(QStringLiteral("SET 2 GROUP_CHAN ") + groupChannel);
    })) << qPrintable(LinesOf(6).join(QLatin1Char('\n')));
    EXPECT_TRUE(TestWait::Until([&] { return Reported(tool, "CHAN_NAME", 0) == QLatin1String("Drums"); }));
}

TEST_F(CalvexSim, AssignedDeviceIdsReachTheReceivers)
{
    Start({Receiver(10, QStringLiteral("KT7D"), QStringLiteral("A"), QString()),
           Receiver(20, QStringLiteral("KT7S"), QStringLiteral("B"), QString())});
    m_pFramework->SetMode(true);
    ASSERT_TRUE(TestWait::Until([this] { return ReadyAndAttached(2); }));
    const quint32 ten = m_sim.ClientId(10);
    const quint32 twenty = m_sim.ClientId(20);
    // Numbered in client-id order.
    const int tenId = ten < twenty ? 0 : 1;
    const int twentyId = 1 - tenId;

    IZarvoComponent* prototype = m_calvex.GetPrototypeComponent();
    // Menu entry 2 of the prototype is the assign action; the queued Yes confirms its question.
    QAction* assign = prototype->GetMenuInfo().value(2).m_pMenuAction;
    ASSERT_TRUE(assign && assign->isEnabled());
    m_prompt.PushButton(QMessageBox::Yes);
    assign->trigger();
    // Tools are found by their new hardware ids, and each keeps its model.
    EXPECT_EQ(ToolOf(tenId)->GetModelName(), QStringLiteral("KT7D"));
    EXPECT_EQ(ToolOf(twentyId)->GetModelName(), QStringLiteral("KT7S"));
    for (const auto& device : {qMakePair(tenId, ten), qMakePair(twentyId, twenty)}) {
        SCOPED_TRACE(device.first);
        ASSERT_TRUE(TestWait::Until([&] {
            const QStringList lines = LinesOf(device.first);
            // Each receiver, addressed by its new id, must get SET HARDWARE_ID with that id and a
            // SET FLASH.
            return lines.contains(QStringLiteral("SET HARDWARE_ID %1").arg(device.first))
                && lines.contains(QStringLiteral("SET FLASH"));
        }));
        // Renumbering keeps each receiver's client id.
        EXPECT_EQ(m_sim.ClientId(device.first), device.second);
    }
}

TEST_F(CalvexSim, ASinglePassScanFindsTheOtherReceiversCarrier)
{
    CCalvexTool* tool = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartScanningPair(&tool));
    // The first inquiry finds the scanner free.
    ASSERT_TRUE(TestWait::Until([tool] {
        QMutexLocker locker(tool->GetMutex());
        const CCalvexScanState* state = tool->FindScanState(0);
        return state && state->hostState == CCalvexScanState::HostIdle;
    }));

    // The connection string picks the scanner by 0-based channel.
    auto* scanner = dynamic_cast<IScanner*>(tool->Connect(nullptr, IID_IScanner, QStringLiteral("0")));
    ASSERT_NE(scanner, nullptr);
    IBandManager* plan = scanner->GetBandManager();
    ASSERT_NE(plan, nullptr);
    const int band = plan->FindBand(QStringLiteral("A"));
    const int group = plan->FindGroupByCode(band, 1);
    // Scans the whole of group "01" of band A; 0 means the setup was accepted.
    ASSERT_EQ(scanner->SetBandScan(band, group, 0, -1, -1), 0);
    scanner->SetSchedule(CTimeStamp(), CTimeStamp(), true);
    ASSERT_TRUE(scanner->StartScan());
    // Allows up to 20 s for the sweep to finish and its data to arrive.
    ASSERT_TRUE(TestWait::Until([scanner] { return !scanner->IsScanBusy() && scanner->HasScanData(); }, 20000));

    ExpectOnlyTheCarrier(scanner->GetScanLevels(0), plan, band, group);
    const QStringList lines = LinesOf(1);
    // The receiver must have seen a tagged reserve, a list and a release for scanner 1.
    EXPECT_FALSE(lines.filter(QStringLiteral("SCAN RESERVE 1 ZVT4:")).isEmpty());
    EXPECT_FALSE(lines.filter(QStringLiteral("SCAN LIST 1 16 ")).isEmpty());
    EXPECT_FALSE(lines.filter(QStringLiteral("SCAN RELEASE 1")).isEmpty());
    // Reference counts are dropped by hand for the plan, tuner and scanner obtained here.
    --plan->m_nRefCount;

    // Tuning through the tunable reaches the receiver and comes back reported.
    auto* tuner = dynamic_cast<ITunable*>(tool->Connect(nullptr, IID_ITunable, QStringLiteral("1")));
    ASSERT_NE(tuner, nullptr);
    // Tuning channel 1 to 480200 must come back as that channel's reported FREQUENCY.
    tuner->Tune(480200, QString(), QString());
    EXPECT_TRUE(TestWait::Until([this, tool] { return Reported(tool, "FREQUENCY", 1) == QLatin1String("480200"); }));
    --tuner->m_nRefCount;
    --scanner->m_nRefCount;
}

// Another program holding a scanner, through the simulator's hold control:
// a peer station's tag is joined and its sweep stored; a foreign holder is
// left alone. The tool learns of both from its own inquiries.
TEST_F(CalvexSim, APeersScanIsJoinedAndAForeignHolderLeftAlone)
{
    CCalvexTool* tool = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartScanningPair(&tool));
    // Returns the owner and host state of a 0-based scanner, or (-1, -1) when the tool has no
    // state for it.
    const auto state = [tool](int channel) {
        QMutexLocker locker(tool->GetMutex());
        const CCalvexScanState* found = tool->FindScanState(channel);
        return found ? qMakePair(found->owner, found->hostState) : qMakePair(-1, -1);
    };
    const auto idle = qMakePair(int(CCalvexScanState::OwnerNone), int(CCalvexScanState::HostIdle));
    ASSERT_TRUE(TestWait::Until([&] { return state(0) == idle && state(1) == idle; }));

    auto* peerScanner = dynamic_cast<IScanner*>(tool->Connect(nullptr, IID_IScanner, QStringLiteral("0")));
    auto* foreignScanner = dynamic_cast<IScanner*>(tool->Connect(nullptr, IID_IScanner, QStringLiteral("1")));
    ASSERT_TRUE(peerScanner && foreignScanner);
    IBandManager* plan = peerScanner->GetBandManager();
    ASSERT_NE(plan, nullptr);
    const int band = plan->FindBand(QStringLiteral("A"));
    const int group = plan->FindGroupByCode(band, 1);
    // A peer tag built from a station id that must differ from this program's own, with the plan's
    // family, band A and the group's name.
    const QString peerTag = QStringLiteral("ZVT4:0123456789AB:%1:A:%2:-:-:0")
                                .arg(plan->GetFamilyName(), plan->GetGroupName(band, group));
    ASSERT_NE(CCalvexGlobals::Instance().stationId, QStringLiteral("0123456789AB"));
    // Simulator scanner 1 is state(0) and scanner 2 is state(1). The first is held under the peer
    // tag, the second under a plain foreign string.
    ASSERT_TRUE(m_sim.Command(QStringLiteral("hold 1 1 ") + peerTag).startsWith(QLatin1String("OK")));
    ASSERT_TRUE(m_sim.Command(QStringLiteral("hold 1 2 someone-else")).startsWith(QLatin1String("OK")));

    // Joined: the peer's sweep of the group arrives and is stored.
    const auto peer = qMakePair(int(CCalvexScanState::OwnerPeer), int(CCalvexScanState::HostReserved));
    const auto foreign = qMakePair(int(CCalvexScanState::OwnerForeign), int(CCalvexScanState::HostReserved));
    ASSERT_TRUE(TestWait::Until([&] { return state(0) == peer && state(1) == foreign; }))
        << qPrintable(LinesOf(1).filter(QStringLiteral("SCAN")).join(QLatin1Char('\n')));
    // At least two stored sweep times show the joined scan keeps delivering.
    ASSERT_TRUE(TestWait::Until([&] { return peerScanner->GetScanTimes().size() >= 2; }));
    ExpectOnlyTheCarrier(peerScanner->GetScanLevels(0), plan, band, group);
    EXPECT_TRUE(peerScanner->IsScanBusy());
    // A joined peer scan is busy here but cannot be stopped from this side.
    EXPECT_FALSE(peerScanner->CanStopScan());

    // The foreign holder's scanner is busy; a start asks who holds it and
    // reserves nothing.
    EXPECT_TRUE(foreignScanner->IsScanBusy());
    EXPECT_FALSE(foreignScanner->CanStartScan());
    // Starting the foreign-held scanner changes nothing: its state stays foreign and no data or
    // times appear.
    foreignScanner->StartScan();
    TestWait::For(500);
    EXPECT_EQ(state(1), foreign);
    EXPECT_FALSE(foreignScanner->HasScanData());
    EXPECT_TRUE(foreignScanner->GetScanTimes().isEmpty());
    const QStringList lines = LinesOf(1);
    // The only ADD is the join on scanner 1; scanner 2 is never joined and nothing is reserved.
    EXPECT_TRUE(lines.contains(QStringLiteral("SCAN ADD 1")));
    EXPECT_TRUE(lines.filter(QStringLiteral("SCAN RESERVE")).isEmpty()) << qPrintable(lines.join(QLatin1Char('\n')));
    EXPECT_FALSE(lines.contains(QStringLiteral("SCAN ADD 2")));

    // Freed, both scanners are idle again at the next inquiry.
    ASSERT_TRUE(m_sim.Command(QStringLiteral("free 1 1")).startsWith(QLatin1String("OK")));
    ASSERT_TRUE(m_sim.Command(QStringLiteral("free 1 2")).startsWith(QLatin1String("OK")));
    // After both holds are freed, the next inquiries show both idle, and the foreign scanner can
    // start again.
    EXPECT_TRUE(TestWait::Until([&] { return state(0) == idle && state(1) == idle; }));
    EXPECT_TRUE(foreignScanner->CanStartScan());
    --plan->m_nRefCount;
    --peerScanner->m_nRefCount;
    --foreignScanner->m_nRefCount;
}

// A channel renamed "Lead" in the program (in a dialog opened before) 1 s
// into an 18 s silence of its receiver, which still takes what it is sent,
// and renamed "Stage" on the front panel at 6 s: the rename sent again puts
// "Lead" back, and the receiver holds the notice of "Stage". Back, it tells
// the notice and answers no GET: the notice decides nothing, the rename goes
// out again, and the receiver, the program and the scene end on "Lead", with
// no failure.
TEST_F(CalvexSim, ANoticeHeldOverASilenceDoesNotUndoTheRename)
{
    Start({Receiver(7, QStringLiteral("KT7D"), QStringLiteral("A"), QStringLiteral("{\"name\": \"Vocals\"}, {}"))});
    m_pFramework->SetMode(true);
    ASSERT_TRUE(TestWait::Until([this] { return ReadyAndAttached(1); }));
    CCalvexTool* tool = Tools().first();
    const QString rename = QStringLiteral("SET 1 CHAN_NAME Lead");

    // Runs inside the channel properties dialog. It silences receiver 7, waits 1 s, and then
    // renames channel 0 to "Lead" and presses OK.
    m_prompt.PushDialog([&](QDialog* dialog) {
        auto* channel = qobject_cast<CChannelPropertyDlg*>(dialog);
        EXPECT_NE(channel, nullptr);
        if (!channel)
            return int(QDialog::Rejected);
        EXPECT_TRUE(m_sim.Command(QStringLiteral("silence 7")).startsWith(QLatin1String("OK")));
        TestWait::For(1000);
        channel->m_wndEditName->setText(QStringLiteral("Lead"));
        channel->okPB->click();
        return dialog->result();
    });
    // Opening channel 0's properties triggers the callback above, which must be its only queued
    // answer.
    tool->ShowChannelProperties(0);
    ASSERT_TRUE(m_prompt.AllAnswered());
    // Another 5 s brings the front-panel rename to about 6 s into the silence.
    TestWait::For(5000);
    ASSERT_TRUE(m_sim.Command(QStringLiteral("set 7 1 CHAN_NAME Stage")).startsWith(QLatin1String("OK")));
    // Rename sends counted before the panel change are compared with those after 12 more seconds
    // (18 s in all). More sends prove the rename was retried while the receiver stayed silent.
    const qsizetype beforePanel = LinesOf(7).count(rename);
    TestWait::For(12000);
    const qsizetype silent = LinesOf(7).count(rename);
    ASSERT_GT(silent, beforePanel);

    // After waking, the receiver ignores GET, so the held notice of "Stage" is all it tells.
    ASSERT_TRUE(m_sim.Command(QStringLiteral("knob 7 ignore-get on")).startsWith(QLatin1String("OK")));
    ASSERT_TRUE(m_sim.Command(QStringLiteral("wake 7")).startsWith(QLatin1String("OK")));
    // The rename must go out once more after waking, and the reported name must end on "Lead".
    EXPECT_TRUE(TestWait::Until([&] {
        return LinesOf(7).count(rename) > silent && Reported(tool, "CHAN_NAME", 0) == QLatin1String("Lead");
    })) << qPrintable(LinesOf(7).join(QLatin1Char('\n')));
    // One more second shows the notice does not flip the name back later.
    TestWait::For(1000);
    EXPECT_EQ(Reported(tool, "CHAN_NAME", 0), QStringLiteral("Lead"));
    QMutexLocker locker(tool->GetMutex());
    EXPECT_EQ(tool->GetChannelInfo(0).name, QStringLiteral("Lead"));
    // No alert may report a failure to program.
    for (const CAlertInfo& alert : tool->GetAlertSource()->GetAlerts())
        EXPECT_FALSE(alert.m_strText.contains(QLatin1String("Failed to program"))) << qPrintable(alert.m_strText);
    QList<QPair<QString, QString>> saved;
    // Settings saved with the same argument 2 used for scenes key channel 0 as "P1", and they must
    // hold "Lead".
    tool->GetComponentInterface()->SaveSettings(&saved, 2);
    EXPECT_TRUE(saved.contains(qMakePair(QStringLiteral("P1:CHAN_NAME"), QStringLiteral("Lead"))));
}
