// The command queue, requests, subscriptions and the device timer, on the
// fake clock with one tick per 100 ms.
#include "CalvexTestSupport.h"

#include <algorithm>

namespace
{
constexpr int Device = 0x22;

class Commands : public CalvexFixture
{
protected:
    // Ticks every 100 ms for ms milliseconds; the lines sent, each with the
    // time it went out.
    QStringList Run(CCalvexTool* tool, int ms)
    {
        QStringList lines;
        for (int t = 0; t < ms; t += 100) {
            m_clock.AdvanceMs(100);
            tool->TimerTick();
            for (const QString& line : Sent(Device))
                lines.append(QStringLiteral("%1 %2").arg(m_nNow + t + 100).arg(line));
        }
        m_nNow += ms;
        return lines;
    }
    static QStringList Matching(const QStringList& lines, const QString& text)
    {
        QStringList found;
        for (const QString& line : lines)
            if (line.section(QLatin1Char(' '), 1) == text)
                found.append(line.section(QLatin1Char(' '), 0, 0));
        return found;
    }
    QStringList Pending(CCalvexTool* tool)
    {
        QStringList pending;
        for (const CCalvexRequest& request : tool->GetRequests())
            pending.append(request.tokens.join(QLatin1Char(' ')));
        return pending;
    }

    int m_nNow = 0;
};
}

TEST_F(Commands, LinesArePacedAndTheQueueDrainsOneLinePerTick)
{
    CCalvexTool* tool = AttachedTool(Device);
    ASSERT_TRUE(tool->CanFinishDesignSwitch());
    tool->SendCommand(QStringLiteral("A"), false);
    EXPECT_EQ(Sent(Device), QStringList{QStringLiteral("A")});
    m_clock.AdvanceMs(5);
    tool->SendCommand(QStringLiteral("B"), false);
    tool->SendCommand(QStringLiteral("C"), false);
    EXPECT_TRUE(Sent(Device).isEmpty());
    EXPECT_EQ(tool->GetOutputQueue(), (QStringList{"B", "C"}));

    // Old enough: out at once, ahead of the queue.
    m_clock.AdvanceMs(25);
    tool->SendCommand(QStringLiteral("D"), false);
    EXPECT_EQ(Sent(Device), QStringList{QStringLiteral("D")});
    tool->TimerTick();
    EXPECT_TRUE(Sent(Device).isEmpty());
    m_clock.AdvanceMs(20);
    tool->TimerTick();
    tool->TimerTick();
    EXPECT_EQ(Sent(Device), QStringList{QStringLiteral("B")});
    m_clock.AdvanceMs(20);
    tool->TimerTick();
    EXPECT_EQ(Sent(Device), QStringList{QStringLiteral("C")});
    EXPECT_TRUE(tool->CanFinishDesignSwitch());

    // Without a device id nothing is sent or recorded.
    tool->SetRavikId(-1);
    tool->SendCommand(QStringLiteral("SET 1 MUTE ON"), true);
    EXPECT_TRUE(tool->GetRequests().isEmpty());
    EXPECT_TRUE(m_sender.Take().isEmpty());
}

TEST_F(Commands, AnEchoedSetIsNeverResent)
{
    CCalvexGlobals::Instance().meterInterval = 0;
    CCalvexTool* tool = AttachedTool(Device);
    ReportEverything(tool);
    Run(tool, 1000);
    tool->SendCommand(QStringLiteral("SET 1 MUTE ON"), true);
    Sent(Device);
    Run(tool, 3900);
    tool->OnMessage(Device, QStringLiteral("REPORT 1 MUTE ON"));
    EXPECT_TRUE(Matching(Run(tool, 30000), QStringLiteral("SET 1 MUTE ON")).isEmpty());
    EXPECT_FALSE(Pending(tool).contains(QStringLiteral("SET 1 MUTE ON")));
}

