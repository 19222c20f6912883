// The binding and the tool on our stand-in driver library, in real time: the
// library's port threads call back while the test ticks the tool on the fake
// clock. Every wait is bounded by TestWait::LimitMs().
#include "CSerialLinkDriver.h"
#include "CSerialZarvoLinkTool.h"
#include "FakeLinkDevice.h"

#include "FakeClock.h"
#include "FakeComponents.h"
#include "FakeFramework.h"
#include "LogCapture.h"
#include "SimSerialControl.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>

namespace
{
// Built into the directory ZARVO_BIN_DIR gives at compile time; m_control is set up on this
// library and on the world file in the temporary folder.
const QString StubPath = QStringLiteral(ZARVO_BIN_DIR "/libZvQtserialLink.so");
// SIM1 has a loopback device, so whatever is written to it comes back; SIM2 names no device, and
// the identity test relies on nothing coming back from it.
const QByteArray DemoWorld = R"({"ports": [{"name": "SIM1", "device": "loopback"}, {"name": "SIM2"}]})";
// The first bytes a live tool writes, in the spaced lower-case hex that both the port state's
// lastWrite and the traffic log use.
const QString IdentityHex = QStringLiteral("f0 7e 7f 06 01 f7");

class SerialStub : public ::testing::Test
{
protected:
    // m_dir is declared before m_control because this initializer reads m_dir.filePath and members
    // are built in declaration order. The settings are cleared before traffic logging is switched
    // on, so each test's tool logs into its own temporary folder, where TrafficLog looks.
    SerialStub()
        : m_control(StubPath, m_dir.filePath(QStringLiteral("world.json")))
    {
        // The system's loader, and the library loaded afresh.
        CSerialLinkDriver::SetLoader(nullptr);
        QSettings settings;
        settings.clear();
        settings.setValue(QStringLiteral("Log Serial Traffic"), true);
        settings.setValue(QStringLiteral("Log Directory"), m_dir.path());
        // Written after the settings and before any driver loads; tests needing another world
        // overwrite it before creating their driver.
        m_control.WriteWorld(DemoWorld);
    }

    ~SerialStub() override
    {
        // A copy of the list is walked, since RemoveComponent changes m_framework.m_components;
        // the loader and settings are then reset so the next test starts the same way.
        for (IZarvoComponent* component : QList<IZarvoComponent*>(m_framework.m_components))
            m_framework.RemoveComponent(component);
        CSerialLinkDriver::SetLoader(nullptr);
        QSettings().clear();
    }

    // The tool joins the framework before it is initialized with its port, and SetMode(true) then
    // opens that port; callers assert IsConnected straight after.
    CSerialZarvoLinkTool* MakeLiveTool(const QString& port)
    {
        auto* tool = new CSerialZarvoLinkTool;
        m_framework.AddComponent(tool->GetComponentInterface());
        tool->GetComponentInterface()->Initialize(port);
        tool->GetComponentInterface()->SetMode(true);
        return tool;
    }

    FakeLinkDevice* AddDevice(CSerialZarvoLinkTool* tool)
    {
        auto* owner = new FakeTool;
        // m_devices is a std::deque, so emplace_back leaves earlier devices in place and the
        // returned pointer stays valid while later devices are added.
        FakeLinkDevice* device = &m_devices.emplace_back(owner->GetComponentInterface());
        owner->SetName(QStringLiteral("0"));
        owner->Provide(IID_IZarvoLinkDevice, device);
        m_framework.AddComponent(owner->GetComponentInterface());
        // The owner is in the framework before the tool connects to its IID_IZarvoLinkDevice
        // interface.
        tool->GetComponentInterface()->ConnectTo(owner->GetComponentInterface(), IID_IZarvoLinkDevice, QString());
        return device;
    }

    // Ticks every 10 ms of the fake clock, letting real time pass between
    // ticks, until the condition holds.
    bool TickUntil(const std::function<bool()>& condition)
    {
        // The deadline counts real milliseconds, while the fake clock gains 10 ms per loop
        // whatever real time passes; the condition is checked right after each tick.
        const QDeadlineTimer deadline(TestWait::LimitMs());
        while (!deadline.hasExpired()) {
            m_clock.AdvanceMs(10);
            m_framework.TickTimerClients();
            if (condition())
                return true;
            // qWait runs the event loop for at least a millisecond, giving the library's port
            // threads room to deliver before the next tick.
            QTest::qWait(1);
        }
        return false;
    }

