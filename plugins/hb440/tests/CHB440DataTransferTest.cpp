#include "HubTestSupport.h"

namespace
{
class FileDump : public HubEngineTest
{
protected:
    // Hub 0 live for long, receiver 0 present on L1 group 5 ("06") channel 3.
    void SetUp() override
    {
        LiveLongAgo();
        InquiryFields fields;
        fields.groupCode = 5;
        fields.channelCode = 3;
        LearnReceiver(fields);
    }
    QByteArray Poll(int type)
    {
        QByteArray out(32, 0);
        const int length = m_engine->GetNextOutgoing(out, type, -1);
        return out.left(length);
    }
    int Handshake(int code) { return Process(Bytes({0xF0, 0x7E, 0x20, code, 0x00, 0xF7})); }

    // Receiver 0 is sent the settings of channel 4 (hardware code) in full.
    void SendChannel4()
    {
        ASSERT_TRUE(m_engine->ProgramReceiver(0, 1, 5, 4, 0.0f, false, "VOX1"));
        ASSERT_EQ(Poll(CHB440Data::FileDumpHeader).size(), CHB440Data::HeaderSize);
        ASSERT_EQ(Handshake(0x7F), CHB440Data::HandshakeAck);
        ASSERT_EQ(Poll(CHB440Data::FileDumpPacket).size(), 25);
        ASSERT_EQ(Handshake(0x7F), CHB440Data::HandshakeAck);
    }
    // Time passes while the receiver's battery readings keep it present.
    void Wait(int ms)
    {
        for (int step = 0; step < ms; step += 100) {
            ReportBattery({0});
            m_clock.AdvanceMs(100);
        }
    }
    // The inquiry goes to receiver 0.
    void AskReceiver0() { ASSERT_EQ(Poll(CHB440Data::Inquiry).mid(7, 3), MaskOf(0)); }
    // Receiver 0 answers its inquiry: on channel code 3 or 4 of group code 5.
    int Answer(int channelCode)
    {
        InquiryFields fields;
        fields.groupCode = 5;
        fields.channelCode = channelCode;
        return Process(InquiryReply(fields));
    }
};
}

// Settings that went out are late only once the receiver was asked whether
// it took them: where hubs share a link its turn may come after the time a
// request may take. Asked, it is late once it answers without them, or does
// not answer, in time.
TEST_F(FileDump, SentSettingsAreLateOnlyOnceTheReceiverWasAskedAboutThem)
{
    ASSERT_NO_FATAL_FAILURE(SendChannel4());
    Wait(5000);
    EXPECT_FALSE(m_engine->IsProgrammingOverdue(0));
    ASSERT_NO_FATAL_FAILURE(AskReceiver0());
    // Its answer may still be on its way.
    Wait(900);
    EXPECT_FALSE(m_engine->IsProgrammingOverdue(0));
    EXPECT_EQ(Answer(4), CHB440Data::InquiryAccepted);
    EXPECT_FALSE(m_engine->IsProgrammingRequested(0));
    EXPECT_FALSE(m_engine->IsProgrammingOverdue(0));
}

TEST_F(FileDump, SentSettingsTheReceiverAnswersWithoutAreLate)
{
    ASSERT_NO_FATAL_FAILURE(SendChannel4());
    ASSERT_NO_FATAL_FAILURE(AskReceiver0());
    EXPECT_EQ(Answer(3), CHB440Data::InquiryAccepted);
    m_engine->AbortTransfer();
    Wait(2900);
    EXPECT_FALSE(m_engine->IsProgrammingOverdue(0));
    Wait(200);
    EXPECT_TRUE(m_engine->IsProgrammingOverdue(0));
}

// A receiver that does not answer is judged by its hub's answers: an inquiry
// its hub answered past (a question put after it) is missed. Inquiries put
// while the hub answers nothing at all count for nothing, and one miss may be
// a cut cable: the receiver is asked first again. Missed again, the request
// is late.
TEST_F(FileDump, SentSettingsOfAReceiverThatDoesNotAnswerAreLate)
{
    ASSERT_NO_FATAL_FAILURE(SendChannel4());
    Wait(2500);
    ASSERT_NO_FATAL_FAILURE(AskReceiver0());
    m_clock.AdvanceMs(3000);
    EXPECT_FALSE(m_engine->IsProgrammingOverdue(0));
    Wait(1100);
    EXPECT_FALSE(m_engine->IsProgrammingOverdue(0));
    ASSERT_NO_FATAL_FAILURE(AskReceiver0());
    // Its answer may still be on its way.
    Wait(1000);
    EXPECT_FALSE(m_engine->IsProgrammingOverdue(0));
    Wait(200);
    EXPECT_TRUE(m_engine->IsProgrammingOverdue(0));
}

