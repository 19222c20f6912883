// Discovery on the prototype: which devices it takes, what it asks them, and
// how the sync and find passes bind them to tools.
#include "CalvexTestSupport.h"

namespace
{
// Each test starts the prototype in SetUp, then drives it through Activate, OnMessage, ClientLost
// and TimerTick on the fake clock.
class Discovery : public CalvexFixture
{
protected:
    void SetUp() override { StartPrototype(); }

    // A device taken and answering both questions.
    void Discover(quint32 client, int hardwareId, const QString& band, const QString& model = QStringLiteral("KT7D"))
    {
        // Activate must answer 0 to take the device; the two REPORT lines then answer its hardware
        // id and band questions, which is what moves its record to pending.
        ASSERT_EQ(m_pPrototype->Activate(client, model, QStringLiteral("1.147")), 0);
        m_pPrototype->OnMessage(client, QStringLiteral("REPORT HARDWARE_ID %1").arg(hardwareId));
        m_pPrototype->OnMessage(client, QStringLiteral("REPORT FREQ_BAND ") + band);
    }
    // Goes live and lets the sync pass run, so that devices reported from now
    // on meet the find pass.
    void LiveAfterSync()
    {
        m_framework.SetMode(true);
        // The sync pass runs on the first tick more than 2500 ms after going live: at 2500 ms it
        // has not run, at 2501 ms it has.
        m_clock.AdvanceMs(2501);
        m_pPrototype->TimerTick();
        ASSERT_TRUE(m_pPrototype->IsSyncDone());
    }
    CCalvexTool* ToolOf(int index)
    {
        // QList::value gives null for an index out of range, so ToolOf returns nullptr there
        // instead of failing.
        ICalvexTool* tool = CCalvexGlobals::Instance().tools.value(index);
        return tool ? qobject_cast<CCalvexTool*>(tool->GetComponent()->GetWidget()) : nullptr;
    }
    int ToolCount() { return int(CCalvexGlobals::Instance().tools.size()); }
};
}

TEST_F(Discovery, TakesKt7ModelsOfReadableVersions)
{
    m_framework.SetMode(true);
    // Answers: 0 takes the device, 1 refuses its version, 2 refuses its model. In these cases only
    // KT7S and KT7D in capitals pass, and only versions of two dot-separated runs of digits, such
    // as 1.2 or 0.0; 2.x, 1, 1.2.3, -1.0, 0.-1 and .5 fail.
    const struct
    {
        const char* model;
        const char* version;
        int answer;
    } cases[] = {{"KT7S", "1.2", 0},  {"KT7D", "0.0", 0},   {"KT7S", "2.x", 1},  {"KT7S", "1", 1},
                 {"KT7S", "1.2.3", 1}, {"KT7S", "-1.0", 1}, {"KT7D", "0.-1", 1}, {"KT7D", ".5", 1},
                 {"KT7", "1.2", 2},   {"kt7s", "1.2", 2},   {"HB440", "x", 2}};
    // Each case uses a fresh client id, so no record is activated twice.
    quint32 client = 0x100;
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(c.model), QString::fromLatin1(c.version)).toStdString());
        m_sender.Take();
        EXPECT_EQ(m_pPrototype->Activate(++client, QString::fromLatin1(c.model), QString::fromLatin1(c.version)),
                  c.answer);
        // A taken device is sent its two questions at once; a refused one is sent nothing.
        EXPECT_EQ(m_sender.Take().size(), c.answer == 0 ? 2 : 0);
    }
    // Only the two taken devices leave discovery records.
    EXPECT_EQ(m_pPrototype->GetDiscoveryRecords().size(), 2);
}

