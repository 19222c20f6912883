// The coordination wizard programs the demo's W6 receivers: the whole program
// on the demo worlds (the simulated daemon it starts itself with the two KT7
// receivers, the simulated hub on SIM1 with VOX1 and VOX2), a synthesis for
// every receiver, Auto on the frequency setup page and Finish, in design mode
// and in live mode. The hub's receivers end on the frequencies the wizard
// assigned them. And "Configure Multiple W6 Receivers..." with "Copy Scene to
// Hardware" on a hub that answers late, where the receivers waiting their
// turn are never shown as failed to program, on one hub and on two hubs of
// one link. And a receiver unplugged from the hub in the middle of its scan:
// the scan ends, the other receiver may scan, and plugged in again the
// receiver gets the scene's settings back.
#include "AlertListWidget.h"
#include "CAlertTool.h"
#include "CHB440Data.h"
#include "CHB440Tool.h"
#include "CScanGraphTool.h"
#include "HB440Ids.h"
#include "IAlertSource.h"
#include "IBandManager.h"
#include "IScanner.h"
#include "InterfaceIds.h"
#include "RavikAutostart.h"
#include "ScanBarWidget.h"
#include "ScanSetup.h"
#include "SimSerialControl.h"
#include "WalkSteps.h"
#include "WizardWalks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <cmath>

namespace
{
const QString DemoDir = QStringLiteral(ZARVO_DEMO_DIR);
const QString BinDir = QStringLiteral(ZARVO_BIN_DIR);

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Receiver name to frequency in kHz, shown as "VOX1 470100 VOX2 472600".
using Tuning = QMap<QString, int>;

std::string Text(const Tuning& tuning)
{
    QStringList parts;
    for (auto it = tuning.cbegin(); it != tuning.cend(); ++it)
        parts << it.key() << QString::number(it.value());
    return parts.join(QLatin1Char(' ')).toStdString();
}

// A serial world with the hubs of its first port (SIM1) changed by edit.
QByteArray WithSim1Hubs(const QByteArray& json, const std::function<void(QJsonArray*)>& edit)
{
    QJsonObject world = QJsonDocument::fromJson(json).object();
    QJsonArray ports = world.value(QStringLiteral("ports")).toArray();
    QJsonObject sim1 = ports.at(0).toObject();
    QJsonArray hubs = sim1.value(QStringLiteral("hubs")).toArray();
    edit(&hubs);
    sim1.insert(QStringLiteral("hubs"), hubs);
    ports.replace(0, sim1);
    world.insert(QStringLiteral("ports"), ports);
    return QJsonDocument(world).toJson();
}

class W6ProgrammingWalk : public WizardWalks
{
protected:
    W6ProgrammingWalk()
        : m_daemon(ReadFile(DemoDir + QStringLiteral("/ravik.json")), BinDir + QStringLiteral("/Bands"))
        , m_serial(BinDir + QStringLiteral("/libZvQtserialLink.so"), m_world.filePath(QStringLiteral("serial.json")))
    {
        EXPECT_TRUE(m_serial.IsLoaded()) << qPrintable(m_serial.ErrorString());
        EXPECT_TRUE(m_serial.WriteWorld(ReadFile(DemoDir + QStringLiteral("/serial.json"))));
    }

