// Device lines into a live tool: what each stores, what it answers and which
// pending requests it settles.
#include "CalvexTestSupport.h"

namespace
{
constexpr int Device = 0x10;

class Protocol : public CalvexFixture
{
protected:
    // Delivers a line to the tool as if it came from the given device. The device defaults to the
    // one the tool is attached to.
    void Hear(const QString& line, int device = Device) { m_pTool->OnMessage(static_cast<quint32>(device), line); }
    QString Value(const char* name, int channel)
    {
        const CCalvexPropertyStore& store = m_pTool->GetReportedStore();
        if (!store.Has(QString::fromLatin1(name), channel))
            return QStringLiteral("<none>");
        return store.GetTokens(QString::fromLatin1(name), channel).join(QLatin1Char('|'));
    }
    // Lists the requests still pending in the tool, in the order GetRequests returns them, each
    // rebuilt as a space-joined line.
    QStringList Pending()
    {
        QStringList pending;
        for (const CCalvexRequest& request : m_pTool->GetRequests())
            pending.append(request.tokens.join(QLatin1Char(' ')));
        return pending;
    }

    // Null until a test attaches a tool. LineTable replaces it for every case.
    CCalvexTool* m_pTool = nullptr;
};
}

TEST_F(Protocol, LineTable)
{
    const struct
    {
        const char* model;
        const char* line;
        // Property and channel looked at afterwards, and its tokens joined by
        // "|" ("<none>" when absent).
        const char* name;
        int channel;
        const char* stored;
        // Lines the tool must send in reply, such as "NOTED 17" answering "NOTE 17 ...".
        QStringList sent;
        // Requests pending before the line, and those left after it.
        QStringList before;
        // A report settles each pending request it matches. "REPORT 2 SQUELCH 5" settles "GET 2
        // SQUELCH" and "SET 2 SQUELCH 5". It leaves "SET 2 SQUELCH 6", whose value differs, and
        // "GET 1 SQUELCH", whose channel differs.
        QStringList after;
    } cases[] = {
        {"KT7S", "REPORT 2 SQUELCH 5", "SQUELCH", 1, "<none>", {}, {"GET 2 SQUELCH"}, {"GET 2 SQUELCH"}},
        {"KT7D", "REPORT 2 SQUELCH 5", "SQUELCH", 1, "5", {},
         {"GET 2 SQUELCH", "SET 2 SQUELCH 5", "SET 2 SQUELCH 6", "GET 1 SQUELCH"}, {"SET 2 SQUELCH 6", "GET 1 SQUELCH"}},
        {"KT7D", "NOTE 17 2 MUTE ON", "MUTE", 1, "ON", {"NOTED 17"}, {"SET 2 MUTE ON"}, {}},
        {"KT7S", "NOTE 17 2 MUTE ON", "MUTE", 1, "<none>", {}, {}, {}},
        {"KT7D", "REPORT 0 X", "X", 0, "<none>", {}, {}, {}},
        {"KT7D", "REPORT 1 X 3", "X", 0, "<none>", {}, {"GET 1 X"}, {}},
        {"KT7D", "REPORT IP_ADDR 10.0.0.9", "IP_ADDR", -1, "10.0.0.9", {}, {"GET IP_ADDR", "GET 1 IP_ADDR"},
         {"GET 1 IP_ADDR"}},
        {"KT7D", "SAMPLE 1 RSSI 30 40", "RSSI", 0, "30|40", {}, {}, {}},
        {"KT7D", "REPORT 1", "CHAN_NAME", 0, "<none>", {}, {}, {}},
        {"KT7D", "NOTE 5 2", "CHAN_NAME", 1, "<none>", {}, {}, {}},
        {"KT7D", "REPORT FLASH", "FLASH", -1, "<none>", {}, {}, {}},
        {"KT7D", "report 1 MUTE ON", "MUTE", 0, "<none>", {}, {}, {}},
        {"KT7D", "  REPORT\t1   CHAN_NAME\t__Lead_  ", "CHAN_NAME", 0, "Lead", {}, {}, {}},
        {"KT7D", "REPORT ALL MODEL_NAME KT7S HARDWARE_ID", "MODEL_NAME", -1, "KT7S", {}, {"GET ALL"}, {}},
        {"KT7D", "REPORT 1 ALL SQUELCH 3 GROUP_CHAN -- -- MUTE OFF", "GROUP_CHAN", 0, "--|--", {},
         {"GET 1 ALL", "GET ALL", "GET 1 SQUELCH"}, {"GET ALL", "GET 1 SQUELCH"}},
        {"KT7D", "SAMPLE 2 ALL RSSI 30 40 AUDIO_INDICATOR 100 TX_BAT 3 ANTENNA A", "ANTENNA", 1, "A", {},
         {"GET 2 ALL"}, {"GET 2 ALL"}},
    };
    // Cases worth noting: on KT7S a channel 2 line stores and settles nothing, and a NOTE gets no
    // reply. Channel 0, lowercase keywords and a missing value are dropped. "REPORT 1 X 3" stores
    // nothing yet still settles "GET 1 X". Runs of spaces and tabs are collapsed, and "__Lead_" is
    // stored as "Lead". "REPORT 1 ALL ..." settles only "GET 1 ALL", not "GET ALL" or "GET 1
    // SQUELCH". A SAMPLE meta-report settles nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1: %2").arg(QString::fromLatin1(c.model), QString::fromLatin1(c.line)).toStdString());
        // Each case starts from a fresh tool, so the previous one is first removed from the
        // framework.
        if (m_pTool)
            m_framework.RemoveComponent(m_pTool->GetComponentInterface());
        m_pTool = AttachedTool(Device, QString::fromLatin1(c.model));
        // The second argument makes each line a pending request, which the heard line may then
        // settle.
        for (const QString& request : c.before)
            m_pTool->SendCommand(request, true);
        m_clock.AdvanceMs(100);
        // Drains what the requests put on the wire, so the check below sees only replies to the
        // heard line.
        Sent(Device);
        Hear(QString::fromLatin1(c.line));
        EXPECT_EQ(Value(c.name, c.channel), QString::fromLatin1(c.stored));
        EXPECT_EQ(Sent(Device), c.sent);
        EXPECT_EQ(Pending(), c.after);
    }
}

