// The simulated KT7 receivers over the daemon's real sockets.
#include "CSimFrame.h"
#include "RavikSimulator.h"
#include "SimBytes.h"
#include "TestWait.h"

#include <QMap>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The source id stamped on every frame this host sends; Join also announces it in the link-info
// payload.
constexpr quint32 HostId = 0x81C0FFEE;

// A program on the device network: it introduces itself, asks the receivers
// who they are and keeps every text line they send.
class Host
{
public:
    // Binds to an ephemeral local port, and sends every frame to the daemon's UDP port passed in.
    explicit Host(quint16 port)
        : m_nPort(port)
    {
        m_socket.bind(QHostAddress::LocalHost, 0);
    }

    // Every frame carries sequence 6666; the tests here do not match replies by sequence.
    void Send(quint32 destination, quint16 kind, const QByteArray& payload)
    {
        m_socket.writeDatagram(CSimFrame::Build(destination, HostId, 6666, kind, payload), QHostAddress::LocalHost,
                               m_nPort);
    }
    // An announcement sent to destination 0. In SetUp, it is what makes the daemon assign client
    // ids that ClientId can look up.
    void Join() { Send(0, CSimFrame::KindLinkInfo, Be16(1) + Be16(1) + Be32(HostId)); }
    void Identify(quint32 device) { Send(device, CSimFrame::KindIdentify, Be16(1)); }
    // Text lines travel wrapped as "* line *", which is why Lines strips two characters from each
    // end.
    void Text(quint32 device, const QString& line) { Send(device, CSimFrame::KindText, ("* " + line + " *").toLatin1()); }

    // The lines received so far, stars removed.
    QStringList Lines()
    {
        // Drains every pending datagram before returning, so lines accumulate across calls. Frames
        // that fail to parse, and non-text frames, are dropped.
        while (m_socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = m_socket.receiveDatagram();
            CSimFrame::Header header;
            QByteArray payload;
            if (CSimFrame::Parse(datagram.data(), &header, &payload) && header.kind == CSimFrame::KindText)
                m_lines.append(QString::fromLatin1(payload).mid(2).chopped(2));
        }
        return m_lines;
    }
    // Polls until at least count accumulated lines match the pattern. Lines are never removed, so
    // matches from earlier in the test also count toward count.
    bool WaitFor(const QString& pattern, int count = 1)
    {
        const QRegularExpression expression(pattern);
        return TestWait::Until([&] { return Lines().filter(expression).size() >= count; });
    }

private:
    quint16 m_nPort;
    QUdpSocket m_socket;
    QStringList m_lines;
};

// Two receivers on band A plus one carrier. Receiver 2 sits at 480000 and the carrier at 500000,
// and the scan test listens for both.
const char* World = R"({
  "receivers": [
    { "model": "KT7D", "hardwareId": 1, "band": "A", "channels": [ { "name": "Lead Vox" } ] },
    { "model": "KT7S", "hardwareId": 2, "band": "A", "channels": [ { "FREQUENCY": 480000 } ] }
  ],
  "carriers": [ { "frequencyKHz": 500000, "levelDbm": -66 } ]
})";


// The daemon with the world, and a host that asked receiver 1 who it is.
class SimKt7Udp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.Start(QString::fromLatin1(World)));
        host = std::make_unique<Host>(sim.UdpPort());
        host->Join();
        // Client ids are assigned asynchronously by the daemon, so the fixture waits for receiver
        // 1's id before addressing it.
        ASSERT_TRUE(TestWait::Until([&] { return sim.ClientId(1) != 0; }));
        device = sim.ClientId(1);
        host->Identify(device);
    }

    RavikSimulator sim;
    std::unique_ptr<Host> host;
    quint32 device = 0;
};
}