    // Devices > Configure Connections...: SIM1 added, the dialog closed.
    void AddSim1()
    {
        m_prompt.PushDialog([this](QDialog* dialog) {
            dialog->show();
            m_prompt.PushDialog(WalkSteps::PickFirstPort);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("m_btnAdd")), Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("m_btnClose")), Qt::LeftButton);
            return dialog->result();
        });
        QAction* configure = DevicesAction(QStringLiteral("Configure Connections..."));
        ASSERT_NE(configure, nullptr);
        configure->trigger();
        ASSERT_TRUE(m_prompt.AllAnswered());
        ASSERT_EQ(WalkSteps::SerialLinkNames(GetFramework()), QStringList{QStringLiteral("SIM1")});
    }

    // Devices > Live Mode with "Copy Scene to Hardware" (the scene's changes
    // not saved), until the KT7 receivers are ready and VOX1 and VOX2 online.
    void GoLive()
    {
        if (GetFramework()->IsModified())
            m_prompt.PushButton(QMessageBox::No);
        m_prompt.PushDialog(WalkSteps::CopySceneToHardware);
        LiveModeAction()->trigger();
        ASSERT_TRUE(m_prompt.AllAnswered()) << qPrintable(m_prompt.AskedTexts().join(QLatin1Char('\n')));
        ASSERT_TRUE(GetFramework()->IsLive());
        ASSERT_TRUE(TestWait::Until([this] {
            CHB440Tool* hub = Hub();
            return WalkSteps::ReadyKt7Receivers() == 2 && hub && !hub->GetEngine()->IsInStartupGrace()
                   && hub->GetEngine()->IsReceiverOnline(0) && hub->GetEngine()->IsReceiverOnline(1);
        })) << "KT7 ready " << WalkSteps::ReadyKt7Receivers();
    }

    // Devices > Live Mode again; a pending switch completes on the master
    // timer, and the window's refresh then unchecks the action.
    void GoDesign()
    {
        LiveModeAction()->trigger();
        ASSERT_TRUE(TestWait::Until([this] { return !GetFramework()->IsLive() && !LiveModeAction()->isChecked(); }));
    }

    QAction* LiveModeAction() const { return m_window->findChild<QAction*>(QStringLiteral("actionLive_Mode")); }

    CHB440Tool* Hub(int address = 0) const
    {
        IZarvoComponent* component =
            GetFramework()->FindComponent(CLSID_HB440Tool, QString::number(address), false);
        return component ? qobject_cast<CHB440Tool*>(component->GetWidget()) : nullptr;
    }
    // The hub tools there are, by address.
    QList<CHB440Tool*> Hubs() const
    {
        QList<CHB440Tool*> hubs;
        for (int address = 0; address < 4; ++address)
            if (CHB440Tool* hub = Hub(address))
                hubs << hub;
        return hubs;
    }

    // A frequency of the hub's band plan, in kHz; 0 when the plan has no such channel.
    int PlanKHz(int band, int group, int channel) const
    {
        IBandManager* plan = Hub()->GetEngine()->GetBandManager();
        if (!plan || group < 0 || channel < 0)
            return 0;
        return int(std::lround(plan->GetFrequency(band, group, channel) * 1000.0));
    }

    // What the scene holds for the hubs' receivers.
    Tuning SceneTuning() const
    {
        Tuning tuning;
        for (CHB440Tool* hub : Hubs()) {
            CHB440Data* engine = hub->GetEngine();
            for (int i = 0; i < CHB440Data::ChannelCount; ++i)
                if (engine->IsInUse(i))
                    tuning[engine->GetReceiverName(i)] =
                        PlanKHz(engine->GetBandCode(i), engine->GetGroup(i), engine->GetChannel(i));
        }
        return tuning;
    }

    // The simulated hub's receivers as the simulator holds them.
    QList<QJsonObject> SimReceivers()
    {
        QList<QJsonObject> receivers;
        const QJsonArray hubs = m_serial.PortState(QStringLiteral("SIM1"))
                                    .value(QStringLiteral("device"))
                                    .toObject()
                                    .value(QStringLiteral("hubs"))
                                    .toArray();
        for (const QJsonValue& hub : hubs)
            for (const QJsonValue& receiver : hub.toObject().value(QStringLiteral("receivers")).toArray())
                receivers << receiver.toObject();
        return receivers;
    }

    // What the simulated hubs' receivers are set to.
    Tuning HubTuning()
    {
        Tuning tuning;
        IBandManager* plan = Hub()->GetEngine()->GetBandManager();
        for (const QJsonObject& receiver : SimReceivers()) {
            const int band = receiver.value(QStringLiteral("band")).toInt();
            const int groupCode = receiver.value(QStringLiteral("groupCode")).toInt();
            const int channelCode = receiver.value(QStringLiteral("channelCode")).toInt();
            const int group = plan->FindGroupByCode(band, groupCode);
            const int channel = group < 0 ? -1 : plan->FindChannelByCode(band, group, channelCode);
            tuning[receiver.value(QStringLiteral("name")).toString().trimmed()] = PlanKHz(band, group, channel);
        }
        return tuning;
    }

    // The coordination wizard in Synthesis mode, every page taken with Next
    // (the synthesis with seed), Auto on the frequency setup page and Finish:
    // the frequencies it assigned to the hub's receivers.
    Tuning SynthesiseAndProgram(int seed)
    {
        Tuning assigned;
        QString finished;
        const bool closed = WalkCoordinationWizard([&](KelmoratWizard* wizard) {
            using namespace KelmoratPageId;
            Click(Find<QRadioButton>(wizard, "synthesisModeRB"));
            NextThrough(wizard, {ExistingFrequencies, ScannerSelection, ActiveTVChannelsScan, ActiveTVChannelsManual,
                                 OnAirFrequenciesManual, Summary});
            // Lead Vox, Guitar, Host, VOX1 and VOX2.
            ASSERT_NO_FATAL_FAILURE(SynthesiseUpToFrequencySetup(wizard, 5, seed));
            Click(Find<QPushButton>(wizard->currentPage(), "autoPB"));
            Press(wizard, QWizard::NextButton);
            ASSERT_TRUE(TestWait::Until([wizard] { return wizard->currentId() == Finish; }));
            finished = Find<QLabel>(wizard->currentPage(), "label")->text();
            KelmoratCore* model = wizard->model();
            const QHash<int, KelmoratFrequency> assignments = model->frequencyAssignments();
            EXPECT_EQ(assignments.size(), 5);
            for (auto it = assignments.cbegin(); it != assignments.cend(); ++it)
                if (model->receiver(it.key()).series == QLatin1String("QMV"))
                    assigned[model->receiver(it.key()).channelName] = it.value().kHz;
            Press(wizard, QWizard::FinishButton);
        });
        EXPECT_TRUE(closed);
        EXPECT_TRUE(finished.startsWith(QStringLiteral("Your receivers have been programmed.")))
            << qPrintable(finished);
        return assigned;
    }

    QTemporaryDir m_world;
    RavikAutostart m_daemon;
    SimSerialControl m_serial;
};
}