TEST_F(Commands, AnUnansweredSetIsRetriedAndAbandoned)
{
    CCalvexGlobals::Instance().meterInterval = 0;
    CCalvexTool* tool = AttachedTool(Device);
    ReportEverything(tool);
    Run(tool, 1000);
    tool->SendCommand(QStringLiteral("SET 1 MUTE ON"), true);
    EXPECT_EQ(Sent(Device), QStringList{QStringLiteral("SET 1 MUTE ON")});
    m_nNow = 0;
    // Sent at 0: retried at the first tick after 4000 ms, and so on; gone at
    // the first tick after 20000 ms.
    EXPECT_EQ(Matching(Run(tool, 25000), QStringLiteral("SET 1 MUTE ON")),
              (QStringList{"4100", "8200", "12300", "16400"}));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("KT7: (00000022) Retrying old SET request: [SET 1 MUTE ON]\n")));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("KT7: (00000022) Abandoning old SET request: [SET 1 MUTE ON]")));
    EXPECT_FALSE(Pending(tool).contains(QStringLiteral("SET 1 MUTE ON")));
}

TEST_F(Commands, ANewerSetOfAPropertySupersedesThePendingOne)
{
    // Name A goes out, then the user's edit B before A is reported. The
    // receiver takes every SET it gets and answers from a given time on;
    // whatever it lost, only B may follow B and it must end at B. B may be
    // the name the receiver reports still: A taken back.
    struct Case
    {
        const char* what;
        int answersFromMs;
        const char* second;
    };
    const Case cases[] = {{"A's answer lost, B's answered", 500, "Bravo"},
                          {"both unanswered for a while", 6000, "Bravo"},
                          {"A taken back, A's answer lost", 500, "1"},
                          {"A taken back, both unanswered for a while", 6000, "1"}};
    CCalvexGlobals::Instance().meterInterval = 0;
    int id = Device;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCalvexTool* tool = AttachedTool(++id);
        ReportEverything(tool);
        for (int i = 0; i < 10; ++i) {
            m_clock.AdvanceMs(100);
            tool->TimerTick();
        }
        ASSERT_TRUE(tool->IsReady());
        m_sender.Take();

        int now = 0;
        QString onReceiver;
        QStringList names;
        const auto receive = [&] {
            const QString prefix = QStringLiteral("%1 * SET 1 CHAN_NAME ").arg(id, 0, 16);
            for (const QString& text : m_sender.Take()) {
                if (!text.startsWith(prefix))
                    continue;
                onReceiver = text.mid(prefix.size()).chopped(2);
                names.append(onReceiver);
                if (now >= c.answersFromMs)
                    tool->OnMessage(id, QStringLiteral("REPORT 1 CHAN_NAME ") + onReceiver);
            }
        };
        const auto run = [&](int ms) {
            for (int t = 0; t < ms; t += 100) {
                m_clock.AdvanceMs(100);
                now += 100;
                tool->TimerTick();
                receive();
            }
        };
        const auto edit = [&](const QString& name) {
            CCalvexPropertyStore wanted = tool->ExpectedStore();
            wanted.SetChanName(0, name);
            tool->ProgramStore(wanted);
            receive();
        };

        ASSERT_EQ(tool->GetReportedStore().GetChanName(0), QStringLiteral("1"));
        const QString second = QLatin1String(c.second);
        edit(QStringLiteral("Alpha"));
        run(1000);
        edit(second);
        run(25000);
        ASSERT_FALSE(names.isEmpty());
        EXPECT_EQ(names.first(), QStringLiteral("Alpha"));
        ASSERT_TRUE(names.contains(second)) << qPrintable(names.join(QLatin1Char(' ')));
        EXPECT_EQ(names.mid(names.indexOf(second)).filter(QStringLiteral("Alpha")), QStringList())
            << qPrintable(names.join(QLatin1Char(' ')));
        EXPECT_EQ(onReceiver, second);
        EXPECT_EQ(tool->GetReportedStore().GetChanName(0), second);
        EXPECT_TRUE(Pending(tool).filter(QStringLiteral("CHAN_NAME")).isEmpty());
    }
}

