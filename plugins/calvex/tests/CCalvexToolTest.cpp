// The tool as a component: initialisation, interfaces, attachment, bands and
// scene pairs.
#include "CalvexTestSupport.h"

#include "CBandManagerConnection.h"
#include "GuidText.h"

namespace
{
using Tool = CalvexFixture;

// Tests a KT7 tool as a framework component through CalvexFixture: creation needs a band plan,
// Connect hands out interfaces by id and hint, design mode sets bands up, and the device timer
// follows the mode. Pairs saves the tool's settings with argument 2, and tests compare those scene
// pairs after LoadSettings, attaching and detaching. Most tests drive a tool through mode changes
// (m_framework.m_bLive, SetRavikId, SetAttached) and device lines fed to OnMessage, such as
// "REPORT 1 FREQUENCY 510000". They then check the reported and target stores, the saved pairs,
// the requests or the output queue. Device lines number channels from 1, and saved pair names
// prefix them the same way ("P2:" is channel index 1).
QList<QPair<QString, QString>> Pairs(CCalvexTool* tool)
{
    QList<QPair<QString, QString>> pairs;
    tool->GetComponentInterface()->SaveSettings(&pairs, 2);
    return pairs;
}
}

// A framework without the KT7 band plan gets nullptr from creation, and nothing is registered in
// the framework or in CCalvexGlobals. Removing a tool that was made releases its band manager,
// which the log records.
TEST_F(Tool, NeedsTheKt7BandPlan)
{
    FakeFramework bare;
    bare.m_createTool = m_framework.m_createTool;
    EXPECT_EQ(bare.CreateComponent(CLSID_CalvexTool, QString(), 0), nullptr);
    EXPECT_TRUE(bare.m_components.isEmpty());
    EXPECT_TRUE(CCalvexGlobals::Instance().tools.isEmpty());

    CCalvexTool* tool = CreateTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(CCalvexGlobals::Instance().tools, QList<ICalvexTool*>{tool->GetCalvexTool()});
    EXPECT_EQ(tool->GetBandManager(), m_pBands);
    ASSERT_NE(tool->GetBandManagerConnection(), nullptr);
    EXPECT_EQ(tool->GetBandManagerConnection()->GetComponent(), tool->GetComponentInterface());
    EXPECT_FALSE(tool->GetBandManagerConnection()->IsSystemBandManager());

    m_framework.RemoveComponent(tool->GetComponentInterface());
    EXPECT_TRUE(CCalvexGlobals::Instance().tools.isEmpty());
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("released m_piGenericBandManager, count 0")));
}

// Each expected interface gains exactly one reference from Connect, and the test gives it back.
// Cases that expect nullptr leave every count alone.
TEST_F(Tool, HandsOutItsInterfaces)
{
    CCalvexTool* tool = CreateTool();
    IZarvoComponent* component = tool->GetComponentInterface();
    const struct
    {
        GUID iid;
        const char* hint;
        IZarvoInterface* expected;
    } cases[] = {
        {IID_ICalvexTool, "", tool->GetCalvexTool()},
        {IID_IRavikListener, "7", tool->GetRavikListener()},
        {IID_ISummarySource, "", tool->GetSummarySource()},
        {IID_IAlertSource, "", tool->GetAlertSource()},
        {IID_IScanner, "2", nullptr},
        {IID_ITunable, "x", nullptr},
        {IID_IBandManager, "0", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(GUIDToString(c.iid)));
        const int before = c.expected ? c.expected->m_nRefCount.load() : 0;
        EXPECT_EQ(component->Connect(nullptr, c.iid, QString::fromLatin1(c.hint)), c.expected);
        if (c.expected) {
            EXPECT_EQ(c.expected->m_nRefCount.load(), before + 1);
            EXPECT_EQ(c.expected->GetComponent(), component);
            EXPECT_EQ(c.expected->GetInterfaceId(), c.iid);
            --c.expected->m_nRefCount;
        }
    }
    // Three rows: two channels and the box.
    EXPECT_EQ(tool->GetSummarySource()->GetRowCount(), 3);
    for (const GUID& iid : {IID_ICalvexChannel, IID_IRavikListener, IID_ISummarySource, IID_IAlertSource,
                            IID_ICalvexTool})
        EXPECT_TRUE(component->SupportsInterface(iid, 1)) << qPrintable(GUIDToString(iid));
    // Asked for receiver channels, the framework finds the box: its first
    // channel stands for it.
    EXPECT_EQ(m_framework.GetComponents(IID_ICalvexChannel, 1), QList<IZarvoComponent*>{component});
    IZarvoInterface* channel = component->GetInterface(IID_ICalvexChannel);
    ASSERT_NE(channel, nullptr);
    // The interface GetInterface returns is the same object Connect gives for channel hint "0".
    EXPECT_EQ(channel, component->Connect(nullptr, IID_ICalvexChannel, QStringLiteral("0")));
    --channel->m_nRefCount;
    EXPECT_EQ(channel->GetName(), QStringLiteral("0"));
    EXPECT_EQ(component->GetDescription()->m_classId, CLSID_CalvexTool);
}

