/*
 * Runs CSimNetwork without sockets: m_send captures each outgoing datagram, parses it into a Sent,
 * or keeps it raw in m_unparsed. m_log records the text lines that devices receive. Time advances
 * only through m_now for incoming datagrams and explicit Tick calls. Each test adds receivers,
 * announces hosts with link-info frames, then sends text, identify and block-framed download
 * messages to client ids read from the server list. The band plan has a single channel at 470250.
 */
#include "CSimBandPlans.h"
#include "CSimFrame.h"
#include "CSimNetwork.h"
#include "SimBytes.h"

#include <QRegularExpression>
#include <QtEndian>

#include <gtest/gtest.h>

namespace
{
// The default host's id, used as the source of frames and announced in Join.
constexpr quint32 HostId = 0x81AABBCC;

// One captured outgoing datagram: the destination port, the parsed header and payload, and the raw
// bytes.
struct Sent
{
    quint16 port;
    CSimFrame::Header header;
    QByteArray payload;
    QByteArray raw;
};

// A 22-byte download message header.
QByteArray Message(quint16 type, quint32 length, quint16 model, quint16 image, quint32 size, quint32 checksum)
{
    // 2 + 4 + 2 + 2 + 4 + 4 + 4 = 22 bytes, all big-endian. The fourth field is always zero.
    return Be16(type) + Be32(length) + Be16(model) + Be16(image) + Be32(0) + Be32(size) + Be32(checksum);
}

quint32 WordSum(const QByteArray& image)
{
    quint32 sum = 0;
    // Adds little-endian 16-bit words modulo 2^32 and skips a trailing odd byte; a 1000-byte image
    // of 0x03 sums to 500 * 0x0303.
    for (int i = 0; i + 1 < image.size(); i += 2)
        sum += qFromLittleEndian<quint16>(image.constData() + i);
    return sum;
}

class SimNetworkTest : public ::testing::Test
{
protected:
    SimNetworkTest()
    {
        m_bands.AddBandFile(QStringLiteral("#KT7,A,x\n#G,1,01\n#C,1,01,470250\n"));
        // Each send is recorded and reported as successful.
        m_network.m_send = [this](const CSimNetwork::Endpoint& to, const QByteArray& datagram) {
            Sent sent;
            sent.port = to.port;
            sent.raw = datagram;
            if (CSimFrame::Parse(datagram, &sent.header, &sent.payload))
                m_sent.append(sent);
            else
                m_unparsed.append(datagram);
            return true;
        };
        m_network.m_log = [this](const QString& line) { m_log.append(line); };
    }

    // A small chunk lets a test check that the start answer asks for exactly that length.
    void AddReceiver(int hardwareId, const QSet<QString>& faults = {}, quint32 chunk = 65536)
    {
        CSimReceiverConfig config;
        config.model = QStringLiteral("KT7D");
        config.hardwareId = hardwareId;
        config.band = QStringLiteral("A");
        config.faults = faults;
        config.chunkSize = chunk;
        QString error;
        ASSERT_TRUE(m_network.AddReceiver(config, &error)) << qPrintable(error);
    }

    void FromHost(quint16 kind, quint32 destination, const QByteArray& payload, quint16 sequence = 0,
                  quint16 port = 40000, quint32 hostId = HostId)
    {
        CSimNetwork::Endpoint from;
        from.port = port;
        // Every host datagram is stamped with m_now, which is how tests control the silence
        // timeout and reboot delays.
        m_network.HandleDatagram(CSimFrame::Build(destination, hostId, sequence, kind, payload), from, m_now);
    }

    void Join(quint16 port = 40000, quint32 hostId = HostId)
    {
        // The link-info payload repeats the host id.
        FromHost(CSimFrame::KindLinkInfo, 0, Be16(1) + Be16(1) + Be32(hostId), 0, port, hostId);
    }

    QList<Sent> Take(quint16 kind)
    {
        QList<Sent> taken;
        for (const Sent& sent : std::as_const(m_sent))
            if (sent.header.kind == kind)
                taken.append(sent);
        // Clears everything captured, including frames of other kinds, so each call starts a fresh
        // window.
        m_sent.clear();
        return taken;
    }

