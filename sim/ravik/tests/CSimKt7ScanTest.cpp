/*
 * Drives a simulated two-channel receiver's scanner through the fixture's Ask, RunTo and Take
 * helpers and checks the text lines it sends back. The lines cover reservations, list and range
 * sweeps, the RFLEVEL lines that report a sweep, hold and free control commands, and what a
 * departing host or a reset leaves behind. Ask returns the direct answers to the asking host. Take
 * collects lines pushed later while RunTo advances simulated time, so each test alternates between
 * issuing commands, advancing the clock and draining output. RFLEVEL levels read as dBm with the
 * sign dropped, so a larger number is a weaker signal.
 */
#include "SimKt7Fixture.h"

namespace
{
// The reservation tag that Reserve uses. Inquiries from other hosts must echo it back unchanged.
const QString Tag = QStringLiteral("ZVT4:0123456789AB:KT7:A:-:-:-:0");

class SimKt7Scan : public SimKt7Fixture
{
protected:
    // Hardware id 1 is the two-channel unit that every test scans with. Hardware id 2 is a
    // single-channel unit tuned to 480000, so sweeps hear it, and 500000 carries a fixed -70
    // signal.
    SimKt7Scan()
    {
        m_pDual = Add(QStringLiteral("KT7D"), 1);
        m_pSingle = Add(QStringLiteral("KT7S"), 2, QStringLiteral("A"), {{{QStringLiteral("FREQUENCY"), 480000}}});
        m_carriers = {CSimCarrier{500000, -70}};
    }

    // Builds a list sweep for channel 1 with the count before the frequencies; for example
    // {470000, 470025} gives "SCAN LIST 1 2 470000 470025".
    static QString List(const QList<int>& kHz)
    {
        QString line = QStringLiteral("SCAN LIST 1 %1").arg(kHz.size());
        for (int frequency : kHz)
            line += QLatin1Char(' ') + QString::number(frequency);
        return line;
    }

    // The levels of RFLEVEL lines by frequency (the last one of each), and
    // the frequencies in the order they came.
    static QMap<int, int> Levels(const QStringList& lines, QList<int>* order = nullptr)
    {
        QMap<int, int> levels;
        for (const QString& line : lines) {
            const QStringList tokens = line.split(QLatin1Char(' '));
            if (tokens.value(0) != QLatin1String("RFLEVEL"))
                continue;
            // A line is "RFLEVEL <channel> <count>" followed by count frequency and level pairs,
            // at most 25 of them; "RFLEVEL 1 2 470000 98 470025 97" has 3 + 2 * 2 = 7 tokens.
            EXPECT_LE(tokens.at(2).toInt(), 25) << qPrintable(line);
            EXPECT_EQ(tokens.size(), 3 + 2 * tokens.at(2).toInt()) << qPrintable(line);
            for (int at = 3; at + 1 < tokens.size(); at += 2) {
                // Repeated frequencies overwrite earlier entries, but order keeps each occurrence,
                // which lets a test spot a frequency reported twice.
                levels.insert(tokens.at(at).toInt(), tokens.at(at + 1).toInt());
                if (order)
                    order->append(tokens.at(at).toInt());
            }
        }
        return levels;
    }

    // ASSERT inside a void helper only ends this helper, so a failed reservation still lets the
    // calling test run on.
    void Reserve(quint32 host = HostA)
    {
        ASSERT_EQ(Ask(m_pDual, QStringLiteral("SCAN RESERVE 1 ") + Tag, host), QStringList{QStringLiteral("SCAN RESERVE 1 ACK")});
    }

    CSimKt7Receiver* m_pDual = nullptr;
    CSimKt7Receiver* m_pSingle = nullptr;
};
}

