/*
 * Exercises CRavikPrototype through its component interface and the fixture's fakes. A fake link
 * records requests; List, Info and Text feed it events; a fake clock with TimerTick drives timing;
 * fake devices act as listeners and activators. The tests follow the component's life: its
 * interfaces and alert definitions, listener registration, and going online and offline with the
 * framework's mode. They go on to identifying and offering devices, delivering texts, link alerts,
 * the bounded input and output queues, removal during delivery, and the traffic log file.
 */
#include "RavikFakes.h"
#include "ScriptedPrompt.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>

namespace
{
// Device ids listed with List and answered with Info; the prototype prints them in lowercase hex
// without the leading zero, as c000001.
constexpr quint32 A = 0x0C000001;
constexpr quint32 B = 0x0C000002;
constexpr quint32 C = 0x0C000003;
}

using RavikPrototype = RavikPrototypeFixture;

TEST_F(RavikPrototype, DescribesItselfAndHandsOutItsInterfaces)
{
    IZarvoComponent* component = m_pPrototype->GetComponentInterface();
    EXPECT_EQ(component->GetDescription()->m_classId, CLSID_RavikPrototype);
    EXPECT_EQ(component->GetDisplayName(), QStringLiteral("Ravik Network Support"));
    EXPECT_EQ(component->GetDescription()->m_nHelpTopic, 501);
    EXPECT_TRUE(component->IsHardwareLink());
    for (const GUID& iid : {IID_IAlertSource, IID_IAlertMaster, IID_IRavikSender, IID_IRavikDownloader})
        EXPECT_TRUE(component->SupportsInterface(iid, 1));

    IZarvoInterface* downloader = component->Connect(nullptr, IID_IRavikDownloader, QString());
    ASSERT_NE(downloader, nullptr);
    // Connect hands out the interface with one reference already held for the caller.
    EXPECT_EQ(downloader->m_nRefCount, 1);
    EXPECT_EQ(downloader->GetInterfaceId(), IID_IRavikDownloader);
    EXPECT_TRUE(downloader->GetName().isEmpty());
    EXPECT_EQ(component->Connect(nullptr, IID_IBandManager, QString()), nullptr);

    auto* master = Object<IAlertMaster>(IID_IAlertMaster);
    ASSERT_NE(master, nullptr);
    const std::vector<CAlertDefinition> definitions = master->GetAlertDefinitions();
    ASSERT_EQ(definitions.size(), 8u);
    EXPECT_EQ(definitions.at(0).m_strText, QStringLiteral("Ravik: No server"));
    EXPECT_EQ(definitions.at(7).m_strText, QStringLiteral("Ravik: Output queue overflow"));
    // Eight definitions, with the first and last checked by text.
    EXPECT_TRUE(definitions.at(2).m_id == definitions.at(3).m_id) << "send failed and server timeout share an id";
    bool off = true;
    int value = -1;
    // Definition 4 starts with off false and value 0; SetThreshold stores both exactly as given.
    master->GetThreshold(definitions.at(4).m_id, &off, &value);
    EXPECT_FALSE(off);
    EXPECT_EQ(value, 0);
    master->SetThreshold(definitions.at(4).m_id, true, 3);
    master->GetThreshold(definitions.at(4).m_id, &off, &value);
    EXPECT_TRUE(off);
    EXPECT_EQ(value, 3);
}