// Summary row 2 stores its key at store index -1, the box; row 0 stores at channel 0 and leaves
// channel 1 empty.
TEST_F(Tool, UserSortKeysMarkTheSceneModified)
{
    CCalvexTool* tool = CreateTool();
    EXPECT_EQ(tool->GetSummarySource()->SetUserSortKey(2, QStringLiteral("box")), 0);
    EXPECT_EQ(tool->GetReportedStore().GetUserSortKey(-1), QStringLiteral("box"));
    EXPECT_TRUE(m_framework.m_bModified);
    tool->GetSummarySource()->SetUserSortKey(0, QStringLiteral("first"));
    EXPECT_EQ(tool->GetReportedStore().GetUserSortKey(0), QStringLiteral("first"));
    EXPECT_EQ(tool->GetReportedStore().GetUserSortKey(1), QString());
}

// A new design receiver in band A gets limits {low, high, high, high}, six custom groups of 60
// frequencies each at low, both channel frequencies at low, and group -1 on channel 1. This
// happens only once: band B afterwards leaves the frequencies and limits as they were.
TEST_F(Tool, DesignBandSetsUpANewReceiverOnce)
{
    CCalvexTool* tool = CreateTool();
    const int band = m_pBands->FindBand(QStringLiteral("A"));
    int low = 0;
    int high = 0;
    m_pBands->GetBandRange(band, &low, &high);
    tool->SetBand(QStringLiteral("A"));
    tool->SetModelName(QStringLiteral("KT7D"));
    const CCalvexPropertyStore& store = tool->GetReportedStore();
    EXPECT_EQ(tool->GetBandIndex(), band);
    int limits[4] = {};
    ASSERT_TRUE(store.GetBandLimits(limits));
    EXPECT_EQ((std::vector<int>(limits, limits + 4)), (std::vector<int>{low, high, high, high}));
    for (int group = 1; group <= 6; ++group)
        EXPECT_EQ(store.GetCustomGroup(group), std::vector<int>(60, low));
    EXPECT_EQ(store.GetFrequency(0), low);
    EXPECT_EQ(store.GetFrequency(1), low);
    EXPECT_EQ(store.GetGroup(1), -1);

    // Another band later: the band alone changes.
    const int other = m_pBands->FindBand(QStringLiteral("B"));
    tool->SetBand(QStringLiteral("B"));
    EXPECT_EQ(tool->GetBandIndex(), other);
    EXPECT_EQ(tool->GetBandName(), QStringLiteral("B"));
    EXPECT_EQ(store.GetFrequency(0), low);
    ASSERT_TRUE(store.GetBandLimits(limits));
    EXPECT_EQ(limits[0], low);

    // A band the plan lacks is kept by name only.
    tool->SetBand(QStringLiteral("Q9"));
    EXPECT_EQ(tool->GetBandIndex(), -1);
    EXPECT_EQ(tool->GetBandName(), QStringLiteral("Q9"));
}

// An attached live tool gets no design values: BANDLIMITS and FREQUENCY stay unreported.
TEST_F(Tool, LiveBandLeavesTheValuesAlone)
{
    CCalvexTool* tool = AttachedTool(3);
    EXPECT_FALSE(tool->GetReportedStore().Has(QStringLiteral("BANDLIMITS"), -1));
    EXPECT_FALSE(tool->GetReportedStore().Has(QStringLiteral("FREQUENCY"), 0));
}