// A receiver that goes on without its settings is sent them again at each
// answer: its failure shows on through each retry and its hub's silences, in
// the status too, until the receiver takes them. Away meanwhile, it is judged
// afresh once back.
TEST_F(FileDump, AFailureShowsOnWhileTheSettingsAreSentAgain)
{
    const auto failed = [&] {
        return m_engine->IsProgrammingFailed(0) &&
               (m_engine->GetReceiverStatus(0) & CHB440Data::StatusProgrammingOverdue) != 0;
    };
    // The inquiry of receiver 0's turn.
    const auto askAgain = [&] {
        QByteArray out;
        return m_engine->GetNextOutgoing(out, CHB440Data::Inquiry, 0) == 11;
    };
    ASSERT_NO_FATAL_FAILURE(SendChannel4());
    ASSERT_NO_FATAL_FAILURE(AskReceiver0());
    ASSERT_EQ(Answer(3), CHB440Data::InquiryAccepted);
    m_engine->AbortTransfer();
    Wait(3100);
    ASSERT_TRUE(m_engine->IsProgrammingOverdue(0));
    for (int retry = 1; retry <= 2; ++retry) {
        SCOPED_TRACE(retry);
        ASSERT_TRUE(askAgain());
        EXPECT_TRUE(failed());
        Wait(300);
        EXPECT_TRUE(failed());
        ASSERT_EQ(Answer(3), CHB440Data::InquiryAccepted);
        ASSERT_NO_FATAL_FAILURE(SendChannel4());
        EXPECT_TRUE(failed());
        Wait(3000);
        EXPECT_TRUE(failed());
    }

    // Its hub says nothing past the presence window: nothing is known of the
    // receiver meanwhile, and it shows its failure again as soon as the hub
    // answers.
    m_clock.AdvanceMs(4100);
    ASSERT_FALSE(m_engine->IsReceiverOnline(0));
    ReportBattery({0});
    EXPECT_TRUE(failed());

    // Left out of its hub's battery reports past the presence window, and
    // back while it is asked again: it is judged afresh, by what it does
    // from now on.
    m_engine->SetReceiverInUse(1, true);
    for (int step = 0; step < 4100; step += 100) {
        ReportBattery({1});
        m_clock.AdvanceMs(100);
    }
    ASSERT_FALSE(m_engine->IsReceiverOnline(0));
    ASSERT_TRUE(askAgain());
    ReportBattery({0});
    ASSERT_TRUE(m_engine->IsReceiverOnline(0));
    EXPECT_FALSE(failed());
    ASSERT_EQ(Answer(3), CHB440Data::InquiryAccepted);
    EXPECT_FALSE(failed());
    ASSERT_NO_FATAL_FAILURE(SendChannel4());
    Wait(2000);
    ASSERT_TRUE(askAgain());
    ASSERT_EQ(Answer(3), CHB440Data::InquiryAccepted);
    EXPECT_FALSE(failed());
    Wait(1100);
    EXPECT_TRUE(failed());

    ASSERT_TRUE(askAgain());
    ASSERT_EQ(Answer(4), CHB440Data::InquiryAccepted);
    EXPECT_FALSE(m_engine->IsProgrammingRequested(0));
    EXPECT_FALSE(failed());
    EXPECT_EQ(m_engine->GetReceiverStatus(0), 0);
}

// With the battery meters on, a receiver counts as present on its battery
// readings, which a slow link brings now and then. An answer refused while
// they lapse tells nothing: the receiver is not late, and it is asked again
// first once it is present again.
TEST_F(FileDump, AConfirmationRefusedWhileTheReceiverIsNotPresentIsAskedAgain)
{
    ASSERT_NO_FATAL_FAILURE(SendChannel4());
    ASSERT_NO_FATAL_FAILURE(AskReceiver0());
    // The hub's next battery report leaves it out.
    m_clock.AdvanceMs(4100);
    ReportBattery({1});
    ASSERT_FALSE(m_engine->IsPresent(0));
    EXPECT_EQ(Answer(4), CHB440Data::Rejected);
    EXPECT_FALSE(m_engine->IsProgrammingOverdue(0));
    m_engine->SetReceiverInUse(1, true);
    ReportBattery({1, 0});
    ASSERT_NO_FATAL_FAILURE(AskReceiver0());
    EXPECT_EQ(Answer(4), CHB440Data::InquiryAccepted);
    EXPECT_FALSE(m_engine->IsProgrammingRequested(0));
    EXPECT_FALSE(m_engine->IsProgrammingOverdue(0));
}