// An edit starts from what the receiver will hold: another property's edit
// leaves a pending SET be; a SET still queued that a newer value supersedes
// never leaves.
TEST_F(Commands, AnEditLeavesOtherPendingSetsAndDropsSupersededQueuedOnes)
{
    CCalvexGlobals::Instance().meterInterval = 0;
    CCalvexTool* tool = AttachedTool(Device);
    ReportEverything(tool);
    Run(tool, 1000);
    ASSERT_TRUE(tool->IsReady());
    CCalvexPropertyStore wanted = tool->ExpectedStore();
    wanted.SetChanName(0, QStringLiteral("Alpha"));
    tool->ProgramStore(wanted);
    EXPECT_EQ(Sent(Device), QStringList{QStringLiteral("SET 1 CHAN_NAME Alpha")});
    // Through the tuner: the name the receiver has not answered stays wanted.
    m_clock.AdvanceMs(100);
    tool->SetTransmitterPower(0, 1);
    QStringList sent = Sent(Device) + Run(tool, 300);
    EXPECT_FALSE(sent.filter(QStringLiteral("TX_IR_POWER")).isEmpty());
    EXPECT_TRUE(sent.filter(QStringLiteral("CHAN_NAME 1")).isEmpty()) << qPrintable(sent.join(QLatin1Char('\n')));
    EXPECT_EQ(Pending(tool).filter(QStringLiteral("CHAN_NAME")), QStringList{QStringLiteral("SET 1 CHAN_NAME Alpha")});
    EXPECT_EQ(tool->ExpectedStore().GetChanName(0), QStringLiteral("Alpha"));

    // Bravo waits in the queue behind a line sent 5 ms before; the name taken
    // back 25 ms later goes out at once, and Bravo never.
    m_clock.AdvanceMs(100);
    tool->SendCommand(QStringLiteral("GET MODEL_NAME"), false);
    m_clock.AdvanceMs(5);
    wanted = tool->ExpectedStore();
    wanted.SetChanName(0, QStringLiteral("Bravo"));
    tool->ProgramStore(wanted);
    EXPECT_EQ(tool->GetOutputQueue(), QStringList{QStringLiteral("SET 1 CHAN_NAME Bravo")});
    m_clock.AdvanceMs(25);
    wanted = tool->ExpectedStore();
    wanted.SetChanName(0, QStringLiteral("1"));
    tool->ProgramStore(wanted);
    sent = Sent(Device) + Run(tool, 500);
    EXPECT_TRUE(sent.filter(QStringLiteral("Bravo")).isEmpty()) << qPrintable(sent.join(QLatin1Char('\n')));
    EXPECT_EQ(sent.filter(QStringLiteral("CHAN_NAME")).value(0).section(QLatin1Char(' '), -4),
              QStringLiteral("SET 1 CHAN_NAME 1"));
    EXPECT_EQ(Pending(tool).filter(QStringLiteral("CHAN_NAME")), QStringList{QStringLiteral("SET 1 CHAN_NAME 1")});
}

