#include "HubTestSupport.h"

#include "IBandManager.h"

namespace
{
QByteArray Next(CHB440Data& engine, int type, int receiver = -1)
{
    QByteArray out;
    const int length = engine.GetNextOutgoing(out, type, receiver);
    return out.left(length);
}

class HubMessages : public HubEngineTest
{
};
}

TEST_F(HubMessages, DiscoveryBroadcastNamesEveryChannel)
{
    CHB440Data discovery(nullptr, ShippedW6Plan(), 0, -1);
    EXPECT_EQ(Next(discovery, 0), Bytes({0xF0, 0x00, 0x01, 0x00, 0x7F, 0x04, 0x00, 0x60, 0x7F, 0x7F, 0xF7}));
    EXPECT_EQ(Next(discovery, 5).mid(6, 4), Bytes({0x05, 0x60, 0x7F, 0x7F}));
    // Nothing after the first question whether design mode may come.
    m_shared.m_liveSince = CTimeStamp::Now();
    EXPECT_FALSE(discovery.CanFinishDesignSwitch());
    EXPECT_TRUE(Next(discovery, 0).isEmpty());
    m_clock.AdvanceMs(1001);
    EXPECT_TRUE(discovery.CanFinishDesignSwitch());
    discovery.SetLive(false);
    EXPECT_EQ(Next(discovery, 0).size(), 11);
}

TEST_F(HubMessages, HubRequestsNamePresentReceiversAndBatteryAll)
{
    LiveLongAgo();
    EXPECT_EQ(Next(*m_engine, 1), Bytes({0xF0, 0x00, 0x01, 0x00, 0x00, 0x04, 0x01, 0x00, 0x00, 0x00, 0xF7}));
    ReportBattery({0, 9, 15});
    EXPECT_EQ(Next(*m_engine, 1).mid(7, 3), Bytes({0x40, 0x00, 0x41}));
    EXPECT_EQ(Next(*m_engine, 5).mid(7, 3), Bytes({0x60, 0x7F, 0x7F}));
    EXPECT_EQ(Next(*m_engine, 2, 8).mid(7, 3), Bytes({0x20, 0x00, 0x00}));
    EXPECT_TRUE(Next(*m_engine, 0, 16).isEmpty());
    EXPECT_TRUE(Next(*m_engine, 13).isEmpty());
}

TEST_F(HubMessages, ReportValuesFollowTheMaskOrder)
{
    GoLive();
    ReportBattery({0, 15});
    ASSERT_EQ(Process(Report(0x10, 0, {0x40, 0x00, 0x01}, {0x11, 0x22})), 0);
    unsigned char value = 0;
    m_engine->GetParameter(0, &value, W6Data::AudioLevel);
    EXPECT_EQ(value, 0x11);
    m_engine->GetParameter(15, &value, W6Data::AudioLevel);
    EXPECT_EQ(value, 0x22);

    // Channel 8 comes right after channel 0.
    ReportBattery({8});
    ASSERT_EQ(Process(Report(0x10, 0, {0x60, 0x00, 0x00}, {0x05, 0x06})), 0);
    m_engine->GetParameter(8, &value, W6Data::AudioLevel);
    EXPECT_EQ(value, 0x06);
}

TEST_F(HubMessages, AddressAndCommandBytes)
{
    CHB440Data hub2(&m_owner, ShippedW6Plan(), 0, 2);
    CHB440Data discovery(nullptr, ShippedW6Plan(), 0, -1);
    const struct
    {
        int addressByte;
        int commandByte;
        int hub2Result;
        int discoveryResult;
        bool refreshed;
    } cases[] = {
        {0x12, 0x10, 0, -3, true},   // hub 2's report
        {0x11, 0x10, -1, -4, false}, // another hub's
        {0x02, 0x10, 13, 13, false}, // no reply bit
        {0x14, 0x10, -1, -1, false}, // no hub at 4
        {0x12, 0x05, 14, -3, true},  // a request: the discovery engine does not look at it
        {0x7F, 0x05, 14, 14, false}, // our own broadcast coming back
        {0x7F, 0x10, 0, -1, false},  // a report that names no hub
        {0x12, 0x17, 13, -3, true},  // no command 7
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.addressByte);
        const QByteArray message = Bytes({0xF0, 0x00, 0x01, 0x00, c.addressByte, 0x04, c.commandByte, 0, 0, 0, 0xF7});
        const CTimeStamp before = hub2.GetLastReplyTime();
        m_clock.AdvanceMs(1);
        EXPECT_EQ(hub2.ProcessReply(message), c.hub2Result);
        EXPECT_EQ(hub2.GetLastReplyTime() != before, c.refreshed);
        EXPECT_EQ(discovery.ProcessReply(message), c.discoveryResult);
    }
    EXPECT_EQ(hub2.ProcessReply(Bytes({0xF0, 0x00, 0x01, 0x00, 0x12, 0x05, 0x10, 0, 0, 0, 0xF7})), -1);
    EXPECT_EQ(hub2.ProcessReply(Bytes({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7})), -1);
}

