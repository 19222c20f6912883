// The link against the simulated daemon, started by each test on free ports
// with a world of its own.
#include "CRavikFrameHeader.h"
#include "LoopbackPorts.h"
#include "RavikFakes.h"
#include "RavikInteractor.h"
#include "RavikSimulator.h"
#include "TestWait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>

namespace
{
// Wraps receiver objects in the simulator's world JSON; receivers r1 and r2 give {"receivers":
// [r1,r2]}.
QString World(const QStringList& receivers)
{
    return QStringLiteral("{\"receivers\": [%1]}").arg(receivers.join(QLatin1Char(',')));
}

// Every receiver has the version "1.147", which is why activation calls read "Activate <id> KT7D
// 1.147". extra is pasted as is after the version, so it must begin with a comma, as in ",
// \"faults\": [\"nack\"]".
QString Receiver(int hardwareId, const QString& model, const QString& band, const QString& extra = QString())
{
    return QStringLiteral("{\"model\": \"%1\", \"hardwareId\": %2, \"band\": \"%3\", \"version\": \"1.147\"%4}")
        .arg(model)
        .arg(hardwareId)
        .arg(band, extra);
}

// Each test gets its own simulator, fake framework, log capture and temporary directory. Start
// must run first, because AddDevice, RelayText and Object all use the prototype it creates.
class RavikLinkSim : public ::testing::Test
{
protected:
    // Components are removed only if Start made a prototype. Teardown goes offline first, removes
    // the devices before the prototype and only then deletes them. It also clears the command line
    // and the whole settings group, so no test inherits another's UDP port.
    ~RavikLinkSim() override
    {
        if (m_pPrototype) {
            m_framework.SetMode(false);
            for (FakeDevice* device : m_devices)
                m_framework.RemoveComponent(device->Component());
            m_framework.RemoveComponent(m_pPrototype->GetComponentInterface());
        }
        qDeleteAll(m_devices);
        RavikInteractor::SetCommandLine({});
        QSettings(QStringLiteral("Zarvo"), QStringLiteral("Ravik Server")).remove(QString());
    }

    // Starts the daemon with the world and the prototype on a fake framework.
    void Start(const QString& world, const QStringList& arguments = {})
    {
        ASSERT_TRUE(m_sim.Start(world, arguments));
        // The simulator runs on free ports of its own, so its UDP port is written to the settings
        // before the prototype is created.
        QSettings(QStringLiteral("Zarvo"), QStringLiteral("Ravik Server"))
            .setValue(QStringLiteral("Local UDP port"), m_sim.UdpPort());
        RavikInteractor::SetCommandLine({QStringLiteral("test"), QStringLiteral("-no-ravik-autostart")});
        m_pPrototype = new CRavikPrototype;
        m_framework.AddComponent(m_pPrototype->GetComponentInterface());
    }

    // The fake device's activator gives answer to offers (taken by default). The device is
    // connected to the prototype through IID_IRavikSender and kept for teardown.
    FakeDevice* AddDevice(int answer = IRavikActivator::ACTIVATE_TAKEN)
    {
        auto* device = new FakeDevice(answer);
        m_devices.append(device);
        m_framework.AddComponent(device->Component());
        m_pPrototype->GetComponentInterface()->Connect(device->Component(), IID_IRavikSender, QString());
        return device;
    }

    void GoLive() { m_framework.SetMode(true); }

    // Waits until the activator was offered count devices and returns their ids.
    QList<quint32> Offered(FakeDevice* device, int count)
    {
        // Polls the activator's call log and takes the hex id from each "Activate <id> <model>
        // <version>" call. The list is rebuilt on every poll, so an id offered again counts again:
        // after a rejoin, Offered(device, 3) ends with that id. On time-out the message lists all
        // calls joined by '|'.
        QList<quint32> ids;
        EXPECT_TRUE(TestWait::Until([&] {
            ids.clear();
            for (const QString& call : device->activator.Calls())
                if (call.startsWith(QLatin1String("Activate ")))
                    ids.append(call.section(QLatin1Char(' '), 1, 1).toUInt(nullptr, 16));
            return ids.size() >= count;
        })) << qPrintable(device->activator.Calls().join(QLatin1Char('|')));
        return ids;
    }

