/*
 * Exercises CSerialZarvoLinkTool through SerialToolFixture, whose helpers drive it step by step:
 * MakeTool builds a tool on a port, AddToolDevice and AddPrototypeDevice attach link devices,
 * GoLive opens the port, Tick advances the hardware timer, and Deliver feeds received bytes.
 * Written, TrafficLog and m_log show what was sent and what was logged. After going live the tool
 * first sends one identity request and pauses, then polls its devices in turn, holding each send
 * until a reply is eaten or a wait runs out. Received bytes are cut into frames, offered first to
 * the tool's own devices and then to the port pollers; bad frames are dropped, counted and raised
 * as alerts. The last test covers CDroppedInputLog, which gathers those drop counts into lines per
 * kind.
 */
#include "SerialToolFixture.h"

#include "CDroppedInputLog.h"
#include "InterfaceIds.h"
#include "SerialLinkIds.h"

#include <QDir>

namespace
{
// The first frame written after going live, before any device is polled; IdentityLine is how the
// traffic log records it, and the leading 00000 field reads the same in every log line these tests
// expect.
const QByteArray Identity = QByteArray::fromHex("f07e7f0601f7");
const QString IdentityLine = QStringLiteral("00000 Send  f0 7e 7f 06 01 f7");

using SerialTool = SerialToolFixture;

// Takes the prefix first so the m_eats lambdas read as a prefix filter; it only forwards to
// QByteArray::startsWith.
bool StartsWith(const QByteArray& prefix, const QByteArray& frame)
{
    return frame.startsWith(prefix);
}
}

TEST_F(SerialTool, DescribesItselfAsALinkOfOnePort)
{
    CSerialZarvoLinkTool* tool = MakeTool();
    IZarvoComponent* component = tool->GetComponentInterface();
    const CComponentDescription* description = component->GetDescription();
    EXPECT_EQ(description->m_classId, CLSID_SerialZarvoLinkTool);
    EXPECT_EQ(description->m_nSizeHintWidth, 200);
    EXPECT_EQ(description->m_nMaxHeight, 100);
    EXPECT_EQ(QList<int>(description->m_windowFlags, description->m_windowFlags + 6), (QList<int>{0, 0, 0, 1, 1, 0}));
    EXPECT_EQ(description->m_placement[0], 2);
    EXPECT_TRUE(component->IsHardwareLink());
    EXPECT_TRUE(component->SupportsInterface(IID_IAlertSource, 1));
    EXPECT_TRUE(component->SupportsInterface(IID_IZarvoLinkDevice, 2));
    EXPECT_EQ(component->GetName(), QStringLiteral("COM1"));
    // Making the tool enters it in the CSerialLinkRegistry singleton; removing it through the
    // framework at the end must take it out again.
    EXPECT_TRUE(CSerialLinkRegistry::Instance().m_tools.contains(tool));

    // Only the link-device interface at version 2 yields a candidate, named after the port;
    // version 1, or the alert interface, gives an empty list.
    const QList<CConnectionCandidate> candidates = component->GetConnectionCandidates(IID_IZarvoLinkDevice, 2);
    ASSERT_EQ(candidates.size(), 1);
    EXPECT_EQ(candidates[0].m_strName, QStringLiteral("Serial Port (COM1)"));
    EXPECT_EQ(candidates[0].m_strHint, QStringLiteral("COM1"));
    EXPECT_EQ(candidates[0].m_strDescription,
              QStringLiteral("Zarvo equipment is directly connected to serial port (COM1)."));
    EXPECT_EQ(candidates[0].m_pComponent, component);
    EXPECT_TRUE(component->GetConnectionCandidates(IID_IZarvoLinkDevice, 1).isEmpty());
    EXPECT_TRUE(component->GetConnectionCandidates(IID_IAlertSource, 2).isEmpty());

    // Connecting hands out the alert source with one reference held for the caller, while the
    // link-device interface cannot be connected this way and gives null.
    IZarvoInterface* alerts = component->Connect(nullptr, IID_IAlertSource, QString());
    ASSERT_NE(alerts, nullptr);
    EXPECT_EQ(alerts->GetInterfaceId(), IID_IAlertSource);
    EXPECT_EQ(alerts->m_nRefCount.load(), 1);
    EXPECT_EQ(component->Connect(nullptr, IID_IZarvoLinkDevice, QString()), nullptr);

    m_framework.RemoveComponent(component);
    EXPECT_FALSE(CSerialLinkRegistry::Instance().m_tools.contains(tool));
}