// Each step runs in table order against the state the steps before it left. A host that does not
// hold the reservation gets the holder's tag back when it tries RELEASE. Its LIST and STOP are
// answered with nothing. Re-reserving by the holder replaces the tag. Channel 3 and a non-numeric
// channel get no answer at all.
TEST_F(SimKt7Scan, ReservesReleasesAndTellsWhoHoldsTheScanner)
{
    const struct
    {
        quint32 host;
        const char* line;
        QStringList answer;
    } steps[] = {
        {HostA, "SCAN INQUIRY 1", {"SCAN IDLE 1"}},
        {HostA, "SCAN ADD 1", {"SCAN IDLE 1"}},
        {HostA, "SCAN RESERVE 1 ZVT4:0123456789AB:KT7:A:-:-:-:0", {"SCAN RESERVE 1 ACK"}},
        {HostB, "SCAN INQUIRY 1", {"SCAN RESERVED 1 ZVT4:0123456789AB:KT7:A:-:-:-:0"}},
        {HostB, "SCAN RESERVE 1 ZVT4:FEDCBA987654:KT7:A:-:-:-:0", {"SCAN RESERVE 1 NACK"}},
        {HostB, "SCAN RELEASE 1", {"SCAN RESERVED 1 ZVT4:0123456789AB:KT7:A:-:-:-:0"}},
        {HostB, "SCAN LIST 1 1 470250", {}},
        {HostB, "SCAN STOP 1", {}},
        {HostA, "SCAN RESERVE 1 ZVT4:0123456789AB:KT7:A:01:01:16:0", {"SCAN RESERVE 1 ACK"}},
        {HostB, "SCAN INQUIRY 1", {"SCAN RESERVED 1 ZVT4:0123456789AB:KT7:A:01:01:16:0"}},
        {HostB, "SCAN INQUIRY 2", {"SCAN IDLE 2"}},
        {HostB, "SCAN INQUIRY 3", {}},
        {HostB, "SCAN INQUIRY x", {}},
        {HostA, "SCAN FROB 1", {}},
        {HostA, "SCAN RELEASE 1", {"SCAN RELEASED 1"}},
        {HostB, "SCAN INQUIRY 1", {"SCAN IDLE 1"}},
        {HostB, "SCAN RELEASE 1", {"SCAN RELEASED 1"}},
        {HostA, "SCAN RESERVE 1", {"SCAN RESERVE 1 ACK"}},
        {HostB, "SCAN INQUIRY 1", {"SCAN RESERVED 1"}},
    };
    // The step's line is streamed into the failure message so a mismatch names the command that
    // caused it.
    for (const auto& step : steps)
        EXPECT_EQ(Ask(m_pDual, QLatin1String(step.line), step.host), step.answer) << step.line;
    // None of these commands pushes anything beyond its direct answer, so nothing is left queued
    // for later.
    EXPECT_TRUE(Take().isEmpty());
}

TEST_F(SimKt7Scan, SweepsAListInLinesOfTwentyFivePairsThenSaysDone)
{
    Reserve();
    // A non-holder joining with ADD gets no direct answer but receives the RFLEVEL lines from then
    // on.
    EXPECT_TRUE(Ask(m_pDual, QStringLiteral("SCAN ADD 1"), HostB).isEmpty());
    QList<int> kHz;
    // 60 points 25 kHz apart, 470000 to 471475. They fill two full lines of 25 pairs and a last
    // line of 10.
    for (int i = 0; i < 60; ++i)
        kHz.append(470000 + 25 * i);
    EXPECT_EQ(Ask(m_pDual, List(kHz)), QStringList{QStringLiteral("SCAN STARTED 1")});

    // Two milliseconds a point.
    RunTo(48, {m_pDual});
    // At 2 ms a point, 48 ms covers only 24 points, one short of the first full line.
    EXPECT_TRUE(Take().isEmpty());
    // The 25th point completes at 50 ms, and its line goes to the holder and to the host that
    // joined.
    RunTo(50, {m_pDual});
    EXPECT_EQ(Take(HostA).size(), 1);
    EXPECT_EQ(Take(HostB).size(), 1);
    // The second line is sent at 100 ms. The remaining 10 points finish at 120 ms, so nothing more
    // arrives by 118.
    RunTo(118, {m_pDual});
    EXPECT_EQ(Take(HostA).size(), 1);
    Take();
    RunTo(120, {m_pDual});
    const QStringList last = Take(HostA);
    ASSERT_EQ(last.size(), 2);
    // The last line starts at point 50: 470000 + 25 * 50 = 471250, and it carries the 10 remaining
    // pairs.
    EXPECT_TRUE(last.at(0).startsWith(QLatin1String("RFLEVEL 1 10 471250 ")));
    EXPECT_EQ(last.at(1), QStringLiteral("SCAN DONE 1"));
    // Only the holder hears STARTED and DONE; a joined host receives level lines only.
    EXPECT_EQ(Take(HostB).size(), 1) << "a host that joined gets the levels, not the scan's start and end";
    RunTo(500, {m_pDual});
    EXPECT_TRUE(Take().isEmpty());

    // Each host heard every frequency once, in order.
    Reserve();
    // Clears the reservation answer and any leftovers before the second sweep is counted.
    Take();
    Ask(m_pDual, List(kHz));
    // 700 ms is far past the 120 ms a 60-point sweep needs.
    RunTo(700, {m_pDual});
    QList<int> order;
    const QMap<int, int> levels = Levels(Take(HostA), &order);
    // Equality with the requested list proves that no point was skipped, repeated or reordered
    // across line boundaries.
    EXPECT_EQ(order, kHz);
    EXPECT_EQ(levels.size(), 60);
}