    // A frame as the daemon would relay it from a device, sent through its socket.
    void RelayText(quint32 device, const QByteArray& text)
    {
        // A text frame to the link's own client id from device, injected as hex through the
        // simulator's "raw" command, which must answer OK.
        const QByteArray frame = CRavikFrameHeader::BuildFrame(m_pPrototype->GetLink()->GetOwnClientId(), device, 0,
                                                               RAVIK_FRAME_TEXT, text);
        ASSERT_TRUE(m_sim.Command(QStringLiteral("raw ") + QString::fromLatin1(frame.toHex())).startsWith(QLatin1String("OK")));
    }

    int DownloadState()
    {
        int state = 0;
        Object<IRavikDownloader>()->GetStatus(&state, nullptr, nullptr);
        return state;
    }
    template <class T = IRavikDownloader>
    T* Object()
    {
        // This always asks for IID_IRavikDownloader and casts to T, so T must be a type that
        // object implements, or the result is null.
        return dynamic_cast<T*>(m_pPrototype->GetComponentInterface()->GetInterface(IID_IRavikDownloader));
    }
    QString Image(int size)
    {
        // Every call rewrites the same image.bin, with byte i set to i % 251.
        const QString path = m_dir.filePath(QStringLiteral("image.bin"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i % 251);
        file.write(bytes);
        return path;
    }

    LogCapture m_log;
    QTemporaryDir m_dir;
    RavikSimulator m_sim;
    FakeFramework m_framework;
    CRavikPrototype* m_pPrototype = nullptr;
    QList<FakeDevice*> m_devices;
};
}

TEST_F(RavikLinkSim, ActivatorsSeeDevicesComeGoAndRejoin)
{
    // Both receivers must be offered, and receiver 1's offer carries its model and the version
    // from Receiver.
    Start(World({Receiver(1, "KT7D", "A"), Receiver(2, "KT7S", "B")}));
    FakeDevice* device = AddDevice();
    GoLive();
    const QList<quint32> ids = Offered(device, 2);
    const quint32 first = m_sim.ClientId(1);
    EXPECT_TRUE(ids.contains(first));
    EXPECT_TRUE(ids.contains(m_sim.ClientId(2)));
    EXPECT_TRUE(device->activator.Calls().contains(QStringLiteral("Activate %1 KT7D 1.147").arg(first, 0, 16)));

    // Removing receiver 1 must reach the activator as ClientLost with the same hex id.
    EXPECT_TRUE(m_sim.Command(QStringLiteral("remove 1")).startsWith(QLatin1String("OK")));
    const QString lost = QStringLiteral("ClientLost %1").arg(first, 0, 16);
    ASSERT_TRUE(TestWait::Until([&] { return device->activator.Calls().contains(lost); }));
    // The rejoin brings a third offer, and it reuses the receiver's earlier client id; after a
    // reboot the id changes instead.
    m_sim.Command(QStringLiteral("rejoin 1"));
    EXPECT_EQ(Offered(device, 3).last(), first);
}

TEST_F(RavikLinkSim, TextsTravelBothWays)
{
    // A model the simulator gives no protocol, so only the relayed texts arrive.
    Start(World({Receiver(1, "KT9", "A")}));
    FakeDevice* device = AddDevice();
    GoLive();
    const quint32 id = Offered(device, 1).first();

    auto* sender = dynamic_cast<IRavikSender*>(m_pPrototype->GetComponentInterface()->GetInterface(IID_IRavikSender));
    // The starred text reaches the simulator as its second line for receiver 1, with the stars
    // gone. The log file gets one line of receiver, id as eight upper-case hex digits, and text:
    // id 0x1a2b gives "1 00001A2B GET MODEL_NAME".
    sender->Send(id, QStringLiteral("* GET MODEL_NAME *"));
    ASSERT_TRUE(TestWait::Until([&] { return m_sim.Control(QStringLiteral("lines 1")).size() == 2; }));
    EXPECT_EQ(m_sim.Control(QStringLiteral("lines 1")).last(), QStringLiteral("GET MODEL_NAME"));
    QFile log(m_sim.LogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(log.readAll()),
              QStringLiteral("1 %1 GET MODEL_NAME\n").arg(id, 8, 16, QLatin1Char('0')).toUpper());

    // Of these four texts only "*OK*" reaches the listener, as "<hex id> OK" with the stars
    // stripped.
    for (const QByteArray& text : {QByteArray("*"), QByteArray("OK"), QByteArray("*OK"), QByteArray("*OK*")})
        RelayText(id, text);
    ASSERT_TRUE(TestWait::Until([&] { return device->listener.Count() == 1; }));
    // One corrupted datagram loses itself alone.
    m_sim.Command(QStringLiteral("corrupt 1"));
    RelayText(id, "*lost*");
    RelayText(id, "*kept*");
    m_sim.Command(QStringLiteral("truncate 1"));
    RelayText(id, "*short*");
    RelayText(id, "*last*");
    ASSERT_TRUE(TestWait::Until([&] { return device->listener.Count() == 3; }));
    EXPECT_EQ(device->listener.Texts(), (QStringList{QStringLiteral("%1 OK").arg(id, 0, 16),
                                                     QStringLiteral("%1 kept").arg(id, 0, 16),
                                                     QStringLiteral("%1 last").arg(id, 0, 16)}));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Received a frame with an invalid checksum from Ravik!")));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Received a datagram too short for a frame from Ravik! (8 bytes)")));

    // Another socket on this machine cannot talk to the link.
    const QRegularExpressionMatch host =
        QRegularExpression(QStringLiteral("\\| host \\w+ port (\\d+) ")).match(m_sim.Command(QStringLiteral("stats")));
    ASSERT_TRUE(host.hasMatch());
    QUdpSocket stranger;
    stranger.writeDatagram(CRavikFrameHeader::BuildFrame(m_pPrototype->GetLink()->GetOwnClientId(), id, 0,
                                                         RAVIK_FRAME_TEXT, "*stranger*"),
                           QHostAddress::LocalHost, static_cast<quint16>(host.captured(1).toUInt()));
    RelayText(id, "*after*");
    ASSERT_TRUE(TestWait::Until([&] { return device->listener.Count() == 4; }));
    // The extra 100 ms lets a late stranger text still show up in the count.
    TestWait::For(100);
    EXPECT_EQ(device->listener.Texts().last(), QStringLiteral("%1 after").arg(id, 0, 16));
    EXPECT_EQ(device->listener.Count(), 4);
}

