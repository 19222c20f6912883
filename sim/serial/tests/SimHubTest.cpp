/*
 * Tests the hub simulation two ways. SimHubDriven feeds bytes straight into a SimHub and collects
 * its replies on the fixture's own clock. The port tests go through SimSerialPort and collect what
 * the program callback receives. Entry builds the JSON entry a hub is created from, and Request,
 * Packet, Header and Handshake build the frames used either way. m_now only moves when Send is
 * given a delay or a test adds to it, so reply delays are checked without real waiting, while
 * ProgramSide gathers callback bytes under a mutex for the test thread to wait on and take.
 */
#include "SimHub.h"
#include "SimSerialPort.h"
#include "SimSerialWorld.h"

#include "BandManagerStart.h"
#include "TestWait.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <mutex>
#include <utility>

using namespace zvsim;

namespace
{
using Bytes = std::vector<std::uint8_t>;
using Replies = std::vector<Bytes>;

// Splices rest in after the fixed name, device and band directory, so rest must be one or more
// complete JSON members with no leading comma; a parse error fails the test and prints the text.
QJsonObject Entry(const QString& rest)
{
    const QString json = QStringLiteral(R"({"name": "SIM1", "device": "hub", "bandDirectory": "%1", %2})")
                             .arg(ShippedDataDir(QStringLiteral("Bands")), rest);
    QJsonParseError error;
    const QJsonObject entry = QJsonDocument::fromJson(json.toUtf8(), &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json.toStdString();
    return entry;
}

// Hub 0 with VOX1 on channel 0 (L1, group code 0, channel code 0) and VOX2
// on channel 15; hub 2 with one receiver on channel 8.
const char* const TwoHubs = R"("spectrum": {"noiseFloor": -104, "carriers": [{"mhz": 471.0, "dB": -61}]},
    "hubs": [{"address": 2, "receivers": [{"channel": 8, "name": "SPARE", "band": 2, "battery": 3}]},
             {"address": 0, "receivers": [
                 {"channel": 0, "name": "VOX1", "band": "L1", "audio": 11, "rfA": 44, "rfB": 45,
                  "antennaA": 33, "antennaB": 2, "battery": 9, "setting": 5, "lock": 0, "squelch": 23},
                 {"channel": 15, "name": "VOX2", "band": 1, "groupCode": 2, "channelCode": 7}]}])";

// A hub driven with its own clock.
class SimHubDriven : public ::testing::Test
{
protected:
    // Every case starts from the two-hub world unless a test passes its own members, as
    // FaultsOfTheConfig does to add its faults.
    void Make(const QString& rest = QString::fromLatin1(TwoHubs))
    {
        QString error;
        m_hub = SimHub::Create(Entry(rest), &error);
        ASSERT_TRUE(m_hub) << error.toStdString();
    }
    // The bytes go in at m_now, the clock then moves on by laterMs, and only replies due by that
    // time come back; with laterMs 0 a delayed reply stays queued in the hub for a later Transmit.
    Replies Send(const Bytes& bytes, int laterMs = 0)
    {
        m_hub->Receive(bytes.data(), bytes.size(), m_now);
        m_now += std::chrono::milliseconds(laterMs);
        Replies out;
        m_hub->Transmit(m_now, &out);
        return out;
    }
    // The hub address sits at index 4 and the command at index 6, followed by the three mask bytes
    // and the closing F7; for example Request(0, 6, {0x40, 0, 0}) is the 11-byte inquiry for
    // channel 0 on hub 0.
    static Bytes Request(int address, int command, Bytes mask)
    {
        Bytes request = {0xF0, 0x00, 0x01, 0x00, std::uint8_t(address), 0x04, std::uint8_t(command)};
        request.insert(request.end(), mask.begin(), mask.end());
        request.push_back(0xF7);
        return request;
    }
    // Index 6 holds the data length less one, and the checksum is the XOR of every byte after the
    // leading F0, data included; spoil flips its low bit so the hub must refuse the packet, as
    // FileDumpsProgramAndTune checks.
    static Bytes Packet(Bytes data, bool spoil = false)
    {
        Bytes packet = {0xF0, 0x7E, 0x00, 0x07, 0x02, 0x00, std::uint8_t(data.size() - 1)};
        packet.insert(packet.end(), data.begin(), data.end());
        std::uint8_t checksum = 0;
        for (std::size_t k = 1; k < packet.size(); ++k)
            checksum ^= packet[k];
        packet.push_back(spoil ? checksum ^ 1 : checksum);
        packet.push_back(0xF7);
        return packet;
    }
    // Index 10 carries the length of the packet that follows and index 18 the hub channel it is
    // for; the tests send 0x10 before a 16-byte settings packet and 4 before a 4-byte tune.
    static Bytes Header(int channel, int length)
    {
        Bytes header = {0xF0, 0x7E, 0x00, 0x07, 0x01, 0x20, 'B', 'I', 'N', ' ', std::uint8_t(length), 0, 0, 0,
                        'S',  'C',  'A',  'N',  std::uint8_t(channel), 'X', 'X', 'X', '.', 'S', 'E', 'T', 0xF7};
        return header;
    }
    // The code at index 3 is the hub's answer; in these tests 7F follows an accepted header or
    // packet and 7E a refused one.
    static Bytes Handshake(int code) { return {0xF0, 0x7E, 0x20, std::uint8_t(code), 0x00, 0xF7}; }