TEST_F(SerialTool, DevicesAreKeptCountedAndDroppedWithTheirComponents)
{
    FakeLinkDevice* poller = AddPrototypeDevice(QStringLiteral("hub prototype"));
    CSerialZarvoLinkTool* tool = MakeTool();
    FakeLinkDevice* hub = AddToolDevice(tool, QStringLiteral("0"));
    // The poller added through the prototype comes before the tool's own hub in the connection
    // list, and each connection holds exactly one reference.
    EXPECT_EQ(tool->GetComponentInterface()->GetConnections(), (QList<IZarvoInterface*>{poller, hub}));
    EXPECT_EQ(poller->m_nRefCount.load(), 1);
    EXPECT_EQ(hub->m_nRefCount.load(), 1);
    EXPECT_EQ(tool->GetComponentInterface()->ConnectTo(hub->GetComponent(), IID_IAlertSource, QString()), nullptr);

    // Removing the hub's component drops its reference and its connection; removing the tool
    // afterwards drops the poller's last reference.
    m_framework.RemoveComponent(hub->GetComponent());
    EXPECT_EQ(hub->m_nRefCount.load(), 0);
    EXPECT_EQ(tool->GetComponentInterface()->GetConnections(), QList<IZarvoInterface*>{poller});
    m_framework.RemoveComponent(tool->GetComponentInterface());
    EXPECT_EQ(poller->m_nRefCount.load(), 0);
}

TEST_F(SerialTool, WithoutDevicesOnlyTheIdentityRequestIsSent)
{
    // With no devices attached, 300 ticks after going live still produce just the identity
    // request.
    MakeTool();
    GoLive();
    Tick(300);
    EXPECT_EQ(Written(), QList<QByteArray>{Identity});
    EXPECT_EQ(TrafficLog().first(), IdentityLine);
}

TEST_F(SerialTool, GoingLiveOpensThePortAndRegistersAHardwareTimerClient)
{
    const struct
    {
        QVariant setting;
        int interval;
    } cases[] = {{QVariant(), 10}, {25, 25}, {0, 10}, {-5, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.toString().toStdString());
        if (c.setting.isValid())
            QSettings().setValue(QStringLiteral("ZarvoLink Timer Interval"), c.setting);
        CSerialZarvoLinkTool* tool = MakeTool();
        tool->SetMode(true);
        EXPECT_TRUE(tool->IsConnected());
        const FakeFramework::TimerClient client = m_framework.FindTimerClient(tool->GetComponentInterface());
        EXPECT_EQ(client.intervalMs, c.interval);
        EXPECT_EQ(client.kind, 2);
        tool->SetMode(false);
        EXPECT_FALSE(tool->IsConnected());
        // Leaving live mode must unregister the timer client as well as close the port.
        EXPECT_EQ(m_framework.FindTimerClient(tool->GetComponentInterface()).client, nullptr);
        m_framework.RemoveComponent(tool->GetComponentInterface());
    }
    EXPECT_EQ(m_library.m_disconnected.size(), 4);
}

TEST_F(SerialTool, IdentityRequestIsFollowedBy600QuietMilliseconds)
{
    CSerialZarvoLinkTool* tool = MakeTool();
    FakeLinkDevice* device = AddToolDevice(tool, QStringLiteral("0"));
    device->m_outgoing = {Hex("f00001000004"), Hex("f0000100000401f7")};
    GoLive();
    Tick(1);
    ASSERT_EQ(Written().size(), 1);
    // The identity goes out on the first tick; the next 60 ticks at the 10 ms default are the 600
    // ms pause with no poll, and only the 62nd tick writes the device's first frame. m_maxLengths
    // shows that the poll offered a 32-byte buffer.
    Tick(60);
    EXPECT_EQ(Written().size(), 1);
    EXPECT_EQ(device->m_nPolls, 0);
    Tick(1);
    ASSERT_EQ(Written().size(), 2);
    EXPECT_EQ(Written().last(), Hex("f00001000004"));
    EXPECT_EQ(device->m_maxLengths, QList<int>{32});
}

