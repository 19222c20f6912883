// The scan engine: reservations, batches, stored levels, thinning and tags,
// against a recording link on the fake clock.
#include "CBandManagerConnection.h"
#include "CalvexTestSupport.h"
#include "IScanner.h"

namespace
{
// Link address of the tool under test; in decimal it is the 65 that appears in alert texts.
constexpr int Device = 0x41;
// A twelve-character station that differs from the local one set in the constructor.
const QString Peer = QStringLiteral("0123456789AB");

class Scans : public CalvexFixture
{
protected:
    Scans()
    {
        // With no message interval, queued lines go out at once. The fixed station id makes the
        // tags built here predictable.
        CCalvexGlobals::Instance().messageInterval = 0;
        CCalvexGlobals::Instance().stationId = QStringLiteral("00000000BEEF");
    }

    // A live, ready tool whose channel 0 scans its band.
    CCalvexTool* ReadyTool() { return CalvexFixture::ReadyTool(Device); }
    void ForceReady(CCalvexTool* tool) { CalvexFixture::ForceReady(tool, Device); }
    // Passes both the whole line and its tokens split on single spaces, as a received scan line
    // would be handled.
    static void Feed(CCalvexTool* tool, const QString& line)
    {
        tool->HandleScanMessage(line, line.split(QLatin1Char(' ')));
    }
    QString Tag(const QString& station, const QString& rest = QStringLiteral("-:-:-:0"))
    {
        // Builds "ZVT4:station:family:A:rest". By default rest is four fields, "-:-:-:0".
        return QStringLiteral("ZVT4:%1:%2:A:%3").arg(station, m_pBands->GetFamilyName(), rest);
    }
    // Only the SCAN lines sent.
    QStringList ScanLines()
    {
        // Sent returns only the lines sent since the previous call, which is why the tests call
        // this just to clear what has gone out.
        QStringList lines;
        for (const QString& line : Sent(Device))
            if (line.startsWith(QLatin1String("SCAN")))
                lines.append(line);
        return lines;
    }
};
}