// A hub that answers late may miss the header's handshake time once: the
// settings go again at the receiver's next answer, and the request is late
// only when that transfer fails too, or the receiver does not take them.
TEST_F(FileDump, OneTransferThatTimesOutDoesNotMakeTheRequestLate)
{
    for (const bool secondFails : {false, true}) {
        SCOPED_TRACE(secondFails ? "the second transfer fails too" : "the second transfer goes through");
        // Receiver 0 back on channel code 3, and sent channel 4.
        ASSERT_EQ(Answer(3), CHB440Data::InquiryAccepted);
        m_log.Clear();
        ASSERT_TRUE(m_engine->ProgramReceiver(0, 1, 5, 4, 0.0f, false, "VOX1"));
        ASSERT_EQ(Poll(CHB440Data::FileDumpHeader).size(), CHB440Data::HeaderSize);
        // No handshake in time: the next poll gives the transfer up.
        m_clock.AdvanceMs(400);
        EXPECT_TRUE(Poll(CHB440Data::FileDumpPacket).isEmpty());
        EXPECT_FALSE(m_engine->IsTransferBusy());
        EXPECT_TRUE(m_log.Contains("Timeout on MIDI file transfer."));
        ASSERT_NO_FATAL_FAILURE(AskReceiver0());
        EXPECT_EQ(Answer(3), CHB440Data::InquiryAccepted);
        Wait(3100);
        EXPECT_FALSE(m_engine->IsProgrammingOverdue(0));
        // The settings go again.
        ASSERT_EQ(Poll(CHB440Data::FileDumpHeader).size(), CHB440Data::HeaderSize);
        if (secondFails) {
            m_clock.AdvanceMs(400);
            EXPECT_TRUE(Poll(CHB440Data::FileDumpPacket).isEmpty());
            ASSERT_NO_FATAL_FAILURE(AskReceiver0());
            EXPECT_EQ(Answer(3), CHB440Data::InquiryAccepted);
            Wait(3100);
            EXPECT_TRUE(m_engine->IsProgrammingOverdue(0));
        } else {
            ASSERT_EQ(Handshake(0x7F), CHB440Data::HandshakeAck);
            ASSERT_EQ(Poll(CHB440Data::FileDumpPacket).size(), 25);
            ASSERT_EQ(Handshake(0x7F), CHB440Data::HandshakeAck);
            ASSERT_NO_FATAL_FAILURE(AskReceiver0());
            EXPECT_EQ(Answer(4), CHB440Data::InquiryAccepted);
            EXPECT_FALSE(m_engine->IsProgrammingRequested(0));
            EXPECT_FALSE(m_engine->IsProgrammingOverdue(0));
        }
    }
}

TEST_F(FileDump, TunePacketAndItsHeader)
{
    ASSERT_TRUE(m_engine->ScanTune(0, 5, 3));
    EXPECT_FALSE(m_engine->IsTransferBusy());
    const QByteArray header = Poll(CHB440Data::FileDumpHeader);
    EXPECT_EQ(header, Bytes({0xF0, 0x7E, 0x00, 0x07, 0x01, 0x20}) + "BIN " + Bytes({0x04, 0, 0, 0}) + "SCAN" +
                          Bytes({0x00}) + "XXX.SET" + Bytes({0xF7}));
    EXPECT_TRUE(m_engine->IsTransferBusy());
    // The packet waits for the header's ACK.
    EXPECT_TRUE(Poll(CHB440Data::FileDumpPacket).isEmpty());
    EXPECT_EQ(Handshake(0x7F), 8);
    EXPECT_TRUE(m_engine->IsTransferBusy());
    EXPECT_EQ(Poll(CHB440Data::FileDumpPacket),
              Bytes({0xF0, 0x7E, 0x00, 0x07, 0x02, 0x00, 0x03, 0x00, 0x09, 0x05, 0x03, 0x77, 0xF7}));
    EXPECT_EQ(Handshake(0x7F), 8);
    EXPECT_FALSE(m_engine->IsTransferBusy());
    EXPECT_EQ(Handshake(0x7F), -1);
}

