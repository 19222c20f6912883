/*
 * Builds the framework the hub tests run in: a fake band-plan provider, a fresh prototype, and a
 * tool factory that makes hub tools on request, all removed again newest-first when the test ends.
 * HubOnSimLinkTest creates a simulated hub from a JSON world, adds one fake link, creates one tool
 * per hub address on that link and hands each engine to the simulated link, which drives traffic
 * as fake time runs. Helpers build JSON worlds and scene item lists for receivers named VOX1, VOX2
 * and so on. Watching notes each receiver's alert text only when it changes, timed from the last
 * ClearShown call, so tests call ClearShown before watching.
 */
#include "HubPluginFixture.h"

#include "BandManagerStart.h"
#include "IBandManager.h"
#include "InterfaceIds.h"

#include <QJsonDocument>

QList<CConnectionCandidate> FakeLinkClient::GetConnectionCandidates(GUID iid, int kind)
{
    // Candidates are offered only for kind 2 of the link-device interface; any other request gets
    // an empty list.
    if (kind != 2 || iid != IID_IZarvoLinkDevice)
        return {};
    CConnectionCandidate candidate;
    candidate.m_strName = GetName();
    candidate.m_pComponent = GetComponentInterface();
    return {candidate};
}

IZarvoInterface* FakeLinkClient::ConnectTo(IZarvoComponent* provider, GUID iid, const QString& hint)
{
    // Only a provider that yields a link device is kept in m_devices; otherwise null is returned
    // and nothing is kept.
    auto* device = dynamic_cast<IZarvoLinkDevice*>(provider->Connect(GetComponentInterface(), iid, hint));
    if (device)
        m_devices.append(device);
    return device;
}