TEST_F(SimKt7Scan, RangesStopAndRefusesMalformedBatches)
{
    Reserve();
    // 470000 to 470975 in steps of 25 is 40 points.
    EXPECT_EQ(Ask(m_pDual, QStringLiteral("SCAN RANGE 1 25 470000 470975")), QStringList{QStringLiteral("SCAN STARTED 1")});
    RunTo(60, {m_pDual});
    QList<int> order;
    Levels(Take(HostA), &order);
    // By 60 ms, 30 points are done, but a line is sent only after 25 points, so exactly one line
    // has arrived.
    EXPECT_EQ(order.size(), 25);
    // The 25th point is 470000 + 24 * 25 = 470600.
    EXPECT_EQ(order.value(24), 470600);
    // STOP answers DONE at once, and the 10 remaining points are never reported.
    EXPECT_EQ(Ask(m_pDual, QStringLiteral("SCAN STOP 1")), QStringList{QStringLiteral("SCAN DONE 1")});
    RunTo(300, {m_pDual});
    EXPECT_TRUE(Take().isEmpty());

    // Each malformed range or list is ignored without an answer and starts no sweep. The cases
    // include a zero or negative step, an end below the start, a missing end, a count that does
    // not match the frequencies given, a zero or missing count, and non-numeric or negative
    // values.
    for (const char* line : {"SCAN RANGE 1 0 470000 470100", "SCAN RANGE 1 25 470100 470000", "SCAN RANGE 1 25 470000",
                             "SCAN RANGE 1 -25 470000 470100", "SCAN RANGE 1 1 1 20000", "SCAN LIST 1 3 470000 470025",
                             "SCAN LIST 1 0", "SCAN LIST 1 2 470000 x", "SCAN LIST 1 1 -5", "SCAN LIST 1"}) {
        EXPECT_TRUE(Ask(m_pDual, QLatin1String(line)).isEmpty()) << line;
        EXPECT_FALSE(m_pDual->Scanner(0)->IsSweeping()) << line;
    }
    // The whole band at once when a point takes no time.
    m_receivers.clear();
    // Built directly rather than through Add, so that the per-point time can be set to zero.
    CSimReceiverConfig config;
    config.model = QStringLiteral("KT7S");
    config.hardwareId = 5;
    config.band = QStringLiteral("A");
    config.scanMsPerPoint = 0;
    m_receivers.push_back(std::make_unique<CSimKt7Receiver>(config, this));
    CSimKt7Receiver* fast = m_receivers.back().get();
    Ask(fast, QStringLiteral("SCAN RESERVE 1 x"));
    // 470000 to 533975 in steps of 25 is 63975 / 25 + 1 = 2560 points, all finished within the 5
    // ms that follow.
    Ask(fast, QStringLiteral("SCAN RANGE 1 25 470000 533975"));
    RunTo(m_now + 5, {fast});
    const QStringList lines = Take(HostA);
    EXPECT_EQ(Levels(lines).size(), 2560);
    // 2560 / 25 = 102 full lines, plus one line of 10 pairs, plus the DONE line.
    EXPECT_EQ(lines.size(), 2560 / 25 + 1 + 1);
    EXPECT_EQ(lines.last(), QStringLiteral("SCAN DONE 1"));
}

