/*
 * Tests RavikInteractor against a fake daemon, a UDP socket on loopback that records every
 * datagram the link sends and answers DCP blocks through a callback. The fixture points the link's
 * settings at that socket, sets a 300 ms network timeout and turns off daemon autostart. Events
 * the link hands up are collected as text under a mutex. Blocking DCP requests run on their own
 * thread, while the test thread keeps processing events so the daemon can receive and answer. The
 * tests cover the link's greeting and its timing, the client id, the interval floor, datagram
 * filtering, identify answers, block transfers with acknowledgement, abort, retries, refusal of
 * unsupported messages and shutdown during a transfer.
 */
#include "CDcpBlockHeader.h"
#include "CRavikFrameHeader.h"
#include "CRavikRandom.h"
#include "FakeClock.h"
#include "LogCapture.h"
#include "RavikInteractor.h"
#include "TestWait.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSettings>
#include <QSignalSpy>
#include <QThread>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace
{
constexpr quint32 Device = 0x0C00000A;

struct Received
{
    // Milliseconds on the daemon's own clock, which is started in its constructor; tests compare
    // these against each other or against an offset read from that clock.
    qint64 ms;
    CRavikFrameHeader header;
    // The datagram's bytes after its first 16; the header is read from the whole datagram.
    QByteArray payload;
};

// A stand-in daemon on a loopback port: records what the link sends and
// answers DCP blocks as the test says.
class FakeDaemon : public QObject
{
public:
    FakeDaemon()
    {
        // Binds to port 0, so the system picks a free loopback port; the fixture writes that port
        // into the link's settings.
        m_socket.bind(QHostAddress::LocalHost, 0);
        m_clock.start();
        connect(&m_socket, &QUdpSocket::readyRead, this, [this] {
            while (m_socket.hasPendingDatagrams()) {
                QHostAddress address;
                quint16 port = 0;
                QByteArray datagram(static_cast<int>(m_socket.pendingDatagramSize()), '\0');
                m_socket.readDatagram(datagram.data(), datagram.size(), &address, &port);
                // The link's port is learned from whatever last sent to the daemon, so SendToLink
                // works only after the link has sent something; StartAndMeet ensures that.
                m_nLinkPort = port;
                Received received{m_clock.elapsed(), {}, datagram.mid(16)};
                received.header.Read(datagram);
                m_received.append(received);
                CDcpBlockHeader block;
                if (received.header.GetKind() == RAVIK_FRAME_DCP && block.Read(received.payload, 0) && m_answer) {
                    const int flags = m_answer(block);
                    // The response carries the block's number and count and a payload length of 0.
                    // It goes back with the sequence of the frame it answers, so the link can
                    // match it to its track.
                    if (flags >= 0)
                        SendToLink(CRavikFrameHeader::BuildFrame(
                            received.header.GetSourceId(), Device, received.header.GetSequence(), RAVIK_FRAME_DCP,
                            CDcpBlockHeader::Make(static_cast<quint8>(flags), block.m_nBlock, block.m_nBlockCount, 0)
                                .ToBytes()));
                }
            }
        });
    }

    void SendToLink(const QByteArray& datagram) { m_socket.writeDatagram(datagram, QHostAddress::LocalHost, m_nLinkPort); }
    QList<quint16> Kinds() const
    {
        QList<quint16> kinds;
        for (const Received& received : m_received)
            kinds.append(received.header.GetKind());
        return kinds;
    }
    QList<Received> Blocks() const
    {
        QList<Received> blocks;
        for (const Received& received : m_received)
            if (received.header.GetKind() == RAVIK_FRAME_DCP)
                blocks.append(received);
        return blocks;
    }

    QUdpSocket m_socket;
    QElapsedTimer m_clock;
    quint16 m_nLinkPort = 0;
    QList<Received> m_received;
    // Flags of the response to a block; negative: no response.
    std::function<int(const CDcpBlockHeader&)> m_answer;
};

class RavikInteractorFixture : public ::testing::Test
{
protected:
    RavikInteractorFixture()
    {
        QSettings ravik(QStringLiteral("Zarvo"), QStringLiteral("Ravik Server"));
        // Makes the link send to the fake daemon instead of a real one.
        ravik.setValue(QStringLiteral("Local UDP port"), m_daemon.m_socket.localPort());
        ravik.setValue(QStringLiteral("Network Timeout"), 300);
        // -no-ravik-autostart keeps the link from starting a real daemon; the first test checks
        // the log for this.
        RavikInteractor::SetCommandLine({QStringLiteral("test"), QStringLiteral("-no-ravik-autostart")});
        m_pInteractor = new RavikInteractor(&m_random, [this](RAVIKMSG* event) {
            // Takes the mutex because the callback may run on the link's threads while the test
            // reads Events().
            QMutexLocker locker(&m_mutex);
            m_events.append(QString::fromLatin1(
                QByteArray(reinterpret_cast<const char*>(event->pData), event->pData ? int(event->nLength) : 0)));
        });
    }
    ~RavikInteractorFixture() override
    {
        // The interactor is deleted first, while the daemon and m_random it uses are still alive.
        delete m_pInteractor;
        RavikInteractor::SetCommandLine({});
        QSettings(QStringLiteral("Zarvo"), QStringLiteral("Ravik Server")).remove(QString());
    }

    QStringList Events()
    {
        QMutexLocker locker(&m_mutex);
        return m_events;
    }

    void StartAndMeet()
    {
        m_pInteractor->Start();
        // Two datagrams, the first link information and the server frame, prove the link is
        // talking and set the daemon's reply port.
        ASSERT_TRUE(TestWait::Until([&] { return m_daemon.m_received.size() >= 2; }));
    }

    // Runs a binary request on a thread of its own, as a download does.
    bool RequestDcp(const QByteArray& message, quint16 track, QSignalSpy* statuses = nullptr)
    {
        std::atomic<bool> done{false};
        bool result = false;
        const QByteArray bytes = message;
        // Request blocks until its blocks are answered, and the daemon answers only when this
        // thread handles the socket's events. The request therefore runs elsewhere while
        // TestWait::Until keeps events flowing. The lambda captures locals by reference, which is
        // why the thread is waited for before returning.
        QThread* thread = QThread::create([&] {
            RAVIKMSG request;
            request.nClientId = Device;
            request.nType = RAVIK_REQ_DCP;
            // The track number travels as the sequence in nKindSeq, and the daemon echoes it in
            // its responses.
            request.nKindSeq = RAVIKMSG::KindSeq(1, track);
            request.nLength = static_cast<quint32>(bytes.size());
            request.pData = reinterpret_cast<const quint8*>(bytes.constData());
            result = m_pInteractor->Request(request);
            done = true;
        });
        thread->start();
        EXPECT_TRUE(TestWait::Until([&] { return done.load(); }));
        thread->wait();
        delete thread;
        // Gives queued status signals a moment to reach the spy after Request has returned.
        if (statuses)
            TestWait::For(20);
        return result;
    }

    static QByteArray TransferOf(int size)
    {
        QByteArray message(size, 'd');
        // The first two bytes give message type 4, which the link splits into blocks; type 1 is
        // sent as a single block.
        message[0] = 0;
        message[1] = 4;
        return message;
    }

    LogCapture m_log;
    FakeDaemon m_daemon;
    CRavikRandom m_random;
    RavikInteractor* m_pInteractor = nullptr;
    QMutex m_mutex;
    QStringList m_events;
};
}

