// The serial tool, the hub prototype and hub tools in a real framework on the
// stand-in serial library's simulated hubs, in real time. Every wait is
// bounded by TestWait::LimitMs().
#include "CHB440Data.h"
#include "CHB440Prototype.h"
#include "CHB440SharedState.h"
#include "CHB440Tool.h"
#include "HB440Ids.h"

#include "BandManagerStart.h"
#include "CConfigureMultiDialog.h"
#include "CPropDialog.h"
#include "DialogDriving.h"
#include "Framework.h"
#include "GuidText.h"
#include "IBandManager.h"
#include "IAlertSource.h"
#include "IScanner.h"
#include "ITunable.h"
#include "InterfaceIds.h"
#include "IZarvoComponentPlugin.h"
#include "LogCapture.h"
#include "ScriptedPrompt.h"
#include "SimSerialControl.h"
#include "TestWait.h"
#include "W6Data.h"
#include "ZarvoPaths.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPluginLoader>
#include <QSettings>
#include <QTemporaryDir>
#include <QtPlugin>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// Both plug-ins are linked in statically, so they appear in QPluginLoader::staticInstances(),
// which Start searches by class name; Start needs a third, BandManagerHB440Plugin, in the same
// list as well.
Q_IMPORT_PLUGIN(SerialZarvoLinkPlugin)
Q_IMPORT_PLUGIN(HB440Plugin)

namespace
{
// The serial link's tool and prototype classes (its plug-in's headers are its own).
constexpr GUID CLSID_SerialZarvoLinkTool = {0x57AA4642, 0x5E6C, 0x4D80, {0xB9, 0x22, 0x8E, 0x73, 0xEF, 0xDB, 0x34, 0x17}};
// Used only to find the serial link's prototype component, whose "Tool" setting names this
// computer's connection.
constexpr GUID CLSID_ZarvoLinkPrototype = {0x57AA4642, 0x3DEE, 0x46BE, {0xB2, 0xBD, 0x40, 0xF8, 0x19, 0x33, 0xA5, 0xB2}};
// SimSerialControl loads this library from the build's binary directory; Start stops with the
// control's error text when it is not loaded.
const QString StubPath = QStringLiteral(ZARVO_BIN_DIR "/libZvQtserialLink.so");

// One port SIM1 with the hubs; portItems are more items of the port's entry.
QByteArray HubWorld(const QString& hubs, const QString& portItems = QString())
{
    // The spectrum's noise floor and the carriers at 470.1 and 471.0 MHz are what the scan test
    // expects its levels from. The three strings are substituted in one pass, so a '%' inside the
    // hubs text is not taken as a marker. portItems lands straight after the hubs array, so it
    // must begin with a comma, as in ", \"faults\": {...}".
    return QStringLiteral(R"({"ports": [{"name": "SIM1", "device": "hub", "bandDirectory": "%1",
        "spectrum": {"noiseFloor": -104, "carriers": [{"mhz": 470.1, "dB": -52}, {"mhz": 471.0, "dB": -63}]},
        "hubs": [%2]%3}]})")
        .arg(ShippedDataDir(QStringLiteral("Bands")), hubs, portItems)
        .toUtf8();
}

// Only VOX1 sets rfA, and the recording test derives its expected level from that 50. VOX2's
// channelCode 5 differs from VOX1's 0.
const QString TwoReceivers = QStringLiteral(R"({"channel": 0, "name": "VOX1", "band": "L1", "groupCode": 0, "channelCode": 0, "rfA": 50},
                                               {"channel": 1, "name": "VOX2", "band": "L1", "groupCode": 0, "channelCode": 5})");

// Each test gets its own temporary directory, simulated serial world, scripted dialog answers,
// captured log and framework. The hub singleton and QSettings outlive the fixture, so they are set
// in the constructor and undone in the destructor.
class HubRealTime : public ::testing::Test
{
protected:
    // m_dir is declared before m_control, so it already exists when its path builds the world file
    // name here.
    HubRealTime()
        : m_control(StubPath, m_dir.filePath(QStringLiteral("world.json")))
    {
        // The shared state is a process-wide singleton, and it would otherwise still hold the
        // previous test's prototype and battery-check time.
        CHB440SharedState::Instance().Reset();
        // Each framework writes its state file at its end and the next one
        // reads it: every test keeps its own.
        ZarvoPaths::SetWritableDirectory(m_dir.path());
        // Every test points the band directory at the shipped Bands data and turns "Show
        // Connection Dialog" off; the destructor removes both keys again.
        QSettings settings;
        settings.setValue(QStringLiteral("Band Directory"), ShippedDataDir(QStringLiteral("Bands")));
        settings.setValue(QStringLiteral("Show Connection Dialog"), false);
    }