    std::unique_ptr<SimHub> m_hub;
    // Starts at the clock's epoch, so NextTransmit can be compared with a plain duration from
    // zero.
    SimClock::time_point m_now{};
};

// The program's side of a port: every byte it was called back with.
struct ProgramSide
{
    // Runs on whatever thread the port calls back on, hence the lock shared with WaitForBytes and
    // Take.
    static int Callback(const char* bytes, int count, void* context)
    {
        auto* self = static_cast<ProgramSide*>(context);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->bytes.insert(self->bytes.end(), bytes, bytes + count);
        return count;
    }
    // Counts every byte since the last Take, so a test takes what it has already checked before
    // waiting for the next replies.
    bool WaitForBytes(std::size_t count)
    {
        return TestWait::Until([&] {
            std::lock_guard<std::mutex> lock(mutex);
            return bytes.size() >= count;
        });
    }
    // The bytes come so far, forgotten.
    Bytes Take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Leaves an empty buffer behind, so the next count starts from zero.
        return std::exchange(bytes, Bytes());
    }

    std::mutex mutex;
    Bytes bytes;
};
}

// Each bad entry must give no hub and a non-empty error; the last check shows that an HB220 type
// alone at the default address is accepted, unlike at address 1 or beside a second hub.
TEST(SimHubWorld, RefusesWhatIsNotAHubWorld)
{
    const char* bad[] = {
        R"("hubs": [{"address": 4}])",
        R"("hubs": [{"address": 0}, {"address": 0}])",
        R"("hubs": [{"address": 1, "type": "HB220"}])",
        R"("hubs": [{"address": 0, "type": "HB220"}, {"address": 1}])",
        R"("hubs": [{"type": "HB880"}])",
        R"("hubs": [{"receivers": [{"name": "NOCHAN"}]}])",
        R"("hubs": [{"receivers": [{"channel": 3}, {"channel": 3}]}])",
        R"("hubs": [{"receivers": [{"channel": 16}]}])",
        R"("hubs": [{"receivers": [{"channel": 1, "band": "Z9"}]}])",
        R"("hubs": [{"receivers": [{"channel": 1, "squelch": 200}]}])",
        R"("hubs": [{"receivers": [{"channel": 1, "lock": 0.5}]}])",
        R"("faults": {"handshake": "maybe"})",
        R"("faults": {"garble": "sometimes"})",
        R"("faults": {"replyDelayMs": -3})",
    };
    for (const char* rest : bad) {
        SCOPED_TRACE(rest);
        QString error;
        EXPECT_EQ(SimHub::Create(Entry(QString::fromLatin1(rest)), &error), nullptr);
        EXPECT_FALSE(error.isEmpty());
    }
    QString error;
    EXPECT_NE(SimHub::Create(Entry(R"("hubs": [{"type": "HB220"}])"), &error), nullptr) << error.toStdString();
}