TEST_F(SerialTool, UnansweredFrameHoldsTheNextSendFor200Milliseconds)
{
    CSerialZarvoLinkTool* tool = MakeTool();
    FakeLinkDevice* device = AddToolDevice(tool, QStringLiteral("0"));
    GoLive();
    PassIdentity();
    device->m_outgoing = {Hex("f001f7"), Hex("f002f7")};
    Tick(1);
    ASSERT_EQ(Written().size(), 2);
    // The first frame is never answered, so 20 ticks of 10 ms, the 200 ms hold, pass without a
    // write; the next tick sends the second frame.
    Tick(20);
    EXPECT_EQ(Written().size(), 2);
    Tick(1);
    ASSERT_EQ(Written().size(), 3);
    EXPECT_EQ(Written().last(), Hex("f002f7"));
}

TEST_F(SerialTool, EatenReplyAllowsTheNextSendAtOnce)
{
    CSerialZarvoLinkTool* tool = MakeTool();
    FakeLinkDevice* device = AddToolDevice(tool, QStringLiteral("0"));
    // The device eats every frame starting with F0, so any complete reply frees the link at once.
    device->m_eats = [](const QByteArray& frame) { return frame.startsWith(char(0xF0)); };
    GoLive();
    PassIdentity();
    device->m_outgoing = {Hex("f001f7"), Hex("f002f7"), Hex("f003f7")};
    Tick(1);
    ASSERT_EQ(Written().size(), 2);

    // The reply comes in two pieces, is joined and digested once, and frees the link.
    Deliver(Hex("f011"));
    Tick(1);
    EXPECT_TRUE(device->m_offered.isEmpty());
    EXPECT_EQ(Written().size(), 2);
    Deliver(Hex("22f7"));
    Tick(1);
    EXPECT_EQ(device->m_offered, QList<QByteArray>{Hex("f01122f7")});
    EXPECT_EQ(device->m_eatenOnEntry, QList<int>{0});
    ASSERT_EQ(Written().size(), 3);

    // A reply cut short gets three quiet ticks before the link moves on.
    Deliver(Hex("f005f7"));
    // Although the complete f0 05 f7 is eaten, the unfinished f0 06 behind it still holds the next
    // send.
    Deliver(Hex("f006"));
    Tick(1);
    ASSERT_EQ(Written().size(), 3);
    Tick(2);
    EXPECT_EQ(Written().size(), 3);
    Tick(1);
    EXPECT_EQ(Written().size(), 4);
}

TEST_F(SerialTool, FramesBackToBackAreDigestedInOrderInOneTick)
{
    FakeLinkDevice* device = LiveDevice();
    // Two frames in one delivery are split after each F7 and both are offered within the same
    // tick, in arrival order.
    Deliver(Hex("f001f7f00203f7"));
    Tick(1);
    EXPECT_EQ(device->m_offered, (QList<QByteArray>{Hex("f001f7"), Hex("f00203f7")}));
}

TEST_F(SerialTool, NewStartCutsOffTheFrameBefore)
{
    FakeLinkDevice* device = LiveDevice();
    // A second F0 arrives before any F7, so f0 01 02 is logged as FRAGMENT and counted once in
    // m_log; only the frame from the new start is offered.
    Deliver(Hex("f00102f003f7"));
    Tick(1);
    EXPECT_EQ(device->m_offered, QList<QByteArray>{Hex("f003f7")});
    EXPECT_TRUE(TrafficLog().contains(QStringLiteral("00000 FRAGMENT   f0 01 02")));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Serial receive FRAGMENT: 1 cut-off frames dropped")));
}