// Every note is answered: a note repeated while its answer waits is answered
// once, a different one is answered too; a flood of new notes leaves only a
// few answers waiting.
TEST_F(Commands, EveryNoteIsAnsweredAndTheirAnswersStayFew)
{
    CCalvexGlobals::Instance().meterInterval = 0;
    CCalvexTool* tool = AttachedTool(Device);
    ReportEverything(tool);
    Run(tool, 1000);
    // Each time the answers wait behind a line just sent.
    const auto justSent = [&] {
        m_clock.AdvanceMs(100);
        tool->SendCommand(QStringLiteral("GET MODEL_NAME"), false);
        ASSERT_EQ(Sent(Device), QStringList{QStringLiteral("GET MODEL_NAME")});
    };
    justSent();
    const QString notes[] = {"NOTE 5 1 MUTE ON", "NOTE 6 1 MUTE OFF", "NOTE 7 1 SQUELCH 12"};
    for (int i = 0; i < 20; ++i)
        for (const QString& note : notes)
            tool->OnMessage(Device, note);
    QStringList sent = Run(tool, 1000);
    for (const char* answer : {"NOTED 5", "NOTED 6", "NOTED 7"})
        EXPECT_EQ(Matching(sent, QLatin1String(answer)).size(), 1)
            << answer << "\n" << qPrintable(sent.join(QLatin1Char('\n')));

    justSent();
    for (int note = 100; note < 200; ++note)
        tool->OnMessage(Device, QStringLiteral("NOTE %1 2 MUTE ON").arg(note));
    EXPECT_LE(tool->GetOutputQueue().size(), CCalvexTool::MaxQueuedNotes);
    sent = Run(tool, 2000);
    EXPECT_EQ(sent.filter(QStringLiteral("NOTED")).size(), CCalvexTool::MaxQueuedNotes)
        << qPrintable(sent.join(QLatin1Char('\n')));
    // The notes left unanswered come again and are answered then.
    tool->OnMessage(Device, QStringLiteral("NOTE 199 2 MUTE ON"));
    EXPECT_EQ(Sent(Device), QStringList{QStringLiteral("NOTED 199")});
}

TEST_F(Commands, AnUnansweredGetIsWithdrawnAndAskedAgain)
{
    CCalvexTool* tool = AttachedTool(Device);
    ReportEverything(tool);
    tool->GetReportedStore().SetString(QStringLiteral("CUSTOM_GROUP_C4"), -1, QString());
    // Property checks at 100, 700, 1300, ... (more than 500 ms apart); the
    // first GET waits behind the two update subscriptions.
    const QStringList lines = Run(tool, 4000);
    EXPECT_EQ(Matching(lines, QStringLiteral("GET CUSTOM_GROUP_C4")), (QStringList{"300", "3700"}));
    // Withdrawn at the check of 3100: the pass goes on and the tool is ready.
    EXPECT_TRUE(tool->IsReady());

    CCalvexTool* other = AttachedTool(Device + 1);
    ReportEverything(other);
    other->GetReportedStore().SetString(QStringLiteral("CUSTOM_GROUP_C4"), -1, QString());
    m_clock.AdvanceMs(100);
    other->TimerTick();
    m_clock.AdvanceMs(2500);
    other->TimerTick();
    EXPECT_FALSE(other->IsReady());
    m_clock.AdvanceMs(501);
    other->TimerTick();
    EXPECT_TRUE(other->IsReady());
}

TEST_F(Commands, MissingMetaReportPropertiesAreAskedTogether)
{
    CCalvexTool* tool = AttachedTool(Device, QStringLiteral("KT7S"));
    m_clock.AdvanceMs(100);
    tool->TimerTick();
    EXPECT_EQ(Pending(tool), (QStringList{"UPDATE 1 ADD", "GET CUSTOM_GROUP_C1", "GET CUSTOM_GROUP_C2",
                                          "GET CUSTOM_GROUP_C3", "GET CUSTOM_GROUP_C4", "GET CUSTOM_GROUP_C5",
                                          "GET CUSTOM_GROUP_C6", "GET ALL"}));
    // One line out now, the rest paced one per tick.
    EXPECT_EQ(Sent(Device), QStringList{QStringLiteral("UPDATE 1 ADD")});
    EXPECT_EQ(tool->GetOutputQueue().size(), 7);
    m_clock.AdvanceMs(100);
    tool->TimerTick();
    EXPECT_EQ(Sent(Device), QStringList{QStringLiteral("GET CUSTOM_GROUP_C1")});

    // Box complete: the channel is asked, then metered.
    ReportEverything(tool, QStringLiteral("KT7S"));
    for (const auto* list : {&CCalvexGlobals::Instance().schema.channelProperties,
                             &CCalvexGlobals::Instance().schema.meterProperties})
        for (const CCalvexPropertyDef& property : *list)
            tool->GetReportedStore().SetString(property.name, 0, QString());
    const QStringList lines = Run(tool, 3000);
    EXPECT_EQ(Matching(lines, QStringLiteral("GET 1 ALL")).size(), 1);
    EXPECT_EQ(Matching(lines, QStringLiteral("GET 1 TX_TYPE")).size(), 1);
    EXPECT_TRUE(Matching(lines, QStringLiteral("METER 1 ALL 10")).isEmpty());
    EXPECT_FALSE(tool->IsReady());
}