    // The teardown order matters here.
    ~HubRealTime() override
    {
        // The framework goes first, so that the state file it writes at its end still lands in
        // this test's directory. The writable directory and the singleton are cleared only after
        // that.
        m_framework.reset();
        QSettings().remove(QStringLiteral("Band Directory"));
        QSettings().remove(QStringLiteral("Show Connection Dialog"));
        ZarvoPaths::SetWritableDirectory(QString());
        CHB440SharedState::Instance().Reset();
    }

    // The framework with the W6 band plan, the serial link and the hub
    // plug-in, a serial tool on SIM1 (or port), in live mode.
    void StartLive(const QByteArray& world, const QString& port = QStringLiteral("SIM1"))
    {
        // An ASSERT inside Start only returns from Start. Without this check, SetMode would run on
        // a null m_framework.
        ASSERT_NO_FATAL_FAILURE(Start(world, port));
        m_framework->SetMode(true);
    }

    // The same in design mode.
    void Start(const QByteArray& world, const QString& port)
    {
        // The library has to be loaded before the world file is of any use.
        ASSERT_TRUE(m_control.IsLoaded()) << m_control.ErrorString().toStdString();
        // The world is written before any framework exists, so the serial tool sees these hubs
        // from its first poll.
        m_control.WriteWorld(world);
        QObjectList plugins;
        // Only the three plug-ins this test needs are kept; any other statically linked plug-in is
        // left out of the framework.
        for (QObject* instance : QPluginLoader::staticInstances()) {
            const QLatin1String name(instance->metaObject()->className());
            if (name == QLatin1String("BandManagerHB440Plugin") || name == QLatin1String("SerialZarvoLinkPlugin") ||
                name == QLatin1String("HB440Plugin"))
                plugins.append(instance);
            // The plug-ins and their prototypes outlive every framework of
            // the run: forget the connections an earlier test's serial
            // prototype remembered, as a first start with no state file has none.
            if (name == QLatin1String("SerialZarvoLinkPlugin"))
                qobject_cast<IZarvoComponentPlugin*>(instance)->GetPrototypeComponent()->LoadSettings({}, 1);
        }
        // If one of the plug-ins is missing, the test stops here instead of failing later on a
        // null component.
        ASSERT_EQ(plugins.size(), 3);
        m_framework = std::make_unique<Framework>();
        // The lambda captures a copy of the list, so the framework can ask for the plug-ins again
        // after Start has returned.
        m_framework->SetPluginSource([plugins] { return plugins; });
        m_framework->LoadPlugins();
        // The serial tool's instance name is the port, and that is the port it opens in the
        // simulated world.
        ASSERT_NE(m_framework->CreateComponent(CLSID_SerialZarvoLinkTool, port, 0), nullptr);
    }

    // Master passes with real time between them until the condition holds.
    bool RunUntil(const std::function<bool()>& condition)
    {
        // Each try drives one master-timer pass synchronously through a direct invocation by slot
        // name, then checks the condition. TestWait::Until bounds the whole loop in real time. If
        // the slot name no longer matches, no pass runs and the condition simply times out.
        return TestWait::Until([&] {
            QMetaObject::invokeMethod(m_framework.get(), "slotMasterTimerTimeout", Qt::DirectConnection);
            return condition();
        });
    }

    // Hub tools are named by their hub's address, for example "2". The result is null until
    // polling has discovered the hub, so conditions can call this before the tool exists.
    CHB440Tool* Hub(const QString& name)
    {
        IZarvoComponent* component = m_framework->FindComponent(CLSID_HB440Tool, name, false);
        return component ? dynamic_cast<CHB440Tool*>(component->GetWidget()) : nullptr;
    }