TEST_F(SerialTool, FrameOver32BytesIsDroppedAndItsNextByteStartsTheNextFrame)
{
    CSerialZarvoLinkTool* tool = nullptr;
    FakeLinkDevice* device = LiveDevice(&tool);
    // 32 bytes fill the frame limit exactly; the 33rd byte, 0x11, overflows it, so the first 32
    // are logged as TOO LONG and 0x11 begins a new frame, offered as 11 f7.
    const QByteArray first32 = QByteArray(1, char(0xF0)) + QByteArray(31, char(0x10));
    Deliver(first32 + Hex("11f7"));
    Tick(1);
    EXPECT_EQ(device->m_offered, QList<QByteArray>{Hex("11f7")});
    EXPECT_TRUE(TrafficLog().contains(QStringLiteral("00000 TOO LONG   f0") + QStringLiteral(" 10").repeated(31)));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Serial receive TOO LONG: 1 frames over 32 bytes dropped")));
    // Within the first 5000 ms live it is not reported as bad data.
    EXPECT_TRUE(tool->GetAlerts().isEmpty());

    // After 500 more ticks, past the first 5000 ms live, the same fault raises one bad-data alert
    // with code 3.
    Tick(500);
    Deliver(first32 + Hex("12f7"));
    Tick(1);
    const QList<CAlertInfo> alerts = tool->GetAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].m_strText, QStringLiteral("COM1: Receiving bad data"));
    EXPECT_EQ(alerts[0].m_nCode, 3);
    EXPECT_EQ(alerts[0].m_guidType, ALERT_SerialBadData);
    // The alert outlasts 499 further ticks and is gone two ticks later.
    Tick(499);
    EXPECT_EQ(tool->GetAlerts().size(), 1);
    Tick(2);
    EXPECT_TRUE(tool->GetAlerts().isEmpty());
}

TEST_F(SerialTool, FrameNobodyTakesIsLoggedAsUndigested)
{
    MakeTool();
    GoLive();
    Tick(1);
    // With no device attached, the frame reaches no one and is logged as COULD NOT DIGEST.
    Deliver(Hex("f001f7"));
    Tick(1);
    EXPECT_TRUE(TrafficLog().contains(QStringLiteral("00000 COULD NOT DIGEST m_atWaitForInput %d  f0 01 f7")));
}

TEST_F(SerialTool, HubFramesCarryTheirCommandWordInTheLog)
{
    CSerialZarvoLinkTool* tool = MakeTool();
    FakeLinkDevice* device = AddToolDevice(tool, QStringLiteral("2"));
    device->m_eats = [](const QByteArray&) { return true; };
    GoLive();
    PassIdentity();
    device->m_outgoing = {Hex("f000010005041122f7")};
    Tick(1);
    // Four frames in two deliveries, all eaten; each is logged as Exit digestion under the device
    // name 2.
    Deliver(Hex("f000010004f7") + Hex("f00001000504f7"));
    Deliver(Hex("f0000100050417f7") + Hex("f0000100000416f7"));
    Tick(1);
    const QStringList log = TrafficLog();
    // The sent frame is long enough to carry a command word, which the log shows between the
    // direction and the bytes.
    EXPECT_TRUE(log.contains(QStringLiteral("00000 2 Send  antA  f0 00 01 00 05 04 11 22 f7")));
    // Six bytes are too short for a command word; F7 at 6 reads as command 7,
    // which has none, as has 0x17; 0x16 is command 6, "gen ".
    EXPECT_TRUE(log.contains(QStringLiteral("00000 2 Exit digestion  f0 00 01 00 04 f7")));
    EXPECT_TRUE(log.contains(QStringLiteral("00000 2 Exit digestion  f0 00 01 00 05 04 f7")));
    EXPECT_TRUE(log.contains(QStringLiteral("00000 2 Exit digestion  f0 00 01 00 05 04 17 f7")));
    EXPECT_TRUE(log.contains(QStringLiteral("00000 2 Exit digestion  gen   f0 00 01 00 00 04 16 f7")));
}

TEST_F(SerialTool, LogEndsWithItsLastLineWhenTheToolGoes)
{
    CSerialZarvoLinkTool* tool = MakeTool();
    GoLive();
    Tick(1);
    // Removing the tool closes COM1 and ends its traffic log with an End of log line followed by
    // an empty last entry.
    m_framework.RemoveComponent(tool->GetComponentInterface());
    EXPECT_EQ(TrafficLog(), (QStringList{IdentityLine, QStringLiteral("00000 End of log "), QString()}));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Not yet implemented: double GetExactTime()")));
    EXPECT_EQ(m_library.m_disconnected, QStringList{"COM1"});
}

TEST_F(SerialTool, LogFileNamesKeepOnlySafeCharacters)
{
    // Letters, digits, dot, hyphen and underscore are kept, and every other character becomes one
    // underscore. In a b/c\d:é the space, slash, backslash, colon and é give a_b_c_d__, and ../x
    // keeps its dots as .._x.
    const struct
    {
        QString port;
        QString file;
    } cases[] = {{"COM1", "ZVTMidiLogCOM1.txt"},
                 {"../x", "ZVTMidiLog.._x.txt"},
                 {"a b/c\\d:é", "ZVTMidiLoga_b_c_d__.txt"},
                 {"tty.USB-0_1", "ZVTMidiLogtty.USB-0_1.txt"}};
    for (const auto& c : cases)
        EXPECT_EQ(CSerialZarvoLinkTool::LogFileName(QStringLiteral("/logs"), c.port), QStringLiteral("/logs/") + c.file);
}