TEST_F(Discovery, AsksEachDeviceTwoQuestionsAndRepeatsThem)
{
    m_framework.SetMode(true);
    m_pPrototype->Activate(0xAB, QStringLiteral("KT7D"), QStringLiteral("1.147"));
    // Questions are addressed by the client id in lower-case hex: ab for 0xAB.
    EXPECT_EQ(m_sender.Take(), (QStringList{"ab * GET HARDWARE_ID *", "ab * GET FREQ_BAND *"}));
    m_pPrototype->OnMessage(0xAB, QStringLiteral("REPORT HARDWARE_ID 12"));
    // Asked again: the record starts afresh.
    m_pPrototype->Activate(0xAB, QStringLiteral("KT7D"), QStringLiteral("1.147"));
    EXPECT_EQ(m_pPrototype->GetDiscoveryRecords().value(0).hardwareId, -1);
    // Draining the sender here lets the retransmit check below see only resent lines.
    m_sender.Take();

    // Timed from the second Activate: no resend at 5000 ms, then both questions again at 5001 ms,
    // with a log line.
    m_clock.AdvanceMs(5000);
    m_pPrototype->TimerTick();
    EXPECT_TRUE(m_sender.Take().isEmpty());
    m_clock.AdvanceMs(1);
    m_pPrototype->TimerTick();
    EXPECT_EQ(m_sender.Take(), (QStringList{"ab * GET HARDWARE_ID *", "ab * GET FREQ_BAND *"}));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("KT7 (000000AB): Retransmitting discovery messages\n")));
}

TEST_F(Discovery, AnswersMoveADeviceToPending)
{
    m_framework.SetMode(true);
    m_pPrototype->Activate(1, QStringLiteral("KT7D"), QStringLiteral("1.1"));
    m_pPrototype->Activate(2, QStringLiteral("KT7D"), QStringLiteral("1.1"));
    // Client 1 answers its band, then a bad id, an unrelated report and a padded valid id; only
    // the last id counts, and it completes the record.
    m_pPrototype->OnMessage(1, QStringLiteral("REPORT FREQ_BAND A"));
    m_pPrototype->OnMessage(1, QStringLiteral("REPORT HARDWARE_ID x"));
    m_pPrototype->OnMessage(1, QStringLiteral("REPORT 1 MUTE ON"));
    m_pPrototype->OnMessage(1, QStringLiteral("  REPORT   HARDWARE_ID   7  "));
    // Client 2's id -1 is not taken, so it stays in discovery despite its band.
    m_pPrototype->OnMessage(2, QStringLiteral("REPORT HARDWARE_ID -1"));
    m_pPrototype->OnMessage(2, QStringLiteral("REPORT FREQ_BAND B"));
    // Client 3 was never activated, so its report leaves no record.
    m_pPrototype->OnMessage(3, QStringLiteral("REPORT HARDWARE_ID 3"));

    const QList<CCalvexDiscoveryRecord> pending = m_pPrototype->GetPendingRecords();
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending[0].clientId, 1u);
    EXPECT_EQ(pending[0].hardwareId, 7);
    EXPECT_EQ(pending[0].band, QStringLiteral("A"));
    EXPECT_EQ(pending[0].model, QStringLiteral("KT7D"));
    ASSERT_EQ(m_pPrototype->GetDiscoveryRecords().size(), 1);
    EXPECT_EQ(m_pPrototype->GetDiscoveryRecords()[0].clientId, 2u);
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("CalvexPrototype: 00000001 reported Band \"A\"")));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("CalvexPrototype: 00000001 reported Hardware ID 7")));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("CalvexPrototype: Moving 00000001 to pending list")));
}

TEST_F(Discovery, ADeviceWaitsOnceToBeBound)
{
    // The design tool with hardware id 2 is the one the device must end up bound to.
    DesignTool(2);
    m_framework.SetMode(true);
    Discover(0x51, 2, QStringLiteral("A"));
    // Lost and back under the same id before the sync pass.
    m_pPrototype->ClientLost(0x51);
    // Discovered twice under the same client, it still yields one pending record and one binding.
    Discover(0x51, 2, QStringLiteral("A"));
    ASSERT_EQ(m_pPrototype->GetPendingRecords().size(), 1);
    m_clock.AdvanceMs(2501);
    m_pPrototype->TimerTick();
    EXPECT_EQ(ToolCount(), 1);
    EXPECT_TRUE(ToolOf(0)->IsAttached());
}