TEST_F(Commands, ModelAndMeterIntervalDecideTheSubscriptions)
{
    CCalvexTool* tool = AttachedTool(Device);
    tool->GetReportedStore().SetModelNameText(QString());
    QStringList lines = Run(tool, 1000);
    EXPECT_TRUE(lines.filter(QStringLiteral("UPDATE")).isEmpty());
    EXPECT_TRUE(lines.filter(QStringLiteral("GET 1")).isEmpty());

    ReportEverything(tool);
    lines = Run(tool, 1000);
    EXPECT_EQ(lines.filter(QStringLiteral("ADD")).size(), 2);
    EXPECT_EQ(Matching(lines, QStringLiteral("METER 1 ALL 10")).size(), 1);
    EXPECT_EQ(Matching(lines, QStringLiteral("METER 2 ALL 10")).size(), 1);
    EXPECT_TRUE(tool->IsReady());

    CCalvexGlobals::Instance().meterInterval = 0;
    CCalvexTool* quiet = AttachedTool(Device + 1);
    ReportEverything(quiet);
    m_clock.AdvanceMs(100);
    quiet->TimerTick();
    EXPECT_TRUE(Pending(quiet).filter(QStringLiteral("METER")).isEmpty());
    EXPECT_TRUE(quiet->IsReady());
}

TEST_F(Commands, LostMeteringIsRecovered)
{
    CCalvexTool* tool = AttachedTool(Device, QStringLiteral("KT7S"));
    ReportEverything(tool, QStringLiteral("KT7S"));
    Run(tool, 100);
    EXPECT_EQ(Pending(tool), (QStringList{"UPDATE 1 ADD", "METER 1 ALL 10"}));

    // Plain samples keep the values fresh but never confirm the subscription.
    QStringList lines;
    for (int i = 0; i < 20; ++i) {
        tool->OnMessage(Device, QStringLiteral("SAMPLE 1 RSSI 30 40"));
        lines += Run(tool, 100);
    }
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Attempting lost metering/update recovery; deleting \"METER 1 ALL 10\"")));
    // Dropped at the check of 1300, sent again by the next ticks.
    EXPECT_EQ(Matching(lines, QStringLiteral("UPDATE 1 ADD")), QStringList{QStringLiteral("1400")});
    EXPECT_EQ(Matching(lines, QStringLiteral("METER 1 ALL 10")), (QStringList{"200", "1900"}));
    EXPECT_EQ(Pending(tool), (QStringList{"UPDATE 1 ADD", "METER 1 ALL 10"}));

    // Confirmed subscriptions stay.
    m_log.Clear();
    for (int i = 0; i < 30; ++i) {
        tool->OnMessage(Device, QStringLiteral("SAMPLE 1 ALL RSSI 30 40 AUDIO_INDICATOR 9 TX_BAT 3 ANTENNA A"));
        lines = Run(tool, 100);
        EXPECT_TRUE(lines.isEmpty()) << qPrintable(lines.join(QLatin1Char(',')));
    }
    EXPECT_FALSE(m_log.Contains(QStringLiteral("Attempting lost metering")));
}