TEST_F(W6ProgrammingWalk, TheWizardPutsVox1AndVox2OnTheirAssignedFrequencies)
{
    // The demo's receivers join the scene on a first trip to live mode.
    ASSERT_NO_FATAL_FAILURE(AddSim1());
    ASSERT_NO_FATAL_FAILURE(GoLive());
    ASSERT_NO_FATAL_FAILURE(GoDesign());
    const Tuning demo = SceneTuning();
    ASSERT_EQ(Text(demo), "VOX1 470100 VOX2 472600");

    // Design mode: the scene holds the new frequencies; the hub keeps its own.
    const Tuning designed = SynthesiseAndProgram(11);
    ASSERT_EQ(designed.keys(), demo.keys()) << Text(designed);
    ASSERT_NE(designed, demo) << "the synthesis left the receivers where they were; take another seed";
    EXPECT_EQ(Text(SceneTuning()), Text(designed));
    EXPECT_EQ(Text(HubTuning()), Text(demo));

    // A live trip with "Copy Scene to Hardware" takes them to the hub.
    ASSERT_NO_FATAL_FAILURE(GoLive());
    EXPECT_TRUE(TestWait::Until([&] { return HubTuning() == designed; })) << Text(HubTuning());

    // Live mode: the wizard tunes the hub's receivers itself.
    const Tuning live = SynthesiseAndProgram(23);
    ASSERT_EQ(live.keys(), demo.keys()) << Text(live);
    ASSERT_NE(live, designed) << "the synthesis left the receivers where they were; take another seed";
    EXPECT_TRUE(TestWait::Until([&] { return HubTuning() == live; })) << Text(HubTuning());
    EXPECT_TRUE(TestWait::Until([&] { return SceneTuning() == live; })) << Text(SceneTuning());
}