TEST_F(FileDump, SettingsPacketCarriesTheCleanedName)
{
    const struct
    {
        QString name;
        QByteArray sent;
    } names[] = {
        {"Eb-1", "Eb-1    "},
        {"mic 3.a,b", "MIC 3 A "},
        {QStringLiteral("B\u00fchne"), "B HNE   "},
        {"", "        "},
    };
    for (const auto& n : names) {
        m_log.Clear();
        ASSERT_TRUE(m_engine->ProgramReceiver(0, 1, 2, 7, -9.75f, true, n.name));
        const QByteArray header = Poll(CHB440Data::FileDumpHeader);
        EXPECT_EQ(header[10], 0x10);
        EXPECT_EQ(header[18], 0x00);
        Handshake(0x7F);
        const QByteArray packet = Poll(CHB440Data::FileDumpPacket);
        ASSERT_EQ(packet.size(), 25);
        EXPECT_EQ(packet.left(9), Bytes({0xF0, 0x7E, 0x00, 0x07, 0x02, 0x00, 0x0F, 0x00, 0x2C}));
        // Group "03" has code 2, channel 7 code 7; setting byte 0, squelch 53, locked.
        EXPECT_EQ(packet.mid(9, 5), Bytes({2, 7, 0, 53, 0}));
        EXPECT_EQ(packet.mid(14, 1) + packet.mid(16, 7), n.sent);
        EXPECT_EQ(packet[15], 0);
        char checksum = 0;
        for (int k = 1; k < 23; ++k)
            checksum ^= packet[k];
        EXPECT_EQ(packet[23], checksum);
        for (int k = 1; k < 24; ++k)
            EXPECT_LT(static_cast<unsigned char>(packet[k]), 0x80);
        Handshake(0x7F);
        EXPECT_EQ(m_engine->GetReceiverName(0), QString::fromLatin1(n.sent).trimmed());
    }
}

TEST_F(FileDump, SquelchCodes)
{
    const struct
    {
        float db;
        int code;
    } cases[] = {{-9.75f, 53}, {-10.0f, 53}, {10.0f, 13}, {0.0f, 33}, {-20.0f, 53}, {40.0f, 13},
                 {std::nanf(""), 33}, {2.4f, 29}};
    for (const auto& c : cases)
        EXPECT_EQ(CHB440Data::SquelchCode(c.db), c.code) << c.db;
}

TEST_F(FileDump, NoHardwareCodeBuildsNoPacket)
{
    EXPECT_FALSE(m_engine->ProgramReceiver(0, 1, 40, 0, 0.0f, false, "LEAD"));
    EXPECT_TRUE(m_log.HasLine("W6: No hardware code for band 1 group 40 channel 0"));
    EXPECT_TRUE(Poll(CHB440Data::FileDumpHeader).isEmpty());
    // The settings are kept and the request stays, to show as failed.
    EXPECT_EQ(m_engine->GetReceiverName(0), "LEAD");
    EXPECT_TRUE(m_engine->IsProgrammingRequested(0));
    Wait(3100);
    EXPECT_TRUE(m_engine->IsProgrammingOverdue(0));
    EXPECT_FALSE(m_engine->ScanTune(0, 5, 99));
}

TEST_F(FileDump, HandshakesWhileQueuedOrBusy)
{
    ASSERT_TRUE(m_engine->ScanTune(0, 5, 3));
    // Only queued: not taken.
    EXPECT_EQ(Handshake(0x7F), -1);
    // A second transfer before the header went out replaces the first.
    ASSERT_TRUE(m_engine->ScanTune(0, 5, 4));
    Poll(CHB440Data::FileDumpHeader);
    EXPECT_EQ(Handshake(0x7E), 9);
    EXPECT_EQ(Handshake(0x7C), 10);
    EXPECT_EQ(Handshake(0x7B), -1);
    EXPECT_TRUE(m_engine->IsTransferBusy());
    EXPECT_FALSE(m_engine->ScanTune(0, 5, 5));
    EXPECT_TRUE(m_log.HasLine("File transfer already in progress."));
    // Requests wait for the transfer.
    QByteArray out;
    EXPECT_EQ(m_engine->GetNextOutgoing(out, 0, -1), 0);
    EXPECT_EQ(Handshake(0x7F), 8);
    EXPECT_EQ(Poll(CHB440Data::FileDumpPacket).mid(9, 2), Bytes({5, 4}));
    EXPECT_EQ(Handshake(0x7D), 11);
    EXPECT_FALSE(m_engine->IsTransferBusy());
    EXPECT_TRUE(m_log.HasLine("Timeout on MIDI file transfer."));
    EXPECT_EQ(m_engine->GetNextOutgoing(out, 0, -1), 11);
}