// Only in live mode is the tool a timer client, at 100 ms with kind 2. With the interval setting
// at 0, a tool made afterwards never registers, while the tool made before it still does.
TEST_F(Tool, TheDeviceTimerFollowsTheMode)
{
    CCalvexTool* tool = CreateTool();
    EXPECT_EQ(m_framework.FindTimerClient(tool->GetComponentInterface()).client, nullptr);
    m_framework.SetMode(true);
    const FakeFramework::TimerClient client = m_framework.FindTimerClient(tool->GetComponentInterface());
    EXPECT_EQ(client.intervalMs, 100);
    EXPECT_EQ(client.kind, 2);
    m_framework.SetMode(false);
    EXPECT_EQ(m_framework.FindTimerClient(tool->GetComponentInterface()).client, nullptr);

    QSettings().setValue(QStringLiteral("KT7 Device Timer Interval"), 0);
    CCalvexTool* idle = CreateTool();
    m_framework.SetMode(true);
    EXPECT_EQ(m_framework.FindTimerClient(idle->GetComponentInterface()).client, nullptr);
    EXPECT_NE(m_framework.FindTimerClient(tool->GetComponentInterface()).client, nullptr);
}

TEST_F(Tool, AttachTakesTheSceneAsTarget)
{
    CCalvexTool* saved = CreateTool();
    saved->SetBand(QStringLiteral("A"));
    saved->SetModelName(QStringLiteral("KT7D"));
    saved->SetHardwareId(9, false);
    saved->GetReportedStore().SetChanName(1, QStringLiteral("Keys"));
    saved->GetReportedStore().SetUserSortKey(1, QStringLiteral("s"));
    const QList<QPair<QString, QString>> scene = Pairs(saved);
    // Channel 1's name is saved under "P2:".
    EXPECT_TRUE(scene.contains(qMakePair(QStringLiteral("P2:CHAN_NAME"), QStringLiteral("Keys"))));

    CCalvexTool* loaded = CreateTool();
    loaded->GetComponentInterface()->LoadSettings(scene, 2);
    EXPECT_EQ(loaded->GetHardwareId(), 9);
    EXPECT_EQ(loaded->GetBandIndex(), m_pBands->FindBand(QStringLiteral("A")));
    // Loading and saving again gives back the same pairs, in the same order.
    EXPECT_EQ(Pairs(loaded), scene);

    m_framework.m_bLive = true;
    loaded->SetRavikId(0x40);
    loaded->SetAttached(true);
    EXPECT_TRUE(loaded->IsAttached());
    EXPECT_EQ(loaded->GetTargetStore().GetChanName(1), QStringLiteral("Keys"));
    const auto entries = loaded->GetReportedStore().GetEntries();
    QStringList names;
    for (const auto& entry : entries)
        names.append(entry.first.name);
    // After attaching live, the scene's values become targets to send. The reported store keeps
    // only the band, hardware id and model.
    EXPECT_EQ(names, (QStringList{"FREQ_BAND", "HARDWARE_ID", "MODEL_NAME"}));
}