namespace
{
// The demo's hub with five receivers on L1, answering every message 190 ms late.
const char LateHubWorld[] = R"({"ports": [
    {"name": "SIM1", "device": "hub", "faults": {"replyDelayMs": 190},
     "hubs": [{"address": 0, "type": "HB440", "receivers": [
       {"channel": 0, "name": "VOX1", "band": 1, "groupCode": 0, "channelCode": 0, "rfA": 60, "rfB": 60, "battery": 10},
       {"channel": 1, "name": "VOX2", "band": 1, "groupCode": 0, "channelCode": 5, "rfA": 60, "rfB": 60, "battery": 10},
       {"channel": 2, "name": "VOX3", "band": 1, "groupCode": 0, "channelCode": 7, "rfA": 60, "rfB": 60, "battery": 10},
       {"channel": 3, "name": "VOX4", "band": 1, "groupCode": 0, "channelCode": 9, "rfA": 60, "rfB": 60, "battery": 10},
       {"channel": 4, "name": "VOX5", "band": 1, "groupCode": 0, "channelCode": 11, "rfA": 60, "rfB": 60, "battery": 10}
     ]}]},
    {"name": "SIM2", "device": "none"}]})";

class W6ProgrammingOnALateHub : public W6ProgrammingWalk
{
protected:
    W6ProgrammingOnALateHub() { EXPECT_TRUE(m_serial.WriteWorld(LateHubWorld)); }

    // Devices > Configure Multiple W6 Receivers...: L1 from the group's
    // channel number first on, and the box that says how many were set.
    void ConfigureMultiple(const QString& first, int count = 5)
    {
        m_prompt.PushDialog([&](QDialog* dialog) {
            auto* band = dialog->findChild<QComboBox*>(QStringLiteral("m_cbBand"));
            auto* channel = dialog->findChild<QComboBox*>(QStringLiteral("m_cbChannel"));
            EXPECT_TRUE(band && channel);
            if (!band || !channel)
                return int(QDialog::Rejected);
            EXPECT_EQ(band->currentText(), QStringLiteral("L1"));
            channel->setCurrentIndex(channel->findText(first));
            m_prompt.PushButton(QMessageBox::Ok);
            Click(dialog->findChild<QPushButton*>(QStringLiteral("okPB")));
            return dialog->result();
        });
        QAction* configure = DevicesAction(QStringLiteral("Configure Multiple W6 Receivers..."));
        ASSERT_NE(configure, nullptr);
        ASSERT_TRUE(configure->isEnabled());
        configure->trigger();
        ASSERT_TRUE(m_prompt.AllAnswered());
        EXPECT_EQ(m_prompt.AskedSoFar().last().text,
                  QStringLiteral("Configuration Complete.  %1 receivers were configured.").arg(count));
    }

    // The hubs' receivers hold what the scene holds, and no request waits.
    bool AllHold()
    {
        for (CHB440Tool* hub : Hubs())
            for (int i = 0; i < CHB440Data::ChannelCount; ++i)
                if (hub->GetEngine()->IsProgrammingRequested(i))
                    return false;
        return HubTuning() == SceneTuning();
    }

    // "Copy Scene to Hardware" (GoLive waits out the start-up grace, within
    // which no alert is raised), then the alerts of the hubs' receivers until
    // they all hold what the scene holds: the ones saying one failed to
    // program, is gone or has low RF (every receiver there has good RF).
    void GoLiveUntilAllHold(QStringList* failures)
    {
        ASSERT_NO_FATAL_FAILURE(GoLive());
        const bool held = TestWait::Until([&] {
            for (CHB440Tool* hub : Hubs()) {
                auto* source =
                    dynamic_cast<IAlertSource*>(hub->GetComponentInterface()->GetInterface(IID_IAlertSource));
                for (const CAlertInfo& alert : source ? source->GetAlerts() : QList<CAlertInfo>()) {
                    const bool failure = alert.m_guidType == ALERT_W6FailedToProgram ||
                                         alert.m_guidType == ALERT_W6NotResponding ||
                                         alert.m_guidType == ALERT_W6LowRf;
                    if (failure && !failures->contains(alert.m_strText))
                        *failures << alert.m_strText;
                }
            }
            return AllHold();
        });
        EXPECT_TRUE(held) << "scene " << Text(SceneTuning()) << ", hubs " << Text(HubTuning());
    }