TEST_F(RavikPrototype, OnlyListenersGetASenderAndEachIsListedOnce)
{
    IZarvoComponent* component = m_pPrototype->GetComponentInterface();
    auto* mute = new FakeTool;
    m_framework.AddComponent(mute->GetComponentInterface());
    // A component without a listener gets no sender.
    EXPECT_EQ(component->Connect(mute->GetComponentInterface(), IID_IRavikSender, QString()), nullptr);
    m_framework.RemoveComponent(mute->GetComponentInterface());

    FakeDevice* device = AddDevice();
    // Connecting a device that is already registered returns a sender without listing it again or
    // taking a second reference.
    IZarvoInterface* again = component->Connect(device->Component(), IID_IRavikSender, QString());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetInterfaceId(), IID_IRavikSender);
    EXPECT_EQ(m_pPrototype->GetListenerCount(), 1);
    EXPECT_EQ(device->listener.m_nRefCount, 1);

    // Releasing the listener unlists it and drops the reference taken at registration.
    component->InterfaceReleased(&device->listener);
    EXPECT_EQ(m_pPrototype->GetListenerCount(), 0);
    EXPECT_EQ(device->listener.m_nRefCount, 0);
    component->Connect(device->Component(), IID_IRavikSender, QString());
    // After re-registering, removing the component unlists it as well.
    RemoveDevice(device);
    EXPECT_EQ(m_pPrototype->GetListenerCount(), 0);
}

TEST_F(RavikPrototype, GoesOnlineAndOfflineWithTheFramework)
{
    auto* sender = Object<IRavikSender>(IID_IRavikSender);
    // Offline, Send queues nothing and returns 0.
    EXPECT_EQ(sender->Send(A, QStringLiteral("* GET MODEL_NAME *")), 0) << "nothing is queued offline";
    GoLive();
    EXPECT_TRUE(m_pPrototype->IsOnline());
    EXPECT_EQ(m_link->starts, 1);
    EXPECT_TRUE(m_log.HasLine(QStringLiteral(
        "Sorry, not implemented: Getting framework version in CRavikPrototype::SetOnline()")));
    List({A});
    EXPECT_NE(sender->Send(A, QStringLiteral("* GET MODEL_NAME *")), 0);
    ASSERT_TRUE(TestWait::Until([&] { return m_link->RequestsOfType(RAVIK_REQ_DATA).size() == 1; }));
    const FakeLinkState::Request text = m_link->RequestsOfType(RAVIK_REQ_DATA).first();
    EXPECT_EQ(text.clientId, A);
    EXPECT_EQ(text.sequence, 0x1A0A);
    EXPECT_EQ(text.data, QByteArray("* GET MODEL_NAME *"));

    // Leaving run mode takes the component offline and clears its client list, so Send returns 0
    // again.
    m_framework.SetMode(false);
    EXPECT_FALSE(m_pPrototype->IsOnline());
    EXPECT_TRUE(m_pPrototype->GetClients().isEmpty());
    EXPECT_EQ(sender->Send(A, QStringLiteral("x")), 0);
}

TEST_F(RavikPrototype, AsksNewDevicesWhoTheyAreAndOffersThemToEveryActivator)
{
    FakeDevice* taker = AddDevice(IRavikActivator::ACTIVATE_TAKEN);
    FakeDevice* other = AddDevice(IRavikActivator::ACTIVATE_NOT_MINE);
    GoLive();
    List({A, B});
    // Each newly listed device is pinged once to ask who it is.
    EXPECT_EQ(m_link->RequestsOfType(RAVIK_REQ_PING).size(), 2);

    Info(A, "KT7D", "1.147");
    Info(A, "KT7D", "1.147");
    Info(C, "KT7S");
    const QStringList offered = {QStringLiteral("Activate c000001 KT7D 1.147")};
    EXPECT_EQ(taker->activator.Calls(), offered) << "offered once per appearance; unlisted ids are ignored";
    EXPECT_EQ(other->activator.Calls(), offered);

    // Leaving the list, then coming back.
    List({B});
    // Dropping A tells each activator ClientLost, and relisting plus a fresh Info offers it again.
    List({A, B});
    Info(A, "KT7D", "1.147");
    EXPECT_EQ(taker->activator.Calls(),
              (QStringList{offered.first(), QStringLiteral("ClientLost c000001"), offered.first()}));
    EXPECT_EQ(other->activator.Calls().size(), 3);
}