TEST_F(Scans, TagsAreReadAgainstTheLocalPlan)
{
    CCalvexTool* tool = ReadyTool();
    const int band = tool->GetBandIndex();
    const int group = m_pBands->FindGroupByCode(band, 1);
    const QString groupName = m_pBands->GetGroupName(band, group);
    QString built;
    ASSERT_TRUE(tool->BuildScanTag(&built, group, 0, 1, 3));
    // The built tag carries the group name and the channel numbers of channels 1 and 3, not their
    // indexes, ending in 0.
    EXPECT_EQ(built, Tag(QStringLiteral("00000000BEEF"), QStringLiteral("%1:%2:%3:0")
                                                             .arg(groupName, m_pBands->GetChannelNumber(band, group, 1),
                                                                  m_pBands->GetChannelNumber(band, group, 3))));
    struct Case
    {
        QString tag;
        bool ok;
        int group;
        int from;
        int to;
    };
    // A "-" field parses as -1. An empty station is accepted. The parse fails for an unknown group
    // name, channel 99, a non-numeric last field, too few fields, a ZVT3 prefix, another family,
    // band letter B, an empty tag and a 101-character tag.
    const Case cases[] = {
        {built, true, group, 1, 3},
        {Tag(Peer), true, -1, -1, -1},
        {Tag(Peer, QStringLiteral("%1:-:-:2").arg(groupName)), true, group, -1, -1},
        {Tag(QString()), true, -1, -1, -1},
        {Tag(Peer, QStringLiteral("NOPE:-:-:0")), false, 0, 0, 0},
        {Tag(Peer, QStringLiteral("%1:99:01:0").arg(groupName)), false, 0, 0, 0},
        {Tag(Peer, QStringLiteral("-:-:-:x")), false, 0, 0, 0},
        {QStringLiteral("ZVT4:a:b"), false, 0, 0, 0},
        {QStringLiteral("ZVT3:%1:Q:A:-:-:-:0").arg(Peer), false, 0, 0, 0},
        {QStringLiteral("ZVT4:%1:Other:A:-:-:-:0").arg(Peer), false, 0, 0, 0},
        {QStringLiteral("ZVT4:%1:%2:B:-:-:-:0").arg(Peer, m_pBands->GetFamilyName()), false, 0, 0, 0},
        {QString(), false, 0, 0, 0},
        {QString(101, QLatin1Char('Z')), false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The outputs start at -5 so any field the parser does not write shows up.
        int parsedGroup = -5;
        int from = -5;
        int to = -5;
        const bool ok = tool->ParseScanTag(c.tag, nullptr, &parsedGroup, nullptr, &from, &to);
        EXPECT_EQ(ok, c.ok) << c.tag.toStdString();
        // The outputs are checked only when the parse succeeds.
        if (ok && c.ok) {
            EXPECT_EQ(parsedGroup, c.group) << c.tag.toStdString();
            EXPECT_EQ(from, c.from) << c.tag.toStdString();
            EXPECT_EQ(to, c.to) << c.tag.toStdString();
        }
    }
}

TEST_F(Scans, ASinglePassReservesScansInBatchesAndReleases)
{
    CCalvexTool* tool = ReadyTool();
    IScanner* scanner = dynamic_cast<IScanner*>(tool->Connect(nullptr, IID_IScanner, QStringLiteral("0")));
    const int band = tool->GetBandIndex();
    const int group = m_pBands->FindGroupByCode(band, 1);
    // Channels 0 to 2 of the group are chosen, and passing true to SetSchedule asks for a single
    // pass.
    ASSERT_EQ(scanner->SetBandScan(band, group, 0, 0, 2), 0);
    scanner->SetSchedule(CTimeStamp(), CTimeStamp(), true);
    ASSERT_TRUE(scanner->CanStartScan());
    ASSERT_TRUE(scanner->StartScan());
    const QStringList reserve = ScanLines();
    ASSERT_EQ(reserve.size(), 1);
    // Starting sends only the reservation with this station's tag. The scanner is then busy and
    // cannot be started again.
    EXPECT_TRUE(reserve.first().startsWith(QLatin1String("SCAN RESERVE 1 ZVT4:00000000BEEF:")));
    EXPECT_TRUE(scanner->IsScanBusy());
    EXPECT_FALSE(scanner->CanStartScan());

    Feed(tool, QStringLiteral("SCAN RESERVE 1 ACK"));
    EXPECT_TRUE(scanner->CanStopScan());
    QVector<int> kHz;
    for (int i = 0; i < 3; ++i)
        kHz.append(int(m_pBands->GetFrequency(band, group, i) * 1000 + 0.5));
    EXPECT_EQ(ScanLines(), (QStringList{QStringLiteral("SCAN LIST 1 3 %1 %2 %3").arg(kHz[0]).arg(kHz[1]).arg(kHz[2])}));
    Feed(tool, QStringLiteral("SCAN STARTED 1"));
    // A reported level of 90 is stored as -90.
    Feed(tool, QStringLiteral("RFLEVEL 1 3 %1 90 %2 80 %3 70").arg(kHz[0]).arg(kHz[1]).arg(kHz[2]));
    EXPECT_NE(scanner->GetLastScanTime(), 0);
    // Done on a single pass releases the scanner, and the RELEASED answer ends the busy state.
    Feed(tool, QStringLiteral("SCAN DONE 1"));
    EXPECT_EQ(ScanLines(), (QStringList{"SCAN RELEASE 1"}));
    Feed(tool, QStringLiteral("SCAN RELEASED 1"));
    EXPECT_FALSE(scanner->IsScanBusy());
    EXPECT_EQ(scanner->GetScanLevels(0), (QVector<float>{-90.0f, -80.0f, -70.0f}));

    // Continuous: each Done of a finished pass begins a new scan.
    scanner->SetSchedule(CTimeStamp(), CTimeStamp(), false);
    ASSERT_TRUE(scanner->StartScan());
    Feed(tool, QStringLiteral("SCAN RESERVE 1 ACK"));
    Feed(tool, QStringLiteral("RFLEVEL 1 3 %1 90 %2 80 %3 70").arg(kHz[0]).arg(kHz[1]).arg(kHz[2]));
    // Discards the lines sent so far so that the next check sees only what Done produces.
    ScanLines();
    Feed(tool, QStringLiteral("SCAN DONE 1"));
    EXPECT_EQ(ScanLines().size(), 1);
    EXPECT_EQ(scanner->GetScanTimes().size(), 2);
    // Stopping sends STOP, and the next Done then releases.
    ASSERT_TRUE(scanner->StopScan());
    EXPECT_EQ(ScanLines(), (QStringList{"SCAN STOP 1"}));
    Feed(tool, QStringLiteral("SCAN DONE 1"));
    EXPECT_EQ(ScanLines(), (QStringList{"SCAN RELEASE 1"}));
    scanner->m_nRefCount--;
}

TEST_F(Scans, EvenRunsGoAsRangesAndTheRestAsLists)
{
    CCalvexTool* tool = ReadyTool();
    const int band = tool->GetBandIndex();
    // U1: 19 channels on the 25 kHz step, then two more off it.
    std::vector<int> freqs(60, 0);
    for (int i = 0; i < 19; ++i)
        freqs[i] = 470000 + 25 * i;
    freqs[19] = 471000;
    freqs[20] = 471100;
    tool->GetReportedStore().SetCustomGroup(1, freqs);
    tool->GetBandManagerConnection()->Rebuild();
    const int custom = m_pBands->GetGroupCount(band);
    struct Case
    {
        int group;
        int step;
        int from;
        int to;
        QString first;
    };
    // Group -1 is the band's 25 kHz raster.
    const Case cases[] = {
        {custom, 0, 0, 20, "SCAN LIST 1 21 470000 470025"},
        {-1, 0, 0, 19, "SCAN RANGE 1 25 470000 470475"},
        {-1, 0, 0, 0, "SCAN LIST 1 1 470000"},
        {-1, 7, 0, 19, "SCAN LIST 1 20 470000"}, // no step 7: no range
    };
    for (const Case& c : cases) {
        *tool->FindScanState(0) = CCalvexScanState();
        ASSERT_TRUE(tool->SetBandScan(band, 0, c.group, c.step, c.from, c.to)) << c.first.toStdString();
        *tool->FindScanState(0) = CCalvexScanState();
        ASSERT_TRUE(tool->StartScan(0));
        ScanLines();
        Feed(tool, QStringLiteral("SCAN RESERVE 1 ACK"));
        const QStringList lines = ScanLines();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.first().startsWith(c.first)) << lines.first().toStdString();
    }
}