    // The receiver must be online and must report the expected name; the lookup alone is not
    // enough.
    bool Online(const QString& hub, int channel, const QString& name)
    {
        CHB440Tool* tool = Hub(hub);
        return tool && tool->GetEngine()->IsReceiverOnline(channel) &&
               tool->GetEngine()->GetReceiverName(channel) == name;
    }

    // The receiver is read from the simulator's live port state (SIM1 → device → hubs → receivers)
    // and matched on address and then on channel. An empty object means no such receiver.
    QJsonObject SimReceiver(int address, int channel)
    {
        const QJsonArray hubs = m_control.PortState(QStringLiteral("SIM1"))
                                    .value(QStringLiteral("device")).toObject()
                                    .value(QStringLiteral("hubs")).toArray();
        for (const QJsonValue& hub : hubs) {
            if (hub.toObject().value(QStringLiteral("address")).toInt() != address)
                continue;
            for (const QJsonValue& receiver : hub.toObject().value(QStringLiteral("receivers")).toArray())
                if (receiver.toObject().value(QStringLiteral("channel")).toInt() == channel)
                    return receiver.toObject();
        }
        return {};
    }

    // The simulated receiver holds what the hub's record of it holds, and no
    // request waits for it.
    bool Holds(CHB440Data* engine, int channel)
    {
        // The codes in the simulator are mapped back into the plan's group and channel indexes so
        // that they can be compared with the engine. The lock is inverted, with sim 0 meaning the
        // engine is locked. The name is padded to 8, so "VOX2" must read as "VOX2    ". A pending
        // programming request counts as "not yet held".
        const QJsonObject sim = SimReceiver(engine->GetAddress(), channel);
        IBandManager* plan = engine->GetBandManager();
        const int band = sim.value(QStringLiteral("band")).toInt();
        const int group = plan->FindGroupByCode(band, sim.value(QStringLiteral("groupCode")).toInt());
        return !sim.isEmpty() && !engine->IsProgrammingRequested(channel) && group >= 0 &&
               band == engine->GetBandCode(channel) && group == engine->GetGroup(channel) &&
               plan->FindChannelByCode(band, group, sim.value(QStringLiteral("channelCode")).toInt()) ==
                   engine->GetChannel(channel) &&
               sim.value(QStringLiteral("squelch")).toInt() == CHB440Data::SquelchCode(engine->GetSquelch(channel)) &&
               sim.value(QStringLiteral("lock")).toInt() == (engine->IsLocked(channel) ? 0 : 1) &&
               sim.value(QStringLiteral("name")).toString() == engine->GetReceiverName(channel).leftJustified(8);
    }

    // A component that offers no IAlertSource gives an empty list rather than failing.
    QStringList Alerts(IZarvoComponent* component)
    {
        QStringList texts;
        if (auto* source = dynamic_cast<IAlertSource*>(component->GetInterface(IID_IAlertSource)))
            for (const CAlertInfo& alert : source->GetAlerts())
                texts.append(alert.m_strText);
        return texts;
    }

    // This directory holds world.json, the frameworks' state files and any saved scene. It is
    // removed with the fixture.
    QTemporaryDir m_dir;
    SimSerialControl m_control;
    // These are the answers queued for dialogs and message boxes. AllAnswered shows whether each
    // pushed answer was used.
    ScriptedPrompt m_prompt;
    // The log lines are collected here so that tests can count messages such as transfer timeouts.
    LogCapture m_log;
    // Created by Start, and reset before anything else in the destructor.
    std::unique_ptr<Framework> m_framework;
};
}

// A hub at address 2 becomes one tool named "2". Its receiver ids combine the port, the hub
// address and a suffix.
TEST_F(HubRealTime, DiscoveredHubShowsItsReceiversByName)
{
    StartLive(HubWorld(QStringLiteral(R"({"address": 2, "receivers": [%1]})").arg(TwoReceivers)));
    ASSERT_TRUE(RunUntil([&] { return Online("2", 0, "VOX1") && Online("2", 1, "VOX2"); }));
    EXPECT_EQ(m_framework->GetComponents(CLSID_HB440Tool, 3).size(), 1);
    CHB440Tool* hub = Hub(QStringLiteral("2"));
    EXPECT_EQ(hub->GetHardwareId(0), QStringLiteral("SIM1-2-A1"));
    EXPECT_EQ(hub->GetChannelInfo(1).m_strBandName, QStringLiteral("L1"));
}