TEST_F(RavikPrototype, KeepsAskingSilentDevicesEveryFiveSeconds)
{
    GoLive();
    List({A});
    // Info with empty model and version leaves A unidentified, so it keeps being pinged.
    Info(A, "", "");
    m_link->Clear();
    m_clock.AdvanceMs(5000);
    m_pPrototype->TimerTick();
    // At exactly 5000 ms no ping is due; one more millisecond sends it.
    EXPECT_TRUE(m_link->RequestsOfType(RAVIK_REQ_PING).isEmpty());
    m_clock.AdvanceMs(1);
    m_pPrototype->TimerTick();
    EXPECT_EQ(m_link->RequestsOfType(RAVIK_REQ_PING).size(), 1);
    EXPECT_TRUE(m_pPrototype->GetClients().value(A).m_strModel.isEmpty());
}

TEST_F(RavikPrototype, DeliversFramedTextsOfKnownDevicesOnly)
{
    FakeDevice* device = AddDevice();
    FakeDevice* second = AddDevice();
    GoLive();
    List({A});
    // Only a text that begins and ends with '*' is delivered, without those stars; "*" alone, "OK"
    // and "*OK" are dropped. The last text ends at its NUL, so the junk after it is gone before
    // the check.
    for (const QByteArray& text : {QByteArray("*OK*"), QByteArray("*"), QByteArray("OK"), QByteArray("*OK"),
                                   QByteArray("* REPORT X 1 *\0junk", 19)})
        Text(A, text);
    // B is not in the client list, so its text reaches no listener.
    Text(B, "*OK*");
    const QStringList heard = {QStringLiteral("c000001 OK"), QStringLiteral("c000001  REPORT X 1 ")};
    EXPECT_EQ(device->listener.Texts(), heard);
    EXPECT_EQ(second->listener.Texts(), heard);
}

TEST_F(RavikPrototype, RaisesLinkAlertsWhileLive)
{
    // This activator reports every offered device as obsolete.
    FakeDevice* obsolete = AddDevice(IRavikActivator::ACTIVATE_OBSOLETE);
    Q_UNUSED(obsolete);
    EXPECT_TRUE(AlertTexts().isEmpty()) << "no alerts in design mode";
    GoLive();
    // Live with an empty client list, the no-devices alert is the only one.
    EXPECT_EQ(AlertTexts(), QStringList{QStringLiteral("Ravik: No devices")});

    List({A, B, C, 0x0C000004, 0x0C000005});
    Info(A, "KT7D", "1.147");
    Info(B, "KT7D", "1.147");
    Info(C, "KT7S", "1.2");
    // At 2500 ms only the obsolete alert shows, with A and B sharing one entry for the same model
    // and version. The two listed devices that never answered become the offline alert 1 ms later.
    m_clock.AdvanceMs(2500);
    EXPECT_EQ(AlertTexts(), (QStringList{QStringLiteral("Ravik: 3 obsolete devices (KT7D v1.147, KT7S v1.2)")}));
    m_clock.AdvanceMs(1);
    EXPECT_EQ(AlertTexts(), (QStringList{QStringLiteral("Ravik: 3 obsolete devices (KT7D v1.147, KT7S v1.2)"),
                                         QStringLiteral("Ravik: 2 devices offline")}));
    // Leaving the list takes a device out of both counts at once: A stays obsolete and 0x0C000004
    // stays offline.
    List({A, 0x0C000004});
    EXPECT_EQ(AlertTexts(), (QStringList{QStringLiteral("Ravik: 1 obsolete device (KT7D v1.147)"),
                                         QStringLiteral("Ravik: 1 device offline")}));

    const QList<CAlertInfo> alerts = m_pPrototype->GetAlerts();
    EXPECT_EQ(alerts.at(0).m_nCode, 5);
    EXPECT_EQ(alerts.at(1).m_nCode, 6);
    // The offline alert carries a time stamp, unlike the send-failed alert below, whose ticks are
    // 0.
    EXPECT_NE(alerts.at(1).m_timeStamp.GetTicks(), 0);
}