TEST_F(RavikLinkSim, AlertsFollowTheDevicesAndTheClock)
{
    // Receivers 1 to 3 are silenced, and the device answers "not mine" to all but KT7S, which it
    // calls obsolete. The obsolete and unknown alerts come first. "3 devices offline" must be
    // there only after the fake clock passes 2.5 s, and the alerts must come in the order checked.
    FakeClock clock;
    Start(World({Receiver(1, "KT7D", "A"), Receiver(2, "KT7D", "A"), Receiver(3, "KT7D", "A"),
                 Receiver(4, "KT7S", "A"), Receiver(5, "KT9", "A")}));
    for (int id = 1; id <= 3; ++id)
        m_sim.Command(QStringLiteral("silence %1").arg(id));
    FakeDevice* device = AddDevice(IRavikActivator::ACTIVATE_NOT_MINE);
    device->activator.m_answers.insert(QStringLiteral("KT7S"), IRavikActivator::ACTIVATE_OBSOLETE);
    GoLive();
    Offered(device, 2);
    ASSERT_TRUE(TestWait::Until([&] { return m_pPrototype->GetAlerts().size() == 2; }));
    clock.AdvanceMs(2501);
    QStringList texts;
    for (const CAlertInfo& alert : m_pPrototype->GetAlerts())
        texts.append(alert.m_strText);
    EXPECT_EQ(texts.join(QLatin1Char('|')), QStringLiteral("Ravik: 1 obsolete device (KT7S v1.147)|"
                                                           "Ravik: 1 unknown device (KT9)|"
                                                           "Ravik: 3 devices offline"));
}