using RavikInteractorTest = RavikInteractorFixture;

TEST_F(RavikInteractorTest, SendsLinkInformationAndAsksForTheClientList)
{
    QElapsedTimer started;
    started.start();
    const qint64 offset = m_daemon.m_clock.elapsed();
    m_pInteractor->Start();
    ASSERT_TRUE(TestWait::Until([&] { return m_daemon.m_received.size() >= 4; }));
    EXPECT_EQ(m_daemon.Kinds().mid(0, 4), (QList<quint16>{RAVIK_FRAME_LINKINFO, RAVIK_FRAME_SERVER, RAVIK_FRAME_LINKINFO,
                                                          RAVIK_FRAME_LINKINFO}));
    const QList<Received>& received = m_daemon.m_received;
    // The first link information comes at least 90 ms after Start, the server frame follows within
    // 50 ms, and later link information repeats about every 300 ms Network Timeout.
    EXPECT_GE(received.at(0).ms - offset, 90);
    EXPECT_LT(received.at(1).ms - received.at(0).ms, 50);
    EXPECT_GE(received.at(2).ms - offset, 290) << "then every Network Timeout";
    EXPECT_GE(received.at(3).ms - received.at(2).ms, 250);

    const quint32 own = m_pInteractor->GetOwnClientId();
    EXPECT_EQ(own >> 24, 0x81u);
    EXPECT_EQ(received.at(0).header.GetSourceId(), own);
    EXPECT_EQ(received.at(0).header.GetDestinationId(), 0u);
    // The payload is a fixed prefix followed by the own client id in hex.
    EXPECT_EQ(received.at(0).payload.toHex(), QByteArray("00010001") + QByteArray::number(own, 16));
    EXPECT_EQ(received.at(1).payload.toHex(), QByteArray("02000000"));
    EXPECT_FALSE(m_log.Contains(QStringLiteral("Ravik started!"))) << "no daemon with -no-ravik-autostart";
}