    QList<quint32> ListOf(const Sent& list)
    {
        QList<quint32> ids;
        // Skips the 4-byte head, then reads each little-endian 32-bit client id; a trailing
        // partial id is ignored.
        for (int at = 4; at + 4 <= list.payload.size(); at += 4)
            ids.append(qFromLittleEndian<quint32>(list.payload.constData() + at));
        return ids;
    }

    // The client id of a receiver, from the list a new host gets.
    quint32 ClientIdOf(int index)
    {
        // Announces a second host on another port and id, because only a newly joined host is sent
        // the list. The extra host stays registered, so later pushes go to two hosts.
        Join(45000, 0x81000001);
        const QList<Sent> lists = Take(CSimFrame::KindServer);
        return lists.isEmpty() ? 0 : ListOf(lists.last()).value(index);
    }

    // Sends a message block by block and returns the answers the device sent.
    QList<Sent> SendMessage(quint32 device, quint16 sequence, const QByteArray& message)
    {
        // Rounds up to blocks of 1013 bytes, with at least one block even for an empty message. A
        // 22-byte message is one block, and 22 + 2026 bytes is three blocks.
        const int count = qMax(1, static_cast<int>((message.size() + 1012) / 1013));
        for (int block = 1; block <= count; ++block)
            FromHost(CSimFrame::KindDcp, device,
                     CSimFrame::BuildBlock(0x30, block, count, message.mid((block - 1) * 1013, 1013)), sequence);
        return Take(CSimFrame::KindDcp);
    }

    // The download message of a device's data answer; type 0 when none.
    static quint16 AnswerType(const QList<Sent>& answers, quint32* length = nullptr)
    {
        for (const Sent& answer : answers) {
            CSimFrame::Block block;
            QByteArray data;
            // Blocks with flag 0x10 and room for a full header count as data answers; the others
            // are treated as acknowledgements.
            if (CSimFrame::ParseBlock(answer.payload, &block, &data) && (block.flags & 0x10) && data.size() >= 22) {
                if (length)
                    *length = qFromBigEndian<quint32>(data.constData() + 2);
                return qFromBigEndian<quint16>(data.constData());
            }
        }
        return 0;
    }

    CSimBandPlans m_bands;
    CSimNetwork m_network{&m_bands, 42};
    QList<Sent> m_sent;
    QList<QByteArray> m_unparsed;
    QStringList m_log;
    qint64 m_now = 0;
};
}

TEST_F(SimNetworkTest, ANewHostGetsTheListAndEveryDeviceAsksWhoItIs)
{
    AddReceiver(1);
    AddReceiver(2);
    // Adding receivers alone sends nothing; devices speak only once a host has joined.
    EXPECT_TRUE(m_sent.isEmpty());
    Join();
    const QList<Sent> lists = Take(CSimFrame::KindServer);
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists.first().header.destination, HostId);
    EXPECT_EQ(lists.first().header.source, 0u);
    EXPECT_EQ(ListOf(lists.first()).size(), 2);

    // A repeated join and a server frame from the host do not make any device ask again.
    Join();
    FromHost(CSimFrame::KindServer, 0, QByteArray("\x02\x00\x00\x00", 4));
    const QList<Sent> again = Take(CSimFrame::KindIdentify);
    EXPECT_TRUE(again.isEmpty()) << "each device asks a host once";
    // Both link-info frames are counted, but only one list was sent.
    EXPECT_TRUE(m_network.Control(QStringLiteral("stats"), 0).contains(QStringLiteral("linkinfo 2 lists 1")));
}

