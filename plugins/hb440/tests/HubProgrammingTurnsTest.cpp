// W6 receivers that take their settings while they wait their turn, on one
// to four hubs sharing a serial link: after going live with a scene, after
// "Configure Multiple W6 Receivers...", and for an edit made while another
// receiver scans, on hubs that answer promptly or late. Every receiver of
// every hub is asked in its turn: one that is there takes what it is sent and
// never shows "Failed to program", "Not responding" or "Low RF level" (its RF
// is good); one that is away shows its own alert.
// The hub tools on the shipped band plan, through the simulated hubs on the
// fake clock, the link paced as the serial tool paces it.
#include "CConfigureMultiDialog.h"
#include "DialogDriving.h"
#include "HubPluginFixture.h"
#include "IScanner.h"
#include "InterfaceIds.h"

#include <QMap>

using namespace DialogDriving;

namespace
{
using Items = QList<QPair<QString, QString>>;

// A group of the shipped bands holds 12 channels: receivers beyond the
// twelfth of a hub go on the next band.
constexpr int GroupSize = 12;

QString NameOf(int hub, int channel)
{
    return VoxName(channel, hub);
}

// The scene of a hub holds each of them elsewhere in its group, at -5 dB:
// going live with it programs every one.
Items Scene(int hub, int count)
{
    Items items{{"Type", "HB440"}};
    for (int channel = 0; channel < count; ++channel)
        items << Items{{"Receiver", QString::number(channel)},
                       {"Name", NameOf(hub, channel)},
                       {"Band", QString::number(VoxBand(channel))},
                       {"Group", "0"},
                       {"Channel", QString::number((channel + 6) % GroupSize)},
                       {"Squelch", "-5"},
                       {"Lock", "false"}};
    return items;
}

enum class Change
{
    GoingLive,
    // "Configure Multiple W6 Receivers..." once the scene is on the receivers.
    ConfigureMultiple,
    // Once the scene is on the receivers one of the last hub's receivers
    // scans, and another receiver is given another channel meanwhile.
    EditBesideAScan
};

struct TurnCase
{
    int hubs;
    int receivers;
    int delayMs;
    bool meters;
    Change change;
};

// A hub channel of the link.
struct Slot
{
    int hub;
    int channel;
};

class HubProgrammingTurns : public HubOnSimLinkTest, public ::testing::WithParamInterface<TurnCase>
{
protected:
    HubProgrammingTurns()
        : HubOnSimLinkTest(VoxHubWorld(GetParam().receivers, GetParam().hubs), GetParam().hubs)
    {
        if (!GetParam().meters)
            m_pPrototype->slotCheckBatteryLevels();
        m_hub->Faults().replyDelayMs = GetParam().delayMs;
        m_link->PaceAsSerialTool(true);
    }

    // The receiver that scans: the last hub's first, or hub 0's when the last
    // hub has one receiver only.
    Slot Scanning() const
    {
        const int hubs = GetParam().hubs;
        return GetParam().receivers > 1 ? Slot{hubs - 1, 0} : Slot{0, 0};
    }
    // The receiver given another channel beside the scan: the last hub's last.
    Slot Edited() const { return {GetParam().hubs - 1, GetParam().receivers - 1}; }

    bool IsAway(int hub, int channel) const { return hub == m_away.hub && channel == m_away.channel; }

    // The receivers that are plugged in hold their settings.
    bool AllHold()
    {
        for (int hub = 0; hub < GetParam().hubs; ++hub)
            for (int channel = 0; channel < GetParam().receivers; ++channel)
                if (!IsAway(hub, channel) && !Holds(hub, channel))
                    return false;
        return true;
    }

    // Polls until done() holds, at most ms of fake time (20 ms a poll),
    // noting how long each receiver that is there was shown as failed, gone
    // or low on RF.
    bool RunUntil(const std::function<bool()>& done, int ms) override
    {
        return m_link->RunUntil(
            [&] {
                for (int hub = 0; hub < GetParam().hubs; ++hub)
                    for (const CAlertInfo& alert : m_tools[hub]->GetAlerts(-1)) {
                        const bool failure = alert.m_guidType == ALERT_W6FailedToProgram ||
                                             alert.m_guidType == ALERT_W6NotResponding ||
                                             alert.m_guidType == ALERT_W6LowRf;
                        // An alert's code is the hub channel plus a multiple of 16.
                        if (failure && !IsAway(hub, alert.m_nCode % 16))
                            m_shownMs[alert.m_strText] += 20;
                    }
                return done();
            },
            ms);
    }