TEST_F(Commands, TheDesignSwitchEndsTheSubscriptionsFirst)
{
    CCalvexTool* tool = AttachedTool(Device);
    ReportEverything(tool);
    Run(tool, 500);
    ASSERT_EQ(Pending(tool), (QStringList{"UPDATE 1 ADD", "UPDATE 2 ADD", "METER 1 ALL 10", "METER 2 ALL 10"}));
    ASSERT_TRUE(tool->GetOutputQueue().isEmpty());

    m_clock.AdvanceMs(100);
    EXPECT_FALSE(tool->CanFinishDesignSwitch());
    EXPECT_TRUE(tool->GetRequests().isEmpty());
    QStringList sent = Sent(Device);
    for (int i = 0; i < 5 && !tool->CanFinishDesignSwitch(); ++i) {
        m_clock.AdvanceMs(100);
        tool->TimerTick();
        sent += Sent(Device);
    }
    EXPECT_TRUE(tool->CanFinishDesignSwitch());
    EXPECT_EQ(sent, (QStringList{"UPDATE 1 DELETE", "UPDATE 2 DELETE", "METER 1 ALL STOP", "METER 2 ALL STOP"}));

    // Reports are ignored while stopping; detaching ends it.
    tool->OnMessage(Device, QStringLiteral("REPORT 1 MUTE ON"));
    EXPECT_NE(tool->GetReportedStore().GetString(QStringLiteral("MUTE"), 0), QStringLiteral("ON"));
    tool->SetAttached(false);
    EXPECT_FALSE(tool->IsStopping());
}

TEST_F(Commands, AFloodOfDeviceLinesLeavesTheQueueSmall)
{
    CCalvexTool* tool = AttachedTool(Device);
    ReportEverything(tool);
    QStringList sent = Run(tool, 3000);
    ASSERT_TRUE(tool->IsReady());
    // The watchdog has asked who holds the scanners: out-of-turn scan events
    // are answered with inquiries from now on.
    ASSERT_EQ(Matching(sent, QStringLiteral("SCAN INQUIRY 2")).size(), 1);

    // 1,000 lines a second for 10 s: notes of the box and both channels, and
    // scan events nobody asked for; the user identifies the receiver meanwhile.
    const QString lines[] = {"NOTE %1 SW_VERSION 1.147", "NOTE %1 1 MUTE OFF", "NOTE %1 2 MUTE OFF",
                             "SCAN STARTED 1", "SCAN STARTED 2"};
    int note = 0;
    qsizetype longest = 0;
    sent.clear();
    for (int tick = 0; tick < 100; ++tick) {
        for (int i = 0; i < 100; ++i) {
            const QString& line = lines[i % 5];
            tool->OnMessage(Device, line.contains(QLatin1String("%1")) ? line.arg(++note) : line);
        }
        if (tick == 50)
            tool->Identify();
        longest = std::max(longest, tool->GetOutputQueue().size());
        sent += Run(tool, 100);
    }
    // A few answers, and the tool's own subscriptions.
    EXPECT_LE(longest, 10);
    EXPECT_EQ(Matching(sent, QStringLiteral("SET FLASH")).size(), 1);
    EXPECT_FALSE(sent.filter(QStringLiteral("NOTED")).isEmpty());
    EXPECT_FALSE(Matching(sent, QStringLiteral("SCAN INQUIRY 1")).isEmpty());

    // Leaving live mode, with the notes still coming: done within two seconds.
    int ticks = 0;
    bool done = false;
    while (!done && ticks < 20) {
        for (int i = 0; i < 100; ++i)
            tool->OnMessage(Device, QStringLiteral("NOTE %1 1 MUTE OFF").arg(++note));
        done = tool->CanFinishDesignSwitch();
        Run(tool, 100);
        ++ticks;
    }
    EXPECT_TRUE(done) << tool->GetOutputQueue().size() << " lines still queued";
}