TEST_F(RavikLinkSim, DownloadsFirmwareAndReboots)
{
    Start(World({Receiver(1, "KT7D", "A")}));
    FakeDevice* device = AddDevice();
    GoLive();
    const quint32 id = Offered(device, 1).first();
    QElapsedTimer elapsed;
    elapsed.start();
    // A 100000-byte image must end complete at 100% for this client, within 5 s of real time. The
    // reboot then loses the client, and the same receiver comes back under a new client id.
    Object()->StartDownload(id, Image(100000), 4, 2);
    ASSERT_TRUE(TestWait::Until([&] { return DownloadState() != IRavikDownloader::DOWNLOAD_STATE_BUSY; }));
    EXPECT_LT(elapsed.elapsed(), 5000) << "no block waits for an answer that came before it was counted";
    int state = 0;
    int progress = 0;
    int client = 0;
    Object()->GetStatus(&state, &progress, &client);
    EXPECT_EQ(state, IRavikDownloader::DOWNLOAD_STATE_COMPLETE);
    EXPECT_EQ(progress, 100);
    EXPECT_EQ(quint32(client), id);

    Object()->Reboot(id);
    const QString lost = QStringLiteral("ClientLost %1").arg(id, 0, 16);
    ASSERT_TRUE(TestWait::Until([&] { return device->activator.Calls().contains(lost); }));
    const quint32 again = Offered(device, 2).last();
    EXPECT_NE(again, id);
    EXPECT_EQ(again, m_sim.ClientId(1));
}

TEST_F(RavikLinkSim, DownloadsEndAsTheDeviceDecides)
{
    struct Case
    {
        const char* fault;
        const char* error;
    };
    // Each receiver carries one fault. "abort" and "silent" both end as a time-out, but "abort"
    // first waits for the prototype to report a failed send.
    const Case cases[] = {
        {"nack", "Device refused download."},
        {"fail", "Device reported failure."},
        {"abort", "Timed out."},
        {"silent", "Timed out."},
    };
    QStringList receivers;
    for (int i = 0; i < 4; ++i)
        receivers.append(Receiver(i + 1, "KT7D", "A", QStringLiteral(", \"faults\": [\"%1\"]").arg(cases[i].fault)));
    FakeClock clock;
    Start(World(receivers));
    FakeDevice* device = AddDevice();
    GoLive();
    Offered(device, 4);
    for (int i = 0; i < 4; ++i) {
        const QString fault = QLatin1String(cases[i].fault);
        // Each case sends a 3000-byte image to its own receiver, and time-out cases move the fake
        // clock past 5 s. Every case must then fail with its own status text, and a further 4001
        // ms must bring the downloader back to idle before the next case.
        Object()->StartDownload(m_sim.ClientId(i + 1), Image(3000), 4, 2);
        if (fault == QLatin1String("abort"))
            ASSERT_TRUE(TestWait::Until([&] { return m_pPrototype->GetSendFailed(); })) << "the transfer failed";
        if (QLatin1String(cases[i].error) == QLatin1String("Timed out.")) {
            // Quiet for the whole download time-out.
            clock.AdvanceMs(5001);
        }
        ASSERT_TRUE(TestWait::Until([&] { return DownloadState() == IRavikDownloader::DOWNLOAD_STATE_FAILED; }))
            << cases[i].fault;
        ASSERT_TRUE(TestWait::Until([&] {
            return m_framework.m_statusTexts.contains(QStringLiteral("Download failed: ") + QLatin1String(cases[i].error));
        })) << cases[i].fault << ": " << qPrintable(m_framework.m_statusTexts.join(QLatin1Char('|')));
        clock.AdvanceMs(4001);
        ASSERT_TRUE(TestWait::Until([&] { return DownloadState() == IRavikDownloader::DOWNLOAD_STATE_IDLE; }));
    }
}