    // The hubs' receivers are learnt on a first trip to live mode. Then, with
    // the battery meters on and then off, "Configure Multiple W6 Receivers..."
    // (from the channel numbers of first) gives them new channels in design
    // mode, and each "Copy Scene to Hardware" programs every one of them; none
    // may be shown as failed.
    void LearnThenConfigureAndCopy(int receivers, const QStringList& first)
    {
        ASSERT_NO_FATAL_FAILURE(AddSim1());
        ASSERT_NO_FATAL_FAILURE(GoLive());
        ASSERT_TRUE(TestWait::Until([&] { return SceneTuning().size() == receivers && AllHold(); }))
            << Text(SceneTuning());
        ASSERT_NO_FATAL_FAILURE(GoDesign());
        const Tuning learnt = SceneTuning();

        for (const bool meters : {true, false}) {
            SCOPED_TRACE(meters ? "battery meters on" : "battery meters off");
            QAction* batteryMeters = DevicesAction(QStringLiteral("Enable W6 Battery Meters"));
            ASSERT_NE(batteryMeters, nullptr);
            if (batteryMeters->isChecked() != meters)
                batteryMeters->trigger();
            ASSERT_EQ(batteryMeters->isChecked(), meters);
            ASSERT_NO_FATAL_FAILURE(ConfigureMultiple(first.at(meters ? 0 : 1), receivers));
            ASSERT_NE(SceneTuning(), learnt);
            QStringList failures;
            ASSERT_NO_FATAL_FAILURE(GoLiveUntilAllHold(&failures));
            EXPECT_TRUE(failures.isEmpty()) << qPrintable(failures.join(QLatin1Char('|')));
            ASSERT_NO_FATAL_FAILURE(GoDesign());
        }
    }
};
}

// Five receivers are learnt on a first trip to live mode and configured anew
// in design mode; each "Copy Scene to Hardware" programs every one of them,
// with the battery meters on and then off, and none is shown as failed.
TEST_F(W6ProgrammingOnALateHub, ConfiguredReceiversAreNotShownAsFailedWhileTheyWaitTheirTurn)
{
    ASSERT_NO_FATAL_FAILURE(LearnThenConfigureAndCopy(5, {QStringLiteral("2"), QStringLiteral("6")}));
}

namespace
{
// The late hub's world with a second hub on SIM1, at address 1, with five
// more receivers on L1, VOX6 to VOX10.
QByteArray TwoLateHubsWorld()
{
    return WithSim1Hubs(LateHubWorld, [](QJsonArray* hubs) {
        QJsonArray receivers;
        const int channelCodes[] = {1, 2, 3, 4, 6};
        for (int channel = 0; channel < 5; ++channel)
            receivers.append(QJsonObject{{"channel", channel},
                                         {"name", QStringLiteral("VOX%1").arg(channel + 6)},
                                         {"band", 1},
                                         {"groupCode", 0},
                                         {"channelCode", channelCodes[channel]},
                                         {"rfA", 60},
                                         {"rfB", 60},
                                         {"battery", 10}});
        hubs->append(QJsonObject{{"address", 1}, {"type", "HB440"}, {"receivers", receivers}});
    });
}

class W6ProgrammingOnTwoHubsOfALink : public W6ProgrammingOnALateHub
{
protected:
    W6ProgrammingOnTwoHubsOfALink() { EXPECT_TRUE(m_serial.WriteWorld(TwoLateHubsWorld())); }
};
}