TEST(SimHubWorld, TheDemoWorldHasAHubBehindSim1)
{
    QFile file(QStringLiteral(ZARVO_SOURCE_DIR "/../demo/serial.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    SimWorld world;
    QString error;
    ASSERT_TRUE(ParseWorld(file.readAll(), &world, &error)) << error.toStdString();
    const SimPortConfig* sim1 = world.FindPort(QStringLiteral("SIM1"));
    ASSERT_NE(sim1, nullptr);
    QJsonObject entry = sim1->entry;
    // The demo's own bandDirectory is replaced so the bands come from the shipped data directory,
    // the same one Entry uses.
    entry.insert(QStringLiteral("bandDirectory"), ShippedDataDir(QStringLiteral("Bands")));
    std::unique_ptr<SimHub> hub = SimHub::Create(entry, &error);
    ASSERT_TRUE(hub);
    for (int channel : {0, 1}) {
        const SimW6Receiver* receiver = hub->Receiver(0, channel);
        ASSERT_NE(receiver, nullptr);
        EXPECT_EQ(receiver->band, 1);
        EXPECT_GT(hub->TunedFrequency(*receiver), 470.0);
    }
    // Names are held as eight bytes padded with spaces, so VOX2 reads back followed by four
    // spaces.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(hub->Receiver(0, 1)->name.data()), 8), "VOX2    ");
    // The demo's SIM2 port yields no device.
    EXPECT_EQ(CreateSimDevice(world.FindPort(QStringLiteral("SIM2"))->entry, &error), nullptr);
}

TEST_F(SimHubDriven, ParameterRequestsAnswerForThePresentReceivers)
{
    Make();
    const struct
    {
        int address;
        int command;
        Bytes mask;
        Replies replies;
    } cases[] = {
        {0x7F, 0, {0x60, 0x7F, 0x7F},
         {{0xF0, 0, 1, 0, 0x10, 4, 0x10, 0x40, 0x00, 0x01, 11, 20, 0xF7},
          {0xF0, 0, 1, 0, 0x12, 4, 0x10, 0x20, 0x00, 0x00, 20, 0xF7}}},
        {0, 1, {0x40, 0, 0}, {{0xF0, 0, 1, 0, 0x10, 4, 0x11, 0x40, 0, 0, 44, 0xF7}}},
        {0, 2, {0x40, 0, 0}, {{0xF0, 0, 1, 0, 0x10, 4, 0x12, 0x40, 0, 0, 45, 0xF7}}},
        {0, 3, {0x40, 0, 0}, {{0xF0, 0, 1, 0, 0x10, 4, 0x13, 0x40, 0, 0, 33, 0xF7}}},
        {0, 4, {0x40, 0, 0}, {{0xF0, 0, 1, 0, 0x10, 4, 0x14, 0x40, 0, 0, 2, 0xF7}}},
        {2, 5, {0x60, 0x7F, 0x7F}, {{0xF0, 0, 1, 0, 0x12, 4, 0x15, 0x20, 0, 0, 3, 0xF7}}},
        // RF from the spectrum: channel 15 sits at 477.250 MHz, on the noise floor.
        {0, 1, {0, 0, 0x01}, {{0xF0, 0, 1, 0, 0x10, 4, 0x11, 0, 0, 0x01, 14, 0xF7}}},
        // An empty channel, a hub that is not there.
        {0, 0, {0, 0x40, 0}, {{0xF0, 0, 1, 0, 0x10, 4, 0x10, 0, 0, 0, 0xF7}}},
        {1, 0, {0x60, 0x7F, 0x7F}, {}},
    };
    // The broadcast address 0x7F with mask 60 7F 7F asks every channel of every hub, yet each
    // reply carries only the mask bits and values of channels holding a receiver. Hub 0 (0x10 at
    // index 4) answers for channels 0 and 15 with audio 11 and 20, and hub 2 (0x12) answers for
    // channel 8. Receivers without an audio value report 20. The request to hub 1, which the world
    // lacks, gets no reply but still counts among the nine requests.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(Send(Request(c.address, c.command, c.mask)), c.replies);
    }
    EXPECT_EQ(m_hub->GetCounters().requests, 9);
    // Three fixed points: the world's noise floor of -104 dB gives 14, the carrier's -61 dB gives
    // 49, and a level far below the floor gives 0.
    EXPECT_EQ(SimHub::LevelCode(-104.0), 14);
    EXPECT_EQ(SimHub::LevelCode(-61.0), 49);
    EXPECT_EQ(SimHub::LevelCode(-200.0), 0);
}

TEST_F(SimHubDriven, InquiryRepliesDescribeOneReceiver)
{
    Make();
    // A mask asking for channels 0 and 15 still yields a single reply, for channel 0: setting 5 at
    // index 13, the padded name from index 14 and squelch 23 at index 28.
    const Replies replies = Send(Request(0, 6, {0x40, 0x00, 0x01}));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], (Bytes{0xF0, 0, 1, 0, 0x10, 4, 0x16, 0x40, 0, 0, 0, 0, 0, 5, 'V', 'O', 'X', '1', ' ', ' ',
                                 ' ', ' ', 0, 0, 0, 0, 0, 0, 23, 1, 0xF7}));
    // Channel 8 of hub 0 holds no receiver, so its inquiry goes unanswered.
    EXPECT_TRUE(Send(Request(0, 6, {0, 0x40, 0})).empty());
    EXPECT_TRUE(Send({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}).empty());
    // Another hub's reply on the line is no request.
    EXPECT_TRUE(Send({0xF0, 0, 1, 0, 0x12, 4, 0x10, 0, 0, 0, 0xF7}).empty());
    // Of the frames that got no answer, the counter records two as ignored.
    EXPECT_EQ(m_hub->GetCounters().ignored, 2);
}