    QString TrafficLog(const QString& port) const
    {
        // The tool's own LogFileName rule locates the file; until the file exists the text is
        // empty, so conditions on it keep waiting.
        QFile file(CSerialZarvoLinkTool::LogFileName(m_dir.path(), port));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }

    static QStringList AlertTexts(CSerialZarvoLinkTool* tool)
    {
        // Only the texts are compared, in the tool's order: one alert gives a one-entry list, no
        // alert an empty one.
        QStringList texts;
        for (const CAlertInfo& alert : tool->GetAlerts())
            texts << alert.m_strText;
        return texts;
    }

    QTemporaryDir m_dir;
    SimSerialControl m_control;
    FakeClock m_clock;
    std::deque<FakeLinkDevice> m_devices;
    FakeFramework m_framework;
    LogCapture m_log;
};
}

TEST_F(SerialStub, PortsComeFromTheWorld)
{
    // Everything after depends on m_control having loaded the library; its error text is shown if
    // not.
    ASSERT_TRUE(m_control.IsLoaded()) << m_control.ErrorString().toStdString();
    CSerialLinkDriver driver;
    driver.Load();
    EXPECT_EQ(driver.GetPortNames(), (QStringList{"SIM1", "SIM2"}));

    // The failing world is written before the second driver loads; Load reports the failed
    // enumeration in the log and leaves the port list empty.
    m_control.WriteWorld(R"({"enumerate": "fail"})");
    CSerialLinkDriver failing;
    failing.Load();
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Failed enumerating devices in Serial ZarvoLink Driver\n")));
    EXPECT_TRUE(failing.GetPortNames().isEmpty());

    // Without a world the library lists no port: an empty text.
    qunsetenv("ZARVO_SIM_SERIAL");
    CSerialLinkDriver none;
    none.Load();
    // Without the variable the list holds one empty name rather than none, unlike the failed
    // enumeration above, and connecting to SIM1 fails.
    EXPECT_EQ(none.GetPortNames(), QStringList{QString()});
    EXPECT_FALSE(none.Connect(QStringLiteral("SIM1")));
}

TEST_F(SerialStub, CopyWithoutReadIsRefused)
{
    // The variable points the driver at a variant of the library beside the test binary that lacks
    // an entry point; Load logs it, and since IsLibraryUsable is static the library counts as
    // unusable for every driver.
    qputenv("ZARVO_SERIAL_LINK_LIBRARY",
            QDir(QCoreApplication::applicationDirPath()).filePath("libZvQtserialLinkNoRead.so").toLocal8Bit());
    CSerialLinkDriver driver;
    driver.Load();
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Missing entry point(s) in Serial ZarvoLink Driver.\n")));
    EXPECT_FALSE(CSerialLinkDriver::IsLibraryUsable());
    EXPECT_FALSE(driver.Connect(QStringLiteral("SIM1")));
}

TEST_F(SerialStub, IdentityRequestReachesThePortAndTheLoopbackEchoStaysUndigested)
{
    // Both tools go live on the demo world: SIM2 has no device, so its written bytes show only in
    // the port state, while SIM1's loopback returns them to a tool with no device attached.
    CSerialZarvoLinkTool* quiet = MakeLiveTool(QStringLiteral("SIM2"));
    CSerialZarvoLinkTool* echo = MakeLiveTool(QStringLiteral("SIM1"));
    ASSERT_TRUE(quiet->IsConnected());
    ASSERT_TRUE(echo->IsConnected());
    EXPECT_TRUE(TickUntil([&] {
        return m_control.PortState(QStringLiteral("SIM2")).value(QStringLiteral("lastWrite")).toString() == IdentityHex;
    }));
    EXPECT_TRUE(TickUntil([&] {
        // The echo of the identity request is logged as not digested, followed by the same hex the
        // port received.
        return TrafficLog(QStringLiteral("SIM1")).contains(QStringLiteral("COULD NOT DIGEST m_atWaitForInput %d  ")
                                                           + IdentityHex);
    }));
    // SIM2 sends nothing back, so its log holds no such line.
    EXPECT_FALSE(TrafficLog(QStringLiteral("SIM2")).contains(QStringLiteral("COULD NOT DIGEST")));
}