TEST_F(HubRealTime, ASceneLoadedAgainAndAgainLeavesOnePollerForItsSerialTool)
{
    ASSERT_NO_FATAL_FAILURE(Start(HubWorld(QStringLiteral(R"({"address": 2, "receivers": [%1]})").arg(TwoReceivers)),
                                  QStringLiteral("SIM1")));
    // This computer's connection is SIM1.
    IZarvoComponent* links = m_framework->FindAnyComponentOfClass(CLSID_ZarvoLinkPrototype);
    ASSERT_NE(links, nullptr);
    // Its "Tool" entry is the serial tool's class id followed by the port.
    const QString sim1 = GUIDToString(CLSID_SerialZarvoLinkTool) + QStringLiteral(",SIM1");
    // Loading it as a setting marks SIM1 as this computer's connection, and the hub prototype
    // counts one connection.
    links->LoadSettings({{QStringLiteral("Tool"), sim1}}, 1);
    CHB440Prototype* hubs = CHB440SharedState::Instance().m_pPrototype;
    ASSERT_NE(hubs, nullptr);
    EXPECT_EQ(hubs->GetConnectionCount(), 1);

    const QString scene = m_dir.filePath(QStringLiteral("link.scn"));
    // The scene is saved once and then reloaded three times, to see whether the reloads pile up
    // serial tools or connections.
    ASSERT_TRUE(m_framework->SaveScene(scene, 2));
    for (int load = 1; load <= 3; ++load) {
        SCOPED_TRACE(load);
        ASSERT_TRUE(m_framework->LoadToolGraph(scene, 2));
        m_framework->NewScene(true);
        // The tools the scene replaced go on the event loop's next turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(m_framework->GetComponents(CLSID_SerialZarvoLinkTool, 3).size(), 1);
        EXPECT_EQ(hubs->GetConnectionCount(), 1);
    }

    // The one poller still finds the hub.
    m_framework->SetMode(true);
    ASSERT_TRUE(RunUntil([&] { return Online("2", 0, "VOX1"); }));
    EXPECT_EQ(m_framework->GetComponents(CLSID_HB440Tool, 3).size(), 1);
}

TEST_F(HubRealTime, TwoHubsGiveTwoTools)
{
    // The hub at address 2 has a single receiver on hub channel 8, with only a name and a band.
    StartLive(HubWorld(QStringLiteral(R"({"address": 0, "receivers": [%1]}, {"address": 2, "receivers": [{"channel": 8, "name": "SPARE", "band": "L1"}]})")
                           .arg(TwoReceivers)));
    ASSERT_TRUE(RunUntil([&] { return Online("0", 0, "VOX1") && Online("2", 8, "SPARE"); }));
    EXPECT_EQ(m_framework->GetComponents(CLSID_HB440Tool, 3).size(), 2);
}

TEST_F(HubRealTime, LoopbackRaisesNoHubOnConnection)
{
    // A loopback port has no hub on it, so discovery finds nothing.
    StartLive(R"({"ports": [{"name": "SIM1", "device": "loopback"}]})");
    // value(0) gives null on an empty list, so a missing prototype stops the test here.
    IZarvoComponent* prototype = m_framework->GetComponents(CLSID_HB440Prototype, 3).value(0);
    ASSERT_NE(prototype, nullptr);
    // The alert belongs to the prototype, not to a hub tool, since no tool is ever made.
    EXPECT_TRUE(RunUntil([&] { return Alerts(prototype).contains(QStringLiteral("No HB440/HB220 on connection")); }));
    EXPECT_TRUE(m_framework->GetComponents(CLSID_HB440Tool, 3).isEmpty());
}