TEST_F(SimHubDriven, FileDumpsProgramAndTune)
{
    Make();
    EXPECT_EQ(Send(Header(0, 0x10)), Replies{Handshake(0x7F)});
    // Byte 2 is the group code, byte 3 the channel code, byte 5 the squelch and byte 6 the lock,
    // as the checks below read back; the name comes out as "LEAD b" with the zero byte after L
    // left out.
    const Bytes settings = {0x00, 0x2C, 0x02, 0x07, 0x05, 0x35, 0x01, 'L', 0x00, 'E', 'A', 'D', ' ', 'b', ' ', ' '};
    EXPECT_EQ(Send(Packet(settings, true)), Replies{Handshake(0x7E)});
    EXPECT_EQ(m_hub->GetCounters().badChecksums, 1);
    EXPECT_EQ(Send(Packet(settings)), Replies{Handshake(0x7F)});
    SimW6Receiver& receiver = *m_hub->Receiver(0, 0);
    EXPECT_EQ(receiver.groupCode, 2);
    EXPECT_EQ(receiver.channelCode, 7);
    EXPECT_EQ(receiver.squelch, 0x35);
    EXPECT_EQ(receiver.lock, 1);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(receiver.name.data()), 8), "LEAD b  ");
    // A packet without its header is refused.
    EXPECT_EQ(Send(Packet(settings)), Replies{Handshake(0x7E)});

    // A tune moves only the current tuning: RF reports the level there, again and again.
    Send(Header(0, 4));
    // Four data bytes after a length-4 header make a tune rather than settings, and they set tuned
    // on channel 0's receiver.
    EXPECT_EQ(Send(Packet({0x00, 0x09, 0x00, 0x02})), Replies{Handshake(0x7F)});
    EXPECT_TRUE(receiver.tuned);
    for (int report = 0; report < 3; ++report) {
        for (int command : {1, 2}) {
            const Replies replies = Send(Request(0, command, {0x40, 0, 0}));
            ASSERT_EQ(replies.size(), 1u);
            // While the receiver is tuned, both RF commands report the level of the 471.0 MHz
            // carrier at -61 dB instead of the configured rfA of 44, on every one of three rounds.
            EXPECT_EQ(replies[0][10], SimHub::LevelCode(-61.0));
        }
    }
    // The inquiry still shows channel code 7 from the settings, so the tune left the stored values
    // alone.
    EXPECT_EQ(Send(Request(0, 6, {0x40, 0, 0}))[0][12], 7);
    // The next settings packet ends it.
    Send(Header(0, 0x10));
    Send(Packet(settings));
    EXPECT_FALSE(receiver.tuned);
    // With tuning ended, RF A reports the configured 44 again.
    EXPECT_EQ(Send(Request(0, 1, {0x40, 0, 0}))[0][10], 44);
    EXPECT_EQ(m_hub->GetCounters().tunes, 1);
    EXPECT_EQ(m_hub->GetCounters().settings, 2);
}