TEST_F(RavikPrototype, CountsUnknownDevicesAndSendFailures)
{
    AddDevice(IRavikActivator::ACTIVATE_NOT_MINE);
    FakeDevice* taker = AddDevice(IRavikActivator::ACTIVATE_TAKEN);
    GoLive();
    List({A, B, C});
    Info(A, "KT9");
    Info(B, "KT9");
    // A and B were taken, so they raise nothing; changing the answer before C's Info makes C
    // obsolete.
    taker->activator.m_nAnswer = IRavikActivator::ACTIVATE_OBSOLETE;
    Info(C, "KT9", "2.0");
    EXPECT_EQ(AlertTexts(), (QStringList{QStringLiteral("Ravik: 1 obsolete device (KT9 v2.0)")}))
        << "taken devices raise nothing";

    // With the link refusing sends, pinging the newly listed 0x0C000009 fails and raises the
    // send-failed alert, code 2.
    m_link->result = false;
    List({A, B, C, 0x0C000009});
    EXPECT_TRUE(m_pPrototype->GetSendFailed());
    const QList<CAlertInfo> alerts = m_pPrototype->GetAlerts();
    ASSERT_FALSE(alerts.isEmpty());
    EXPECT_EQ(alerts.first().m_strText, QStringLiteral("Ravik: Send failed"));
    EXPECT_EQ(alerts.first().m_nCode, 2);
    EXPECT_EQ(alerts.first().m_timeStamp.GetTicks(), 0);
}

TEST_F(RavikPrototype, QueuedTextsHoldTheDesignSwitchBackAndRaiseTheQueueAlert)
{
    GoLive();
    List({A});
    // Holding the link lets the first text reach it and keeps the other two queued.
    m_link->Hold(true);
    auto* sender = Object<IRavikSender>(IID_IRavikSender);
    for (int i = 0; i < 3; ++i)
        sender->Send(A, QStringLiteral("* %1 *").arg(i));
    ASSERT_TRUE(TestWait::Until([&] { return m_link->RequestsOfType(RAVIK_REQ_DATA).size() == 1; }));
    EXPECT_EQ(m_pPrototype->GetOutputQueueLength(), 2);
    // Queued output holds back the switch to design mode until the queue has drained.
    EXPECT_FALSE(m_pPrototype->GetComponentInterface()->CanFinishDesignSwitch());
    EXPECT_TRUE(AlertTexts().contains(QStringLiteral("RAVIK: Output queue (2)")));

    m_link->Hold(false);
    ASSERT_TRUE(TestWait::Until([&] { return m_pPrototype->GetComponentInterface()->CanFinishDesignSwitch(); }));
    QStringList order;
    for (const FakeLinkState::Request& request : m_link->RequestsOfType(RAVIK_REQ_DATA))
        order.append(QString::fromLatin1(request.data));
    // Texts leave in the order Send was called.
    EXPECT_EQ(order, (QStringList{"* 0 *", "* 1 *", "* 2 *"}));
    EXPECT_EQ(m_pPrototype->GetTrafficStatistics().value(A).sent, 4) << "the ping and three texts";
}

TEST_F(RavikPrototype, BoundsTheInputQueue)
{
    RAVIKMSG event;
    event.nClientId = 0x0BADBAD0;
    event.nType = RAVIK_RPT_DATA;
    event.nKindSeq = RAVIKMSG::KindSeq(3, 0);
    QByteArray text("*x*");
    event.nLength = 3;
    event.pData = reinterpret_cast<const quint8*>(text.constData());
    // Offline nothing ticks; the intake alone fills the queue.
    for (int i = 0; i < CRavikPrototype::MaxInputQueue + 5; ++i)
        m_pPrototype->EnqueueMessage(event);
    // MaxInputQueue + 5 events arrive and only MaxInputQueue are kept; the other 5 are dropped and
    // counted.
    EXPECT_EQ(m_pPrototype->GetInputQueueHighWater(), CRavikPrototype::MaxInputQueue);
    const auto statistics = m_pPrototype->GetTrafficStatistics();
    ASSERT_EQ(statistics.size(), 1) << "ids outside the client list share one entry";
    // 0x0BADBAD0 is not in the client list, so its traffic is counted under OtherClientsId.
    EXPECT_EQ(statistics.firstKey(), CRavikPrototype::OtherClientsId);

    event.nType = 0x4444;
    // An unknown event type is logged at intake.
    m_pPrototype->EnqueueMessage(event);
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("RAVIK: Unknown event 0x4444")));

    // The drops are counted in the next tick's warning.
    GoLive();
    m_pPrototype->TimerTick();
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("RAVIK: Input queue full, 5 events dropped")));
}