TEST_F(HubRealTime, ProgrammingAndTuningReachTheSimulatedReceiver)
{
    StartLive(HubWorld(QStringLiteral(R"({"address": 0, "receivers": [%1]})").arg(TwoReceivers)));
    ASSERT_TRUE(RunUntil([&] { return Online("0", 0, "VOX1") && Online("0", 1, "VOX2"); }));
    CHB440Tool* hub = Hub(QStringLiteral("0"));
    CHB440Data* engine = hub->GetEngine();
    // Programming waits for the start-up grace to end and the transfer to go idle. If that wait
    // times out, the test still goes on as long as no transfer is busy.
    ASSERT_TRUE(RunUntil([&] { return !engine->IsInStartupGrace() && !engine->IsTransferBusy(); }) ||
                !engine->IsTransferBusy());
    // Receiver 1 is moved to channel index 3 of group 0 and renamed, keeping its band and squelch.
    engine->ProgramReceiver(1, engine->GetBandCode(1), 0, 3, engine->GetSquelch(1), true, QStringLiteral("NEW2"));
    EXPECT_TRUE(RunUntil([&] {
        const QJsonObject sim = SimReceiver(0, 1);
        // The simulated receiver stores the name padded to 8 characters.
        return sim.value(QStringLiteral("name")).toString() == QStringLiteral("NEW2    ") &&
               sim.value(QStringLiteral("channelCode")).toInt() == 3;
    })) << QJsonDocument(SimReceiver(0, 1)).toJson().toStdString();

    // The tuning interface is reached for hub receiver "0" through a connection to the tool.
    auto* tunable = dynamic_cast<ITunable*>(hub->GetComponentInterface()->Connect(nullptr, IID_ITunable, "0"));
    ASSERT_NE(tunable, nullptr);
    QString group;
    QString channel;
    tunable->GetGroupChannel(&group, &channel);
    // Channel numbers of receiver 0's band, group 0. Tuning to the third one means channel index
    // 2, whose code is compared below.
    const QStringList numbers = engine->GetBandManager()->GetChannelNumbers(engine->GetBandCode(0), 0);
    ASSERT_GE(numbers.size(), 3);
    tunable->Tune(0, group, numbers.at(2));
    EXPECT_TRUE(RunUntil([&] { return SimReceiver(0, 0).value(QStringLiteral("channelCode")).toInt() ==
                                      engine->GetBandManager()->GetChannelCode(engine->GetBandCode(0), 0, 2); }))
        << QJsonDocument(SimReceiver(0, 0)).toJson().toStdString();
}

TEST_F(HubRealTime, CutCableMakesReceiversNotRespondingUntilRepaired)
{
    StartLive(HubWorld(QStringLiteral(R"({"address": 0, "receivers": [%1]})").arg(TwoReceivers)));
    ASSERT_TRUE(RunUntil([&] { return Online("0", 0, "VOX1") && Online("0", 1, "VOX2"); }));
    CHB440Tool* hub = Hub(QStringLiteral("0"));
    ASSERT_TRUE(RunUntil([&] { return !hub->GetEngine()->IsInStartupGrace(); }));
    // Cutting the cable silences the whole port, so both receivers should report "Not responding".
    ASSERT_TRUE(m_control.SetCut(QStringLiteral("SIM1"), true));
    EXPECT_TRUE(RunUntil([&] {
        const QStringList alerts = Alerts(hub->GetComponentInterface());
        return alerts.contains(QStringLiteral("VOX1: Not responding")) &&
               alerts.contains(QStringLiteral("VOX2: Not responding"));
    })) << Alerts(hub->GetComponentInterface()).join('|').toStdString();
    // After the repair, polling must bring both receivers back online without any other step.
    ASSERT_TRUE(m_control.SetCut(QStringLiteral("SIM1"), false));
    EXPECT_TRUE(RunUntil([&] { return Online("0", 0, "VOX1") && Online("0", 1, "VOX2"); }));
}