TEST_F(SerialTool, LogThatCannotBeCreatedIsWarnedAboutOnce)
{
    const QString directory = m_dir.filePath(QStringLiteral("missing"));
    // The log directory names a folder that does not exist, so the log cannot be opened when the
    // tool is made.
    QSettings().setValue(QStringLiteral("Log Directory"), directory);
    ScriptedPrompt prompt;
    prompt.PushButton(QMessageBox::Ok);
    MakeTool();
    // The warning is shown once, at creation. The link works without a log: after going live only
    // the identity request is written, as with no devices.
    ASSERT_EQ(prompt.AskedSoFar().size(), 1);
    EXPECT_EQ(prompt.AskedSoFar()[0].text,
              QStringLiteral("Unable to create serial traffic log.\nPath: %1/ZVTMidiLogCOM1.txt").arg(directory));
    GoLive();
    Tick(5);
    EXPECT_EQ(Written().size(), 1);
}

TEST_F(SerialTool, RenamedToolUsesThePortAndLogOfItsNewName)
{
    CSerialZarvoLinkTool* tool = MakeTool(QStringLiteral("COM9"));
    GoLive();
    Tick(1);
    // Renaming while live closes COM9, ends its log and opens COM2, whose log then records the
    // frames that arrive there.
    tool->Rename(QStringLiteral("COM2"));
    EXPECT_EQ(tool->GetComponentInterface()->GetName(), QStringLiteral("COM2"));
    EXPECT_EQ(m_library.m_disconnected, QStringList{"COM9"});
    EXPECT_TRUE(tool->IsConnected());
    EXPECT_EQ(TrafficLog(QStringLiteral("COM9")).at(1), QStringLiteral("00000 End of log "));
    Deliver(Hex("f001f7"), QStringLiteral("COM2"));
    Tick(1);
    EXPECT_TRUE(TrafficLog(QStringLiteral("COM2")).contains(QStringLiteral("00000 COULD NOT DIGEST m_atWaitForInput %d  f0 01 f7")));
}

TEST_F(SerialTool, FailedWriteKeepsTheIdentityRequestPending)
{
    MakeTool();
    // The first write fails and is logged; the identity request stays pending, goes out on the
    // next tick and is written only once.
    m_library.m_bWriteFails = true;
    GoLive();
    Tick(1);
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Unable to Write to Serial Port!")));
    m_library.m_bWriteFails = false;
    Tick(1);
    EXPECT_EQ(Written(), QList<QByteArray>{Identity});
}