TEST_F(Discovery, SyncPassMatchesByHardwareIdAfterGoingLive)
{
    CCalvexTool* one = DesignTool(1);
    CCalvexTool* two = DesignTool(2);
    m_framework.SetMode(true);
    // Live but before any tick, the sync pass has not run.
    EXPECT_FALSE(m_pPrototype->IsSyncDone());
    Discover(0xA1, 1, QStringLiteral("A"));
    Discover(0xA2, 2, QStringLiteral("B"));
    // At 2500 ms the pass has not run: both records wait, and no tool was made.
    m_clock.AdvanceMs(2500);
    m_pPrototype->TimerTick();
    EXPECT_EQ(m_pPrototype->GetPendingRecords().size(), 2);
    EXPECT_EQ(ToolCount(), 2);

    m_clock.AdvanceMs(1);
    m_pPrototype->TimerTick();
    EXPECT_TRUE(m_pPrototype->IsSyncDone());
    EXPECT_TRUE(one->IsAttached());
    EXPECT_EQ(one->GetRavikId(), 0xA1);
    // Tool two matches by hardware id but holds band A against the device's B: it stays unbound
    // with incompatibility 2, and a new tool takes the device with its id, band and model.
    EXPECT_FALSE(two->IsAttached());
    EXPECT_EQ(two->GetIncompatibilities(), std::set<int>{2});
    ASSERT_EQ(ToolCount(), 3);
    CCalvexTool* created = ToolOf(2);
    EXPECT_TRUE(created->IsAttached());
    EXPECT_EQ(created->GetRavikId(), 0xA2);
    EXPECT_EQ(created->GetHardwareId(), 2);
    EXPECT_EQ(created->GetBandName(), QStringLiteral("B"));
    EXPECT_EQ(created->GetModelName(), QStringLiteral("KT7D"));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("SYNC (000000A1, HWID 1): Associating with existing compatible tool\n")));
    EXPECT_TRUE(m_log.HasLine(
        QStringLiteral("SYNC (000000A2, HWID 2): Existing tool with matching HWID has band \"A\", device has \"B\"\n")));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("SYNC Complete\n")));
}

TEST_F(Discovery, SyncPassLeavesSharedAndForeignIdsToNewTools)
{
    // Two design tools share id 5, so the device with id 5 binds to neither; the KT7S tool with id
    // 6 refuses a KT7D device, with incompatibility 1; id 300 matches no tool.
    CCalvexTool* a = DesignTool(5);
    CCalvexTool* b = DesignTool(5);
    CCalvexTool* model = DesignTool(6, QStringLiteral("KT7S"));
    m_framework.SetMode(true);
    Discover(0xB1, 5, QStringLiteral("A"));
    Discover(0xB2, 6, QStringLiteral("A"));
    Discover(0xB3, 300, QStringLiteral("A"));
    m_clock.AdvanceMs(2501);
    m_pPrototype->TimerTick();
    EXPECT_FALSE(a->IsAttached());
    EXPECT_FALSE(b->IsAttached());
    EXPECT_FALSE(model->IsAttached());
    EXPECT_EQ(model->GetIncompatibilities(), std::set<int>{1});
    // Each of the three devices gets a new tool; the last, at index 5, is the one for id 300.
    ASSERT_EQ(ToolCount(), 6);
    for (int i = 3; i < 6; ++i)
        EXPECT_TRUE(ToolOf(i)->IsAttached());
    EXPECT_EQ(ToolOf(5)->GetHardwareId(), 300);
}