TEST_F(SimHubDriven, FaultsOfTheConfig)
{
    // address7F puts 0x7F in the reply's address byte, and handshake "wait" makes headers answer
    // 7C. packetHandshake "cancel" makes packets answer 7D, and replyDelayMs holds each reply back
    // 200 ms.
    Make(QString::fromLatin1(TwoHubs) + R"(, "faults": {"address7F": true, "handshake": "wait",
                                                          "packetHandshake": "cancel", "replyDelayMs": 200})");
    // At 199 ms the reply is not yet due and stays queued; NextTransmit names its due time, and
    // one more millisecond releases it.
    EXPECT_TRUE(Send(Request(0, 0, {0x40, 0, 0}), 199).empty());
    EXPECT_EQ(m_hub->NextTransmit(), SimClock::time_point(std::chrono::milliseconds(200)));
    Replies out;
    m_now += std::chrono::milliseconds(1);
    m_hub->Transmit(m_now, &out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0][4], 0x7F);
    EXPECT_EQ(Send(Header(0, 4), 200), Replies{Handshake(0x7C)});
    // With the header handshake back to Ack the header goes through, so the packet meets only its
    // own cancel and the tune is not applied.
    m_hub->Faults().headerHandshake = SimHandshake::Ack;
    Send(Header(0, 4), 200);
    EXPECT_EQ(Send(Packet({0x00, 0x09, 0x00, 0x02}), 200), Replies{Handshake(0x7D)});
    EXPECT_FALSE(m_hub->Receiver(0, 0)->tuned);

    // Restoring the default faults before changing one field isolates it: no handshake leaves the
    // header unanswered, and silent suppresses even a broadcast request.
    m_hub->Faults() = SimHubFaults();
    m_hub->Faults().headerHandshake = SimHandshake::None;
    EXPECT_TRUE(Send(Header(0, 4)).empty());
    m_hub->Faults().silent = true;
    EXPECT_TRUE(Send(Request(0x7F, 0, {0x40, 0, 0})).empty());
}

TEST_F(SimHubDriven, SpoiltReplies)
{
    Make();
    const Bytes whole = {0xF0, 0, 1, 0, 0x10, 4, 0x10, 0x40, 0, 0, 11, 0xF7};
    // With splitBytes 5, the 12-byte reply comes out as pieces of 5, 5 and 2 bytes.
    m_hub->Faults().splitBytes = 5;
    EXPECT_EQ(Send(Request(0, 0, {0x40, 0, 0})),
              (Replies{{0xF0, 0, 1, 0, 0x10}, {4, 0x10, 0x40, 0, 0}, {11, 0xF7}}));
    m_hub->Faults().splitBytes = 0;
    m_hub->Faults().garble = Garble::StartInside;
    // StartInside adds one byte to the reply, and Long pads it to 40 bytes.
    EXPECT_EQ(Send(Request(0, 0, {0x40, 0, 0}))[0].size(), whole.size() + 1);
    m_hub->Faults().garble = Garble::Long;
    EXPECT_EQ(Send(Request(0, 0, {0x40, 0, 0}))[0].size(), 40u);

    // Requests cut short, with stray bytes or too long are dropped whole.
    m_hub->Faults().garble = Garble::None;
    // This frame restarts with F0 before its end and carries 85, a byte with its top bit set, at
    // the command's place; together with the 70-byte frame below it adds three to the dropped
    // counter.
    Bytes broken = {0xF0, 0, 1, 0xF0, 0, 1, 0, 0, 4, 0x85, 0x40, 0, 0, 0xF7};
    EXPECT_TRUE(Send(broken).empty());
    Bytes longFrame(70, 0x01);
    longFrame.front() = 0xF0;
    longFrame.back() = 0xF7;
    EXPECT_TRUE(Send(longFrame).empty());
    EXPECT_EQ(m_hub->GetCounters().dropped, 3);
    // Split over several writes, a request still counts.
    const Bytes request = Request(0, 0, {0x40, 0, 0});
    // Only the first four bytes go in here, with no Transmit; the rest arrive with Send, and the
    // whole request is answered once.
    m_hub->Receive(request.data(), 4, m_now);
    EXPECT_EQ(Send(Bytes(request.begin() + 4, request.end())), Replies{whole});
}