TEST_F(RavikInteractorTest, ClientIdsOfOneSecondAreEqual)
{
    FakeClock clock;
    CRavikRandom first;
    CRavikRandom second;
    RavikInteractor a(&first, nullptr);
    // Moves the clock to the last millisecond of its current second: from 1234 ms it advances 765
    // to 1999, still the second of a. The later single step to 2000 crosses into the next second,
    // so c's id differs even though c uses the same random object as b.
    clock.AdvanceMs(999 - clock.UtcMsSinceEpoch() % 1000);
    RavikInteractor b(&second, nullptr);
    EXPECT_EQ(a.GetOwnClientId(), b.GetOwnClientId());
    clock.AdvanceMs(1);
    RavikInteractor c(&second, nullptr);
    EXPECT_NE(c.GetOwnClientId(), a.GetOwnClientId());
}

TEST_F(RavikInteractorTest, ANetworkTimeoutBelowTheShortestPeriodIsRaisedToIt)
{
    const struct
    {
        QVariant setting;
        int interval;
    } cases[] = {
        {0, RavikInteractor::MinLinkIntervalMs},
        {-1500, RavikInteractor::MinLinkIntervalMs},
        {QStringLiteral("x"), RavikInteractor::MinLinkIntervalMs},
        {RavikInteractor::MinLinkIntervalMs - 1, RavikInteractor::MinLinkIntervalMs},
        {RavikInteractor::MinLinkIntervalMs, RavikInteractor::MinLinkIntervalMs},
        {300, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.toString().toStdString());
        QSettings(QStringLiteral("Zarvo"), QStringLiteral("Ravik Server")).setValue(QStringLiteral("Network Timeout"),
                                                                                      c.setting);
        RavikInteractor link(&m_random, nullptr);
        link.Start();
        EXPECT_EQ(link.GetLinkInterval(), c.interval);
    }
}

TEST_F(RavikInteractorTest, ReadsOnlyTheDaemonsDatagramsAndDropsBadOnesAlone)
{
    StartAndMeet();
    const QByteArray good = CRavikFrameHeader::BuildFrame(m_pInteractor->GetOwnClientId(), Device, 1, RAVIK_FRAME_TEXT, "*one*");
    QByteArray bad = CRavikFrameHeader::BuildFrame(m_pInteractor->GetOwnClientId(), Device, 1, RAVIK_FRAME_TEXT, "*bad*");
    // Flipping one bit in the header breaks the checksum, so the link must drop that frame with a
    // log line and still read the ones after it.
    bad[15] = static_cast<char>(bad[15] ^ 0x40);
    m_daemon.SendToLink(bad);
    m_daemon.SendToLink(QByteArray(7, 'x'));
    m_daemon.SendToLink(good);
    QUdpSocket stranger;
    // The same frame sent from another socket's port must be ignored, since only the daemon's
    // datagrams are read.
    stranger.writeDatagram(CRavikFrameHeader::BuildFrame(m_pInteractor->GetOwnClientId(), Device, 1, RAVIK_FRAME_TEXT,
                                                         "*stranger*"),
                           QHostAddress::LocalHost, m_daemon.m_nLinkPort);
    m_daemon.SendToLink(CRavikFrameHeader::BuildFrame(m_pInteractor->GetOwnClientId(), Device, 1, RAVIK_FRAME_TEXT, "*two*"));
    ASSERT_TRUE(TestWait::Until([&] { return Events().size() >= 2; }));
    // Waits a little longer after the two expected events, so an event from the bad or stranger
    // datagrams would have had time to show up.
    TestWait::For(100);
    EXPECT_EQ(Events(), (QStringList{QStringLiteral("*one*"), QStringLiteral("*two*")}));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Received a frame with an invalid checksum from Ravik!")));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Received a datagram too short for a frame from Ravik! (7 bytes)")));
}