TEST_F(FileDump, DeadlinesOfHeaderAndPacket)
{
    const struct
    {
        bool ackHeader;
        int waitMs;
        bool timedOut;
    } cases[] = {{false, 300, false}, {false, 301, true}, {true, 1000, false}, {true, 1001, true}};
    for (const auto& c : cases) {
        m_log.Clear();
        ASSERT_TRUE(m_engine->ScanTune(0, 5, 3));
        Poll(CHB440Data::FileDumpHeader);
        if (c.ackHeader) {
            Handshake(0x7F);
            Poll(CHB440Data::FileDumpPacket);
        }
        Handshake(0x7C);
        m_clock.AdvanceMs(c.waitMs);
        QByteArray out;
        m_engine->GetNextOutgoing(out, 0, -1);
        EXPECT_EQ(m_engine->IsTransferBusy(), !c.timedOut) << c.waitMs;
        EXPECT_EQ(m_log.HasLine("Timeout on MIDI file transfer."), c.timedOut) << c.waitMs;
        m_engine->AbortTransfer();
    }
}

TEST_F(FileDump, DesignModeStoresOnly)
{
    m_engine->SetLive(false);
    m_shared.m_liveSince = CTimeStamp();
    EXPECT_TRUE(m_engine->ProgramReceiver(0, 2, 1, 4, 3.0f, true, "SPARE"));
    EXPECT_TRUE(Poll(CHB440Data::FileDumpHeader).isEmpty());
    EXPECT_FALSE(m_engine->IsTransferBusy());
    EXPECT_EQ(m_engine->GetReceiverName(0), "SPARE");
    EXPECT_EQ(m_engine->GetBandCode(0), 2);
    EXPECT_EQ(m_engine->GetGroup(0), 1);
    EXPECT_EQ(m_engine->GetChannel(0), 4);
    EXPECT_TRUE(m_engine->IsLocked(0));
    // Going live pushes it: every receiver in use is asked first.
    m_shared.m_liveSince = CTimeStamp::Now();
    m_engine->SetLive(true);
    EXPECT_TRUE(m_engine->IsProgrammingRequested(0));
}

TEST_F(FileDump, PendingRequestMeetsTheInquiry)
{
    ASSERT_TRUE(m_engine->ProgramReceiver(0, 1, 5, 4, 0.0f, false, "VOX1"));
    Poll(CHB440Data::FileDumpHeader);
    Handshake(0x7F);
    Poll(CHB440Data::FileDumpPacket);
    Handshake(0x7F);
    EXPECT_TRUE(m_log.HasLine("Request programming of parameters for receiver 0"));

    // The receiver still reports channel 3: the settings go again.
    InquiryFields fields;
    fields.groupCode = 5;
    fields.channelCode = 3;
    m_log.Clear();
    EXPECT_EQ(Process(InquiryReply(fields)), 6);
    EXPECT_TRUE(m_log.HasLine("Continue previous request for programming of parameters for receiver 0"));
    EXPECT_TRUE(m_engine->IsProgrammingRequested(0));
    EXPECT_EQ(Poll(CHB440Data::FileDumpHeader).size(), 27);
    m_engine->AbortTransfer();

    // Now it reports what was asked: the request is done.
    fields.channelCode = 4;
    EXPECT_EQ(Process(InquiryReply(fields)), 6);
    EXPECT_FALSE(m_engine->IsProgrammingRequested(0));

    // A receiver that answers from another band is flagged.
    ASSERT_TRUE(m_engine->ProgramReceiver(0, 2, 0, 0, 0.0f, false, "VOX1"));
    m_engine->AbortTransfer();
    m_log.Clear();
    EXPECT_EQ(Process(InquiryReply(fields)), 13);
    EXPECT_TRUE(m_log.HasLine("Country mismatch."));
    EXPECT_FALSE(m_engine->IsProgrammingRequested(0));
    EXPECT_TRUE(m_engine->HasBadCountry(0, nullptr));
}