TEST_F(SerialStub, CutCableStopsTheRepliesUntilItIsRepaired)
{
    CSerialZarvoLinkTool* tool = MakeLiveTool(QStringLiteral("SIM1"));
    FakeLinkDevice* device = AddDevice(tool);
    const QByteArray frame = QByteArray::fromHex("f05501f7");
    // A long queue of the same frame, so the device still has frames to send after the first echo
    // and replies keep coming until the cable is cut.
    device->m_outgoing.assign(100000, frame);
    // The device accepts exactly this frame; echoed becomes true once the loopback has brought it
    // back into the device's m_offered list.
    device->m_eats = [frame](const QByteArray& bytes) { return bytes == frame; };
    const auto echoed = [device, frame] { return device->m_offered.contains(frame); };
    ASSERT_TRUE(TickUntil(echoed));

    // With the cable cut the tool raises the not-receiving alert; repairing it clears all alerts,
    // checked by the empty list.
    ASSERT_TRUE(m_control.SetCut(QStringLiteral("SIM1"), true));
    EXPECT_TRUE(TickUntil([&] { return AlertTexts(tool) == QStringList{"SIM1: Not receiving data"}; }));
    EXPECT_TRUE(m_control.PortState(QStringLiteral("SIM1")).value(QStringLiteral("cut")).toBool());

    ASSERT_TRUE(m_control.SetCut(QStringLiteral("SIM1"), false));
    EXPECT_TRUE(TickUntil([&] { return AlertTexts(tool).isEmpty(); }));
}

TEST_F(SerialStub, BurstOverTheRingIsAnOverrun)
{
    CSerialZarvoLinkTool* tool = MakeLiveTool(QStringLiteral("SIM2"));
    ASSERT_TRUE(tool->IsConnected());
    ASSERT_TRUE(m_control.Inject(QStringLiteral("SIM2"), QByteArray(1100, '\0')));
    // The test waits in real time, without ticking, until the library reports all 1100 bytes
    // handed on; only then does one tick run, and the log must report 77 of them lost.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_control.PortState(QStringLiteral("SIM2")).value(QStringLiteral("bytesToProgram")).toInt() >= 1100; },
        TestWait::LimitMs()));
    m_clock.AdvanceMs(10);
    m_framework.TickTimerClients();
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Serial receive overrun: 77 bytes lost")));
}

TEST_F(SerialStub, WorldFileChangesReachOpenPorts)
{
    const QString stateFile = m_dir.filePath(QStringLiteral("state.json"));
    // stateFile makes the library write its port state to that path on each change; this world
    // also drops SIM2.
    m_control.WriteWorld(QStringLiteral(R"({"stateFile": "%1", "ports": [{"name": "SIM1", "device": "loopback"}]})")
                             .arg(stateFile)
                             .toUtf8());
    CSerialLinkDriver driver;
    driver.Load();
    ASSERT_TRUE(driver.Connect(QStringLiteral("SIM1")));
    ASSERT_TRUE(driver.Write(QByteArray::fromHex("f001f7"), 3));
    // The loopback returns the 3 written bytes, so 3 become available to read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.GetAvailable() == 3; }, TestWait::LimitMs()));

    // The state file follows every change, for runs of the real program.
    QFile state(stateFile);
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    // Only the first port entry is read, SIM1 being the only port in this world.
    const QJsonObject port = QJsonDocument::fromJson(state.readAll())["ports"].toArray().first().toObject();
    EXPECT_EQ(port.value(QStringLiteral("name")).toString(), QStringLiteral("SIM1"));
    EXPECT_TRUE(port.value(QStringLiteral("open")).toBool());
    EXPECT_EQ(port.value(QStringLiteral("lastWrite")).toString(), QStringLiteral("f0 01 f7"));

    // The world is rewritten while the port is open and marks it cut without a reconnect; the wait
    // is on the port state, not on the driver.
    m_control.WriteWorld(R"({"ports": [{"name": "SIM1", "device": "loopback", "cut": true}]})");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_control.PortState(QStringLiteral("SIM1")).value(QStringLiteral("cut")).toBool(); },
        TestWait::LimitMs()));
    ASSERT_TRUE(driver.Write(QByteArray::fromHex("f002f7"), 3));
    // 50 ms of real time gives an echo the chance to arrive; available stays at 3, so the second
    // write reached the port (writes is 2) but nothing came back.
    QTest::qWait(50);
    EXPECT_EQ(driver.GetAvailable(), 3u);
    EXPECT_EQ(m_control.PortState(QStringLiteral("SIM1")).value(QStringLiteral("writes")).toInt(), 2);
    // Disconnecting closes the port in the library's state.
    EXPECT_TRUE(driver.Disconnect());
    EXPECT_FALSE(m_control.PortState(QStringLiteral("SIM1")).value(QStringLiteral("open")).toBool());
}