// Back to design mode before the programming pass, also when the device
// attached while the switch was pending (its reports then ignored): the scene
// keeps every value it was to copy to the device, whatever the device reported
// meanwhile, and the value of an edit the device has not answered.
TEST_F(Tool, AReturnToDesignBeforeProgrammingKeepsTheSceneValues)
{
    CCalvexTool* saved = DesignTool(9);
    const struct
    {
        const char* name;
        int channel;
        const char* value;
    } scene[] = {{"CHAN_NAME", 0, "Guitar"}, {"CHAN_NAME", 1, "Host"}, {"GROUP_CHAN", 0, "2 9"},
                 {"FREQUENCY", 1, "503250"}, {"MUTE", 1, "OFF"}};
    for (const auto& value : scene)
        saved->GetReportedStore().SetString(QLatin1String(value.name), value.channel, QLatin1String(value.value));
    const QList<QPair<QString, QString>> pairs = Pairs(saved);
    QList<QPair<QString, QString>> expected = pairs;
    // Only TX_IR_POWER differs from the loaded scene: SetTransmitterPower below is an edit the
    // device never answers, and its value is kept.
    expected.replace(expected.indexOf({QStringLiteral("P2:TX_IR_POWER"), QStringLiteral("NOCHANGE")}),
                     {QStringLiteral("P2:TX_IR_POWER"), QStringLiteral("HIGH")});

    struct Case
    {
        const char* what;
        bool stopping;
    };
    for (const Case& c : {Case{"attached live", false}, Case{"attached while the switch was pending", true}}) {
        SCOPED_TRACE(c.what);
        m_framework.m_bLive = false;
        CCalvexTool* tool = CreateTool();
        tool->GetComponentInterface()->LoadSettings(pairs, 2);
        m_framework.m_bLive = true;
        // Starts a switch back to design mode before attaching, the second case the comment above
        // describes.
        if (c.stopping)
            tool->CanFinishDesignSwitch();
        tool->SetRavikId(0x44);
        tool->SetAttached(true);
        // The receiver's own values, reported before the pass sent the scene's.
        for (const char* line : {"REPORT 1 CHAN_NAME Vocals", "REPORT 1 GROUP_CHAN 1 3", "REPORT 2 FREQUENCY 536200",
                                 "REPORT 2 MUTE ON"})
            tool->OnMessage(0x44, QLatin1String(line));
        tool->SetTransmitterPower(1, 1);
        // The receiver's reports do not replace the scene's values in the saved pairs.
        EXPECT_EQ(Pairs(tool), expected);

        tool->SetRavikId(-1);
        tool->SetAttached(false);
        m_framework.m_bLive = false;
        EXPECT_EQ(Pairs(tool), expected);
        EXPECT_EQ(tool->GetChannelInfo(0).name, QStringLiteral("Guitar"));
        EXPECT_EQ(tool->GetChannelInfo(1).frequency, 503250);

        // The next trip programs them.
        m_framework.m_bLive = true;
        tool->SetRavikId(0x44);
        tool->SetAttached(true);
        // On the next attach, the kept values are targets again, the unanswered edit included.
        EXPECT_EQ(tool->GetTargetStore().GetString(QStringLiteral("FREQUENCY"), 1), QStringLiteral("503250"));
        EXPECT_EQ(tool->GetTargetStore().GetString(QStringLiteral("TX_IR_POWER"), 1), QStringLiteral("HIGH"));
        tool->SetRavikId(-1);
        tool->SetAttached(false);

        // Detached, nothing of it comes back on a later detach.
        m_framework.m_bLive = false;
        // After the last detach, a value changed in design mode survives a further
        // SetAttached(false).
        tool->GetReportedStore().SetChanName(1, QStringLiteral("Keys"));
        tool->SetAttached(false);
        EXPECT_EQ(tool->GetChannelInfo(1).name, QStringLiteral("Keys"));
    }
}