TEST_F(HubRealTime, AScanThroughTheScannerFollowsTheSpectrumAndRestoresTheLock)
{
    StartLive(HubWorld(QStringLiteral(R"({"address": 0, "receivers": [%1]})").arg(TwoReceivers)));
    ASSERT_TRUE(RunUntil([&] { return Online("0", 0, "VOX1"); }));
    CHB440Tool* hub = Hub(QStringLiteral("0"));
    CHB440Data* engine = hub->GetEngine();
    ASSERT_TRUE(RunUntil([&] { return !engine->IsInStartupGrace() && !engine->IsTransferBusy(); }));
    // Sim lock 1 is the unlocked state (see Holds), and the scan must return to it.
    ASSERT_EQ(SimReceiver(0, 0).value(QStringLiteral("lock")).toInt(), 1);

    auto* scanner = dynamic_cast<IScanner*>(hub->GetComponentInterface()->Connect(nullptr, IID_IScanner, "0"));
    ASSERT_NE(scanner, nullptr);
    // Ten channels of group "01", one pass.
    ASSERT_EQ(scanner->SetBandScan(engine->GetBandCode(0), 0, 0, 0, 9), 0);
    scanner->SetSchedule(CTimeStamp(), CTimeStamp(), true);
    ASSERT_TRUE(scanner->CanStartScan());
    ASSERT_TRUE(scanner->StartScan());
    // While scanning, the simulated receiver is locked (lock 0).
    EXPECT_TRUE(RunUntil([&] { return SimReceiver(0, 0).value(QStringLiteral("lock")).toInt() == 0; }));
    ASSERT_TRUE(RunUntil([&] { return !scanner->IsScanBusy(); }));
    ASSERT_TRUE(scanner->HasScanData());

    int band = -1;
    int group = -1;
    int step = 0;
    QVector<int> channels;
    double low = 0.0;
    double high = 0.0;
    double progress = 0.0;
    int channelized = 0;
    // These out-parameters receive the scanned band, group and channel list. Only band, group and
    // channels are checked.
    scanner->GetScanSetup(&band, &group, &step, &channels, &low, &high, &progress, &channelized);
    const QVector<float> levels = scanner->GetScanLevels(0);
    ASSERT_EQ(channels.size(), 10);
    ASSERT_EQ(levels.size(), 10);
    IBandManager* plan = engine->GetBandManager();
    for (int k = 0; k < channels.size(); ++k) {
        // The world's spectrum: carriers 0.2 MHz wide over a floor of -104 dB.
        const double mhz = plan->GetFrequency(band, group, channels[k]);
        // Carriers are taken as 0.2 MHz wide. For example, 470.15 MHz is within 0.1 of 470.1 and
        // expects -52 dB, while 470.5 MHz is near neither carrier and expects the -104 dB floor.
        double expected = -104.0;
        if (std::fabs(mhz - 470.1) <= 0.1)
            expected = -52.0;
        else if (std::fabs(mhz - 471.0) <= 0.1)
            expected = -63.0;
        // Each level may differ by up to 1.22 dB.
        EXPECT_NEAR(levels[k], expected, 1.22) << k << " at " << mhz << " MHz";
    }
    // The receiver is back on its own channel and unlocked as before.
    EXPECT_TRUE(RunUntil([&] {
        const QJsonObject sim = SimReceiver(0, 0);
        // "tuned" must be cleared as well, and no re-programming request may still be waiting.
        return sim.value(QStringLiteral("lock")).toInt() == 1 && !sim.value(QStringLiteral("tuned")).toBool() &&
               !engine->IsProgrammingRequested(0);
    })) << QJsonDocument(SimReceiver(0, 0)).toJson().toStdString();
    // Channel code 0 is VOX1's code in TwoReceivers.
    EXPECT_EQ(SimReceiver(0, 0).value(QStringLiteral("channelCode")).toInt(), 0);
    EXPECT_FALSE(engine->IsLocked(0));
    EXPECT_TRUE(engine->IsReceiverOnline(0));
}

TEST_F(HubRealTime, RecordingChannelFillsItsHistory)
{
    StartLive(HubWorld(QStringLiteral(R"({"address": 0, "receivers": [%1]})").arg(TwoReceivers)));
    ASSERT_TRUE(RunUntil([&] { return Online("0", 0, "VOX1"); }));
    CHB440Tool* hub = Hub(QStringLiteral("0"));
    auto* history = dynamic_cast<IHistorySource*>(hub->GetComponentInterface()->Connect(nullptr, IID_IHistorySource, "0"));
    ASSERT_NE(history, nullptr);
    // The count is taken after recording starts, so a change proves that samples were added.
    history->StartRecording();
    const int before = history->GetChangeCount();
    QVector<qint64> times;
    QVector<float> values;
    QString label;
    EXPECT_TRUE(RunUntil([&] {
        history->GetSamples(0, 0, 0, 0, &times, &values, &label);
        return history->GetChangeCount() != before && times.size() >= 2;
    }));
    ASSERT_FALSE(values.isEmpty());
    // VOX1's rfA of 50 gives 50 × 1.22 − 120.5 = −59.5.
    EXPECT_NEAR(values.last(), 50 * 1.22 - 120.5, 1.22);
}