    // The scene goes live, then the case's change is made; each time until
    // the receivers there hold their settings.
    void GoLiveAndChange()
    {
        const TurnCase& param = GetParam();
        // A receiver's turn takes an inquiry, a file dump and a confirming
        // inquiry; the hubs of the link take turns.
        const int allTurnsMs = 10000 + param.hubs * param.receivers * 3000;
        for (int hub = 0; hub < param.hubs; ++hub)
            ASSERT_TRUE(m_tools[hub]->LoadSettings(Scene(hub, param.receivers), 0));
        // "Copy Scene to Hardware".
        m_framework.SetMode(true);
        EXPECT_TRUE(RunUntil([&] { return AllHold() && !Engine()->IsInStartupGrace(); }, allTurnsMs)) << Unheld();
        if (param.change == Change::ConfigureMultiple) {
            ASSERT_NO_FATAL_FAILURE(ConfigureMultiple());
            EXPECT_TRUE(RunUntil([&] { return AllHold(); }, allTurnsMs)) << Unheld();
        } else if (param.change == Change::EditBesideAScan) {
            ASSERT_NO_FATAL_FAILURE(EditBesideAScan());
        }
        RunUntil([] { return false; }, 4000);
        EXPECT_TRUE(AllHold()) << Unheld();
    }

    // Every band in use from its group's first channel on, one run of the
    // dialog each; receivers past the group's twelve channels keep theirs.
    void ConfigureMultiple()
    {
        QStringList bands{QStringLiteral("L1")};
        if (GetParam().receivers > GroupSize)
            bands << QStringLiteral("M1");
        for (const QString& band : bands) {
            PushUser<CConfigureMultiDialog>(m_prompt, [&](CConfigureMultiDialog* dialog) {
                ASSERT_TRUE(Choose(dialog->m_cbBand, band));
                ASSERT_TRUE(Choose(dialog->m_cbChannel, QStringLiteral("1")));
                m_prompt.PushButton(QMessageBox::Ok);
                Click(dialog->okPB);
            });
            m_pPrototype->slotConfigureMultipleW6();
            ASSERT_TRUE(m_prompt.AllAnswered());
        }
        for (int channel = 0; channel < GetParam().receivers; ++channel)
            ASSERT_EQ(Engine()->GetChannel(channel), channel % GroupSize) << channel;
    }

    // A continuous scan of five channels; meanwhile the edited receiver goes
    // to another channel of its group and takes it within a few of its
    // hub's turns, the scan still running. After the scan's Stop the
    // scanning receiver has its own settings back.
    void EditBesideAScan()
    {
        const Slot scanning = Scanning();
        const Slot edited = Edited();
        CHB440Tool* scanHub = m_tools[scanning.hub];
        auto* scanner = dynamic_cast<IScanner*>(
            scanHub->GetComponentInterface()->Connect(nullptr, IID_IScanner, QString::number(scanning.channel)));
        ASSERT_NE(scanner, nullptr);
        scanner->SetBandScan(1, 0, 0, 0, 4);
        scanner->SetSchedule(CTimeStamp(), CTimeStamp(), false);
        // With the battery meters on, a receiver counts as reporting on its
        // battery readings, which a slow link brings now and then.
        ASSERT_TRUE(RunUntil([&] { return scanner->CanStartScan(); }, 5000));
        ASSERT_TRUE(scanner->StartScan());
        m_link->Run(3000);
        ASSERT_TRUE(Engine(scanning.hub)->IsScanning(scanning.channel));

        CHB440Tool* hub = m_tools[edited.hub];
        CHB440Tool::ReceiverSettings settings;
        settings.name = NameOf(edited.hub, edited.channel);
        settings.band = VoxBand(edited.channel);
        settings.group = 0;
        settings.channel = (edited.channel + 9) % GroupSize;
        settings.squelch = -5.0f;
        hub->ProgramReceiver(edited.channel, settings);
        // Its hub's turn comes every so many inquiries; it takes two, with a
        // file dump between.
        const int turnsMs = 6000 + GetParam().hubs * 2000;
        if (!IsAway(edited.hub, edited.channel))
            EXPECT_TRUE(RunUntil([&] { return Holds(edited.hub, edited.channel); }, turnsMs));
        else
            RunUntil([] { return false; }, turnsMs);
        EXPECT_TRUE(Engine(scanning.hub)->IsScanning(scanning.channel));

        scanner->StopScan();
        EXPECT_TRUE(RunUntil(
            [&] { return AllHold() && !Sim(scanning.hub, scanning.channel)->tuned; },
            6000 + GetParam().hubs * 2000))
            << Unheld() << (Sim(scanning.hub, scanning.channel)->tuned ? ", the scanning one still tuned" : "");
        EXPECT_FALSE(Engine(scanning.hub)->IsScanning(scanning.channel));
    }