TEST_F(HubMessages, ShortRepliesAreRejectedWithoutReadingPastThem)
{
    GoLive();
    ReportBattery({0, 15});
    const QByteArray twoValues = Report(0x10, 0, {0x40, 0x00, 0x01}, {0x11, 0x22});
    const QByteArray inquiry = InquiryReply({});
    const struct
    {
        QByteArray message;
        int length;
    } cases[] = {
        {twoValues, 12},                 // one value for two channels
        {twoValues.left(12), -1},        // the same, cut
        {Report(0x10, 0, {0x40, 0, 0}, {}), -1}, // the F7 where the value should be
        {Bytes({0xF0, 0x00, 0x01, 0x00, 0x10, 0x04, 0x10, 0x40}), -1},
        {Bytes({0xF0, 0x00, 0x01, 0x00, 0x10, 0x04}), -1},
        {inquiry, 30},
        {inquiry.left(20), -1},
    };
    for (const auto& c : cases) {
        m_log.Clear();
        const int size = c.length < 0 ? c.message.size() : c.length;
        EXPECT_EQ(m_engine->ProcessReply(c.message, c.length), 13) << c.message.toHex().constData();
        EXPECT_TRUE(m_log.HasLine(QStringLiteral("W6: Rejected short reply (%1 bytes)").arg(size)))
            << m_log.Lines().join('\n').toStdString();
    }
    unsigned char value = 0;
    m_engine->GetParameter(0, &value, W6Data::AudioLevel);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(m_engine->ProcessReply(twoValues, 13), 0);
}