TEST_F(SimNetworkTest, DevicesAskAndAnswerIdentify)
{
    AddReceiver(1);
    CSimNetwork::Endpoint from;
    from.port = 40000;
    m_network.HandleDatagram(CSimFrame::Build(0, HostId, 0, CSimFrame::KindLinkInfo, Be16(1) + Be16(1) + Be32(HostId)),
                             from, 0);
    QList<Sent> lists;
    QList<Sent> asks;
    for (const Sent& sent : std::as_const(m_sent))
        (sent.header.kind == CSimFrame::KindServer ? lists : asks).append(sent);
    m_sent.clear();
    ASSERT_EQ(asks.size(), 1);
    const quint32 device = ListOf(lists.first()).first();
    EXPECT_EQ(asks.first().header.source, device);
    EXPECT_EQ(asks.first().header.destination, HostId);
    EXPECT_EQ(asks.first().payload, Be16(1));

    // The identify reply reuses the request's sequence, 77.
    FromHost(CSimFrame::KindIdentify, device, Be16(1), 77);
    const QList<Sent> replies = Take(CSimFrame::KindIdentify);
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies.first().header.sequence, 77);
    // The model and version strings are each padded with zero bytes to 8.
    EXPECT_EQ(replies.first().payload.toHex(), QByteArray("8001") + QByteArray("KT7D\0\0\0\0", 8).toHex()
                                                    + QByteArray("1.147\0\0\0", 8).toHex());
}

TEST_F(SimNetworkTest, TextLinesReachTheDeviceAndTheLog)
{
    AddReceiver(5);
    Join();
    const quint32 device = ClientIdOf(0);
    FromHost(CSimFrame::KindText, device, "* GET MODEL_NAME *", 6666);
    // A line to an unknown client id is neither logged nor kept.
    FromHost(CSimFrame::KindText, 0x0BADBAD0, "* lost *", 6666);
    // Log entries hold the hardware id, the client id as 8 upper-case hex digits, and the line
    // without its stars.
    EXPECT_EQ(m_log, QStringList{QStringLiteral("5 %1 GET MODEL_NAME").arg(device, 8, 16, QLatin1Char('0')).toUpper()});
    EXPECT_EQ(m_network.Control(QStringLiteral("lines 5"), 0), QStringLiteral("OK 1\nGET MODEL_NAME"));
}

TEST_F(SimNetworkTest, AcknowledgesBlocksAndReassemblesAMessageSentTwice)
{
    AddReceiver(1);
    Join();
    const quint32 device = ClientIdOf(0);
    const QByteArray image(2026, '\x11');
    const QByteArray start = Message(1, 0, 4, 2, 2026, WordSum(image));
    QList<Sent> answers = SendMessage(device, 10, start);
    quint32 wanted = 0;
    // The start answer's length field carries the receiver's chunk size, 65536 by default.
    EXPECT_EQ(AnswerType(answers, &wanted), 2);
    EXPECT_EQ(wanted, 65536u);

    // A TRANSFER of 2026 image bytes in three blocks, one of them twice.
    const QByteArray transfer = Message(4, 2026, 4, 2, 2026, WordSum(image)) + image;
    // 22 + 2026 = 2048 bytes in blocks of 1013, 1013 and 22. Block 1 is deliberately sent twice.
    FromHost(CSimFrame::KindDcp, device, CSimFrame::BuildBlock(0x30, 1, 3, transfer.mid(0, 1013)), 11);
    FromHost(CSimFrame::KindDcp, device, CSimFrame::BuildBlock(0x30, 1, 3, transfer.mid(0, 1013)), 11);
    FromHost(CSimFrame::KindDcp, device, CSimFrame::BuildBlock(0x30, 2, 3, transfer.mid(1013, 1013)), 11);
    FromHost(CSimFrame::KindDcp, device, CSimFrame::BuildBlock(0x30, 3, 3, transfer.mid(2026)), 11);
    answers = Take(CSimFrame::KindDcp);
    int acks = 0;
    for (const Sent& answer : answers) {
        CSimFrame::Block block;
        QByteArray data;
        ASSERT_TRUE(CSimFrame::ParseBlock(answer.payload, &block, &data));
        EXPECT_EQ(answer.header.sequence, 11);
        if (!(block.flags & 0x10)) {
            EXPECT_EQ(block.flags, 0x08);
            ++acks;
        }
    }
    // Each of the four received blocks, duplicate included, gets its own acknowledgement with flag
    // 0x08.
    EXPECT_EQ(acks, 4);
    EXPECT_EQ(AnswerType(answers), 2);

    // The last block again: acknowledged, not handled a second time.
    FromHost(CSimFrame::KindDcp, device, CSimFrame::BuildBlock(0x30, 3, 3, transfer.mid(2026)), 11);
    answers = Take(CSimFrame::KindDcp);
    // A repeat of the final block is acknowledged again, but no second data answer follows it.
    EXPECT_EQ(answers.size(), 1);
    EXPECT_EQ(AnswerType(answers), 0);

    // An empty transfer after the image gets answer 5, matching the end answer of the good case
    // below.
    EXPECT_EQ(AnswerType(SendMessage(device, 12, Message(4, 0, 4, 2, 2026, WordSum(image)))), 5);
}