TEST_F(RavikPrototype, BoundsTheInputQueueByItsBytes)
{
    // Texts near the largest datagram: the count alone would let gigabytes in.
    QByteArray text(60000, 'x');
    text[0] = text[text.size() - 1] = '*';
    RAVIKMSG event;
    event.nClientId = 0x0BADBAD0;
    event.nType = RAVIK_RPT_DATA;
    event.nKindSeq = RAVIKMSG::KindSeq(3, 0);
    event.nLength = static_cast<quint32>(text.size());
    event.pData = reinterpret_cast<const quint8*>(text.constData());
    for (int i = 0; i < 200; ++i)
        m_pPrototype->EnqueueMessage(event);
    // Integer division: as many whole 60000-byte texts as fit in MaxInputQueueBytes; the other 200
    // - fit are dropped.
    const int fit = static_cast<int>(CRavikPrototype::MaxInputQueueBytes / text.size());
    EXPECT_EQ(m_pPrototype->GetInputQueueHighWater(), fit);

    GoLive();
    m_pPrototype->TimerTick();
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("RAVIK: Input queue full, %1 events dropped").arg(200 - fit)))
        << m_log.Lines().join('\n').toStdString();
}

TEST_F(RavikPrototype, ListenersMayGoWhileTextsAreDelivered)
{
    FakeDevice* first = AddDevice();
    FakeDevice* second = AddDevice();
    GoLive();
    List({A});

    // A listener that unregisters another one, and itself, from inside a delivery.
    first->listener.m_onMessage = [this, second](quint32, const QString&) {
        m_pPrototype->GetComponentInterface()->InterfaceReleased(&second->listener);
        // m_devices.first() is the first device, so this listener also releases itself.
        m_pPrototype->GetComponentInterface()->InterfaceReleased(&m_devices.first()->listener);
    };
    // Two texts in one tick: the one that left hears no more.
    RAVIKMSG twice;
    twice.nClientId = A;
    twice.nType = RAVIK_RPT_DATA;
    twice.nKindSeq = RAVIKMSG::KindSeq(3, 0);
    const QByteArray one("*one*");
    twice.nLength = 5;
    twice.pData = reinterpret_cast<const quint8*>(one.constData());
    m_pPrototype->EnqueueMessage(twice);
    m_pPrototype->EnqueueMessage(twice);
    // Both texts are delivered in one tick. After the first, both listeners are gone, so the
    // second text reaches neither.
    m_pPrototype->TimerTick();
    EXPECT_EQ(first->listener.Count(), 1);
    EXPECT_EQ(second->listener.Count(), 0);
    EXPECT_EQ(m_pPrototype->GetListenerCount(), 0);

    // Removing a component waits for a delivery in progress to it.
    FakeDevice* slow = AddDevice();
    std::atomic<bool> inside{false};
    std::atomic<bool> leave{false};
    std::atomic<bool> returned{false};
    // The callback spins until released, keeping the delivery in progress.
    slow->listener.m_onMessage = [&](quint32, const QString&) {
        inside = true;
        while (!leave)
            QThread::msleep(1);
        returned = true;
    };
    RAVIKMSG event;
    event.nClientId = A;
    event.nType = RAVIK_RPT_DATA;
    event.nKindSeq = RAVIKMSG::KindSeq(3, 0);
    const QByteArray text("*two*");
    event.nLength = 5;
    event.pData = reinterpret_cast<const quint8*>(text.constData());
    m_pPrototype->EnqueueMessage(event);
    // This wait returns while the callback is still spinning, so the delivery runs on a thread
    // other than the test's.
    ASSERT_TRUE(TestWait::Until([&] { return inside.load(); }));
    QThread* releaser = QThread::create([&] {
        QThread::msleep(50);
        leave = true;
    });
    releaser->start();
    // Runs on the test thread with the delivery still inside the callback. The releaser lets the
    // callback return after 50 ms, and ComponentRemoved has to wait for that before returning.
    m_pPrototype->GetComponentInterface()->ComponentRemoved(slow->Component());
    EXPECT_TRUE(returned.load());
    releaser->wait();
    delete releaser;
    // Removal also drops the listener's reference.
    EXPECT_EQ(slow->listener.m_nRefCount, 0);
}