// A line from another device is not stored. Once CanFinishDesignSwitch has put the tool into
// stopping, a NOTE is neither stored nor answered.
TEST_F(Protocol, OtherDevicesAndStoppingAreIgnored)
{
    m_pTool = AttachedTool(Device);
    Hear(QStringLiteral("REPORT 1 MUTE ON"), Device + 1);
    EXPECT_EQ(Value("MUTE", 0), QStringLiteral("<none>"));

    m_pTool->CanFinishDesignSwitch();
    ASSERT_TRUE(m_pTool->IsStopping());
    Hear(QStringLiteral("NOTE 4 1 MUTE ON"));
    EXPECT_EQ(Value("MUTE", 0), QStringLiteral("<none>"));
    EXPECT_TRUE(Sent(Device).isEmpty());
}

// A property name that is a bare number is logged as broken. With tokens it is still stored, using
// its first token as the name; "1" with CHAN_NAME lands at store channel 1. With no tokens it is
// only logged, and the entry count stays the same.
TEST_F(Protocol, BrokenPropertyNames)
{
    m_pTool = AttachedTool(Device);
    m_pTool->SetProperty(QStringLiteral("1"), -1, {QStringLiteral("CHAN_NAME"), QStringLiteral("Vocal")});
    EXPECT_EQ(Value("CHAN_NAME", 1), QStringLiteral("Vocal"));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("CCalvexTool::SetProperty: Received broken prop: \"1\"")));

    m_log.Clear();
    const int before = int(m_pTool->GetReportedStore().GetEntries().size());
    m_pTool->SetProperty(QStringLiteral("0"), -1, {});
    EXPECT_EQ(m_log.Lines(), QStringList{QStringLiteral("CCalvexTool::SetProperty: Received broken prop: \"0\"")});
    EXPECT_EQ(int(m_pTool->GetReportedStore().GetEntries().size()), before);
}

// Unknown properties are logged and kept out of the store, so every stored name must be in the
// schema. A NOTE naming one is still acknowledged.
TEST_F(Protocol, UnknownPropertiesStayOutOfTheStore)
{
    m_pTool = AttachedTool(Device);
    Hear(QStringLiteral("REPORT 1 TEMPERATURE 41"));
    Hear(QStringLiteral("SAMPLE 2 WHATEVER 1 2 3"));
    Hear(QStringLiteral("NOTE 9 X 1"));
    for (const auto& entry : m_pTool->GetReportedStore().GetEntries())
        EXPECT_TRUE(CCalvexGlobals::Instance().schema.Find(entry.first.name)) << qPrintable(entry.first.name);
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("KT7: (00000010) Ignoring unknown property \"TEMPERATURE\"")));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("KT7: (00000010) Ignoring unknown property \"X\"")));
    // The note is still answered.
    EXPECT_EQ(Sent(Device), QStringList{QStringLiteral("NOTED 9")});
}