TEST_F(SimNetworkTest, FirmwareChecksAndKnobs)
{
    struct Case
    {
        const char* name;
        QSet<QString> faults;
        quint16 model;
        bool spoilChecksum;
        quint16 startAnswer;
        quint16 endAnswer;
    };
    const Case cases[] = {
        {"good", {}, 4, false, 2, 5},
        {"wrong model", {}, 3, false, 2, 6},
        {"bad checksum", {}, 4, true, 2, 6},
        {"fail knob", {QStringLiteral("fail")}, 4, false, 2, 6},
        {"nack knob", {QStringLiteral("nack")}, 4, false, 3, 6},
        {"silent knob", {QStringLiteral("silent")}, 4, false, 0, 0},
    };
    // Each case adds a new receiver. The nth receiver sits at list index n - 1, which is
    // hardwareId - 11.
    int hardwareId = 10;
    quint16 sequence = 100;
    for (const Case& c : cases) {
        AddReceiver(++hardwareId, c.faults, 600);
        Join();
        const quint32 device = ClientIdOf(hardwareId - 11);
        const QByteArray image(1000, '\x03');
        const quint32 checksum = WordSum(image) + (c.spoilChecksum ? 1 : 0);
        quint32 wanted = 0;
        EXPECT_EQ(AnswerType(SendMessage(device, ++sequence, Message(1, 0, c.model, 2, 1000, checksum)), &wanted),
                  c.startAnswer)
            << c.name;
        if (c.startAnswer == 2)
            EXPECT_EQ(wanted, 600u);
        // The 1000-byte image is sent in two transfers, matching the 600-byte chunk size.
        SendMessage(device, ++sequence, Message(4, 600, c.model, 2, 1000, checksum) + image.left(600));
        SendMessage(device, ++sequence, Message(4, 400, c.model, 2, 1000, checksum) + image.mid(600));
        EXPECT_EQ(AnswerType(SendMessage(device, ++sequence, Message(4, 0, c.model, 2, 1000, checksum))), c.endAnswer)
            << c.name;
    }
}

TEST_F(SimNetworkTest, AbortKnobRefusesTheBlocksOfLongMessages)
{
    AddReceiver(1, {QStringLiteral("abort")});
    Join();
    const quint32 device = ClientIdOf(0);
    EXPECT_EQ(AnswerType(SendMessage(device, 1, Message(1, 0, 4, 2, 3000, 0))), 2);
    // With the abort fault, the first block of a three-block message gets a single datagram whose
    // first payload byte is 0x02.
    FromHost(CSimFrame::KindDcp, device, CSimFrame::BuildBlock(0x30, 1, 3, QByteArray(1013, 'x')), 2);
    const QList<Sent> answers = Take(CSimFrame::KindDcp);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(static_cast<quint8>(answers.first().payload.at(0)), 0x02);
}