TEST_F(RavikPrototype, WritesTheTrafficLogLineByLine)
{
    QTemporaryDir folder;
    // The directory text and the name run together.
    const QString prefix = folder.filePath(QStringLiteral("logs"));
    QSettings settings;
    settings.setValue(QStringLiteral("Log Ravik Traffic"), 1);
    settings.setValue(QStringLiteral("Log Directory"), prefix);
    AddDevice();
    GoLive();
    List({A});
    Info(A, "KT7D", "1.147");
    Text(A, "*OK*");
    Text(A, "OK");
    m_framework.SetMode(false);
    settings.remove(QStringLiteral("Log Ravik Traffic"));
    settings.remove(QStringLiteral("Log Directory"));

    // The file name is appended to the prefix with no separator.
    QFile file(prefix + QStringLiteral("ZVTRavikLog.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.last().isEmpty()) << "every line ends with a line feed";
    lines.removeLast();
    QStringList texts;
    for (const QString& line : std::as_const(lines)) {
        // Each line is a prefix, ": ", then the text; only the text after the first ": " is
        // compared.
        const int colon = line.indexOf(QStringLiteral(": "));
        ASSERT_GT(colon, 0) << qPrintable(line);
        texts.append(line.mid(colon + 2));
    }
    // "(valid)" marks a framed text and "(bogus)" an unframed one. In the table, A sent its one
    // ping and received its two texts. 81123456 received the LIST and INFO, which the reader files
    // under the destination id.
    const QStringList expected = {
        QStringLiteral("Creating new Ravik log"),
        QStringLiteral("RAVIK (81123456): Registration succeeded"),
        QStringLiteral("RECV LIST (C000001)"),
        QStringLiteral("SEND PING (ok)  c000001"),
        QStringLiteral("RECV INFO (ID  c000001, Model KT7D, Version 1.147)"),
        QStringLiteral("Found RAVIK Client (ID  c000001, Model KT7D, Version 1.147)"),
        QStringLiteral("RECV  c000001 (valid): *OK*"),
        QStringLiteral("RECV  c000001 (bogus): OK"),
        QStringLiteral("Online for 0 seconds"),
        QStringLiteral("ID           Sent Received"),
        QStringLiteral(" c000001        1        2"),
        QStringLiteral("81123456        0        2"),
        QStringLiteral("TOTAL           1        4"),
        QStringLiteral("Closing log"),
    };
    EXPECT_EQ(texts.join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));
}

TEST_F(RavikPrototype, WarnsWhenTheTrafficLogCannotBeCreated)
{
    QSettings settings;
    settings.setValue(QStringLiteral("Log Ravik Traffic"), 1);
    settings.setValue(QStringLiteral("Log Directory"), QStringLiteral("/nonexistent/folder/"));
    ScriptedPrompt prompt;
    // Answers the warning box with OK, so GoLive does not wait on a prompt.
    prompt.PushButton(QMessageBox::Ok);
    GoLive();
    settings.remove(QStringLiteral("Log Ravik Traffic"));
    settings.remove(QStringLiteral("Log Directory"));
    ASSERT_EQ(prompt.AskedSoFar().size(), 1);
    EXPECT_EQ(prompt.AskedSoFar().first().title, QStringLiteral("Warning"));
    EXPECT_EQ(prompt.AskedSoFar().first().text,
              QStringLiteral("Unable to create serial traffic log.\nPath: /nonexistent/folder/ZVTRavikLog.txt"));
    // Failing to create the log does not stop the component going online.
    EXPECT_TRUE(m_pPrototype->IsOnline());
}