TEST(SimHubPort, AnswersThroughThePortAndShowsItsState)
{
    SimWorld world;
    QString error;
    const QString json = QStringLiteral(R"({"ports": [{"name": "SIM1", "device": "hub", "bandDirectory": "%1",
        "hubs": [{"receivers": [{"channel": 0, "name": "VOX1", "band": "L1"}]}]}]})")
                             .arg(ShippedDataDir(QStringLiteral("Bands")));
    ASSERT_TRUE(ParseWorld(json.toUtf8(), &world, &error)) << error.toStdString();
    // Here the hub runs behind a real SimSerialPort, so replies reach ProgramSide through the
    // port's callback.
    ProgramSide program;
    SimSerialPort port(world.ports.front(), &ProgramSide::Callback, &program, {});
    const Bytes inquiry = {0xF0, 0, 1, 0, 0, 4, 6, 0x40, 0, 0, 0xF7};
    ASSERT_TRUE(port.Write(inquiry.data(), inquiry.size()));
    // An inquiry reply is 31 bytes long, as in InquiryRepliesDescribeOneReceiver.
    EXPECT_TRUE(program.WaitForBytes(31));
    // Stats exposes the hub's counters and receivers as JSON, with the name still padded to eight
    // characters.
    const QJsonObject device = port.Stats().device;
    EXPECT_EQ(device.value("counters").toObject().value("inquiries").toInt(), 1);
    const QJsonObject receiver =
        device.value("hubs").toArray().at(0).toObject().value("receivers").toArray().at(0).toObject();
    EXPECT_EQ(receiver.value("name").toString(), "VOX1    ");
    EXPECT_EQ(receiver.value("band").toInt(), 1);
    port.Close();
}

namespace
{
// Hub 0 with VOX1, VOX2 and VOX3 on channels 0 to 2.
const char* const PluggedIn = R"("hubs": [{"address": 0, "receivers": [
    {"channel": 0, "name": "VOX1", "band": "L1"},
    {"channel": 1, "name": "VOX2", "band": "L1", "channelCode": 5},
    {"channel": 2, "name": "VOX3", "band": "L1", "channelCode": 9}]}])";
// The same world with VOX2 taken out, VOX4 plugged into channel 3 and a
// second hub with SPARE on channel 8.
const char* const Replugged = R"("hubs": [{"address": 0, "receivers": [
    {"channel": 0, "name": "VOX1", "band": "L1"},
    {"channel": 2, "name": "VOX3", "band": "L1", "channelCode": 9},
    {"channel": 3, "name": "VOX4", "band": "L1", "groupCode": 1, "channelCode": 4, "lock": 0, "squelch": 40}]},
    {"address": 2, "receivers": [{"channel": 8, "name": "SPARE", "band": "L1", "channelCode": 2}]}])";

// The mask bit of a hub channel, as the three mask bytes of a request.
Bytes MaskOf(int channel)
{
    // Channels 0 and 8 share the first byte, as 40 and 20; channels 1 to 7 take the second byte
    // from 40 down to 01, and 9 to 15 take the third byte the same way. For example, channel 15
    // gives (15 - 1) % 8 = 6 and 40 >> 6 = 01 in the third byte, the mask ParameterRequests uses
    // for it.
    Bytes mask(3, 0x00);
    if (channel == 0 || channel == 8)
        mask[0] = channel == 0 ? 0x40 : 0x20;
    else
        mask[channel < 8 ? 1 : 2] = std::uint8_t(0x40 >> ((channel - 1) % 8));
    return mask;
}
}