TEST_F(SimNetworkTest, RebootLeavesTheListForThreeSecondsAndReturnsUnderANewId)
{
    AddReceiver(1);
    Join();
    const quint32 before = ClientIdOf(0);
    m_now = 1000;
    // Message type 7, received at 1000 ms, takes the device off the list; both registered hosts
    // are sent the shortened list.
    FromHost(CSimFrame::KindDcp, before, CSimFrame::BuildBlock(0x30, 1, 1, Message(7, 0, 0, 0, 0, 0)), 5);
    QList<Sent> lists = Take(CSimFrame::KindServer);
    ASSERT_EQ(lists.size(), 2);
    EXPECT_TRUE(ListOf(lists.last()).isEmpty());
    // The device returns exactly 3000 ms later: not at 3999, but at 4000.
    m_network.Tick(3999);
    EXPECT_TRUE(Take(CSimFrame::KindServer).isEmpty());
    m_network.Tick(4000);
    lists = Take(CSimFrame::KindServer);
    ASSERT_EQ(lists.size(), 2) << "pushed to both hosts";
    ASSERT_EQ(ListOf(lists.first()).size(), 1);
    EXPECT_NE(ListOf(lists.first()).first(), before);
}

TEST_F(SimNetworkTest, ForgetsAHostTenSecondsAfterItFallsSilent)
{
    AddReceiver(1);
    Join();
    m_now = 9000;
    Join();
    // The second join at 9000 restarts the timeout, and a host 10000 ms silent is still kept.
    m_network.Tick(19000);
    EXPECT_EQ(m_network.HostCount(), 1);
    m_network.Tick(19001);
    EXPECT_EQ(m_network.HostCount(), 0);
    m_sent.clear();
    // A host it forgot is a new host when it comes back.
    m_now = 20000;
    Join();
    // The forgotten host is treated as new and is sent the list again.
    EXPECT_EQ(Take(CSimFrame::KindServer).size(), 1);
}

TEST_F(SimNetworkTest, ControlCommandsChangeTheWorldAndTheTraffic)
{
    AddReceiver(1);
    Join();
    m_sent.clear();
    // add, remove and rejoin each push an updated list. Taking only the first item reads the list
    // sent to the single host.
    EXPECT_TRUE(m_network.Control(QStringLiteral("add KT7S 2 A"), 0).startsWith(QLatin1String("OK added 2 client ")));
    EXPECT_EQ(ListOf(Take(CSimFrame::KindServer).first()).size(), 2);
    EXPECT_EQ(m_network.Control(QStringLiteral("add KT7S 2 A"), 0), QStringLiteral("ERR hardware id 2 exists"));
    EXPECT_EQ(m_network.Control(QStringLiteral("add KT7S 3 Q"), 0), QStringLiteral("ERR unknown band Q"));
    EXPECT_TRUE(m_network.Control(QStringLiteral("remove 1"), 0).startsWith(QLatin1String("OK remove 1")));
    EXPECT_EQ(ListOf(Take(CSimFrame::KindServer).first()).size(), 1);
    EXPECT_TRUE(m_network.Control(QStringLiteral("rejoin 1"), 0).startsWith(QLatin1String("OK rejoin 1")));
    EXPECT_EQ(ListOf(Take(CSimFrame::KindServer).first()).size(), 2);
    EXPECT_EQ(m_network.Control(QStringLiteral("remove 9"), 0), QStringLiteral("ERR no hardware id 9"));
    EXPECT_EQ(m_network.Control(QStringLiteral("fly"), 0), QStringLiteral("ERR unknown command fly"));
    EXPECT_EQ(m_network.Control(QStringLiteral("raw 0g"), 0), QStringLiteral("ERR usage: raw <hex bytes>"));

    m_sent.clear();
    EXPECT_EQ(m_network.Control(QStringLiteral("drop 1"), 0), QStringLiteral("OK drop 1"));
    EXPECT_EQ(m_network.Control(QStringLiteral("corrupt 1"), 0), QStringLiteral("OK corrupt 1"));
    EXPECT_EQ(m_network.Control(QStringLiteral("truncate 1"), 0), QStringLiteral("OK truncate 1"));
    // The drop, corrupt and truncate faults each spoil one of the four replies. One reply is lost,
    // two fail to parse and one arrives intact.
    for (int i = 0; i < 4; ++i)
        FromHost(CSimFrame::KindServer, 0, QByteArray("\x02\x00\x00\x00", 4));
    ASSERT_EQ(m_unparsed.size(), 2);
    // A 16-byte header, the 4-byte head and two 4-byte ids for the two receivers.
    EXPECT_EQ(m_unparsed.at(0).size(), 16 + 4 + 8) << "corrupted in its header";
    EXPECT_EQ(m_unparsed.at(1).size(), 8) << "truncated";
    EXPECT_EQ(Take(CSimFrame::KindServer).size(), 1);

    EXPECT_EQ(m_network.Control(QStringLiteral("raw 00 01 02"), 0), QStringLiteral("OK sent 3 bytes to 1 hosts"));
    // Raw bytes shorter than a header are spoilt in their last byte.
    m_network.Control(QStringLiteral("corrupt 1"), 0);
    // With corrupt armed, two raw bytes still go out, only with the last byte changed.
    m_network.Control(QStringLiteral("raw 0102"), 0);
    EXPECT_EQ(m_unparsed.last(), QByteArray("\x01\x58", 2));
    EXPECT_TRUE(m_network.Control(QStringLiteral("stats"), 0).contains(QStringLiteral("| device 2 client ")));
}