TEST_F(SimKt7Scan, HearsOtherReceiversAndCarriersOverTheNoiseFloor)
{
    // The receiver's own channels at 471150 and 471750 are no carriers to itself.
    EXPECT_EQ(m_pDual->Value(QStringLiteral("FREQUENCY"), 0), QStringList{QStringLiteral("471150")});
    // The list covers the other receiver's frequency, both of its 25 kHz neighbours, the fixed
    // carrier, the scanning unit's own channel and a frequency where nothing transmits.
    const QList<int> kHz = {480000, 479975, 480025, 500000, 471150, 490000};
    Reserve();
    Ask(m_pDual, List(kHz));
    // Six points at 2 ms each finish by 12 ms and arrive as one line.
    RunTo(20, {m_pDual});
    QMap<int, int> levels = Levels(Take(HostA));
    ASSERT_EQ(levels.size(), 6);
    const int single = levels.value(480000);
    EXPECT_TRUE(single >= 40 && single <= 60) << single;
    // Each neighbour 25 kHz away reads exactly 10 dB weaker than the exact frequency.
    EXPECT_EQ(levels.value(479975), single + 10);
    EXPECT_EQ(levels.value(480025), single + 10);
    // The carrier is reported at its configured level with the sign dropped.
    EXPECT_EQ(levels.value(500000), 70);
    for (int noise : {levels.value(471150), levels.value(490000)})
        EXPECT_TRUE(noise >= 97 && noise <= 103) << noise;

    // A retuned receiver is heard at its new frequency.
    Ask(m_pSingle, QStringLiteral("SET 1 FREQUENCY 490000"), HostB);
    // The same list is sent again after the retune, so the two sweeps can be compared point by
    // point.
    Ask(m_pDual, List(kHz));
    RunTo(40, {m_pDual});
    levels = Levels(Take(HostA));
    // The retuned receiver now reads at the level it had before, and its old frequency falls to
    // the noise floor.
    EXPECT_EQ(levels.value(490000), single);
    EXPECT_GE(levels.value(480000), 97);
}