TEST_F(SerialStub, HangingWriteEndsWhenReleased)
{
    // hangMs is far beyond any wait in this test, so the write can only end through Release.
    m_control.WriteWorld(R"({"ports": [{"name": "SIM1", "device": "loopback", "hang": "write", "hangMs": 600000}]})");
    CSerialLinkDriver driver;
    driver.Load();
    ASSERT_TRUE(driver.Connect(QStringLiteral("SIM1")));
    // Write runs on its own thread because it blocks; the test thread waits until the library
    // counts one hanging call before releasing it.
    std::future<bool> written = std::async(std::launch::async, [&driver] {
        return driver.Write(QByteArray::fromHex("f001f7"), 3);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_control.State().value(QStringLiteral("hangingCalls")).toInt() == 1; },
                                TestWait::LimitMs()));
    m_control.Release();
    // Once released the future must be ready within the limit, and the write reports success.
    ASSERT_EQ(written.wait_for(std::chrono::milliseconds(TestWait::LimitMs())), std::future_status::ready);
    EXPECT_TRUE(written.get());
}

namespace
{
// A simulated hub's receivers as the library's state lists them: "<hub
// address>/<channel> <name> <group code>/<channel code> setting <setting>
// squelch <squelch> lock <lock>" each, joined by "|".
std::string HubReceivers(const QJsonObject& port)
{
    // Hubs are taken in array order and receivers in each hub's order; missing numbers read as 0
    // and names are trimmed, e.g. "0/0 LEAD b 2/7 setting 5 squelch 53 lock 0".
    QStringList receivers;
    for (const QJsonValue& hub : port.value(QStringLiteral("device")).toObject().value(QStringLiteral("hubs")).toArray())
        for (const QJsonValue& value : hub.toObject().value(QStringLiteral("receivers")).toArray()) {
            const QJsonObject receiver = value.toObject();
            receivers << QStringLiteral("%1/%2 %3 %4/%5 setting %6 squelch %7 lock %8")
                             .arg(hub.toObject().value(QStringLiteral("address")).toInt())
                             .arg(receiver.value(QStringLiteral("channel")).toInt())
                             .arg(receiver.value(QStringLiteral("name")).toString().trimmed())
                             .arg(receiver.value(QStringLiteral("groupCode")).toInt())
                             .arg(receiver.value(QStringLiteral("channelCode")).toInt())
                             .arg(receiver.value(QStringLiteral("setting")).toInt())
                             .arg(receiver.value(QStringLiteral("squelch")).toInt())
                             .arg(receiver.value(QStringLiteral("lock")).toInt());
        }
    return receivers.join(QLatin1Char('|')).toStdString();
}

// SIM1 with a hub at address 0 and receivers on the given channels, each
// "channel": [name, channel code].
QByteArray HubWorld(const QList<QPair<int, QPair<QString, int>>>& receivers)
{
    // The file gives only channel, name, band and channel code; the library supplies the rest,
    // which the expected strings below show as group code 0, setting 0, squelch 33 and lock 1.
    QJsonArray list;
    for (const auto& receiver : receivers)
        list.append(QJsonObject{{"channel", receiver.first},
                                {"name", receiver.second.first},
                                {"band", "L1"},
                                {"channelCode", receiver.second.second}});
    // One hub at address 0 on SIM1, the only port in the world.
    const QJsonObject hub{{"address", 0}, {"type", "HB440"}, {"receivers", list}};
    const QJsonObject port{{"name", "SIM1"}, {"device", "hub"}, {"hubs", QJsonArray{hub}}};
    return QJsonDocument(QJsonObject{{"ports", QJsonArray{port}}}).toJson();
}
}