TEST_F(Commands, PingAndLostClient)
{
    CCalvexGlobals::Instance().pingInterval = 200;
    CCalvexGlobals::Instance().meterInterval = 0;
    CCalvexTool* tool = AttachedTool(Device);
    ReportEverything(tool);
    const QStringList lines = Run(tool, 1000);
    EXPECT_EQ(Matching(lines, QStringLiteral("GET MODEL_NAME")), (QStringList{"400", "700", "1000"}));

    CCalvexGlobals::Instance().pingInterval = 0;
    CCalvexGlobals::Instance().initializationInterval = 1000;
    CCalvexTool* silent = AttachedTool(Device + 1);
    for (int i = 0; i < 10; ++i) {
        m_clock.AdvanceMs(100);
        silent->TimerTick();
    }
    EXPECT_TRUE(silent->IsAttached());
    m_clock.AdvanceMs(100);
    silent->TimerTick();
    EXPECT_FALSE(silent->IsAttached());
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("KT7: (00000023) Forcing lost client processing")));
}

TEST_F(Commands, ADetachedToolSendsNothing)
{
    CCalvexTool* tool = AttachedTool(Device);
    tool->SetAttached(false);
    QSettings().setValue(QStringLiteral("RF Auto Logging"), true);
    EXPECT_TRUE(Run(tool, 2000).isEmpty());
    EXPECT_TRUE(tool->GetRequests().isEmpty());
    EXPECT_TRUE(tool->IsRfAutoLogging());
}

TEST_F(Commands, ProgrammingLinesFollowThePropertyIds)
{
    CCalvexTool* tool = AttachedTool(Device);
    CCalvexPropertyStore reported;
    reported.SetModelNameText(QStringLiteral("KT7D"));
    reported.SetMute(1, 1);
    CCalvexPropertyStore wanted;
    wanted.SetMute(1, 1);
    wanted.SetFreqBand(QStringLiteral("B"));
    wanted.SetIpAddr(QStringLiteral("10.0.0.7"));
    wanted.SetAudioGain(0, 12);
    wanted.SetChanName(0, QStringLiteral("Vox"));
    wanted.SetChanName(1, QStringLiteral("Keys"));
    wanted.SetSquelch(1, 2);
    wanted.SetSquelch(0, 1);
    EXPECT_EQ(tool->GenerateProgrammingCommands(reported, wanted, false),
              (QStringList{"SET 1 CHAN_NAME Vox", "SET 2 CHAN_NAME Keys", "SET 1 SQUELCH 11", "SET 2 SQUELCH 12",
                           "SET 1 AUDIO_GAIN 12"}));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("GenerateProgrammingCommands: \"SET 1 CHAN_NAME Vox\"")));
    EXPECT_EQ(tool->GenerateProgrammingCommands(reported, wanted, true).first(), QStringLiteral("SET IP_ADDR 10.0.0.7"));

    // A SET pending with the wanted value goes on as it is; one with another
    // value gives way to the wanted one.
    tool->SendCommand(QStringLiteral("SET 1 AUDIO_GAIN 12"), true);
    tool->SendCommand(QStringLiteral("SET 1 SQUELCH 15"), true);
    EXPECT_EQ(tool->GenerateProgrammingCommands(reported, wanted, false),
              (QStringList{"SET 1 CHAN_NAME Vox", "SET 2 CHAN_NAME Keys", "SET 1 SQUELCH 11", "SET 2 SQUELCH 12"}));
    QStringList pending;
    for (const CCalvexRequest& request : tool->GetRequests())
        pending.append(request.tokens.join(QLatin1Char(' ')));
    EXPECT_EQ(pending, QStringList{QStringLiteral("SET 1 AUDIO_GAIN 12")});

    // A single-channel device is never asked to set its missing second channel.
    reported.SetModelNameText(QStringLiteral("KT7S"));
    EXPECT_EQ(tool->GenerateProgrammingCommands(reported, wanted, false),
              (QStringList{"SET 1 CHAN_NAME Vox", "SET 1 SQUELCH 11"}));
}