TEST_F(SimKt7Udp, AnswersMetersAndNotesOverTheNetwork)
{
    host->Text(device, QStringLiteral("GET ALL"));
    host->Text(device, QStringLiteral("GET 1 CHAN_NAME"));
    ASSERT_TRUE(host->WaitFor(QStringLiteral("^REPORT ALL MODEL_NAME KT7D HARDWARE_ID 1 FREQ_BAND A SW_VERSION 1.147 ")));
    // The channel name's space comes back as an underscore.
    ASSERT_TRUE(host->WaitFor(QStringLiteral("^REPORT 1 CHAN_NAME Lead_Vox$")));

    host->Text(device, QStringLiteral("UPDATE 1 ADD"));
    host->Text(device, QStringLiteral("METER 1 ALL 2"));
    // Three full samples are required, not one, to show that the meter keeps reporting rather than
    // answering once.
    ASSERT_TRUE(host->WaitFor(QStringLiteral("^SAMPLE 1 ALL RSSI \\d+ \\d+ AUDIO_INDICATOR \\d+ TX_BAT \\d ANTENNA BOTH$"), 3));
    ASSERT_TRUE(host->WaitFor(QStringLiteral("^SAMPLE 1 TX_BAT_MINS 36$")));
    EXPECT_TRUE(sim.Command(QStringLiteral("set 1 1 MUTE ON")).startsWith(QLatin1String("OK set 1 1 MUTE ON")));
    ASSERT_TRUE(host->WaitFor(QStringLiteral("^NOTE \\d+ 1 MUTE ON$")));
    EXPECT_EQ(sim.Command(QStringLiteral("set 9 1 MUTE ON")), QStringLiteral("ERR no hardware id 9"));
    // The knob makes the receiver ignore GET; the id change below must still be reported.
    EXPECT_EQ(sim.Command(QStringLiteral("knob 1 ignore-get on")), QStringLiteral("OK knob 1 ignore-get on"));
    host->Text(device, QStringLiteral("SET HARDWARE_ID 7"));
    host->Text(device, QStringLiteral("SET FLASH"));
    ASSERT_TRUE(host->WaitFor(QStringLiteral("^REPORT FLASH$")));
    // The HARDWARE_ID report arrived before FLASH, so it is already in Lines once the wait for
    // FLASH succeeds.
    EXPECT_TRUE(host->Lines().contains(QStringLiteral("REPORT HARDWARE_ID 7")));
    // The new id names the receiver from now on.
    EXPECT_EQ(sim.ClientId(7), device);
    EXPECT_TRUE(sim.Control(QStringLiteral("lines 7")).contains(QStringLiteral("SET FLASH")));
}

TEST_F(SimKt7Udp, ScansHearTheOtherReceiversAndTheCarriers)
{
    host->Text(device, QStringLiteral("SCAN RESERVE 2 ZVT4:0123456789AB:KT7:A:-:-:-:0"));
    ASSERT_TRUE(host->WaitFor(QStringLiteral("^SCAN RESERVE 2 ACK$")));
    // 479000 to 501000 in steps of 250 is 22000 / 250 + 1 = 89 points, and 480000, 490000 and
    // 500000 all fall on the grid.
    host->Text(device, QStringLiteral("SCAN RANGE 2 250 479000 501000"));
    ASSERT_TRUE(host->WaitFor(QStringLiteral("^SCAN DONE 2$")));
    QMap<int, int> levels;
    for (const QString& line : host->Lines().filter(QRegularExpression(QStringLiteral("^RFLEVEL 2 ")))) {
        const QStringList tokens = line.split(QLatin1Char(' '));
        for (int at = 3; at + 1 < tokens.size(); at += 2)
            levels.insert(tokens.at(at).toInt(), tokens.at(at + 1).toInt());
    }
    // Levels are merged from all RFLEVEL lines, so 89 distinct keys means every point was
    // reported.
    EXPECT_EQ(levels.size(), 89);
    EXPECT_TRUE(levels.value(480000) >= 40 && levels.value(480000) <= 60) << levels.value(480000);
    EXPECT_EQ(levels.value(500000), 66);
    EXPECT_GE(levels.value(490000), 97);

    // Another program holds the first channel; a host that joins hears its sweep.
    EXPECT_TRUE(sim.Command(QStringLiteral("hold 1 1 ZVT4:FEDCBA987654:KT7:A:01:01:04:0")).startsWith(QLatin1String("OK")));
    host->Text(device, QStringLiteral("SCAN INQUIRY 1"));
    ASSERT_TRUE(host->WaitFor(QStringLiteral("^SCAN RESERVED 1 ZVT4:FEDCBA987654:KT7:A:01:01:04:0$")));
    host->Text(device, QStringLiteral("SCAN ADD 1"));
    // This tag selects four frequencies. Three matching lines show that the held sweep keeps
    // repeating for the joined host.
    ASSERT_TRUE(host->WaitFor(QStringLiteral("^RFLEVEL 1 4 470250 \\d+ 470650 \\d+ 471150 \\d+ 471750 \\d+$"), 3));
    EXPECT_TRUE(sim.Command(QStringLiteral("free 1 1")).startsWith(QLatin1String("OK")));
    host->Text(device, QStringLiteral("SCAN INQUIRY 1"));
    ASSERT_TRUE(host->WaitFor(QStringLiteral("^SCAN IDLE 1$")));
}