// Unknown tags in a meta-report are logged and skipped, and a trailing known tag with no value
// adds no log line. A property with too few remaining tokens is logged and not stored. Properties
// before it, such as SUBNET, are still kept.
TEST_F(Protocol, MetaReports)
{
    m_pTool = AttachedTool(Device);
    Hear(QStringLiteral("REPORT ALL FOO BAR MODEL_NAME KT7S SW_VERSION"));
    EXPECT_EQ(Value("MODEL_NAME", -1), QStringLiteral("KT7S"));
    EXPECT_EQ(m_log.Lines().filter(QStringLiteral("Meta-report")),
              (QStringList{QStringLiteral("Meta-report contains unknown property tag \"FOO\""),
                           QStringLiteral("Meta-report contains unknown property tag \"BAR\"")}));

    m_log.Clear();
    Hear(QStringLiteral("REPORT ALL SUBNET 255.0.0.0 BANDLIMITS 470000 480000 490000"));
    EXPECT_EQ(Value("SUBNET", -1), QStringLiteral("255.0.0.0"));
    EXPECT_EQ(Value("BANDLIMITS", -1), QStringLiteral("<none>"));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Meta-report contains 3 remaining tokens; property \"BANDLIMITS\" requires 4")));
}

// The SAMPLE meta-report refreshes lastConfirmed on the METER request to the current time. RSSI
// "30 40" puts 40 at index 1, and ANTENNA BOTH is expected to read back as 4.
TEST_F(Protocol, SampleMetaReportConfirmsMetering)
{
    m_pTool = AttachedTool(Device);
    m_pTool->SendCommand(QStringLiteral("METER 1 ALL 10"), true);
    m_pTool->SendCommand(QStringLiteral("GET 1 ALL"), true);
    m_clock.AdvanceMs(300);
    Hear(QStringLiteral("SAMPLE 1 ALL RSSI 30 40 AUDIO_INDICATOR 100 TX_BAT 3 ANTENNA BOTH"));
    const QList<CCalvexRequest>& requests = m_pTool->GetRequests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].lastConfirmed, CTimeStamp::Now());
    // A SAMPLE meta-report settles nothing else.
    EXPECT_EQ(requests[1].tokens.join(QLatin1Char(' ')), QStringLiteral("GET 1 ALL"));
    EXPECT_EQ(m_pTool->GetReportedStore().GetRssi(0, 1), 40);
    EXPECT_EQ(m_pTool->GetReportedStore().GetAntenna(0), 4);
}

TEST_F(Protocol, GroupAndChannelAgainstTheBandPlan)
{
    m_pTool = AttachedTool(Device);
    // The cases need band "A" to exist and to be the tool's band; %1 in the logged lines is filled
    // with its index.
    ASSERT_EQ(m_pTool->GetBandIndex(), m_pBands->FindBand(QStringLiteral("A")));
    ASSERT_GE(m_pTool->GetBandIndex(), 0);
    const struct
    {
        const char* tokens;
        const char* stored;
        const char* logged;
    } cases[] = {
        {"1 5", "1|5", "KT7 reported B/G/C A/1/5 (Index %1/0/4)"},
        {"6 16", "6|16", "KT7 reported B/G/C A/6/16 (Index %1/5/15)"},
        {"-- --", "--|--", nullptr},
        {"7 1", "--|--", "KT7 reported bad group hardware code 7 in band \"A\""},
        {"1 17", "--|--", "KT7 reported bad channel hardware code 17 in group \"1\" of band \"A\""},
        {"x 1", "--|--", "Received GROUP_CHAN message with unininterpretable group \"x\""},
        {"1 x", "--|--", "Received GROUP_CHAN message with unininterpretable channel \"x\""},
        {"-- 5", "--|--", "Received GROUP_CHAN message with unininterpretable group \"--\""},
        {"1 2 3", "--|--", "Received GROUP_CHAN message malformed (3 tokens)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tokens);
        // Primes a value before each case, so a case expecting "--|--" proves that bad input
        // overwrites the entry rather than leaving the old one.
        m_pTool->GetReportedStore().SetGroupChan(0, 2, 2);
        m_log.Clear();
        Hear(QStringLiteral("REPORT 1 GROUP_CHAN ") + QString::fromLatin1(c.tokens));
        EXPECT_EQ(Value("GROUP_CHAN", 0), QString::fromLatin1(c.stored));
        if (c.logged)
            EXPECT_TRUE(m_log.HasLine(QString::fromLatin1(c.logged).arg(m_pTool->GetBandIndex())))
                << qPrintable(m_log.Lines().join(QLatin1Char('\n')));
        else
            EXPECT_TRUE(m_log.Lines().isEmpty());
    }
}

// With band "Q9" the band index is -1. GROUP_CHAN tokens are then stored unchecked, as "x|y", and
// the missing band is logged.
TEST_F(Protocol, GroupAndChannelWithoutABand)
{
    m_pTool = AttachedTool(Device, QStringLiteral("KT7D"), QStringLiteral("Q9"));
    EXPECT_EQ(m_pTool->GetBandIndex(), -1);
    Hear(QStringLiteral("REPORT 1 GROUP_CHAN x y"));
    EXPECT_EQ(Value("GROUP_CHAN", 0), QStringLiteral("x|y"));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Received GROUP_CHAN message from KT7 with no band")));
}