TEST_F(Commands, TheTargetIsProgrammedOnceTheDeviceIsKnown)
{
    m_framework.m_bLive = false;
    CCalvexTool* tool = CreateTool();
    tool->SetBand(QStringLiteral("A"));
    tool->SetModelName(QStringLiteral("KT7S"));
    tool->SetHardwareId(7, false);
    tool->GetReportedStore().SetChanName(0, QStringLiteral("Host"));
    const int low = tool->GetReportedStore().GetFrequency(0);
    ASSERT_GT(low, 0);

    m_framework.m_bLive = true;
    tool->SetRavikId(Device);
    tool->SetAttached(true);
    EXPECT_EQ(tool->GetTargetStore().GetString(QStringLiteral("CHAN_NAME"), 0), QStringLiteral("Host"));
    ReportEverything(tool, QStringLiteral("KT7S"));
    tool->GetReportedStore().SetTokens(QStringLiteral("GROUP_CHAN"), 0, {QStringLiteral("1"), QStringLiteral("5")});
    tool->GetReportedStore().SetTokens(QStringLiteral("FREQUENCY"), 0, {QStringLiteral("472200")});

    // The design's six custom groups go first (id order), one line a tick.
    const QStringList lines = Run(tool, 2000);
    EXPECT_TRUE(tool->IsReady());
    EXPECT_EQ(lines.filter(QStringLiteral("SET CUSTOM_GROUP_C")).size(), 6);
    EXPECT_EQ(Matching(lines, QStringLiteral("SET 1 CHAN_NAME Host")).size(), 1);
    // The design's "-- --" went out with its frequency.
    EXPECT_EQ(Matching(lines, QStringLiteral("SET 1 GROUP_CHAN -- --")).size(), 1);
    EXPECT_EQ(Matching(lines, QStringLiteral("SET 1 FREQUENCY %1").arg(low, 6, 10, QLatin1Char('0'))).size(), 1);
    EXPECT_TRUE(tool->GetTargetStore().IsEmpty());
}

TEST_F(Commands, AFrequencyAloneLeavesGroupAndChannelToCompareAgain)
{
    CCalvexTool* tool = AttachedTool(Device, QStringLiteral("KT7S"));
    ReportEverything(tool, QStringLiteral("KT7S"));
    tool->GetReportedStore().SetTokens(QStringLiteral("GROUP_CHAN"), 0, {QStringLiteral("1"), QStringLiteral("5")});
    tool->GetTargetStore().SetTokens(QStringLiteral("FREQUENCY"), 0, {QStringLiteral("500000")});
    const QStringList lines = Run(tool, 400);
    EXPECT_EQ(Matching(lines, QStringLiteral("SET 1 FREQUENCY 500000")).size(), 1);
    const auto entries = tool->GetTargetStore().GetEntries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].first.name, QStringLiteral("GROUP_CHAN"));
    EXPECT_EQ(entries[0].second, (QStringList{"1", "5"}));

    // That group and channel are the device's old ones, not the scene's: the
    // scene takes what the device reports once it has the frequency.
    tool->OnMessage(Device, QStringLiteral("REPORT 1 FREQUENCY 500000"));
    tool->OnMessage(Device, QStringLiteral("REPORT 1 GROUP_CHAN 2 7"));
    QList<QPair<QString, QString>> pairs;
    tool->GetComponentInterface()->SaveSettings(&pairs, 2);
    EXPECT_TRUE(pairs.contains(qMakePair(QStringLiteral("P1:GROUP_CHAN"), QStringLiteral("2 7"))));
    EXPECT_TRUE(pairs.contains(qMakePair(QStringLiteral("P1:FREQUENCY"), QStringLiteral("500000"))));
}
