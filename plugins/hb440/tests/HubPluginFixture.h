#pragma once

#include "CHB440Data.h"
#include "CHB440Prototype.h"
#include "CHB440SharedState.h"
#include "CHB440Tool.h"
#include "FakeBandManager.h"
#include "FakeClock.h"
#include "FakeComponents.h"
#include "FakeFramework.h"
#include "HB440Ids.h"
#include "HubTestSupport.h"
#include "LogCapture.h"
#include "ScriptedPrompt.h"
#include "SimLink.h"

#include <QJsonObject>
#include <QMap>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// A serial-link tool as the hub plug-in sees it: one connection candidate
// named like its port, and the link devices it connected to.
class FakeLinkClient : public FakeTool
{
public:
    QList<CConnectionCandidate> GetConnectionCandidates(GUID iid, int kind) override;
    IZarvoInterface* ConnectTo(IZarvoComponent* provider, GUID iid, const QString& hint) override;
    void DetachComponent(IZarvoComponent* component) override { m_detached.append(component); }

    QList<IZarvoLinkDevice*> m_devices;
    QList<IZarvoComponent*> m_detached;
};

// The hub prototype started in a fake framework with a W6 band plan of
// family 1 (band 0 "A", band 1 "L1", band 2 "M1"), or with plan in its place,
// on a fake clock, with scripted prompts and a captured log. Hub tools come
// from the framework.
class HubPluginTest : public ::testing::Test
{
protected:
    explicit HubPluginTest(IBandManager* plan = nullptr);
    ~HubPluginTest() override;

    FakeLinkClient* AddLink(const QString& port);
    CHB440Tool* AddHub(const QString& name, FakeLinkClient* link = nullptr);
    // Live mode that began long ago (grace over), with a serial link offered.
    void LiveLongAgo();
    // A receiver on channel that reports (battery level) and is in use with
    // the inquiry's settings.
    void LearnReceiver(CHB440Tool* hub, const InquiryFields& fields, int battery = 9);
    // A parameter report of hub 0 for one channel.
    void ReportValue(CHB440Tool* hub, int channel, int command, int value);
    CHB440SharedState& Shared() { return CHB440SharedState::Instance(); }

    FakeClock m_clock;
    LogCapture m_log;
    ScriptedPrompt m_prompt;
    FakeBandManager m_plan;
    FakeFramework m_framework;
    FakeTool* m_pPlans = nullptr;
    CHB440Prototype* m_pPrototype = nullptr;
    // The hub plug-in's own prototype lives as long as the run and is the one
    // the shared state names; ours takes its place only while we last.
    CHB440Prototype* m_pPluginPrototype = nullptr;
    QStringList m_createdNames;
};

// The same on the band plan read from the shipped band files (L1, M1 and N1
// are bands 1, 2 and 3).
class HubOnShippedPlanTest : public HubPluginTest
{
protected:
    HubOnShippedPlanTest()
        : HubPluginTest(ShippedW6Plan())
    {
    }
};

// Scene items as one line of key=value pairs, for messages that show them.
std::string Text(const QList<QPair<QString, QString>>& items);

// The port entry of a simulated hub at address 0 on the shipped band files,
// with receivers, the receivers' JSON objects separated by commas.
QJsonObject SimHubWorld(const QString& receivers);
// The same with one hub per entry of receivers, at addresses 0 up.
QJsonObject SimHubsWorld(const QStringList& receivers);
// Simulated hubs at addresses 0 up, each with the receivers VOX1 to
// VOX<count> on hub channels 0 up (named <hub>-VOX1 and so on on the hubs
// after the first), RF 60 on both antennas, battery 10. A group holds twelve
// channels: channels 0 to 11 are on L1 (band 1), the others on M1 (band 2),
// each on group code 0 and its channel modulo 12 as channel code.
QString VoxName(int channel, int hub = 0);
int VoxBand(int channel);
QJsonObject VoxHubWorld(int count, int hubs = 1);
// A hub tool's scene of those receivers as they are, or with receiver i on
// channel index channelOf(i).
QList<QPair<QString, QString>> VoxHubScene(int count, const std::function<int(int)>& channelOf = nullptr,
                                           int hub = 0);

// The same with hub tools "0" up, one per hub of world, on the serial link
// SIM1, which SimLink carries to the simulated hubs on the fake clock.
class HubOnSimLinkTest : public HubOnShippedPlanTest
{
protected:
    explicit HubOnSimLinkTest(const QJsonObject& world, int hubCount = 1);

    CHB440Data* Engine(int hub = 0) { return m_tools.value(hub)->GetEngine(); }
    // The simulated receiver on channel of hub 0 (or of hub); null when none is plugged in.
    zvsim::SimW6Receiver* Sim(int channel) { return m_hub->Receiver(0, channel); }
    zvsim::SimW6Receiver* Sim(int hub, int channel) { return m_hub->Receiver(hub, channel); }
    // The receiver holds what its record holds, and no request waits for it.
    bool Holds(int channel) { return Holds(0, channel); }
    bool Holds(int hub, int channel);
    // Polls the link until done() holds, at most ms of fake time; returns done().
    virtual bool RunUntil(const std::function<bool()>& done, int ms) { return m_link->RunUntil(done, ms); }
    // As the framework leaves live mode: every component is asked until all
    // may finish the switch.
    void GoToDesignMode();

    // What each receiver (by a name of the test's) showed over time: every
    // change of its alerts, with the ms of fake time since the record was
    // last cleared.
    void ClearShown();
    void NoteShown(const QString& who, const QString& alerts);
    QList<QPair<int, QString>> ShownBy(const QString& who) const { return m_shown.value(who); }
    // The texts of ShownBy, in order.
    QStringList TextsShownBy(const QString& who) const;
    std::string ShownText(const QString& who) const;
    // Polls for ms of fake time or until done() holds, noting after each poll
    // every change of the alerts of the first receivers channels of every hub
    // tool, by VoxName and without the name.
    bool WatchVoxAlerts(int receivers, int ms, const std::function<bool()>& done = [] { return false; });

    std::unique_ptr<zvsim::SimHub> m_hub;
    std::unique_ptr<SimLink> m_link;
    FakeLinkClient* m_pLink = nullptr;
    // The tool of hub 0, and all of them by address.
    CHB440Tool* m_pTool = nullptr;
    QList<CHB440Tool*> m_tools;

private:
    qint64 m_nShownSince = 0;
    QMap<QString, QList<QPair<int, QString>>> m_shown;
};