TEST_F(HubRealTime, UnacknowledgedProgrammingTimesOutRetriesAndFails)
{
    // A hub that never acknowledges a file dump.
    StartLive(HubWorld(QStringLiteral(R"({"address": 0, "receivers": [%1]})").arg(TwoReceivers),
                       QStringLiteral(R"(, "faults": {"handshake": "none"})")));
    ASSERT_TRUE(RunUntil([&] { return Online("0", 0, "VOX1"); }));
    CHB440Tool* hub = Hub(QStringLiteral("0"));
    CHB440Data* engine = hub->GetEngine();
    ASSERT_TRUE(RunUntil([&] { return !engine->IsInStartupGrace(); }));
    // Channel index 2 with lock false, so the file dump goes out and is never acknowledged.
    engine->ProgramReceiver(0, engine->GetBandCode(0), 0, 2, engine->GetSquelch(0), false, QStringLiteral("VOX1"));
    EXPECT_TRUE(RunUntil([&] {
        // At least two timeout lines show a retry after the first timeout, before the failure
        // alert appears.
        return m_log.Lines().filter(QStringLiteral("Timeout on MIDI file transfer.")).size() >= 2 &&
               Alerts(hub->GetComponentInterface()).contains(QStringLiteral("VOX1: Failed to program"));
    })) << Alerts(hub->GetComponentInterface()).join('|').toStdString();
}