    std::string Shown() const
    {
        QStringList texts;
        for (auto it = m_shownMs.begin(); it != m_shownMs.end(); ++it)
            texts << QStringLiteral("%1 for %2 ms").arg(it.key()).arg(it.value());
        return texts.join(QLatin1Char('|')).toStdString();
    }

    // The receivers there that do not hold their settings.
    std::string Unheld()
    {
        QStringList names;
        for (int hub = 0; hub < GetParam().hubs; ++hub)
            for (int channel = 0; channel < GetParam().receivers; ++channel)
                if (!IsAway(hub, channel) && !Holds(hub, channel))
                    names << NameOf(hub, channel);
        return "not held: " + names.join(QLatin1Char(' ')).toStdString();
    }

    QMap<QString, int> m_shownMs;
    // The hub channel of a receiver that is not plugged in; none by default.
    Slot m_away{-1, -1};
};
}

TEST_P(HubProgrammingTurns, NoReceiverThereShowsAFailure)
{
    ASSERT_EQ(m_tools.size(), GetParam().hubs);
    ASSERT_NO_FATAL_FAILURE(GoLiveAndChange());
    EXPECT_TRUE(m_shownMs.isEmpty()) << Shown();
}

// The last hub's last receiver is unplugged: it alone shows an alert, the one
// its request gives with the battery meters off, or "Not responding".
TEST_P(HubProgrammingTurns, AReceiverAwayShowsItsAlertAndTheOthersNone)
{
    ASSERT_EQ(m_tools.size(), GetParam().hubs);
    m_away = Edited();
    std::vector<zvsim::SimW6Receiver>& plugged = m_hub->Hub(m_away.hub)->receivers;
    plugged.pop_back();
    ASSERT_NO_FATAL_FAILURE(GoLiveAndChange());
    EXPECT_TRUE(m_shownMs.isEmpty()) << Shown();
    QStringList alerts;
    for (const CAlertInfo& alert : m_tools[m_away.hub]->GetAlerts(m_away.channel))
        alerts << alert.m_strText;
    EXPECT_EQ(alerts, QStringList{QStringLiteral("%1: %2")
                                      .arg(NameOf(m_away.hub, m_away.channel))
                                      .arg(GetParam().meters ? "Not responding" : "Failed to program")});
}

namespace
{
std::vector<TurnCase> TurnCases()
{
    std::vector<TurnCase> cases;
    for (int hubs : {1, 2, 4})
        for (int receivers : {1, 3, 8, 16})
            for (int delayMs : {0, 120, 190, 250})
                for (bool meters : {false, true})
                    for (Change change : {Change::GoingLive, Change::ConfigureMultiple, Change::EditBesideAScan})
                        // A scan and an edit beside it take two receivers.
                        if (change != Change::EditBesideAScan || hubs * receivers > 1)
                            cases.push_back({hubs, receivers, delayMs, meters, change});
    return cases;
}

const char* ChangeName(Change change)
{
    switch (change) {
    case Change::GoingLive:
        return "GoingLive";
    case Change::ConfigureMultiple:
        return "ConfigureMultiple";
    case Change::EditBesideAScan:
        return "EditBesideAScan";
    }
    return "";
}
}

INSTANTIATE_TEST_SUITE_P(Cases, HubProgrammingTurns, ::testing::ValuesIn(TurnCases()),
                         [](const ::testing::TestParamInfo<TurnCase>& info) {
                             return QStringLiteral("%1Hubs%2ReceiversDelay%3MsMeters%4%5")
                                 .arg(info.param.hubs)
                                 .arg(info.param.receivers)
                                 .arg(info.param.delayMs)
                                 .arg(info.param.meters ? "On" : "Off")
                                 .arg(ChangeName(info.param.change))
                                 .toStdString();
                         });