// Receivers hold what the program set in them, as hardware does, when the
// program closes the port and opens it again (each trip to live mode); one
// taken out of the file is gone, and one added or changed in the file comes
// with the file's values.
TEST_F(SerialStub, HubReceiversKeepTheirSettingsWhenThePortIsOpenedAgain)
{
    // Three receivers on channels 0, 1 and 2; only channel 0 is changed by the program below.
    m_control.WriteWorld(HubWorld({{0, {"VOX1", 0}}, {1, {"VOX2", 5}}, {2, {"VOX3", 9}}}));
    CSerialLinkDriver driver;
    driver.Load();
    ASSERT_TRUE(driver.Connect(QStringLiteral("SIM1")));

    // The program sets VOX1 through a file dump: group code 2, channel code
    // 7, setting 5, squelch 35h, locked, "LEAD b". Each part is acknowledged.
    const QByteArray header = QByteArray::fromHex("f07e00070120" "42494e20" "10000000" "5343414e" "00" "5858582e534554" "f7");
    QByteArray packet = QByteArray::fromHex("f07e0007020010" "002c02070535004c" "00454144206220" "20");
    // The checksum is the XOR of every packet byte after the first; it and the end byte 0xF7 are
    // appended before writing.
    char checksum = 0;
    for (int k = 1; k < packet.size(); ++k)
        checksum ^= packet[k];
    packet.append(checksum).append(char(0xF7));
    ASSERT_TRUE(driver.Write(header, int(header.size())));
    // Nothing reads the acknowledgements, so they add up in the read buffer: 6 bytes after the
    // header, 12 after the packet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.GetAvailable() == 6; }, TestWait::LimitMs()));
    ASSERT_TRUE(driver.Write(packet, int(packet.size())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.GetAvailable() == 12; }, TestWait::LimitMs()));
    // The squelch 35h of the comment above shows as 53 in decimal; VOX2 and VOX3 still hold the
    // file's values.
    const std::string set = "0/0 LEAD b 2/7 setting 5 squelch 53 lock 0|0/1 VOX2 0/5 setting 0 squelch 33 lock 1|"
                            "0/2 VOX3 0/9 setting 0 squelch 33 lock 1";
    ASSERT_EQ(HubReceivers(m_control.PortState(QStringLiteral("SIM1"))), set);

    // Each step closes the port, rewrites the world and opens the port again. In the second,
    // channel 0 keeps LEAD b, channel 1 is gone, channel 2 takes OTHER and code 1 from the file,
    // and the new channel 3 gets the file's values.
    const struct
    {
        const char* step;
        QByteArray world;
        std::string found;
    } steps[] = {
        {"the same world", HubWorld({{0, {"VOX1", 0}}, {1, {"VOX2", 5}}, {2, {"VOX3", 9}}}), set},
        {"VOX2 taken out, VOX3 changed in the file, VOX4 added",
         HubWorld({{0, {"VOX1", 0}}, {2, {"OTHER", 1}}, {3, {"VOX4", 4}}}),
         "0/0 LEAD b 2/7 setting 5 squelch 53 lock 0|0/2 OTHER 0/1 setting 0 squelch 33 lock 1|"
         "0/3 VOX4 0/4 setting 0 squelch 33 lock 1"},
    };
    for (const auto& step : steps) {
        // SCOPED_TRACE labels any failure inside the loop with the step's text.
        SCOPED_TRACE(step.step);
        EXPECT_TRUE(driver.Disconnect());
        m_control.WriteWorld(step.world);
        ASSERT_TRUE(driver.Connect(QStringLiteral("SIM1")));
        EXPECT_EQ(HubReceivers(m_control.PortState(QStringLiteral("SIM1"))), step.found);
    }
    EXPECT_TRUE(driver.Disconnect());

    // Forgotten with the records of closed ports: the file's values again.
    m_control.Reset();
    // After Reset the same port opens with only the file's values: VOX1 with its defaults, the
    // program's settings forgotten.
    m_control.WriteWorld(HubWorld({{0, {"VOX1", 0}}}));
    ASSERT_TRUE(driver.Connect(QStringLiteral("SIM1")));
    EXPECT_EQ(HubReceivers(m_control.PortState(QStringLiteral("SIM1"))), "0/0 VOX1 0/0 setting 0 squelch 33 lock 1");
    EXPECT_TRUE(driver.Disconnect());
}