TEST_F(SimKt7Scan, HoldsForAnotherProgramAndSweepsForTheHostsThatJoin)
{
    const QString peer = QStringLiteral("ZVT4:0123456789AB:KT7:A:01:03:05:0");
    // hold puts a channel under another program's tag. The tag decides which frequencies are
    // swept, and the answer reports how many.
    EXPECT_EQ(m_pDual->Control({QStringLiteral("hold"), QStringLiteral("1"), QStringLiteral("1"), peer}),
              QStringLiteral("OK hold channel 1 sweeping 3 frequencies"));
    EXPECT_EQ(Ask(m_pDual, QStringLiteral("SCAN INQUIRY 1")), QStringList{QStringLiteral("SCAN RESERVED 1 ") + peer});
    // A held channel refuses host reservations, ignores list sweeps from hosts, and still lets
    // hosts join with ADD.
    EXPECT_EQ(Ask(m_pDual, QStringLiteral("SCAN RESERVE 1 ") + Tag), QStringList{QStringLiteral("SCAN RESERVE 1 NACK")});
    EXPECT_TRUE(Ask(m_pDual, QStringLiteral("SCAN LIST 1 1 470250")).isEmpty());
    EXPECT_TRUE(Ask(m_pDual, QStringLiteral("SCAN ADD 1")).isEmpty());
    RunTo(60, {m_pDual});
    const QStringList lines = Take(HostA);
    // Three points take 6 ms, so 60 ms yields about ten lines; the test demands at least eight.
    EXPECT_GE(lines.size(), 8);
    // Every line must carry exactly the three frequencies that the held tag selects, in ascending
    // order.
    EXPECT_EQ(Matching(lines, QStringLiteral("^RFLEVEL 1 3 471150 \\d+ 471750 \\d+ 472200 \\d+$")).size(), lines.size())
        << qPrintable(lines.join(QLatin1Char('|')));

    // Applied in order against the same channel. A second hold replaces the first. Words after the
    // tag are kept, separated by spaces, as the inquiry on channel 2 shows. Freeing an already
    // free channel still answers OK.
    const struct
    {
        QStringList words;
        const char* answer;
    } commands[] = {
        {{"hold", "1", "1", "ZVT4:X:KT7:A:-:-:-:0"}, "OK hold channel 1 sweeping 2560 frequencies"},
        {{"hold", "1", "1", "ZVT4:X:KT7:B:01:03:05:0"}, "OK hold channel 1 sweeping 2560 frequencies"},
        {{"hold", "1", "1", "ZVT4:X:KT7:A:01:05:03:0"}, "OK hold channel 1 sweeping 16 frequencies"},
        {{"hold", "1", "2", "OtherProgram", "busy"}, "OK hold channel 2 sweeping 2560 frequencies"},
        {{"hold", "1", "3", "x"}, "ERR a KT7D has no channel 3"},
        {{"hold", "1", "1"}, "ERR usage: hold <hardware id> <channel> <tag>"},
        {{"free", "1"}, "ERR usage: free <hardware id> <channel>"},
        {{"free", "1", "1"}, "OK free channel 1"},
        {{"free", "1", "1"}, "OK channel 1 was free"},
    };
    // The command words are joined and printed on failure, so a mismatch shows which control
    // command it was.
    for (const auto& each : commands)
        EXPECT_EQ(m_pDual->Control(each.words), QLatin1String(each.answer)) << qPrintable(each.words.join(QLatin1Char(' ')));
    EXPECT_EQ(Ask(m_pDual, QStringLiteral("SCAN INQUIRY 2")), QStringList{QStringLiteral("SCAN RESERVED 2 OtherProgram busy")});
    EXPECT_EQ(Ask(m_pDual, QStringLiteral("SCAN INQUIRY 1")), QStringList{QStringLiteral("SCAN IDLE 1")});
    RunTo(200, {m_pDual});
    // Host A joined channel 1's sweep, which has been freed, and no one joined channel 2, so
    // nothing is sent.
    EXPECT_TRUE(Take().isEmpty()) << "nobody joined";

    // A host's reservation is not taken over.
    Reserve();
    // hold does not override a reservation that a host made.
    EXPECT_EQ(m_pDual->Control({QStringLiteral("hold"), QStringLiteral("1"), QStringLiteral("1"), peer}),
              QStringLiteral("ERR channel 1 is reserved by a host"));

    // A custom group's channels are its filled slots by frequency, numbered by slot.
    CSimKt7Receiver* custom = Add(QStringLiteral("KT7S"), 3, QStringLiteral("A"), {},
                                  {{QStringLiteral("CUSTOM_GROUP_C4"), QVariantList{0, 472000, 471000, 473000}}});
    // Add reports configuration errors through m_error; the rest of the test is meaningless if the
    // group was rejected.
    ASSERT_TRUE(m_error.isEmpty()) << qPrintable(m_error);
    // With this tag, the slots chosen from the group are 472000 and 471000. The 0 slot and 473000
    // are not swept.
    custom->Control({QStringLiteral("hold"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("ZVT4:X:KT7:A:U4:3:2:0")});
    Ask(custom, QStringLiteral("SCAN ADD 1"), HostB);
    RunTo(m_now + 10, {custom});
    // Two points take 4 ms, so 10 ms yields two lines. In each, 471000 comes before 472000, sorted
    // by frequency rather than by slot.
    EXPECT_EQ(Matching(Take(HostB), QStringLiteral("^RFLEVEL 1 2 471000 \\d+ 472000 \\d+$")).size(), 2);
}

TEST_F(SimKt7Scan, AHostThatLeavesLetsGoAndARestartFreesEverything)
{
    Reserve(HostA);
    Ask(m_pDual, QStringLiteral("SCAN RANGE 1 25 470000 470975"));
    // A host leaving drops its reservation and stops its sweep. Another host then sees the channel
    // idle, and no levels follow.
    m_pDual->OnHostGone(HostA);
    EXPECT_EQ(Ask(m_pDual, QStringLiteral("SCAN INQUIRY 1"), HostB), QStringList{QStringLiteral("SCAN IDLE 1")});
    RunTo(200, {m_pDual});
    EXPECT_TRUE(Take().isEmpty());

    // Sets up one channel held by a control command and joined by host B, and the other reserved
    // by host A, so that the reset below must clear both kinds.
    m_pDual->Control({QStringLiteral("hold"), QStringLiteral("1"), QStringLiteral("2"), Tag});
    Ask(m_pDual, QStringLiteral("SCAN ADD 2"), HostB);
    Reserve(HostA);
    // A reset frees both channels and silences the sweep that host B had joined.
    m_pDual->OnReset();
    EXPECT_EQ(Ask(m_pDual, QStringLiteral("SCAN INQUIRY 1"), HostB), QStringList{QStringLiteral("SCAN IDLE 1")});
    EXPECT_EQ(Ask(m_pDual, QStringLiteral("SCAN INQUIRY 2"), HostB), QStringList{QStringLiteral("SCAN IDLE 2")});
    RunTo(400, {m_pDual});
    EXPECT_TRUE(Take().isEmpty());
}