TEST_F(Discovery, WithoutHardwareIdsTheFindPassStartsAtOnce)
{
    // A design tool without a hardware id (-1) leaves the sync pass nothing to match, so sync
    // counts as done as soon as the mode goes live.
    DesignTool(-1);
    m_framework.SetMode(true);
    EXPECT_TRUE(m_pPrototype->IsSyncDone());
    Discover(0xC1, 4, QStringLiteral("B"), QStringLiteral("KT7S"));
    // One tick is enough for the find pass: the device does not take the id-less tool but gets a
    // new one at index 1.
    m_pPrototype->TimerTick();
    ASSERT_EQ(ToolCount(), 2);
    EXPECT_EQ(ToolOf(1)->GetRavikId(), 0xC1);
    EXPECT_EQ(ToolOf(1)->GetHardwareId(), 4);
    EXPECT_EQ(ToolOf(1)->GetBandName(), QStringLiteral("B"));
    EXPECT_EQ(ToolOf(1)->GetModelName(), QStringLiteral("KT7S"));
    EXPECT_TRUE(ToolOf(1)->IsAttached());
}

TEST_F(Discovery, FindPassByDeviceId)
{
    CCalvexTool* tool = DesignTool(7);
    LiveAfterSync();
    // Binding the tool to client 0xD1 beforehand makes the find pass match by device id despite
    // hardware id 9 against the tool's 7, and the tool then takes 9.
    tool->SetRavikId(0xD1);
    Discover(0xD1, 9, QStringLiteral("A"));
    m_pPrototype->TimerTick();
    EXPECT_TRUE(tool->IsAttached());
    EXPECT_EQ(tool->GetHardwareId(), 9);
    EXPECT_EQ(ToolCount(), 1);
    // Taken over, not programmed.
    EXPECT_TRUE(Sent(0xD1).filter(QStringLiteral("SET")).isEmpty());
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("FIND (000000D1, HW 9): Changing tool HWID from 7 to 9\n")));
}

TEST_F(Discovery, FindPassByHardwareIdTakesTheLastCandidate)
{
    // Two KT7D tools and one KT7S tool share id 8; the find pass takes the last KT7D one, second,
    // and skips the KT7S tool.
    CCalvexTool* first = DesignTool(8);
    CCalvexTool* second = DesignTool(8);
    CCalvexTool* otherModel = DesignTool(8, QStringLiteral("KT7S"));
    LiveAfterSync();
    Discover(0xD2, 8, QStringLiteral("A"));
    m_pPrototype->TimerTick();
    EXPECT_FALSE(first->IsAttached());
    EXPECT_TRUE(second->IsAttached());
    EXPECT_EQ(second->GetRavikId(), 0xD2);
    EXPECT_FALSE(otherModel->IsAttached());
    EXPECT_EQ(ToolCount(), 3);

    // The band decides before anything else: a new tool.
    Discover(0xD3, 8, QStringLiteral("B"));
    // The same id in band B: no tool's band matches, so a new tool is made even though id 8 is
    // known.
    m_pPrototype->TimerTick();
    ASSERT_EQ(ToolCount(), 4);
    EXPECT_EQ(ToolOf(3)->GetBandName(), QStringLiteral("B"));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("FIND (000000D3, HWID 8): Creating new tool for device\n")));
}