TEST_F(Scans, PeersAreJoinedForeignHoldersIgnoredAndOurOwnTagReleased)
{
    CCalvexTool* tool = ReadyTool();
    IScanner* scanner = dynamic_cast<IScanner*>(tool->Connect(nullptr, IID_IScanner, QStringLiteral("0")));
    // A peer's reservation carrying this family's tag is joined with ADD. The scanner is busy, but
    // this program cannot stop it.
    Feed(tool, QStringLiteral("SCAN RESERVED 1 %1").arg(Tag(Peer, QStringLiteral("-:-:-:0"))));
    EXPECT_EQ(ScanLines(), (QStringList{"SCAN ADD 1"}));
    EXPECT_TRUE(scanner->IsScanBusy());
    EXPECT_FALSE(scanner->CanStopScan());
    Feed(tool, QStringLiteral("RFLEVEL 1 2 470000 55 470025 66"));
    ASSERT_TRUE(scanner->HasScanData());
    // The level 66 for the second frequency is stored at index 1 as -66.
    EXPECT_EQ(scanner->GetScanLevels(0).value(1), -66.0f);
    // Stopping a peer's scan sends nothing and stops storing.
    EXPECT_TRUE(scanner->StopScan());
    EXPECT_TRUE(ScanLines().isEmpty());
    Feed(tool, QStringLiteral("RFLEVEL 1 1 470050 44"));
    // After a stop, later levels are not stored and index 2 stays 0.
    EXPECT_EQ(scanner->GetScanLevels(0).value(2), 0.0f);
    Feed(tool, QStringLiteral("SCAN IDLE 1"));
    EXPECT_FALSE(scanner->IsScanBusy());

    // Foreign text: no reserve, no levels.
    *tool->FindScanState(0) = CCalvexScanState();
    const int before = scanner->GetChangeCount();
    // A reservation whose text is not a tag keeps the scanner busy, but nothing is sent, no levels
    // are stored and the change count does not move.
    Feed(tool, QStringLiteral("SCAN RESERVED 1 someone-else"));
    EXPECT_TRUE(scanner->IsScanBusy());
    EXPECT_FALSE(scanner->CanStartScan());
    Feed(tool, QStringLiteral("RFLEVEL 1 1 470000 10"));
    EXPECT_EQ(scanner->GetChangeCount(), before);
    EXPECT_TRUE(ScanLines().isEmpty());

    // Our own station in an inquiry answer: given back.
    *tool->FindScanState(0) = CCalvexScanState();
    // In an inquiry, a tag naming this station means the reservation is ours, so it is given back.
    tool->FindScanState(0)->hostState = CCalvexScanState::HostInquiry;
    Feed(tool, QStringLiteral("SCAN RESERVED 1 %1").arg(Tag(QStringLiteral("00000000BEEF"))));
    EXPECT_EQ(ScanLines(), (QStringList{"SCAN RELEASE 1"}));
    scanner->m_nRefCount--;
}