HubPluginTest::HubPluginTest(IBandManager* plan)
{
    // Resets the shared state before building anything; the shared prototype pointer saved below
    // is put back by the destructor.
    Shared().Reset();
    m_plan.m_nFamily = 1;
    m_plan.AddBand(QStringLiteral("A"));
    m_plan.AddGroup(0, QStringLiteral("01"), {470.1, 470.5});
    m_plan.AddBand(QStringLiteral("L1"));
    // The second band's group carries eight frequencies, each with a channel code from "1" to "8".
    m_plan.AddGroup(1, QStringLiteral("G2"), {470.1, 470.5, 471.0, 471.6, 472.05, 472.6, 473.25, 475.0},
                    {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                     QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
    m_plan.AddBand(QStringLiteral("M1"));
    m_plan.AddGroup(2, QStringLiteral("01"), {518.2, 519.0});
    m_pPlans = new FakeTool;
    // A plan passed in is provided instead of m_plan, which is still filled but then goes unused.
    m_pPlans->Provide(IID_IBandManager, plan ? plan : &m_plan);
    m_framework.AddComponent(m_pPlans->GetComponentInterface());
    m_pPluginPrototype = Shared().m_pPrototype;
    m_pPrototype = new CHB440Prototype;
    m_framework.AddComponent(m_pPrototype->GetComponentInterface());
    EXPECT_TRUE(m_pPrototype->Start());
    // Every requested name is recorded, but only the hub tool class is built; any other class id
    // yields null, and AddHub then returns null.
    m_framework.m_createTool = [this](GUID classId, const QString& name, int) -> IZarvoComponent* {
        m_createdNames.append(name);
        return classId == CLSID_HB440Tool ? (new CHB440Tool)->GetComponentInterface() : nullptr;
    };
}

HubPluginTest::~HubPluginTest()
{
    // Loops over a copy so that changes RemoveComponent makes to the framework's list cannot upset
    // the loop; reverse order removes the newest component first.
    const QList<IZarvoComponent*> components = m_framework.m_components;
    for (auto it = components.rbegin(); it != components.rend(); ++it)
        m_framework.RemoveComponent(*it);
    Shared().Reset();
    Shared().m_pPrototype = m_pPluginPrototype;
}

FakeLinkClient* HubPluginTest::AddLink(const QString& port)
{
    auto* link = new FakeLinkClient;
    link->SetName(port);
    m_framework.AddComponent(link->GetComponentInterface());
    return link;
}

CHB440Tool* HubPluginTest::AddHub(const QString& name, FakeLinkClient* link)
{
    IZarvoComponent* component = m_framework.CreateComponent(CLSID_HB440Tool, name, 0);
    if (!component)
        return nullptr;
    if (link)
        link->ConnectTo(component, IID_IZarvoLinkDevice, QString());
    return dynamic_cast<CHB440Tool*>(component->GetWidget());
}

void HubPluginTest::LiveLongAgo()
{
    m_framework.SetMode(true);
    Shared().m_bLinkPresent = true;
    // One minute of fake time passes at once, so anything timed from going live already sees 60000
    // ms gone.
    m_clock.AdvanceMs(60000);
}

void HubPluginTest::LearnReceiver(CHB440Tool* hub, const InquiryFields& fields, int battery)
{
    // The receiver is marked in use and given its battery value through command 5 before the
    // inquiry reply, which must come back as accepted.
    hub->GetEngine()->SetReceiverInUse(fields.channel, true);
    ReportValue(hub, fields.channel, 5, battery);
    ASSERT_EQ(hub->GetEngine()->ProcessReply(InquiryReply(fields)), CHB440Data::InquiryAccepted);
}

void HubPluginTest::ReportValue(CHB440Tool* hub, int channel, int command, int value)
{
    // For hub address 2 and command 5 the frame carries 0x12 and 0x15; the channel mask and the
    // value follow, then 0xF7. ProcessReply must return the command number.
    const QByteArray report =
        Bytes({0xF0, 0x00, 0x01, 0x00, 0x10 + hub->GetEngine()->GetAddress(), 0x04, 0x10 | command}) +
        MaskOf(channel) + Bytes({value, 0xF7});
    ASSERT_EQ(hub->GetEngine()->ProcessReply(report), command);
}

std::string Text(const QList<QPair<QString, QString>>& items)
{
    QStringList parts;
    for (const auto& [key, value] : items)
        parts << key + QLatin1Char('=') + value;
    return parts.join(QLatin1Char(' ')).toStdString();
}

QJsonObject SimHubWorld(const QString& receivers)
{
    return SimHubsWorld({receivers});
}

QJsonObject SimHubsWorld(const QStringList& receivers)
{
    QStringList hubs;
    // Each list entry becomes one hub, and its index in the list is its address.
    for (int address = 0; address < receivers.size(); ++address)
        hubs << QStringLiteral(R"({"address": %1, "receivers": [%2]})").arg(address).arg(receivers.at(address));
    // The two-string arg fills both placeholders in one pass, so a percent sign in the directory
    // path is not substituted again.
    const QString json = QStringLiteral(R"({"device": "hub", "bandDirectory": "%1", "hubs": [%2]})")
                             .arg(ShippedDataDir(QStringLiteral("Bands")), hubs.join(QLatin1Char(',')));
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

namespace
{
constexpr int GroupSize = 12;
}

QString VoxName(int channel, int hub)
{
    return (hub > 0 ? QStringLiteral("%1-").arg(hub) : QString()) + QStringLiteral("VOX%1").arg(channel + 1);
}

int VoxBand(int channel)
{
    // Channels 0 to 11 are on band 1, and channel 12 or higher is on band 2.
    return channel < GroupSize ? 1 : 2;
}

QJsonObject VoxHubWorld(int count, int hubs)
{
    QStringList perHub;
    for (int hub = 0; hub < hubs; ++hub) {
        QStringList receivers;
        for (int channel = 0; channel < count; ++channel)
            receivers << QStringLiteral(R"({"channel": %1, "name": "%2", "band": %3, "groupCode": 0,
                "channelCode": %4, "rfA": 60, "rfB": 60, "battery": 10})")
                             .arg(channel)
                             .arg(VoxName(channel, hub))
                             .arg(VoxBand(channel))
                             .arg(channel % GroupSize);
        perHub << receivers.join(QLatin1Char(','));
    }
    return SimHubsWorld(perHub);
}

QList<QPair<QString, QString>> VoxHubScene(int count, const std::function<int(int)>& channelOf, int hub)
{
    QList<QPair<QString, QString>> items{{"Type", "HB440"}};
    for (int channel = 0; channel < count; ++channel)
        items << QList<QPair<QString, QString>>{
            {"Receiver", QString::number(channel)},
            {"Name", VoxName(channel, hub)},
            {"Band", QString::number(VoxBand(channel))},
            {"Group", "0"},
            {"Channel", QString::number(channelOf ? channelOf(channel) : channel % GroupSize)},
            {"Squelch", "0"},
            {"Lock", "false"}};
    return items;
}

HubOnSimLinkTest::HubOnSimLinkTest(const QJsonObject& world, int hubCount)
{
    QString error;
    m_hub = zvsim::SimHub::Create(world, &error);
    EXPECT_TRUE(m_hub) << error.toStdString();
    m_pLink = AddLink(QStringLiteral("SIM1"));
    m_link = std::make_unique<SimLink>(*m_hub, m_clock);
    m_link->SetDiscovery(m_pPrototype->GetDiscoveryEngine());
    for (int address = 0; address < hubCount; ++address) {
        CHB440Tool* tool = AddHub(QString::number(address), m_pLink);
        EXPECT_NE(tool, nullptr) << address;
        m_tools.append(tool);
        if (tool)
            m_link->AddHub(tool->GetEngine());
    }
    m_pTool = m_tools.value(0);
}

bool HubOnSimLinkTest::Holds(int hub, int channel)
{
    const zvsim::SimW6Receiver* sim = Sim(hub, channel);
    CHB440Data* engine = Engine(hub);
    // A missing simulated receiver, or one still waiting to be programmed, never counts as
    // holding.
    if (!sim || engine->IsProgrammingRequested(channel))
        return false;
    IBandManager* plan = engine->GetBandManager();
    const int group = plan->FindGroupByCode(sim->band, sim->groupCode);
    // When the group code is not found, the channel index stays -1, and the receiver holds only if
    // the engine also reports -1.
    const int index = group < 0 ? -1 : plan->FindChannelByCode(sim->band, group, sim->channelCode);
    return sim->band == engine->GetBandCode(channel) && group == engine->GetGroup(channel) &&
           index == engine->GetChannel(channel) &&
           sim->squelch == CHB440Data::SquelchCode(engine->GetSquelch(channel)) &&
           sim->lock == (engine->IsLocked(channel) ? 0 : 1) &&
           QByteArray(reinterpret_cast<const char*>(sim->name.data()), 8) ==
               engine->GetReceiver(channel)->GetNameBytes();
}

void HubOnSimLinkTest::GoToDesignMode()
{
    IZarvoComponent* prototype = m_pPrototype->GetComponentInterface();
    // Waits up to 5000 ms of fake time. Each tool is asked on every poll, even after an earlier
    // one answered no, because done is placed last in the expression.
    ASSERT_TRUE(RunUntil(
        [&] {
            bool done = prototype->CanFinishDesignSwitch();
            for (CHB440Tool* tool : std::as_const(m_tools))
                done = tool->GetComponentInterface()->CanFinishDesignSwitch() && done;
            return done;
        },
        5000));
    m_framework.SetMode(false);
}

void HubOnSimLinkTest::ClearShown()
{
    // Later noted times count from this moment rather than from the start of the clock.
    m_nShownSince = m_clock.MonotonicMs();
    m_shown.clear();
}

void HubOnSimLinkTest::NoteShown(const QString& who, const QString& alerts)
{
    QList<QPair<int, QString>>& shown = m_shown[who];
    // The first note is always added. After that, a note is added only when the text differs from
    // the last one, so repeated polls of the same state leave one entry.
    if (shown.isEmpty() || shown.last().second != alerts)
        shown.append({int(m_clock.MonotonicMs() - m_nShownSince), alerts});
}

QStringList HubOnSimLinkTest::TextsShownBy(const QString& who) const
{
    QStringList texts;
    for (const auto& shown : m_shown.value(who))
        texts << shown.second;
    return texts;
}

bool HubOnSimLinkTest::WatchVoxAlerts(int receivers, int ms, const std::function<bool()>& done)
{
    return m_link->RunUntil(
        [&] {
            for (int hub = 0; hub < m_tools.size(); ++hub) {
                QStringList shown[CHB440Data::ChannelCount];
                for (const CAlertInfo& alert : m_tools[hub]->GetAlerts(-1))
                    shown[alert.m_nCode % 16] << alert.m_strText.section(QStringLiteral(": "), 1);
                for (int channel = 0; channel < receivers; ++channel)
                    NoteShown(VoxName(channel, hub), shown[channel].join(QLatin1Char('|')));
            }
            // Every poll notes the alerts first and only then asks done whether to stop.
            return done();
        },
        ms);
}

std::string HubOnSimLinkTest::ShownText(const QString& who) const
{
    QStringList parts;
    for (const auto& [atMs, alerts] : m_shown.value(who))
        parts << QStringLiteral("%1 ms \"%2\"").arg(atMs).arg(alerts);
    return parts.join(QLatin1String(", ")).toStdString();
}