TEST_F(Discovery, ARebootedReceiverComesBackToItsTool)
{
    LiveAfterSync();
    Discover(0xE1, 4, QStringLiteral("A"));
    m_pPrototype->TimerTick();
    ASSERT_EQ(ToolCount(), 1);
    CCalvexTool* tool = ToolOf(0);
    ASSERT_TRUE(tool->IsAttached());

    // A loss is noted at once but acted on at the next tick; the unknown client 0xE9 adds no LOST
    // line.
    m_pPrototype->ClientLost(0xE1);
    m_pPrototype->ClientLost(0xE9);
    EXPECT_TRUE(tool->IsAttached());
    m_pPrototype->TimerTick();
    EXPECT_FALSE(tool->IsAttached());
    EXPECT_EQ(m_log.Lines().filter(QStringLiteral("LOST")), QStringList{QStringLiteral("LOST (000000E1): Notifying existing tool")});

    // Back under a new client id: the same tool, which keeps its hardware id.
    Discover(0xE2, 4, QStringLiteral("A"));
    // A new client with the same hardware id and band rebinds the old tool instead of making
    // another.
    m_pPrototype->TimerTick();
    EXPECT_EQ(ToolCount(), 1);
    EXPECT_TRUE(tool->IsAttached());
    EXPECT_EQ(tool->GetRavikId(), 0xE2);
    // Back in design mode, the tool still reports hardware id 4.
    m_framework.SetMode(false);
    EXPECT_EQ(tool->GetHardwareId(), 4);
}

TEST_F(Discovery, ADeviceOfferedAgainWhileBoundKeepsOneTool)
{
    CCalvexTool* one = DesignTool(1);
    CCalvexTool* two = DesignTool(2);
    m_framework.SetMode(true);
    Discover(0xA1, 1, QStringLiteral("A"));
    m_clock.AdvanceMs(2501);
    m_pPrototype->TimerTick();
    ASSERT_TRUE(one->IsAttached());
    // Counts the attached tools bound to a client; each check below expects exactly one for 0xA1.
    const auto boundTo = [](int client) {
        int bound = 0;
        for (ICalvexTool* tool : CCalvexGlobals::Instance().tools)
            bound += tool->IsAttached() && tool->GetRavikId() == client;
        return bound;
    };

    // Offered again without a loss in between: the tool it is bound to is
    // still the one that stands for it, whatever hardware id it reports now.
    Discover(0xA1, 1, QStringLiteral("A"));
    m_pPrototype->TimerTick();
    EXPECT_EQ(ToolCount(), 2);
    EXPECT_TRUE(one->IsAttached());
    EXPECT_EQ(boundTo(0xA1), 1);

    // Now reporting id 2: tool one keeps the device and takes id 2, while tool two, which holds id
    // 2, stays unbound.
    Discover(0xA1, 2, QStringLiteral("A"));
    m_pPrototype->TimerTick();
    EXPECT_EQ(ToolCount(), 2);
    EXPECT_TRUE(one->IsAttached());
    EXPECT_EQ(one->GetHardwareId(), 2);
    EXPECT_FALSE(two->IsAttached());
    EXPECT_EQ(boundTo(0xA1), 1);

    // Back in another band: its old tool lets it go for the new one.
    Discover(0xA1, 2, QStringLiteral("B"));
    // Band B matches neither tool, so tool one lets the client go and a third tool binds it.
    m_pPrototype->TimerTick();
    ASSERT_EQ(ToolCount(), 3);
    EXPECT_FALSE(one->IsAttached());
    EXPECT_TRUE(ToolOf(2)->IsAttached());
    EXPECT_EQ(boundTo(0xA1), 1);
}

TEST_F(Discovery, LostDevicesTouchOnlyTheirTools)
{
    LiveAfterSync();
    Discover(0xF1, 1, QStringLiteral("A"));
    Discover(0xF2, 2, QStringLiteral("A"));
    m_pPrototype->TimerTick();
    ASSERT_EQ(ToolCount(), 2);
    m_pPrototype->ClientLost(0xF2);
    m_pPrototype->TimerTick();
    EXPECT_TRUE(ToolOf(0)->IsAttached());
    EXPECT_FALSE(ToolOf(1)->IsAttached());
    // A second loss of 0xF2, whose tool is already unbound, adds no LOST line, and tool 0 stays
    // attached throughout.
    m_pPrototype->ClientLost(0xF2);
    m_pPrototype->TimerTick();
    EXPECT_EQ(m_log.Lines().filter(QStringLiteral("LOST")).size(), 1);
}