TEST_F(Scans, ASilentReceiverBecomesIndeterminate)
{
    CCalvexTool* tool = ReadyTool();
    // After 2 s of ticks without a word an inquiry is sent, but the state is not yet
    // indeterminate.
    for (int i = 0; i < 20; ++i) {
        m_clock.AdvanceMs(100);
        tool->TimerTick();
    }
    EXPECT_TRUE(ScanLines().contains(QStringLiteral("SCAN INQUIRY 1")));
    EXPECT_FALSE(tool->FindScanState(0)->indeterminate);
    // A further 10.1 s of silence marks the state indeterminate, and any IDLE clears it.
    for (int i = 0; i < 101; ++i) {
        m_clock.AdvanceMs(100);
        tool->TimerTick();
    }
    EXPECT_TRUE(tool->FindScanState(0)->indeterminate);
    Feed(tool, QStringLiteral("SCAN IDLE 1"));
    EXPECT_FALSE(tool->FindScanState(0)->indeterminate);
}

// A receiver scanning its band for this program that sends nothing at all,
// metered or not: "Not responding" once it has said nothing for longer than
// its scan's watchdog lets pass and the usual silence after it, the scan
// still running. Heard again, the watchdog's inquiry finds the reservation
// ours and gives it back. One whose scan brings its levels every 5 s and that
// sends no samples is not responding all along.
TEST_F(Scans, AScanningReceiverThatSendsNothingIsNotResponding)
{
    const QString notResponding = QStringLiteral("KT7 65: Not responding");
    for (int meterInterval : {250, 0}) {
        for (bool answers : {false, true}) {
            SCOPED_TRACE(testing::Message() << "meter interval " << meterInterval << (answers ? ", scan answers" : ""));
            CCalvexGlobals::Instance().meterInterval = meterInterval;
            CCalvexTool* tool = ReadyTool();
            // Places the live start 6000 ms in the past.
            CCalvexGlobals::Instance().liveSince =
                CTimeStamp(CTimeStamp::Now().GetTicks() - CTimeStamp::MsToTicks(6000));
            ASSERT_TRUE(tool->StartScan(0));
            tool->OnMessage(Device, QStringLiteral("SCAN RESERVE 1 ACK"));
            const int kHz = tool->FindScanData(0)->frequenciesKHz.value(0);
            ASSERT_GT(kHz, 0);
            const auto alerts = [tool] {
                QStringList texts;
                for (const CAlertInfo& alert : tool->GetAlertSource()->GetAlerts())
                    texts.append(alert.m_strText);
                return texts;
            };
            // Over 40 s, a silent receiver counts as ready up to 10 s and is checked again from
            // 12.5 s on, now not ready and raising the alert. One that sends levels every 5 s
            // stays ready throughout. In every case the scan stays busy.
            for (int ms = 100; ms <= 40000; ms += 100) {
                m_clock.AdvanceMs(100);
                if (answers && ms % 5000 == 0)
                    tool->OnMessage(Device, QStringLiteral("RFLEVEL 1 1 %1 60").arg(kHz));
                tool->TimerTick();
                ASSERT_TRUE(tool->IsScanBusy(0)) << ms;
                // A scan that answers comes again within its watchdog time.
                if (!answers && ms > 10000 && ms < 12500)
                    continue;
                const bool responding = answers || ms <= 10000;
                ASSERT_EQ(tool->IsDeviceReady(), responding) << ms;
                ASSERT_EQ(alerts().contains(notResponding), !responding) << ms;
            }
            EXPECT_TRUE(tool->CanStopScan(0));
            // Its levels keep the watchdog content; silent, it is asked who
            // holds the scanner.
            EXPECT_EQ(ScanLines().contains(QStringLiteral("SCAN INQUIRY 1")), !answers);
            if (!answers) {
                // The inquiry answer names this station, so the reservation is released. The
                // RELEASED answer then makes the tool ready again and clears the alert.
                Feed(tool, QStringLiteral("SCAN RESERVED 1 %1").arg(Tag(QStringLiteral("00000000BEEF"))));
                EXPECT_EQ(ScanLines(), QStringList{QStringLiteral("SCAN RELEASE 1")});
                tool->OnMessage(Device, QStringLiteral("SCAN RELEASED 1"));
                EXPECT_FALSE(tool->IsScanBusy(0));
                EXPECT_TRUE(tool->IsDeviceReady());
                EXPECT_FALSE(alerts().contains(notResponding));
            }
            // Detaches this round's tool before the next round creates another.
            tool->SetAttached(false);
        }
    }
}