// Both hubs are found on the first trip to live mode and their ten receivers
// learnt; "Configure Multiple W6 Receivers..." gives them new channels in
// design mode, and each "Copy Scene to Hardware" programs every receiver of
// both hubs, with the battery meters on and then off. None is shown as failed.
TEST_F(W6ProgrammingOnTwoHubsOfALink, EveryReceiverOfBothHubsTakesTheScene)
{
    ASSERT_NO_FATAL_FAILURE(LearnThenConfigureAndCopy(10, {QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(Hubs().size(), 2);
}

namespace
{
// The demo's serial world, VOX1 (hub channel 0) changed by edit, or taken
// out when edit is null.
QByteArray DemoWorldWithVox1(const std::function<void(QJsonObject*)>& edit)
{
    return WithSim1Hubs(ReadFile(DemoDir + QStringLiteral("/serial.json")), [&](QJsonArray* hubs) {
        QJsonObject hub = hubs->at(0).toObject();
        QJsonArray receivers = hub.value(QStringLiteral("receivers")).toArray();
        EXPECT_EQ(receivers.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("VOX1"));
        if (edit) {
            QJsonObject vox1 = receivers.at(0).toObject();
            edit(&vox1);
            receivers.replace(0, vox1);
        } else {
            receivers.removeAt(0);
        }
        hub.insert(QStringLiteral("receivers"), receivers);
        hubs->replace(0, hub);
    });
}

// The demo's hub with VOX1 locked at its front panel.
class W6ScanOfAnUnpluggedReceiver : public W6ProgrammingWalk
{
protected:
    W6ScanOfAnUnpluggedReceiver()
    {
        EXPECT_TRUE(m_serial.WriteWorld(DemoWorldWithVox1([](QJsonObject* vox1) { vox1->insert("lock", 0); })));
    }

    // The receiver of the simulated hub with that name; empty when unplugged.
    QJsonObject SimReceiver(const QString& name)
    {
        for (const QJsonObject& receiver : SimReceivers())
            if (receiver.value(QStringLiteral("name")).toString().trimmed() == name)
                return receiver;
        return {};
    }

    // The alert texts the Alert Manager lists.
    QStringList ListedAlerts() const
    {
        QStringList texts;
        for (CAlertTool* manager : WalkSteps::Widgets<CAlertTool>(GetFramework(), CLSID_AlertTool))
            for (int i = 0; i < manager->List()->ItemCount(); ++i)
                if (!AlertListWidget::IsHeader(manager->List()->ItemAlert(i)))
                    texts << manager->List()->ItemAlert(i).m_alert.m_strText;
        return texts;
    }

    QStringList Vox1Alerts() const { return ListedAlerts().filter(QRegularExpression(QStringLiteral("^VOX1: "))); }

    // View > Add Frequency Plot: the new plot.
    CScanGraphTool* AddFrequencyPlot()
    {
        QAction* add = MenuAction(QStringLiteral("View"), QStringLiteral("Add Frequency Plot"));
        if (!add)
            return nullptr;
        add->trigger();
        const QList<CScanGraphTool*> plots = WalkSteps::Widgets<CScanGraphTool>(GetFramework(), CLSID_ScanGraphTool);
        return plots.size() == 1 ? plots.first() : nullptr;
    }

    // Start in the plot's bar, continuous, once the bar offers it: the scan runs.
    static void StartContinuousScan(ScanBarWidget* bar, IScanner* scanner)
    {
        if (bar->checkBoxSingleScan->isChecked())
            Click(bar->checkBoxSingleScan);
        ASSERT_FALSE(bar->checkBoxSingleScan->isChecked());
        ASSERT_TRUE(TestWait::Until([bar] { return bar->pushButtonStart->isEnabled(); }))
            << "can start " << bar->GetScanner()->CanStartScan();
        Click(bar->pushButtonStart);
        ASSERT_TRUE(scanner->IsScanBusy());
        ASSERT_TRUE(TestWait::Until([bar] { return bar->pushButtonStop->isEnabled(); }));
    }
};
}

// VOX1, locked at its front panel, scans from a frequency plot and is pulled
// off the hub mid-scan: its scan ends and it shows "Not responding", VOX2 can
// scan. Plugged back in, unlocked and on another channel, VOX1 gets the
// scene's tuning and its lock back; VOX2, never locked, stays unlocked.
TEST_F(W6ScanOfAnUnpluggedReceiver, AReceiverPulledOffMidScanComesBackAsTheSceneHasIt)
{
    ASSERT_NO_FATAL_FAILURE(AddSim1());
    ASSERT_NO_FATAL_FAILURE(GoLive());
    CHB440Data* engine = Hub()->GetEngine();
    ASSERT_TRUE(engine->IsLocked(0));
    ASSERT_FALSE(engine->IsLocked(1));
    const Tuning scene = SceneTuning();
    ASSERT_EQ(Text(scene), "VOX1 470100 VOX2 472600");

    QAction* alerts = MenuAction(QStringLiteral("View"), QStringLiteral("Alert Manager"));
    ASSERT_NE(alerts, nullptr);
    if (GetFramework()->GetComponents(CLSID_AlertTool, 3).isEmpty())
        alerts->trigger();
    ASSERT_EQ(GetFramework()->GetComponents(CLSID_AlertTool, 3).size(), 1);
    CScanGraphTool* plot = AddFrequencyPlot();
    ASSERT_NE(plot, nullptr);
    ScanBarWidget* bar = plot->ScanBar();

    // VOX1 scans; pulled off the hub once a sweep is under way.
    ASSERT_NO_FATAL_FAILURE(WalkSteps::ChooseScanner(plot, QStringLiteral("VOX1")));
    IScanner* vox1 = bar->GetScanner();
    ASSERT_NO_FATAL_FAILURE(StartContinuousScan(bar, vox1));
    ASSERT_TRUE(TestWait::Until([vox1] { return ScanSetup::Of(vox1).progress > 0.0; }));
    ASSERT_TRUE(SimReceiver(QStringLiteral("VOX1")).value(QStringLiteral("tuned")).toBool());
    ASSERT_TRUE(m_serial.WriteWorld(DemoWorldWithVox1(nullptr)));
    ASSERT_TRUE(TestWait::Until([this] { return SimReceiver(QStringLiteral("VOX1")).isEmpty(); }));

    // The scan ends: Stop is no longer offered; VOX1 is "Not responding".
    EXPECT_TRUE(TestWait::Until([&] { return !vox1->IsScanBusy() && !bar->pushButtonStop->isEnabled(); }))
        << "busy " << vox1->IsScanBusy();
    EXPECT_TRUE(TestWait::Until([this] { return Vox1Alerts() == QStringList{"VOX1: Not responding"}; }))
        << qPrintable(ListedAlerts().join(QLatin1Char('|')));

    // The link is free: VOX2 scans, and is stopped.
    ASSERT_NO_FATAL_FAILURE(WalkSteps::ChooseScanner(plot, QStringLiteral("VOX2")));
    IScanner* vox2 = bar->GetScanner();
    ASSERT_NE(vox2, vox1);
    ASSERT_NO_FATAL_FAILURE(StartContinuousScan(bar, vox2));
    ASSERT_TRUE(TestWait::Until([vox2] { return ScanSetup::Of(vox2).progress > 0.0; }));
    EXPECT_TRUE(SimReceiver(QStringLiteral("VOX2")).value(QStringLiteral("tuned")).toBool());
    Click(bar->pushButtonStop);
    ASSERT_TRUE(TestWait::Until([&] { return !vox2->IsScanBusy() && !bar->pushButtonStop->isEnabled(); }));

    // VOX1 plugged back in as someone left it at the rack: unlocked, on another channel.
    ASSERT_TRUE(m_serial.WriteWorld(DemoWorldWithVox1([](QJsonObject* vox1) { vox1->insert("channelCode", 3); })));
    EXPECT_TRUE(TestWait::Until([this] { return !Vox1Alerts().contains(QStringLiteral("VOX1: Not responding")); }))
        << qPrintable(ListedAlerts().join(QLatin1Char('|')));
    const auto settled = [this, &scene] {
        const QJsonObject one = SimReceiver(QStringLiteral("VOX1"));
        const QJsonObject two = SimReceiver(QStringLiteral("VOX2"));
        return HubTuning() == scene && one.value(QStringLiteral("lock")).toInt(-1) == 0 &&
               !one.value(QStringLiteral("tuned")).toBool(true) && two.value(QStringLiteral("lock")).toInt(-1) == 1 &&
               !two.value(QStringLiteral("tuned")).toBool(true);
    };
    EXPECT_TRUE(TestWait::Until(settled)) << "hub " << Text(HubTuning()) << ", VOX1 "
                                          << QJsonDocument(SimReceiver(QStringLiteral("VOX1"))).toJson().constData()
                                          << ", VOX2 "
                                          << QJsonDocument(SimReceiver(QStringLiteral("VOX2"))).toJson().constData();
    // Back on the scene's carrier, what it shows is its own battery (two segments).
    EXPECT_TRUE(TestWait::Until([this] { return Vox1Alerts() == QStringList{"VOX1: Low Battery"}; }))
        << qPrintable(ListedAlerts().join(QLatin1Char('|')));
    // The scene is as it was.
    EXPECT_EQ(Text(SceneTuning()), Text(scene));
    EXPECT_TRUE(engine->IsLocked(0));
    EXPECT_FALSE(engine->IsLocked(1));
    EXPECT_TRUE(engine->IsReceiverOnline(0));
}