TEST_F(SerialTool, ClosedPortIsRetriedAboutEveryFiveSeconds)
{
    // Each case gives the timer multiplier, the interval setting and the expected retry period in
    // ticks, about 5000 ms divided by the tick length. 10 ms at multiplier 100 gives 500,
    // multiplier 200 doubles the tick and gives 250, 3000 ms turns 1.67 into 2, and 20000 ms
    // retries on the first tick.
    const struct
    {
        int multiplier;
        int interval;
        int period;
    } cases[] = {{100, 10, 500}, {200, 10, 250}, {100, 3000, 2}, {100, 20000, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        m_framework.m_nHardwareTimerMultiplier = c.multiplier;
        QSettings().setValue(QStringLiteral("ZarvoLink Timer Interval"), c.interval);
        m_library.m_bConnectFails = true;
        m_library.m_nConnects = 0;
        CSerialZarvoLinkTool* tool = MakeTool();
        tool->SetMode(true);
        EXPECT_EQ(m_library.m_nConnects, 1);
        // Period minus one ticks pass with no new connect; the next tick retries and the port
        // opens.
        for (int i = 1; i < c.period; ++i)
            tool->TimerTick();
        EXPECT_EQ(m_library.m_nConnects, 1);
        m_library.m_bConnectFails = false;
        tool->TimerTick();
        EXPECT_EQ(m_library.m_nConnects, 2);
        EXPECT_TRUE(tool->IsConnected());
        m_framework.RemoveComponent(tool->GetComponentInterface());
    }
}

TEST_F(SerialTool, AlertsFollowTheLinkState)
{
    CSerialZarvoLinkTool* tool = MakeTool();
    FakeLinkDevice* device = AddToolDevice(tool, QStringLiteral("0"));
    device->m_eats = [](const QByteArray& frame) { return StartsWith(Hex("f0aa"), frame); };
    const auto texts = [tool] {
        QStringList texts;
        for (const CAlertInfo& alert : tool->GetAlerts())
            texts << alert.m_strText;
        return texts;
    };
    // Before going live, no alert is shown however much time passes.
    m_clock.AdvanceMs(60000);
    EXPECT_TRUE(texts().isEmpty());

    m_library.m_bConnectFails = true;
    GoLive();
    // With the port refusing to open, only the not-available alert is listed.
    m_clock.AdvanceMs(60000);
    EXPECT_EQ(texts(), QStringList{"COM1: Not available"});
    EXPECT_EQ(tool->GetAlerts()[0].m_guidType, ALERT_SerialNotAvailable);
    m_library.m_bConnectFails = false;
    // Leaving live mode and going live again with the port working clears it.
    m_framework.SetMode(false);
    GoLive();
    EXPECT_TRUE(texts().isEmpty());

    PassIdentity();
    device->m_outgoing = {Hex("f001f7")};
    Tick(1);
    // The sent frame goes unanswered: 300 more ticks bring no alert, and the 301st raises
    // not-receiving with code 2; the eaten reply below clears it.
    Tick(300);
    EXPECT_TRUE(texts().isEmpty());
    Tick(1);
    EXPECT_EQ(texts(), QStringList{"COM1: Not receiving data"});
    EXPECT_EQ(tool->GetAlerts()[0].m_nCode, 2);
    Deliver(Hex("f0aaf7"));
    Tick(1);
    EXPECT_TRUE(texts().isEmpty());

    // Without ticks the clear-to-send time grows old.
    m_clock.AdvanceMs(1001);
    EXPECT_EQ(texts(), QStringList{"COM1: No CTS"});
    EXPECT_EQ(tool->GetAlerts()[0].m_guidType, ALERT_SerialNoCts);

    // A type the user switched off is not reported.
    CAlertFilterMap& filter = CSerialLinkRegistry::Instance().m_alertFilter;
    filter.SetItem(ALERT_SerialNoCts, true, 0);
    EXPECT_TRUE(texts().isEmpty());
    // Turned back on, the type passes the filter again, yet after leaving live mode the list is
    // empty.
    filter.SetItem(ALERT_SerialNoCts, false, 0);
    m_framework.SetMode(false);
    EXPECT_TRUE(texts().isEmpty());
}

// While a device holds the link only it is polled, and it is offered every
// frame first; a frame it does not take (on a link shared by hubs, another
// hub's reply) goes on to the other tool devices, never to the port's pollers,
// and the claim stays.
TEST_F(SerialTool, ClaimingDeviceIsPolledAloneAndOfferedFramesFirst)
{
    FakeLinkDevice* poller = AddPrototypeDevice(QStringLiteral("prototype"));
    CSerialZarvoLinkTool* tool = MakeTool();
    FakeLinkDevice* a = AddToolDevice(tool, QStringLiteral("A"));
    FakeLinkDevice* b = AddToolDevice(tool, QStringLiteral("B"));
    GoLive();
    PassIdentity();
    // Polls counted during the identity phase are zeroed so that only the counts below matter.
    a->m_nPolls = b->m_nPolls = poller->m_nPolls = 0;
    // The turn is back at index 0 (the poller): the next send asks a first.
    a->m_nClaimOnPoll = 1;
    a->m_outgoing = {Hex("f0a1f7"), Hex("f0a2f7"), Hex("f0a3f7")};
    // The first poll makes the device named A claim the link: GetExclusive becomes 1 and the
    // current index, 1, points at it, after the poller at 0.
    Tick(1);
    EXPECT_EQ(tool->GetExclusive(), 1);
    EXPECT_EQ(tool->GetCurrentDeviceIndex(), 1);
    // Two waits of 21 ticks, each longer than the 200 ms hold for an unanswered frame, send A's
    // second and third frames, logged as exclusive, while nobody else is polled.
    Tick(21);
    Tick(21);
    EXPECT_EQ(a->m_nPolls, 3);
    EXPECT_EQ(b->m_nPolls + poller->m_nPolls, 0);
    EXPECT_TRUE(TrafficLog().contains(QStringLiteral("00000 A Send exclusive  f0 a2 f7")));

    Deliver(Hex("f0b1f7"));
    Tick(1);
    EXPECT_EQ(a->m_offered, QList<QByteArray>{Hex("f0b1f7")});
    EXPECT_EQ(b->m_offered, QList<QByteArray>{Hex("f0b1f7")});
    EXPECT_TRUE(poller->m_offered.isEmpty());
    EXPECT_TRUE(TrafficLog().contains(QStringLiteral("00000 A Exit digestion NOT EATEN  EXCLUSIVE   f0 b1 f7")));
    EXPECT_EQ(tool->GetExclusive(), 1);

    // b takes its own frame; a keeps the link.
    b->m_eats = [](const QByteArray& frame) { return frame == Hex("f0b2f7"); };
    b->m_nClaimOnProcess = 0;
    Deliver(Hex("f0b2f7"));
    Tick(1);
    EXPECT_EQ(a->m_offered.last(), Hex("f0b2f7"));
    EXPECT_EQ(b->m_offered.last(), Hex("f0b2f7"));
    EXPECT_TRUE(poller->m_offered.isEmpty());
    EXPECT_TRUE(TrafficLog().contains(QStringLiteral("00000 B Exit digestion  f0 b2 f7")));
    EXPECT_EQ(tool->GetExclusive(), 1);
    EXPECT_EQ(tool->GetCurrentDeviceIndex(), 1);

    // The claim goes with its holder; the others take turns again.
    m_framework.RemoveComponent(a->GetComponent());
    EXPECT_EQ(tool->GetExclusive(), 0);
    // Once the holder is gone, the turn index is brought back inside the shorter device list.
    EXPECT_LT(tool->GetCurrentDeviceIndex(), tool->GetDeviceCount());
    b->m_outgoing = {Hex("f0c1f7")};
    Tick(25);
    EXPECT_GE(b->m_nPolls, 1);
    EXPECT_GE(poller->m_nPolls, 1);
}

TEST_F(SerialTool, RemovingADeviceBeforeTheClaimantKeepsTheClaimOnIt)
{
    CSerialZarvoLinkTool* tool = MakeTool();
    FakeLinkDevice* a = AddToolDevice(tool, QStringLiteral("A"));
    FakeLinkDevice* b = AddToolDevice(tool, QStringLiteral("B"));
    GoLive();
    PassIdentity();
    a->m_nClaimOnPoll = 0;
    // Only B is set to claim; after two ticks it holds the link at index 1.
    b->m_nClaimOnPoll = 1;
    b->m_outgoing = {Hex("f0b1f7"), Hex("f0b2f7")};
    Tick(1);
    Tick(1);
    ASSERT_EQ(tool->GetExclusive(), 1);
    ASSERT_EQ(tool->GetCurrentDeviceIndex(), 1);
    // A sits before B, so removing it shifts B to index 0. The claim follows B, and B's next frame
    // is the next write.
    m_framework.RemoveComponent(a->GetComponent());
    EXPECT_EQ(tool->GetExclusive(), 1);
    EXPECT_EQ(tool->GetCurrentDeviceIndex(), 0);
    Tick(21);
    EXPECT_EQ(Written().last(), Hex("f0b2f7"));
}

TEST_F(SerialTool, PortPollersSeeAFrameOnlyAfterEveryToolDeviceRefusedIt)
{
    FakeLinkDevice* poller = AddPrototypeDevice(QStringLiteral("prototype"));
    CSerialZarvoLinkTool* tool = MakeTool();
    FakeLinkDevice* hub = AddToolDevice(tool, QStringLiteral("0"));
    hub->m_eats = [](const QByteArray& frame) { return StartsWith(Hex("f001"), frame); };
    poller->m_eats = [](const QByteArray&) { return true; };
    GoLive();
    Tick(1);
    // The hub eats only f0 01 f7; f0 02 f7, which it refuses, reaches the poller, which never sees
    // the first frame.
    Deliver(Hex("f001f7f002f7"));
    Tick(1);
    EXPECT_EQ(hub->m_offered, (QList<QByteArray>{Hex("f001f7"), Hex("f002f7")}));
    EXPECT_EQ(poller->m_offered, QList<QByteArray>{Hex("f002f7")});
    const QStringList log = TrafficLog();
    EXPECT_TRUE(log.contains(QStringLiteral("00000 0 Exit digestion  f0 01 f7")));
    EXPECT_TRUE(log.contains(QStringLiteral("00000 prototype Exit digestion  f0 02 f7")));
}

TEST_F(SerialTool, DeviceMayConnectANewDeviceWhileItDigests)
{
    CSerialZarvoLinkTool* tool = MakeTool();
    FakeLinkDevice* poller = AddPrototypeDevice(QStringLiteral("prototype"));
    tool->GetComponentInterface()->ConnectTo(poller->GetComponent(), IID_IZarvoLinkDevice, QString());
    FakeLinkDevice* created = nullptr;
    // The poller's digest of the first frame adds a tool device; the second frame of the same
    // delivery is already offered to that new device.
    poller->m_onProcess = [&](const QByteArray&) {
        if (!created)
            created = AddToolDevice(tool, QStringLiteral("1"));
    };
    poller->m_eats = [](const QByteArray&) { return true; };
    GoLive();
    Tick(1);
    Deliver(Hex("f001f7f002f7"));
    Tick(1);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->m_offered, QList<QByteArray>{Hex("f002f7")});
}