TEST_F(Scans, ThinningDropsEveryFourthOlderScanAndKeepsTheNewest)
{
    CCalvexTool* tool = ReadyTool();
    const int band = tool->GetBandIndex();
    ASSERT_TRUE(tool->SetBandScan(band, 0, -1, 0, 0, 99));
    CCalvexScanData* data = tool->FindScanData(0);
    // 2401 stored scans of 100 levels each hold 240100 levels, just past the 240000 the next test
    // uses as its bound.
    for (int i = 0; i < 2401; ++i)
        data->scans.push_back({QVector<float>(100, 0.0f), CTimeStamp(i + 1)});
    CCalvexScanState* state = tool->FindScanState(0);
    // The state is set up as our own reserved batch covering 0 to 99, with lastPosition 99, so
    // sending the batch closes a pass.
    state->owner = CCalvexScanState::OwnerLocal;
    state->hostState = CCalvexScanState::HostReserved;
    state->batchStart = 0;
    state->batchSize = 100;
    data->lastPosition = 99;
    ASSERT_TRUE(tool->SendScanBatch(0));
    // 600 of the 2400 older scans go; the new pass adds one.
    ASSERT_EQ(int(data->scans.size()), 2401 - 600 + 1);
    // Of each four older scans the second is dropped: ticks 1 to 4 keep 1, 3 and 4, and 5 to 8
    // keep 5, 7 and 8. That drops 600 of 2400. The newest older scan, 2401, stays just before the
    // new one.
    EXPECT_EQ(data->scans[0].begun.GetTicks(), 1);
    EXPECT_EQ(data->scans[1].begun.GetTicks(), 3);
    EXPECT_EQ(data->scans[4].begun.GetTicks(), 7);
    EXPECT_EQ(data->scans[int(data->scans.size()) - 2].begun.GetTicks(), 2401);
}

TEST_F(Scans, APeersLongSweepIsThinnedAsOurOwn)
{
    CCalvexTool* tool = ReadyTool();
    Feed(tool, QStringLiteral("SCAN RESERVED 1 %1").arg(Tag(Peer)));
    ASSERT_EQ(ScanLines(), (QStringList{"SCAN ADD 1"}));
    const CCalvexScanData* data = tool->FindScanData(0);
    const int channels = data->to - data->from + 1;
    ASSERT_GT(channels, 100);
    const int last = data->frequenciesKHz.last();

    // Each level of the band's last channel completes a pass and the next
    // begins a new scan: a long sweep stays near the local limit all the same.
    for (int i = 0; i < 2000; ++i)
        Feed(tool, QStringLiteral("RFLEVEL 1 1 %1 %2").arg(last).arg(40 + i % 30));
    // Stored levels stay at most one pass above 240000 and above half of it.
    EXPECT_LE(qint64(data->scans.size()) * channels, 240000 + channels);
    EXPECT_GT(qint64(data->scans.size()) * channels, 240000 / 2);
    // The last level is -(40 + 1999 % 30) = -59.
    EXPECT_EQ(data->scans.back().levels.last(), -float(40 + 1999 % 30));
    EXPECT_TRUE(m_log.Contains(QStringLiteral(": reduced ")));
}

TEST_F(Scans, DoneLinesWhileABatchWaitsSendNoMoreBatches)
{
    CCalvexTool* tool = ReadyTool();
    // A 20 ms message interval makes the first batch wait in the output queue.
    CCalvexGlobals::Instance().messageInterval = 20;
    IScanner* scanner = dynamic_cast<IScanner*>(tool->Connect(nullptr, IID_IScanner, QStringLiteral("0")));
    m_clock.AdvanceMs(100);
    ASSERT_TRUE(scanner->StartScan());
    // The reservation went out at once, the first batch waits its turn.
    Feed(tool, QStringLiteral("SCAN RESERVE 1 ACK"));
    ASSERT_EQ(tool->GetOutputQueue().size(), 1) << qPrintable(tool->GetOutputQueue().join(QLatin1Char('|')));
    // Done lines that arrive while the batch waits add nothing to the queue.
    for (int i = 0; i < 1000; ++i)
        Feed(tool, QStringLiteral("SCAN DONE 1"));
    EXPECT_EQ(tool->GetOutputQueue().size(), 1) << qPrintable(tool->GetOutputQueue().join(QLatin1Char('|')));
    // Sent, the batch is answered by the next Done as before.
    m_clock.AdvanceMs(100);
    tool->TimerTick();
    ASSERT_TRUE(tool->GetOutputQueue().isEmpty());
    m_clock.AdvanceMs(100);
    Feed(tool, QStringLiteral("SCAN DONE 1"));
    // The three lines are the reservation, the batch that waited and the one the later Done
    // brings.
    EXPECT_EQ(ScanLines().size(), 3);
    scanner->m_nRefCount--;
}