// The world file changes while the port is open: its hubs take the file's
// receivers, and a receiver that stays keeps what the program set in it.
TEST_F(SimHubDriven, AChangedWorldPlugsReceiversInAndOut)
{
    // The fixture's hub is unused here; the port makes its own hub from this config, which is
    // later changed and handed back through Reconfigure.
    SimPortConfig config;
    config.name = QStringLiteral("SIM1");
    config.entry = Entry(QString::fromLatin1(PluggedIn));
    ProgramSide program;
    SimSerialPort port(config, &ProgramSide::Callback, &program, {});
    // Read through the port's stats, since the hub lives inside the port.
    const auto settingsTaken = [&port] {
        return port.Stats().device.value("counters").toObject().value("settings").toInt();
    };
    // The program sets VOX1: group code 2, channel code 7, squelch 35h, locked, "LEAD b".
    const Bytes settings = {0x00, 0x2C, 0x02, 0x07, 0x05, 0x35, 0x00, 'L', 0x00, 'E', 'A', 'D', ' ', 'b', ' ', ' '};
    // The header and the packet each get a 6-byte handshake, hence the wait for 12 bytes.
    for (const Bytes& bytes : {Header(0, 0x10), Packet(settings)})
        ASSERT_TRUE(port.Write(bytes.data(), bytes.size()));
    ASSERT_TRUE(program.WaitForBytes(12));
    // Taking the handshakes lets the inquiry replies start at offset zero.
    program.Take();
    ASSERT_EQ(settingsTaken(), 1);

    config.entry = Entry(QString::fromLatin1(Replugged));
    port.Reconfigure(config);

    // What an inquiry finds on a hub channel, as "<hub>/<channel> <name>
    // <group code>/<channel code> lock <lock> squelch <squelch>"; empty when
    // nothing answers.
    const struct
    {
        int address;
        int channel;
        const char* found;
    } cases[] = {
        {0, 1, ""}, // taken out
        {0, 3, "0/3 VOX4 1/4 lock 0 squelch 40"}, // plugged in, with the world's values
        {2, 8, "2/8 SPARE 0/2 lock 1 squelch 33"}, // on a hub plugged in too
        {0, 0, "0/0 LEAD b 2/7 lock 0 squelch 53"}, // kept, with what the program set
        {0, 2, "0/2 VOX3 0/9 lock 1 squelch 33"}, // kept, as it was
    };
    QStringList expected;
    for (const auto& c : cases) {
        const Bytes inquiry = Request(c.address, 6, MaskOf(c.channel));
        ASSERT_TRUE(port.Write(inquiry.data(), inquiry.size()));
        // Only inquiries expected to be answered add to the list, so the wait below covers four
        // replies of 31 bytes.
        if (*c.found)
            expected << QString::fromLatin1(c.found);
    }
    // Replies come in the order of the inquiries.
    const std::size_t replySize = 31;
    EXPECT_TRUE(program.WaitForBytes(replySize * std::size_t(expected.size())));
    const Bytes replies = program.Take();
    QStringList found;
    // Each 31-byte reply is read back field by field. The hub comes from the low four bits of
    // index 4 and the channel from matching indexes 7 to 9 against MaskOf. The name comes from
    // index 14, the group and channel codes from 11 and 12, the lock from 22 and the squelch from
    // 28. Squelch 53 for LEAD b is the 35h the program set.
    for (std::size_t at = 0; at + replySize <= replies.size(); at += replySize) {
        const Bytes reply(replies.begin() + std::ptrdiff_t(at), replies.begin() + std::ptrdiff_t(at + replySize));
        int channel = 0;
        while (channel < 16 && MaskOf(channel) != Bytes(reply.begin() + 7, reply.begin() + 10))
            ++channel;
        found << QStringLiteral("%1/%2 %3 %4/%5 lock %6 squelch %7")
                     .arg(reply[4] & 0x0F)
                     .arg(channel)
                     .arg(QString::fromLatin1(reinterpret_cast<const char*>(&reply[14]), 8).trimmed())
                     .arg(reply[11])
                     .arg(reply[12])
                     .arg(reply[22])
                     .arg(reply[28]);
    }
    EXPECT_EQ(found.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());

    // Settings for the channel left empty are taken by the hub, as for any
    // channel without a receiver, and reach no receiver.
    for (const Bytes& bytes : {Header(1, 0x10), Packet(settings)})
        ASSERT_TRUE(port.Write(bytes.data(), bytes.size()));
    ASSERT_TRUE(program.WaitForBytes(12));
    // The hub still answers both header and packet with 7F though no receiver is programmed, and
    // the settings counter stays at 1.
    EXPECT_EQ(program.Take(), (Bytes{0xF0, 0x7E, 0x20, 0x7F, 0x00, 0xF7, 0xF0, 0x7E, 0x20, 0x7F, 0x00, 0xF7}));
    EXPECT_EQ(settingsTaken(), 1);
    QStringList listed;
    for (const QJsonValue& hub : port.Stats().device.value("hubs").toArray())
        for (const QJsonValue& receiver : hub.toObject().value("receivers").toArray())
            listed << receiver.toObject().value("name").toString().trimmed();
    // The listing runs over hub 0's channels 0, 2 and 3, then hub 2, with the kept receiver under
    // the name the program gave it.
    EXPECT_EQ(listed.join(QLatin1Char(' ')).toStdString(), "LEAD b VOX3 VOX4 SPARE");
    port.Close();
}
