/*
 * Tests the world file reader and SimSerialPort using the loopback device, whose echo makes each
 * misbehaviour a port entry sets show up in what the program's callback receives. Receiver stands
 * for the program and keeps each callback's bytes as a separate chunk, so splitting can be
 * counted. Port wraps one entry in a world and parses it. Each port test builds its own port and
 * waits on the callbacks with a time limit.
 */
#include "SimSerialDevice.h"
#include "SimSerialPort.h"
#include "SimSerialWorld.h"

#include "TestWait.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace zvsim;

namespace
{
using Bytes = std::vector<std::uint8_t>;

// The program's side of a port: every callback's bytes, in order.
struct Receiver
{
    // A callback that arrives after the test sets closed marks calledAfterClose, which
    // NoCallbackOnceClosed checks.
    static int Callback(const char* bytes, int count, void* context)
    {
        auto* self = static_cast<Receiver*>(context);
        if (self->closed)
            self->calledAfterClose = true;
        std::lock_guard<std::mutex> lock(self->mutex);
        self->chunks.emplace_back(bytes, bytes + count);
        return count;
    }

    Bytes All()
    {
        std::lock_guard<std::mutex> lock(mutex);
        Bytes all;
        for (const Bytes& chunk : chunks)
            all.insert(all.end(), chunk.begin(), chunk.end());
        return all;
    }

    size_t ChunkCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return chunks.size();
    }

    bool WaitForBytes(size_t count)
    {
        // qWaitFor keeps the event loop running between checks and returns false once
        // TestWait::LimitMs runs out.
        return QTest::qWaitFor([&] { return All().size() >= count; }, TestWait::LimitMs());
    }

    std::mutex mutex;
    std::vector<Bytes> chunks;
    std::atomic<bool> closed{false};
    std::atomic<bool> calledAfterClose{false};
};

SimPortConfig Port(const char* json)
{
    SimWorld world;
    QString error;
    const QByteArray text = QByteArray(R"({"ports": [)") + json + "]}";
    EXPECT_TRUE(ParseWorld(text, &world, &error)) << error.toStdString();
    // A failed parse fails the test and returns a default config, so later steps still have
    // something to run on.
    return world.ports.empty() ? SimPortConfig() : world.ports.front();
}

const Bytes Frame = {0xF0, 0x01, 0x02, 0x03, 0xF7};
}

TEST(SimSerialWorld, ReadsPortsFaultsAndTheEnumeration)
{
    SimWorld world;
    QString error;
    // Each key maps onto one field: "write": "fail" sets writeFails, "garble": "nof7" gives NoEnd,
    // and "hang": "write" sets hangWrite but not hangConnect.
    ASSERT_TRUE(ParseWorld(R"({"stateFile": "/tmp/s.json", "ports": [
        {"name": "SIM1", "device": "loopback", "cut": true, "replyDelayMs": 30, "split": 2, "splitGapMs": 4,
         "garble": "nof7", "hang": "write", "hangMs": 50, "write": "fail"},
        {"name": "SIM2", "connect": "fail"}]})",
                           &world, &error))
        << error.toStdString();
    ASSERT_EQ(world.ports.size(), 2u);
    const SimPortConfig& first = world.ports[0];
    EXPECT_TRUE(first.cut);
    EXPECT_TRUE(first.writeFails);
    EXPECT_FALSE(first.connectFails);
    EXPECT_EQ(first.replyDelayMs, 30);
    EXPECT_EQ(first.splitBytes, 2);
    EXPECT_EQ(first.splitGapMs, 4);
    EXPECT_EQ(first.garble, Garble::NoEnd);
    EXPECT_TRUE(first.hangWrite);
    EXPECT_FALSE(first.hangConnect);
    EXPECT_EQ(first.hangMs, 50);
    EXPECT_TRUE(world.ports[1].connectFails);
    EXPECT_EQ(world.stateFile, QStringLiteral("/tmp/s.json"));
    // With no enumText, the enumeration is the port names in order, joined by commas.
    EXPECT_EQ(world.EnumerationText(), QStringLiteral("SIM1,SIM2"));
    EXPECT_EQ(world.FindPort(QStringLiteral("SIM2")), &world.ports[1]);
    EXPECT_EQ(world.FindPort(QStringLiteral("SIM3")), nullptr);

    // Parsed into the same world, enumText comes back as written, empty entry included.
    ASSERT_TRUE(ParseWorld(R"({"enumerate": "fail", "enumText": "COM1,,COM2"})", &world, &error));
    EXPECT_TRUE(world.enumerateFails);
    EXPECT_EQ(world.EnumerationText(), QStringLiteral("COM1,,COM2"));
}