TEST_F(Scans, SetupLimitsAndFirmware)
{
    CCalvexTool* tool = ReadyTool();
    const int band = tool->GetBandIndex();
    const int other = m_pBands->FindBand(QStringLiteral("B"));
    CCalvexPropertyStore& store = tool->GetReportedStore();
    // Band B scanning is refused on 1.146 and on "7", and accepted on 1.147 and 2.0.
    for (const auto& row : {qMakePair(QStringLiteral("1.146"), false), qMakePair(QStringLiteral("1.147"), true),
                            qMakePair(QStringLiteral("2.0"), true), qMakePair(QStringLiteral("7"), false)}) {
        store.SetTokens(QStringLiteral("SW_VERSION"), -1, {row.first});
        EXPECT_EQ(tool->SetBandScan(other, 0, -1, 0, -1, -1), row.second) << row.first.toStdString();
    }
    // A custom group of 60 freqs: 5..500 scans 5..59.
    std::vector<int> freqs(60);
    for (int i = 0; i < 60; ++i)
        freqs[i] = 480000 + 25 * i;
    store.SetCustomGroup(1, freqs);
    tool->GetBandManagerConnection()->Rebuild();
    const int custom = m_pBands->GetGroupCount(band);
    // A range of 5 to 500 is cut to 5 to 59. That gives 55 channels, from 480000+5*25 = 480.125
    // MHz to 480000+59*25 = 481.475 MHz.
    ASSERT_TRUE(tool->SetBandScan(band, 0, custom, 0, 5, 500));
    const CCalvexScanData* data = tool->FindScanData(0);
    EXPECT_EQ(data->from, 5);
    EXPECT_EQ(data->to, 59);
    EXPECT_DOUBLE_EQ(data->minMHz, 480.125);
    EXPECT_DOUBLE_EQ(data->maxMHz, 481.475);
    EXPECT_EQ(data->channelIndexes.size(), 55);

    // A tag naming that group joins it as a peer.
    *tool->FindScanState(0) = CCalvexScanState();
    // The tag gives channel numbers 3 and 9, which become indexes 2 and 8, so numbers in this
    // group start at 1.
    Feed(tool, QStringLiteral("SCAN RESERVED 1 %1").arg(Tag(Peer, QStringLiteral("U1:3:9:0"))));
    EXPECT_EQ(tool->FindScanState(0)->owner, CCalvexScanState::OwnerPeer);
    EXPECT_EQ(data->group, custom);
    EXPECT_EQ(data->from, 2);
    EXPECT_EQ(data->to, 8);
}

TEST_F(Scans, MalformedLinesChangeNothing)
{
    CCalvexTool* tool = ReadyTool();
    CCalvexScanState* state = tool->FindScanState(0);
    // The state is set to a peer's reservation, under which well-formed levels would be stored.
    state->owner = CCalvexScanState::OwnerPeer;
    state->hostState = CCalvexScanState::HostReserved;
    // Covered here: a huge count, a count larger than the pairs given, a non-numeric count, a
    // RESERVE without ACK, an unknown verb, a non-numeric or unknown scanner number, and a bare
    // RFLEVEL.
    for (const QString& line : {QStringLiteral("RFLEVEL 1 2147483647"), QStringLiteral("RFLEVEL 1 3 470000"),
                                QStringLiteral("RFLEVEL 1 x 470000 5"), QStringLiteral("SCAN RESERVE 1"),
                                QStringLiteral("SCAN BOGUS 1"), QStringLiteral("SCAN IDLE x"),
                                QStringLiteral("SCAN IDLE 9"), QStringLiteral("RFLEVEL")})
        Feed(tool, line);
    EXPECT_FALSE(tool->HasScanData(0));
}