TEST_F(RavikInteractorTest, AnswersIdentifyRequestsFromTheReceiverThread)
{
    StartAndMeet();
    m_daemon.SendToLink(
        CRavikFrameHeader::BuildFrame(m_pInteractor->GetOwnClientId(), Device, 42, RAVIK_FRAME_IDENTIFY, QByteArray("\0\1", 2)));
    ASSERT_TRUE(TestWait::Until([&] { return m_daemon.Kinds().contains(RAVIK_FRAME_IDENTIFY); }));
    for (const Received& received : m_daemon.m_received) {
        if (received.header.GetKind() != RAVIK_FRAME_IDENTIFY)
            continue;
        EXPECT_EQ(received.header.GetDestinationId(), Device);
        // The answer goes back to the asking device with the sequence of its request.
        EXPECT_EQ(received.header.GetSequence(), 42);
        EXPECT_EQ(received.payload.left(6), QByteArray("\x80\x01ZVT5", 6));
    }
}

TEST_F(RavikInteractorTest, TransfersBlocksWithAcknowledgementsAndStatus)
{
    StartAndMeet();
    m_daemon.m_answer = [](const CDcpBlockHeader&) { return 0x08; };
    QSignalSpy statuses(m_pInteractor, &RavikInteractor::RavikMessageReceivedAsync);
    // 2026 bytes are sent as two blocks of 1013, each with flags 0x30, block numbers 1 and 2 and
    // count 2. After each acknowledged block, a status reports the bytes sent so far in nKindSeq,
    // 1013 then 2026, and the total in nLength.
    EXPECT_TRUE(RequestDcp(TransferOf(2026), 300, &statuses));
    QList<Received> blocks = m_daemon.Blocks();
    ASSERT_EQ(blocks.size(), 2);
    for (int i = 0; i < 2; ++i) {
        CDcpBlockHeader header;
        ASSERT_TRUE(header.Read(blocks.at(i).payload, 0));
        EXPECT_EQ(header.m_nFlags, 0x30);
        EXPECT_EQ(header.m_nBlock, i + 1);
        EXPECT_EQ(header.m_nBlockCount, 2);
        EXPECT_EQ(header.m_nPayloadLength, 1013);
        EXPECT_EQ(blocks.at(i).header.GetSequence(), 300);
        EXPECT_EQ(blocks.at(i).header.GetDestinationId(), Device);
    }
    ASSERT_TRUE(TestWait::Until([&] { return statuses.size() == 2; }));
    const RAVIKMSG first = statuses.at(0).at(0).value<RAVIKMSG>();
    EXPECT_EQ(first.nType, quint32(RAVIK_RPT_DCPSTATUS));
    EXPECT_EQ(first.nClientId, Device);
    EXPECT_EQ(first.nKindSeq, 1013u);
    EXPECT_EQ(first.nLength, 2026u);
    EXPECT_EQ(statuses.at(1).at(0).value<RAVIKMSG>().nKindSeq, 2026u);
    // A transfer that completes leaves no pending entry for its track.
    EXPECT_FALSE(m_pInteractor->HasPendingEntry(300));

    // 1014 bytes: 1013 and 1; a response with none of the known flags counts as done.
    m_daemon.m_received.clear();
    m_daemon.m_answer = [](const CDcpBlockHeader&) { return 0x01; };
    EXPECT_TRUE(RequestDcp(TransferOf(1014), 301));
    blocks = m_daemon.Blocks();
    ASSERT_EQ(blocks.size(), 2);
    // The last block holds its 11-byte block header and the single remaining byte.
    EXPECT_EQ(blocks.at(1).payload.size(), 11 + 1);
}

TEST_F(RavikInteractorTest, AnAbortEndsTheTransferAtOnce)
{
    StartAndMeet();
    m_daemon.m_answer = [](const CDcpBlockHeader&) { return 0x02; };
    QSignalSpy statuses(m_pInteractor, &RavikInteractor::RavikMessageReceivedAsync);
    // A 0x02 response ends the transfer after the first of its blocks, with a false result and no
    // status signal.
    EXPECT_FALSE(RequestDcp(TransferOf(5000), 7, &statuses));
    EXPECT_EQ(m_daemon.Blocks().size(), 1);
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("ABORT")));
}