TEST(SimSerialWorld, RefusesWhatIsNotAWorld)
{
    const char* bad[] = {
        "not json",
        "[]",
        R"({"ports": [{"device": "loopback"}]})",
        R"({"ports": [{"name": "SIM1", "device": "modem"}]})",
        R"({"ports": [{"name": "SIM1", "garble": "sometimes"}]})",
        R"({"ports": [7]})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        SimWorld world;
        // A refused text must leave the world as it was, so the stateFile set beforehand has to
        // survive.
        world.stateFile = QStringLiteral("kept");
        QString error;
        EXPECT_FALSE(ParseWorld(text, &world, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(world.stateFile, QStringLiteral("kept"));
    }
}

TEST(SimSerialDevice, LoopbackEchoesEachWriteAsOneReply)
{
    SimLoopback loopback;
    const SimClock::time_point now = SimClock::now();
    std::vector<Bytes> out;
    loopback.Transmit(now, &out);
    EXPECT_TRUE(out.empty());
    // Two writes give two replies in order, the second holding only the two bytes written; a
    // Transmit before any write gives nothing.
    loopback.Receive(Frame.data(), Frame.size(), now);
    loopback.Receive(Frame.data(), 2, now);
    loopback.Transmit(now, &out);
    EXPECT_EQ(out, (std::vector<Bytes>{Frame, Bytes{0xF0, 0x01}}));
    // Once the replies are taken nothing is scheduled, so the next transmit time is the clock's
    // maximum.
    EXPECT_EQ(loopback.NextTransmit(), SimClock::time_point::max());
    QString error;
    // An unknown device name gives no device; after the loopback is created the error is empty.
    EXPECT_EQ(CreateSimDevice(QJsonObject{{"device", "none"}}, &error), nullptr);
    EXPECT_NE(CreateSimDevice(QJsonObject{{"device", "loopback"}}, &error), nullptr);
    EXPECT_TRUE(error.isEmpty());
}

TEST(SimSerialPort, GarbledRepliesComeBackAsTheWorldSays)
{
    // The long garble pads the frame with zeros to 40 bytes, keeping F7 last, while burst appends
    // 1100 zeros after the whole frame.
    Bytes padded = {0xF0, 0x01, 0x02, 0x03};
    padded.resize(39, 0x00);
    padded.push_back(0xF7);
    Bytes burst = Frame;
    burst.resize(Frame.size() + 1100, 0x00);
    const struct
    {
        const char* garble;
        Bytes reply;
    } cases[] = {
        {"", Frame},
        {"highbyte", {0xF0, 0x81, 0x02, 0x03, 0xF7}},
        {"nof7", {0xF0, 0x01, 0x02, 0x03}},
        {"f0inside", {0xF0, 0x01, 0xF0, 0x02, 0x03, 0xF7}},
        {"long", padded},
        {"burst", burst},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.garble);
        // Each case gets a fresh receiver and port, and bytesToProgram must equal exactly the
        // bytes the callback saw.
        Receiver receiver;
        const QByteArray entry = QByteArray(R"({"name": "SIM1", "device": "loopback", "garble": ")") + c.garble + "\"}";
        SimSerialPort port(Port(entry.constData()), &Receiver::Callback, &receiver, {});
        ASSERT_TRUE(port.Write(Frame.data(), Frame.size()));
        ASSERT_TRUE(receiver.WaitForBytes(c.reply.size()));
        EXPECT_EQ(receiver.All(), c.reply);
        EXPECT_EQ(port.Stats().bytesToProgram, c.reply.size());
    }
}

TEST(SimSerialPort, SplitRepliesComeInSeveralCallbacks)
{
    Receiver receiver;
    SimSerialPort port(Port(R"({"name": "SIM1", "device": "loopback", "split": 2})"), &Receiver::Callback, &receiver,
                       {});
    port.Write(Frame.data(), Frame.size());
    // With split 2, the 5-byte echo comes in three callbacks of 2, 2 and 1 bytes.
    ASSERT_TRUE(receiver.WaitForBytes(Frame.size()));
    EXPECT_EQ(receiver.All(), Frame);
    EXPECT_EQ(receiver.ChunkCount(), 3u);

    Receiver injected;
    SimSerialPort quiet(Port(R"({"name": "SIM2"})"), &Receiver::Callback, &injected, {});
    const Bytes bytes(10, 0x42);
    // Inject sends bytes to the program with no device behind the port, here 10 bytes in pieces of
    // 4, 4 and 2.
    quiet.Inject(bytes.data(), bytes.size(), 4);
    ASSERT_TRUE(injected.WaitForBytes(bytes.size()));
    EXPECT_EQ(injected.ChunkCount(), 3u);
}

TEST(SimSerialPort, SlowDeviceAnswersLater)
{
    Receiver receiver;
    SimSerialPort port(Port(R"({"name": "SIM1", "device": "loopback", "replyDelayMs": 150})"), &Receiver::Callback,
                       &receiver, {});
    const SimClock::time_point written = SimClock::now();
    port.Write(Frame.data(), Frame.size());
    ASSERT_TRUE(receiver.WaitForBytes(Frame.size()));
    // The time is measured from before the write, so the delay covers the whole path to the
    // callback.
    EXPECT_GE(SimClock::now() - written, std::chrono::milliseconds(150));
}

TEST(SimSerialPort, CutCableTakesWritesAndReturnsNothingUntilRepaired)
{
    Receiver receiver;
    // Raised on the port's thread as well as on this one.
    std::atomic<int> changes{0};
    SimSerialPort port(Port(R"({"name": "SIM1", "device": "loopback", "cut": true})"), &Receiver::Callback, &receiver,
                       {[&changes] { ++changes; }, {}});
    EXPECT_TRUE(port.Stats().cut);
    // A cut port still accepts the write but echoes nothing; after SetCut(false) only the second
    // write's two bytes come back.
    EXPECT_TRUE(port.Write(Frame.data(), Frame.size()));
    port.SetCut(false);
    EXPECT_TRUE(port.Write(Frame.data(), 2));
    ASSERT_TRUE(receiver.WaitForBytes(2));
    EXPECT_EQ(receiver.All(), (Bytes{0xF0, 0x01}));
    const SimPortStats stats = port.Stats();
    EXPECT_EQ(stats.writes, 2u);
    // Both writes count, 5 + 2 = 7 bytes from the program, including the one swallowed by the cut.
    EXPECT_EQ(stats.bytesFromProgram, 7u);
    EXPECT_EQ(stats.lastWrite, (Bytes{0xF0, 0x01}));
    EXPECT_GE(changes, 3);
}

TEST(SimSerialPort, FailingWritesAreRefusedAndNotCounted)
{
    Receiver receiver;
    SimSerialPort port(Port(R"({"name": "SIM1", "device": "loopback", "write": "fail"})"), &Receiver::Callback,
                       &receiver, {});
    EXPECT_FALSE(port.Write(Frame.data(), Frame.size()));
    EXPECT_EQ(port.Stats().writes, 0u);
}

TEST(SimSerialPort, NoCallbackOnceClosed)
{
    Receiver receiver;
    SimSerialPort port(Port(R"({"name": "SIM1", "device": "loopback", "split": 1, "splitGapMs": 1})"),
                       &Receiver::Callback, &receiver, {});
    // The echo comes one byte a millisecond.
    const Bytes bytes(400, 0x11);
    // At one byte per millisecond the 400-byte echo would take at least 400 ms, far longer than
    // the test waits.
    port.Write(bytes.data(), bytes.size());
    ASSERT_TRUE(receiver.WaitForBytes(1));
    port.Close();
    // closed is set only after Close returns, so only callbacks after Close are counted; in the 30
    // ms wait about 30 more bytes would have come if the port still delivered.
    receiver.closed = true;
    const size_t seen = receiver.All().size();
    QTest::qWait(30);
    EXPECT_FALSE(receiver.calledAfterClose);
    EXPECT_EQ(receiver.All().size(), seen);
    EXPECT_LT(seen, bytes.size());
    EXPECT_FALSE(port.Stats().open);
}