TEST_F(SimNetworkTest, SilencedDevicesSayNothing)
{
    AddReceiver(1);
    Join();
    const quint32 device = ClientIdOf(0);
    m_network.Control(QStringLiteral("silence 1"), 0);
    FromHost(CSimFrame::KindIdentify, device, Be16(1));
    // A silenced device neither acknowledges blocks nor answers identify.
    EXPECT_TRUE(SendMessage(device, 3, Message(1, 0, 4, 2, 10, 0)).isEmpty());
    EXPECT_TRUE(Take(CSimFrame::KindIdentify).isEmpty());
    m_network.Control(QStringLiteral("wake 1"), 0);
    FromHost(CSimFrame::KindIdentify, device, Be16(1));
    EXPECT_EQ(Take(CSimFrame::KindIdentify).size(), 1);
}

TEST_F(SimNetworkTest, LoadTextsGoToTheHostsThatAskedAtTheirRate)
{
    CSimReceiverConfig config;
    config.model = QStringLiteral("KT7S");
    config.hardwareId = 3;
    config.band = QStringLiteral("A");
    config.textIntervalMs = 125;
    QString error;
    ASSERT_TRUE(m_network.AddReceiver(config, &error));
    Join();
    const quint32 device = ClientIdOf(0);
    m_network.Tick(100);
    EXPECT_TRUE(Take(CSimFrame::KindText).isEmpty()) << "nobody asked yet";
    FromHost(CSimFrame::KindIdentify, device, Be16(1));
    for (qint64 now = 1000; now < 2000; now += 5)
        m_network.Tick(now);
    const QList<Sent> texts = Take(CSimFrame::KindText);
    // A 125 ms interval over the 1000 ms after the identify gives 1000 / 125 = 8 texts, all
    // addressed to the host that asked.
    EXPECT_EQ(texts.size(), 8);
    EXPECT_EQ(texts.first().payload, QByteArray("* SAMPLE 1 RSSI -70 -72 *"));
    EXPECT_EQ(texts.first().header.destination, HostId);
}

TEST_F(SimNetworkTest, RefusesDatagramsItCannotRead)
{
    AddReceiver(1);
    CSimNetwork::Endpoint from;
    from.port = 40000;
    // Too short to parse, a frame with its first byte changed, and text from a host that never
    // joined: each counts as bad and none registers a host.
    m_network.HandleDatagram(QByteArray(10, 'x'), from, 0);
    QByteArray bad = CSimFrame::Build(0, HostId, 0, CSimFrame::KindLinkInfo, Be16(1) + Be16(1) + Be32(HostId));
    bad[0] = 1;
    m_network.HandleDatagram(bad, from, 0);
    // Texts from a host that never introduced itself.
    m_network.HandleDatagram(CSimFrame::Build(1, HostId, 0, CSimFrame::KindText, "* x *"), from, 0);
    EXPECT_EQ(m_network.BadDatagrams(), 3);
    EXPECT_EQ(m_network.HostCount(), 0);
    EXPECT_TRUE(m_sent.isEmpty());
}