// A receiver that goes away while live, at any moment of its programming:
// the views show it without values, but the scene keeps what it knew of it
// over a return to design mode, and what had not reached the receiver (not
// sent, or sent and not answered) goes to it when it comes back; once it had
// taken everything, it is sent nothing and its own values are the scene's.
TEST_F(Tool, ALostDeviceLeavesTheSceneItsLastKnownValues)
{
    // The saved value of one scene pair, or an empty string when no pair has that name.
    const auto saved = [this](CCalvexTool* tool, const char* name) {
        for (const auto& pair : Pairs(tool))
            if (pair.first == QLatin1String(name))
                return pair.second;
        return QString();
    };
    enum Moment
    {
        BeforeTheProgrammingPass,
        WithTheSetsUnanswered,
        Programmed
    };
    for (Moment moment : {BeforeTheProgrammingPass, WithTheSetsUnanswered, Programmed}) {
        SCOPED_TRACE(moment);
        m_framework.m_bLive = false;
        CCalvexTool* tool = DesignTool(9, QStringLiteral("KT7S"));
        tool->GetReportedStore().SetChanName(0, QStringLiteral("Guitar"));
        tool->GetReportedStore().SetFrequency(0, 503250);

        m_framework.m_bLive = true;
        tool->SetRavikId(0x45);
        tool->SetAttached(true);
        ReportEverything(tool, QStringLiteral("KT7S"));
        if (moment != BeforeTheProgrammingPass) {
            ForceReady(tool, 0x45);
            // Every pending SET request, written back as a single line of text.
            const QStringList sets = [&] {
                QStringList lines;
                for (const CCalvexRequest& request : tool->GetRequests())
                    if (request.tokens.first() == QLatin1String("SET"))
                        lines.append(request.tokens.join(QLatin1Char(' ')));
                return lines;
            }();
            ASSERT_TRUE(sets.contains(QStringLiteral("SET 1 FREQUENCY 503250"))) << qPrintable(sets.join('|'));
            if (moment == Programmed)
                for (const QString& line : sets)
                    tool->OnMessage(0x45, QStringLiteral("REPORT") + line.mid(3));
        }
        EXPECT_EQ(saved(tool, "P1:FREQUENCY"), QStringLiteral("503250"));

        tool->DeviceLost();
        EXPECT_EQ(tool->GetChannelInfo(0).frequency, 0);
        EXPECT_EQ(saved(tool, "P1:FREQUENCY"), QStringLiteral("503250"));
        EXPECT_EQ(saved(tool, "P1:CHAN_NAME"), QStringLiteral("Guitar"));

        // Back in live mode: what it is sent, and what it reports is kept.
        tool->SetAttached(true);
        // Only a receiver that had not taken everything is sent the scene's values again. A
        // programmed one is sent nothing, and its report of 510000 becomes the scene's.
        const bool resent = moment != Programmed;
        EXPECT_EQ(tool->GetTargetStore().GetString(QStringLiteral("FREQUENCY"), 0),
                  resent ? QStringLiteral("503250") : QString());
        EXPECT_EQ(saved(tool, "P1:CHAN_NAME"), QStringLiteral("Guitar"));
        tool->OnMessage(0x45, QStringLiteral("REPORT 1 FREQUENCY 510000"));
        EXPECT_EQ(saved(tool, "P1:FREQUENCY"), resent ? QStringLiteral("503250") : QStringLiteral("510000"));

        // Lost again, and back to design mode: the scene keeps it all.
        tool->DeviceLost();
        tool->SetRavikId(-1);
        tool->SetAttached(false);
        m_framework.m_bLive = false;
        EXPECT_EQ(saved(tool, "P1:FREQUENCY"), resent ? QStringLiteral("503250") : QStringLiteral("510000"));
        EXPECT_EQ(saved(tool, "P1:CHAN_NAME"), QStringLiteral("Guitar"));
        EXPECT_EQ(tool->GetChannelInfo(0).name, QStringLiteral("Guitar"));
        // Going back to design mode leaves no targets behind.
        EXPECT_TRUE(tool->GetTargetStore().IsEmpty());
    }
}

TEST_F(Tool, LosingTheDeviceKeepsTheIdentity)
{
    CCalvexTool* tool = AttachedTool(0x41);
    tool->OnMessage(0x41, QStringLiteral("REPORT 1 CHAN_NAME Vox"));
    tool->OnMessage(0x41, QStringLiteral("SAMPLE 1 RSSI 30 40"));
    tool->SendCommand(QStringLiteral("GET 1 MUTE"), true);
    tool->DeviceLost();
    EXPECT_FALSE(tool->IsAttached());
    EXPECT_EQ(tool->GetRavikId(), 0x41);
    EXPECT_TRUE(tool->GetRequests().isEmpty());
    // Only the identity entries remain after the loss. The SAMPLE and REPORT values and the
    // pending GET are gone, but the ravik and hardware ids stay 0x41.
    EXPECT_EQ(tool->GetReportedStore().GetEntries().size(), 3);
    EXPECT_EQ(tool->GetHardwareId(), 0x41);

    // Nothing more happens to a detached tool.
    tool->GetReportedStore().SetChanName(0, QStringLiteral("Kept"));
    // A second loss on a detached tool changes nothing, so a value set in between is kept.
    tool->DeviceLost();
    EXPECT_EQ(tool->GetReportedStore().GetChanName(0), QStringLiteral("Kept"));
}