TEST_F(SerialTool, OverrunResetsTheFrameSplitterAndIsLogged)
{
    FakeLinkDevice* device = LiveDevice();
    // A frame is left open before the flood.
    Deliver(Hex("f00102"));
    Tick(1);
    // 1100 bytes arrive in one tick: 77 are logged as lost and 1023 are kept, each lone F7 offered
    // as its own frame. The first offer is a bare F7, so the open f0 01 02 was discarded, not
    // joined.
    Deliver(QByteArray(1100, char(0xF7)));
    Tick(1);
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Serial receive overrun: 77 bytes lost")));
    ASSERT_EQ(device->m_offered.size(), 1023);
    EXPECT_EQ(device->m_offered.first(), Hex("f7"));
}

TEST_F(SerialTool, FrameLongerThanTheDevicesArrayIsNotSent)
{
    CSerialZarvoLinkTool* tool = MakeTool();
    FakeLinkDevice* device = AddToolDevice(tool, QStringLiteral("0"));
    GoLive();
    PassIdentity();
    device->m_outgoing = {Hex("f001f7")};
    // The device reports a frame length of 40 against the 32-byte array it was given, so its frame
    // is not written; only the identity request is, and the log mentions the buffer.
    device->m_nLengthOverride = 40;
    Tick(1);
    EXPECT_EQ(Written().size(), 1);
    EXPECT_TRUE(m_log.Contains(QStringLiteral("longer than its buffer")));
}