// A scene whose VOX1 is not plugged into the hub, with the battery meters off:
// VOX1 counts as present, and its request from going live stays unanswered.
// VOX2 and VOX3 take the scene, a change made in the properties dialog and
// "Configure Multiple W6 Receivers...", and show no failure; VOX1 shows its own.
TEST_F(HubRealTime, AReceiverAwayLeavesTheOthersTheirProgramming)
{
    using namespace DialogDriving;
    // Hub channel 0 has no receiver in this world, so VOX1 is absent while VOX2 and VOX3 have full
    // batteries.
    ASSERT_NO_FATAL_FAILURE(Start(HubWorld(QStringLiteral(R"({"address": 0, "receivers": [
        {"channel": 1, "name": "VOX2", "band": "L1", "groupCode": 0, "channelCode": 1, "rfA": 60, "rfB": 60, "battery": 10},
        {"channel": 2, "name": "VOX3", "band": "L1", "groupCode": 0, "channelCode": 2, "rfA": 60, "rfB": 60, "battery": 10}]})")),
                                  QStringLiteral("SIM1")));
    CHB440Prototype* hubs = CHB440SharedState::Instance().m_pPrototype;
    ASSERT_NE(hubs, nullptr);
    // Devices > "Enable W6 Battery Meters", unchecked.
    if (CHB440SharedState::Instance().m_batteryCheckStart.GetTicks() != 0)
        hubs->slotCheckBatteryLevels();
    ASSERT_EQ(CHB440SharedState::Instance().m_batteryCheckStart.GetTicks(), 0);

    // The scene: its hub on SIM1 with VOX1 to VOX3 elsewhere in group "01", at -5 dB.
    IZarvoComponent* component = m_framework->CreateComponent(CLSID_HB440Tool, QStringLiteral("0"), 0);
    ASSERT_NE(component, nullptr);
    // Receivers 0 to 2 are placed on channels 5, 6 and 7 of group 0, at squelch -5 and unlocked.
    QList<QPair<QString, QString>> scene{{QStringLiteral("Type"), QStringLiteral("HB440")}};
    for (int channel : {0, 1, 2})
        scene << QList<QPair<QString, QString>>{{QStringLiteral("Receiver"), QString::number(channel)},
                                                {QStringLiteral("Name"), QStringLiteral("VOX%1").arg(channel + 1)},
                                                {QStringLiteral("Band"), QStringLiteral("1")},
                                                {QStringLiteral("Group"), QStringLiteral("0")},
                                                {QStringLiteral("Channel"), QString::number(5 + channel)},
                                                {QStringLiteral("Squelch"), QStringLiteral("-5")},
                                                {QStringLiteral("Lock"), QStringLiteral("false")}};
    ASSERT_TRUE(component->LoadSettings(scene, 0));
    IZarvoComponent* serial = m_framework->GetComponents(CLSID_SerialZarvoLinkTool, 3).value(0);
    ASSERT_NE(serial, nullptr);
    // Connecting the serial tool to the hub tool as a link device is what lets it be polled.
    ASSERT_NE(serial->ConnectTo(component, IID_IZarvoLinkDevice, QString()), nullptr);
    CHB440Tool* hub = Hub(QStringLiteral("0"));
    ASSERT_NE(hub, nullptr);
    CHB440Data* engine = hub->GetEngine();

    // Every alert VOX2 and VOX3 raise while the program runs.
    QStringList failures;
    // Every pass, any alert not from VOX1 is recorded once, so even a failure that later clears is
    // caught at the end.
    const auto runUntil = [&](const std::function<bool()>& done) {
        return RunUntil([&] {
            for (const QString& text : Alerts(hub->GetComponentInterface()))
                if (!text.startsWith(QLatin1String("VOX1:")) && !failures.contains(text))
                    failures << text;
            return done();
        });
    };
    const QString vox1Fails = QStringLiteral("VOX1: Failed to program");

    // Live with "Copy Scene to Hardware".
    m_framework->SetMode(true);
    // Holds also requires no pending request, so both present receivers must have taken the scene.
    EXPECT_TRUE(runUntil([&] { return Holds(engine, 1) && Holds(engine, 2) && !engine->IsInStartupGrace(); }));
    // The exact joined text means VOX1's failure is the only alert the tool shows.
    EXPECT_TRUE(runUntil([&] { return Alerts(hub->GetComponentInterface()).join('|') == vox1Fails; }))
        << Alerts(hub->GetComponentInterface()).join('|').toStdString();

    // VOX2 to the next channel in its properties dialog.
    PushUser<CPropDialog>(m_prompt, [](CPropDialog* dialog) {
        // One step down moves VOX2 from channel 6 to 7.
        QTest::keyClick(dialog->m_wndComboChannel, Qt::Key_Down);
        Click(dialog->okPB);
    });
    // EditReceiver opens the dialog, which the pushed user script answers.
    hub->EditReceiver(1);
    ASSERT_TRUE(m_prompt.AllAnswered());
    EXPECT_EQ(engine->GetChannel(1), 7);
    EXPECT_TRUE(runUntil([&] { return Holds(engine, 1); })) << QJsonDocument(SimReceiver(0, 1)).toJson().toStdString();

    // All three from the group's eighth channel on.
    PushUser<CConfigureMultiDialog>(m_prompt, [&](CConfigureMultiDialog* dialog) {
        // The Ok answer is queued before the click, since confirming the dialog brings up a
        // message box.
        ASSERT_TRUE(Choose(dialog->m_cbChannel, QStringLiteral("8")));
        m_prompt.PushButton(QMessageBox::Ok);
        Click(dialog->okPB);
    });
    hubs->slotConfigureMultipleW6();
    ASSERT_TRUE(m_prompt.AllAnswered());
    EXPECT_EQ(m_prompt.AskedSoFar().last().text, QStringLiteral("Configuration Complete.  3 receivers were configured."));
    // Starting at "8" gives channel indexes 7, 8 and 9 in hub channel order, so receiver 2 ends on
    // 9.
    EXPECT_EQ(engine->GetChannel(2), 9);
    EXPECT_TRUE(runUntil([&] { return Holds(engine, 1) && Holds(engine, 2); }))
        << QJsonDocument(SimReceiver(0, 2)).toJson().toStdString();

    // VOX2 and VOX3 never showed an alert during any of the steps above.
    EXPECT_TRUE(failures.isEmpty()) << failures.join('|').toStdString();
    EXPECT_EQ(Alerts(hub->GetComponentInterface()).join('|'), vox1Fails);
}