TEST_F(SimNetworkTest, ReceiversTakeTheirOwnControlCommandsAndRejoinUnderANewId)
{
    AddReceiver(1);
    CSimReceiverConfig plain;
    plain.model = QStringLiteral("KT9");
    plain.hardwareId = 2;
    plain.band = QStringLiteral("A");
    QString error;
    ASSERT_TRUE(m_network.AddReceiver(plain, &error));
    Join();
    const quint32 before = ClientIdOf(0);
    // The knob exists on the KT7D but not on the KT9.
    EXPECT_EQ(m_network.Control(QStringLiteral("knob 1 plain-sample on"), 0), QStringLiteral("OK knob 1 plain-sample on"));
    EXPECT_EQ(m_network.Control(QStringLiteral("knob 2 plain-sample on"), 0), QStringLiteral("ERR a KT9 does not know knob"));
    EXPECT_EQ(m_network.Control(QStringLiteral("hold 3 1 x"), 0), QStringLiteral("ERR no hardware id 3"));
    EXPECT_EQ(m_network.Control(QStringLiteral("free x 1"), 0), QStringLiteral("ERR usage: free <hardware id> ..."));

    // Subscriptions end with the old connection.
    FromHost(CSimFrame::KindIdentify, before, Be16(1));
    FromHost(CSimFrame::KindText, before, "* METER 1 ALL 1 *");
    m_sent.clear();
    // "new" gives the receiver a fresh client id and drops its old subscriptions, so the meter
    // that was asked for earlier never sends.
    EXPECT_TRUE(m_network.Control(QStringLiteral("rejoin 1 new"), 0).startsWith(QLatin1String("OK rejoin 1 client ")));
    const QList<Sent> lists = Take(CSimFrame::KindServer);
    ASSERT_EQ(lists.size(), 2);
    const quint32 after = ListOf(lists.first()).value(0);
    EXPECT_NE(after, before);
    EXPECT_TRUE(ListOf(lists.first()).contains(after));
    for (qint64 now = 5; now <= 200; now += 5)
        m_network.Tick(now);
    EXPECT_TRUE(Take(CSimFrame::KindText).isEmpty());
    EXPECT_EQ(m_network.Control(QStringLiteral("rejoin 9 new"), 0), QStringLiteral("ERR no hardware id 9"));
    EXPECT_EQ(m_network.Control(QStringLiteral("rejoin"), 0), QStringLiteral("ERR usage: rejoin <hardware id> [new]"));
}

TEST_F(SimNetworkTest, ScansHearTheWorldsCarriersAndTheOtherReceivers)
{
    m_network.SetCarriers({CSimCarrier{470500, -65}});
    AddReceiver(1);
    AddReceiver(2);
    Join();
    const quint32 device = ClientIdOf(0);
    FromHost(CSimFrame::KindText, device, "* SCAN RESERVE 1 x *");
    FromHost(CSimFrame::KindText, device, "* SCAN LIST 1 3 470250 470500 470750 *");
    // Three points finish within 10 ms. The RESERVE and LIST answers come first, then one level
    // line, then DONE.
    m_network.Tick(10);
    const QList<Sent> texts = Take(CSimFrame::KindText);
    ASSERT_EQ(texts.size(), 4);
    // Receiver 2 sits on the band's only channel, 470250.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\* RFLEVEL 1 3 470250 [456]\\d 470500 65 470750 \\d+ \\*$"))
                    .match(QString::fromLatin1(texts.at(2).payload))
                    .hasMatch())
        << texts.at(2).payload.constData();
    EXPECT_EQ(texts.at(3).payload, QByteArray("* SCAN DONE 1 *"));
}