TEST(DroppedInputLog, WritesOneLinePerKindAndSecond)
{
    LogCapture log;
    {
        CDroppedInputLog dropped;
        // The first note of a kind is written at once; later notes of that kind within a second of
        // it are only summed.
        dropped.Note(CDroppedInputLog::Fragment, 1, 5000);
        dropped.Note(CDroppedInputLog::Fragment, 1, 5100);
        dropped.Note(CDroppedInputLog::Fragment, 1, 5900);
        dropped.Note(CDroppedInputLog::Overrun, 300, 5900);
        dropped.Flush(5999);
        EXPECT_EQ(log.Lines(), (QStringList{"Serial receive FRAGMENT: 1 cut-off frames dropped",
                                            "Serial receive overrun: 300 bytes lost"}));
        // At 6000, a second after 5000, the held fragment notes from 5100 and 5900 come out as one
        // line with count 2.
        dropped.Flush(6000);
        EXPECT_EQ(log.Lines().last(), QStringLiteral("Serial receive FRAGMENT: 2 cut-off frames dropped"));
        // The 4 is written at once and the 1 is held; Clear drops the written line, so only the
        // held count shows after destruction.
        dropped.Note(CDroppedInputLog::TooLong, 4, 6100);
        dropped.Note(CDroppedInputLog::TooLong, 1, 6200);
        log.Clear();
    }
    // What is still counted is written when the log goes.
    EXPECT_EQ(log.Lines(), QStringList{"Serial receive TOO LONG: 1 frames over 32 bytes dropped"});
}