TEST_F(RavikInteractorTest, GivesUpABlockAfterThreeUnansweredTries)
{
    StartAndMeet();
    m_daemon.m_answer = [](const CDcpBlockHeader&) { return -1; };
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(RequestDcp(TransferOf(100), 9));
    // Each of the three tries waits about a second for a response before the block is given up.
    EXPECT_GE(elapsed.elapsed(), 2900);
    EXPECT_EQ(m_daemon.Blocks().size(), 3);
    // The track's entry stays after the failure, with its count back at 0, so a late response can
    // still be matched.
    EXPECT_TRUE(m_pInteractor->HasPendingEntry(9));
    EXPECT_EQ(m_pInteractor->GetPendingCount(9), 0) << "up by three and down by three";

    // A late response still finds its track.
    m_daemon.SendToLink(CRavikFrameHeader::BuildFrame(m_pInteractor->GetOwnClientId(), Device, 9, RAVIK_FRAME_DCP,
                                                      CDcpBlockHeader::Make(0x08, 1, 1, 0).ToBytes()));
    ASSERT_TRUE(TestWait::Until([&] { return m_log.Contains(QStringLiteral("Pending requests for: 9 now 0")); }));
    // Track 10 was never requested, so this response is logged as unknown and discarded.
    m_daemon.SendToLink(CRavikFrameHeader::BuildFrame(m_pInteractor->GetOwnClientId(), Device, 10, RAVIK_FRAME_DCP,
                                                      CDcpBlockHeader::Make(0x08, 1, 1, 0).ToBytes()));
    ASSERT_TRUE(TestWait::Until([&] {
        return m_log.HasLine(QStringLiteral("DCP response for an unkown Track number, not for us, discarding."));
    }));
}

TEST_F(RavikInteractorTest, SendsSingleBlockMessagesAndRefusesOthers)
{
    StartAndMeet();
    // No responses are sent. A start message (type 1) still succeeds and goes out as one block of
    // all 2000 bytes, not split at 1013.
    m_daemon.m_answer = nullptr;
    QByteArray start(2000, 's');
    start[0] = 0;
    start[1] = 1;
    EXPECT_TRUE(RequestDcp(start, 1));
    ASSERT_TRUE(TestWait::Until([&] { return m_daemon.Blocks().size() == 1; }));
    CDcpBlockHeader header;
    ASSERT_TRUE(header.Read(m_daemon.Blocks().first().payload, 0));
    EXPECT_EQ(header.m_nBlockCount, 1);
    EXPECT_EQ(header.m_nPayloadLength, 2000);
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("DCP start message!")));

    // Types 2, 3, 5 and 6 are refused as unexpected; type 9 and a message too short to carry a
    // type are refused as unknown.
    for (quint8 type : {2, 3, 5, 6})
        EXPECT_FALSE(RequestDcp(QByteArray("\0", 1) + char(type) + QByteArray(20, '\0'), 2));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Unexpected DCP message type! Discarding.")));
    EXPECT_FALSE(RequestDcp(QByteArray("\0\x09", 2), 2));
    EXPECT_FALSE(RequestDcp(QByteArray("\0", 1), 2));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Unknown DCP message type! Discarding.")));
    RAVIKMSG other;
    other.nType = 0x1234;
    // Only DCP requests are accepted; any other request type fails at once.
    EXPECT_FALSE(m_pInteractor->Request(other));
}

TEST_F(RavikInteractorTest, GoingAwayEndsATransferInProgress)
{
    StartAndMeet();
    // The daemon never answers, so the request would otherwise go on retrying for about three
    // seconds.
    m_daemon.m_answer = [](const CDcpBlockHeader&) { return -1; };
    std::atomic<bool> done{false};
    bool result = true;
    QThread* thread = QThread::create([&] {
        const QByteArray message = TransferOf(100);
        RAVIKMSG request;
        request.nClientId = Device;
        request.nType = RAVIK_REQ_DCP;
        request.nLength = 100;
        request.pData = reinterpret_cast<const quint8*>(message.constData());
        result = m_pInteractor->Request(request);
        done = true;
    });
    thread->start();
    ASSERT_TRUE(TestWait::Until([&] { return m_daemon.Blocks().size() == 1; }));
    QElapsedTimer elapsed;
    elapsed.start();
    // Deleting the interactor must end the waiting request with false well under one retry period,
    // which the 900 ms limit checks.
    delete m_pInteractor;
    m_pInteractor = nullptr;
    thread->wait();
    delete thread;
    EXPECT_LT(elapsed.elapsed(), 900);
    EXPECT_TRUE(done.load());
    EXPECT_FALSE(result);
}