TEST_F(HubMessages, RepliesWithEightBitDataBytesAreDroppedWithALogLine)
{
    LiveLongAgo();
    InquiryFields learned;
    learned.groupCode = 0;
    learned.channelCode = 3;
    LearnReceiver(learned);
    const int channel = m_engine->GetChannel(0);
    const auto inquiryWith = [](int at, int value) {
        InquiryFields fields;
        fields.name = "OTHER";
        fields.channelCode = 5;
        QByteArray reply = InquiryReply(fields);
        reply[at] = static_cast<char>(value);
        return reply;
    };
    const struct
    {
        const char* what;
        QByteArray message;
        int at;
        int value;
    } cases[] = {
        {"audio E5", Bytes({0xF0, 0x00, 0x01, 0x00, 0x10, 0x04, 0x10, 0x40, 0x00, 0x00, 0xE5, 0xF7}), 10, 0xE5},
        {"mask byte", Report(0x10, 0, {0xC0, 0x00, 0x00}, {0x11}), 7, 0xC0},
        {"byte after the values", Report(0x10, 1, {0x40, 0x00, 0x00}, {0x11, 0x90}), 11, 0x90},
        {"group code", inquiryWith(11, 0x80), 11, 0x80},
        {"byte the inquiry skips", inquiryWith(24, 0xFF), 24, 0xFF},
        {"squelch", inquiryWith(28, 0xA1), 28, 0xA1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_log.Clear();
        EXPECT_EQ(Process(c.message), CHB440Data::Rejected);
        EXPECT_TRUE(m_log.HasLine(QString::asprintf("W6: Rejected reply with 8-bit data (byte %d is 0x%02X)",
                                                    c.at, c.value)))
            << m_log.Lines().join('\n').toStdString();
    }
    // Nothing of them was stored.
    unsigned char value = 0xFF;
    m_engine->GetParameter(0, &value, W6Data::AudioLevel);
    EXPECT_EQ(value, 0);
    m_engine->GetParameter(0, &value, W6Data::RfLevelA);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(m_engine->GetReceiverName(0), QStringLiteral("VOX1"));
    EXPECT_EQ(m_engine->GetChannel(0), channel);
    EXPECT_FLOAT_EQ(m_engine->GetSquelch(0), 0.0f);
    // The same frames with 7-bit bytes are taken.
    EXPECT_EQ(Process(Report(0x10, 0, {0x40, 0x00, 0x00}, {0x65})), 0);
    EXPECT_EQ(Process(inquiryWith(24, 0x7F)), CHB440Data::InquiryAccepted);
    EXPECT_EQ(m_engine->GetReceiverName(0), QStringLiteral("OTHER"));
}

TEST_F(HubMessages, InquiryReplyIsStoredWhenNothingIsPending)
{
    LiveLongAgo();
    m_engine->SetReceiverInUse(3, true);
    // Not present, the hub's battery report left it out: rejected.
    InquiryFields fields;
    fields.channel = 3;
    fields.groupCode = 5;
    fields.channelCode = 3;
    fields.setting = 0x2A;
    fields.name = "LEAD b";
    fields.lock = 0;
    fields.squelch = 23;
    fields.band = 1;
    ReportBattery({0});
    EXPECT_EQ(Process(InquiryReply(fields)), 13);
    ReportBattery({3});
    EXPECT_EQ(Process(InquiryReply(fields)), 6);
    EXPECT_EQ(m_engine->GetReceiverName(3), "LEAD b");
    EXPECT_EQ(m_engine->GetBandCode(3), 1);
    EXPECT_EQ(m_engine->GetGroup(3), 5);
    EXPECT_EQ(m_engine->GetChannel(3), 3);
    EXPECT_FLOAT_EQ(m_engine->GetSquelch(3), 5.0f);
    EXPECT_TRUE(m_engine->IsLocked(3));
    unsigned char setting = 0;
    m_engine->GetParameter(3, &setting, W6Data::Setting);
    EXPECT_EQ(setting, 0x2A);
}

TEST_F(HubMessages, InquiryChecks)
{
    LiveLongAgo();
    const struct
    {
        const char* what;
        QByteArray name;
        int band;
        int groupCode;
        int result;
        const char* line;
    } cases[] = {
        {"lower case", "VOx1    ", 1, 0, 13, "W6: Rejected inquiry response (bad name, char 2 has value 120)"},
        {"high byte", QByteArray("AB\xE4", 3), 1, 0, 13, "W6: Rejected inquiry response (bad name, char 2 has value -28)"},
        {"NUL bytes", QByteArray("AB\0\0\0\0\0\0", 8), 1, 0, 6, nullptr},
        {"band 30", "VOX1", 30, 0, 13, "Unknown country code from receiver."},
        {"band 31", "VOX1", 31, 0, 13, "W6: Rejected inquiry response (garbage country code 31)"},
        {"group code", "VOX1", 1, 90, 13, "Bad group or channel number from receiver."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_engine->RecreateReceiver(0);
        m_engine->SetReceiverInUse(0, true);
        ReportBattery({0});
        m_log.Clear();
        InquiryFields fields;
        fields.name = c.name;
        fields.band = c.band;
        fields.groupCode = c.groupCode;
        EXPECT_EQ(Process(InquiryReply(fields)), c.result);
        if (c.line)
            EXPECT_TRUE(m_log.HasLine(QString::fromLatin1(c.line))) << m_log.Lines().join('\n').toStdString();
    }
    // The unknown band flags the receiver, and its replies are taken no more.
    int code = 0;
    m_engine->RecreateReceiver(0);
    m_engine->SetReceiverInUse(0, true);
    ReportBattery({0});
    InquiryFields unknown;
    unknown.band = 5;
    EXPECT_EQ(Process(InquiryReply(unknown)), 13);
    EXPECT_TRUE(m_engine->HasBadCountry(0, &code));
    EXPECT_EQ(code, 5);
    unknown.band = 1;
    unknown.name = "OTHER";
    EXPECT_EQ(Process(InquiryReply(unknown)), 6);
    EXPECT_EQ(m_engine->GetReceiverName(0), "VOX1");
    EXPECT_EQ(m_engine->GetReceiverStatus(0) & CHB440Data::StatusBadCountry, CHB440Data::StatusBadCountry);
}

TEST_F(HubMessages, InquiryCursorTakesTheChannelAfterIt)
{
    LiveLongAgo();
    for (int channel : {1, 2, 15})
        m_engine->SetReceiverInUse(channel, true);
    // The cursor starts at 0: channel 1 first.
    EXPECT_EQ(Next(*m_engine, 6).mid(7, 3), MaskOf(1));
    EXPECT_EQ(Next(*m_engine, 6).mid(7, 3), MaskOf(2));
    // Channels 3 to 14 are not in use: nothing each time, the cursor moves on.
    for (int channel = 3; channel <= 14; ++channel)
        EXPECT_TRUE(Next(*m_engine, 6).isEmpty()) << channel;
    EXPECT_EQ(Next(*m_engine, 6).mid(7, 3), MaskOf(15));
    // From 15 to channel 0, not in use, then to 1.
    EXPECT_TRUE(Next(*m_engine, 6).isEmpty());
    EXPECT_EQ(Next(*m_engine, 6).mid(7, 3), MaskOf(1));
}

TEST_F(HubMessages, NewlyPresentAndPendingReceiversAreInquiredFirst)
{
    LiveLongAgo();
    m_engine->SetReceiverInUse(4, true);
    ReportBattery({4, 9});
    // Both began reporting; the lower channel first, each once.
    EXPECT_EQ(Next(*m_engine, 6).mid(7, 3), MaskOf(4));
    EXPECT_EQ(Next(*m_engine, 6).mid(7, 3), MaskOf(9));
    // Then the cursor's turn: channel 1, which is not in use.
    EXPECT_TRUE(Next(*m_engine, 6).isEmpty());
}

// A receiver with settings to take is asked before one that only began
// reporting; those that keep beginning again (on a slow link a receiver's
// battery readings may lapse) take turns with the others.
TEST_F(HubMessages, SettingsToTakeGoFirstAndReceiversReportedAnewTakeTurns)
{
    LiveLongAgo();
    for (int channel : {2, 9, 12})
        m_engine->SetReceiverInUse(channel, true);
    ReportBattery({2, 9, 12});
    ASSERT_TRUE(m_engine->ProgramReceiver(12, 1, 0, 3, 0.0f, false, QStringLiteral("VOX13")));
    m_engine->AbortTransfer();
    EXPECT_EQ(Next(*m_engine, 6).mid(7, 3), MaskOf(12));
    EXPECT_EQ(Next(*m_engine, 6).mid(7, 3), MaskOf(2));
    // Both lapse and report again before channel 9 had its turn: 9 goes first.
    m_clock.AdvanceMs(4100);
    ReportBattery({2, 9});
    EXPECT_EQ(Next(*m_engine, 6).mid(7, 3), MaskOf(9));
    EXPECT_EQ(Next(*m_engine, 6).mid(7, 3), MaskOf(2));
}

// Hubs sharing a link take the inquiry turn in rotation, 500 ms apart,
// whichever of them the link polls first; a hub whose link stops polling it
// holds the others back for at most two seconds. Each hub asks its own
// receivers in its own order.
TEST_F(HubMessages, TheInquiryTurnGoesRoundTheHubs)
{
    FakeHubOwner owners[2];
    std::vector<std::unique_ptr<CHB440Data>> others;
    for (int address : {1, 2}) {
        owners[address - 1].m_bLive = true;
        others.push_back(std::make_unique<CHB440Data>(&owners[address - 1], ShippedW6Plan(), 0, address));
    }
    LiveLongAgo();
    std::vector<CHB440Data*> hubs{m_engine.get(), others[0].get(), others[1].get()};
    for (CHB440Data* hub : hubs)
        for (int channel = 0; channel < CHB440Data::ChannelCount; ++channel)
            hub->SetReceiverInUse(channel, true);
    // Every 100 ms the link polls the hubs in order (the first of polled
    // ones first): when, which hub and which channel each inquiry asked.
    QStringList sent;
    int elapsed = 0;
    const auto run = [&](int ms, int polled) {
        for (const int end = elapsed + ms; elapsed < end; elapsed += 100) {
            for (int k = 0; k < polled; ++k) {
                QByteArray out(32, 0);
                if (hubs[k]->GetNextLinkMessage(out) > 0)
                    sent << QStringLiteral("%1 %2:%3").arg(elapsed).arg(out[4] & 0x7F).arg(out.mid(7, 3).toHex().constData());
            }
            m_clock.AdvanceMs(100);
        }
    };
    run(3000, 3);
    EXPECT_EQ(sent, QStringList({"0 0:004000", "500 1:004000", "1000 2:004000", "1500 0:002000", "2000 1:002000",
                                 "2500 2:002000"}));
    // Hub 2's link stops polling it, last at 2900: its turn, at 4000, waits
    // for it until 5000.
    sent.clear();
    run(5000, 2);
    EXPECT_EQ(sent, QStringList({"3000 0:001000", "3500 1:001000", "5000 0:000800", "5500 1:000800", "6000 0:000400",
                                 "6500 1:000400", "7000 0:000200", "7500 1:000200"}));
}