TEST_F(RavikLinkSim, ListenersComeAndGoUnderLoad)
{
    QStringList receivers;
    // Eight receivers, each sending texts every 5 ms, keep deliveries coming while listeners join
    // and leave.
    for (int i = 1; i <= 8; ++i)
        receivers.append(Receiver(i, "KT7D", "A", QStringLiteral(", \"textIntervalMs\": 5")));
    Start(World(receivers));
    FakeDevice* first = AddDevice();
    GoLive();
    Offered(first, 8);
    ASSERT_TRUE(TestWait::Until([&] { return first->listener.Count() > 50; }));
    IZarvoComponent* prototype = m_pPrototype->GetComponentInterface();
    for (int round = 0; round < 20; ++round) {
        // Each round's device lives about 15 ms and releases its listener from inside a delivery,
        // then is removed and deleted. Afterwards only the first listener may remain, and it must
        // still hear texts.
        auto* device = new FakeDevice;
        // This one takes itself off from inside a delivery. Set before it is
        // registered: deliveries start at once, on the link's timer thread.
        device->listener.m_onMessage = [prototype, device](quint32, const QString&) {
            prototype->InterfaceReleased(&device->listener);
        };
        m_framework.AddComponent(device->Component());
        prototype->Connect(device->Component(), IID_IRavikSender, QString());
        TestWait::For(15);
        m_framework.RemoveComponent(device->Component());
        delete device;
    }
    EXPECT_EQ(m_pPrototype->GetListenerCount(), 1);
    const int heard = first->listener.Count();
    ASSERT_TRUE(TestWait::Until([&] { return first->listener.Count() > heard; })) << "texts still flow";
}

TEST(RavikAutostart, GoingLiveStartsTheDaemonAndGoingOfflineEndsIt)
{
    LogCapture log;
    const quint16 port = FreeLoopbackPort(QAbstractSocket::UdpSocket);
    const quint16 controlPort = FreeLoopbackPort(QAbstractSocket::TcpSocket);
    ASSERT_TRUE(port != 0 && controlPort != 0);

    // Without -no-ravik-autostart the prototype starts the daemon itself. The daemon takes its
    // ports, demo world and band directory from the environment, and the settings give the link
    // the same UDP port.
    QSettings(QStringLiteral("Zarvo"), QStringLiteral("Ravik Server")).setValue(QStringLiteral("Local UDP port"), port);
    // The daemon reads its own side from its environment; its world is the demo world.
    qputenv("ZARVO_SIM_RAVIK_PORT", QByteArray::number(port));
    qputenv("ZARVO_SIM_RAVIK_CONTROL_PORT", QByteArray::number(controlPort));
    qputenv("ZARVO_SIM_RAVIK_CONFIG", QByteArray(ZARVO_SOURCE_DIR "/../../sim/demo/ravik.json"));
    qputenv("ZARVO_SIM_RAVIK_BANDS", RavikSimulator::BandDirectory().toLocal8Bit());
    RavikInteractor::SetCommandLine({QStringLiteral("test")});

    FakeFramework framework;
    auto* prototype = new CRavikPrototype;
    framework.AddComponent(prototype->GetComponentInterface());
    auto* device = new FakeDevice;
    framework.AddComponent(device->Component());
    framework.SetMode(true);
    // Going live must log "Ravik started!" at once, and the demo world must lead to at least two
    // activator calls.
    EXPECT_TRUE(log.HasLine(QStringLiteral("Ravik started!")));
    EXPECT_TRUE(TestWait::Until([&] { return device->activator.Calls().size() >= 2; }))
        << qPrintable(log.Lines().join(QLatin1Char('\n')));

    framework.SetMode(false);
    // The daemon counts as ended once a TCP connection to its control port fails within 200 ms.
    const bool ended = TestWait::Until([&] {
        QTcpSocket control;
        control.connectToHost(QHostAddress::LocalHost, controlPort);
        return !control.waitForConnected(200);
    });
    EXPECT_TRUE(ended);

    framework.RemoveComponent(device->Component());
    framework.RemoveComponent(prototype->GetComponentInterface());
    delete device;
    for (const char* name : {"ZARVO_SIM_RAVIK_PORT", "ZARVO_SIM_RAVIK_CONTROL_PORT", "ZARVO_SIM_RAVIK_CONFIG",
                             "ZARVO_SIM_RAVIK_BANDS"})
        qunsetenv(name);
    RavikInteractor::SetCommandLine({});
    QSettings(QStringLiteral("Zarvo"), QStringLiteral("Ravik Server")).remove(QString());
}