TEST_F(Tool, RefreshAsksForEverythingAgain)
{
    CCalvexTool* tool = AttachedTool(0x42);
    tool->OnMessage(0x42, QStringLiteral("REPORT 1 CHAN_NAME Vox"));
    tool->Refresh();
    // Refresh drops the reported channel values but keeps the model.
    EXPECT_FALSE(tool->GetReportedStore().Has(QStringLiteral("CHAN_NAME"), 0));
    EXPECT_EQ(tool->GetModelName(), QStringLiteral("KT7D"));
}

TEST_F(Tool, ProgrammingTheHardwareIdFlashesTheDevice)
{
    CCalvexTool* tool = AttachedTool(0x43);
    m_clock.AdvanceMs(100);
    tool->SetHardwareId(17, true);
    EXPECT_EQ(tool->GetHardwareId(), 17);
    // The new hardware id is sent at once, under the old id 0x43, and SET FLASH waits in the
    // output queue. No request is left pending.
    EXPECT_EQ(Sent(0x43), QStringList{QStringLiteral("SET HARDWARE_ID 17")});
    EXPECT_EQ(tool->GetOutputQueue(), QStringList{QStringLiteral("SET FLASH")});
    EXPECT_TRUE(tool->GetRequests().isEmpty());
}

TEST_F(Tool, ChannelsAreOfferedOnceTheDeviceIsReady)
{
    CCalvexTool* tool = AttachedTool(0x44);
    EXPECT_TRUE(tool->GetConnectionCandidates(IID_ICalvexChannel, 1).isEmpty());
    EXPECT_FALSE(tool->IsDeviceReady());

    CCalvexGlobals::Instance().meterInterval = 0;
    const CCalvexPropertySchema& schema = CCalvexGlobals::Instance().schema;
    // Every property in the schema is given a value, so the next timer tick can find the device
    // ready.
    for (const CCalvexPropertyDef& property : schema.boxProperties)
        if (!tool->GetReportedStore().Has(property.name, -1))
            tool->GetReportedStore().SetString(property.name, -1, QStringLiteral("0"));
    for (int channel = 0; channel < 2; ++channel)
        for (const CCalvexPropertyDef& property : schema.channelProperties)
            tool->GetReportedStore().SetString(property.name, channel, QStringLiteral("0"));
    tool->GetReportedStore().SetChanName(0, QStringLiteral(" Vox "));
    tool->GetReportedStore().SetString(QStringLiteral("CHAN_NAME"), 1, QStringLiteral("_"));
    m_clock.AdvanceMs(100);
    tool->TimerTick();
    ASSERT_TRUE(tool->IsDeviceReady());
    ASSERT_TRUE(tool->IsBandKnown());

    const QList<CConnectionCandidate> candidates = tool->GetConnectionCandidates(IID_ITunable, 1);
    ASSERT_EQ(candidates.size(), 2);
    // Channel names are trimmed, so " Vox " is offered as "Vox" with hint "0". The name "_" is
    // replaced by the device text: 0x44 is 68, which gives "68-2".
    EXPECT_EQ(candidates[0].m_strName, QStringLiteral("Vox"));
    EXPECT_EQ(candidates[0].m_strHint, QStringLiteral("0"));
    EXPECT_EQ(candidates[1].m_strName, QStringLiteral("68-2"));
    EXPECT_EQ(candidates[1].m_pComponent, tool->GetComponentInterface());
    // Only kind 1 and only the channel interfaces give candidates.
    EXPECT_TRUE(tool->GetConnectionCandidates(IID_ITunable, 2).isEmpty());
    EXPECT_TRUE(tool->GetConnectionCandidates(IID_IBandManager, 1).isEmpty());

    // A device that stopped answering the ping is not ready.
    CCalvexGlobals::Instance().pingInterval = 1000;
    // With a ping interval of 1000 ms, 2001 ms without an answer makes the device not ready.
    m_clock.AdvanceMs(2001);
    EXPECT_FALSE(tool->IsDeviceReady());
}
