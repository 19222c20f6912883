// What a receiver ends on, and what the scene saves of it, when the user
// tunes it while the scene's values still wait for it, while it is away or
// silent, or while it refuses the scene's: on the fake clock, with a receiver
// that answers as a KT7 does.
#include "CBandManagerConnection.h"
#include "CCalvexAlertTypes.h"
#include "CChannelPropertyDlg.h"
#include "CalvexTestSupport.h"
#include "ITunable.h"

#include <QAction>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>

#include <functional>
#include <utility>

namespace
{
constexpr int Device = 0x51;
const QString Frequency = QStringLiteral("FREQUENCY");
const QString GroupChan = QStringLiteral("GROUP_CHAN");

// A receiver behind the link: it takes the SETs it is sent as a KT7 does (a
// frequency leaves the group and channel, a group and channel brings its
// frequency) and answers each with the values it then holds. It may be away
// (neither hearing nor saying anything, or still taking the SETs it is sent
// and saying nothing of them), hold its answers back for a while,
// take nothing, or answer every SET, or those of some properties, with the
// value it keeps. A metered one sends its levels on every tick, and it
// answers the ping, and, when it answers questions, GETs. A custom group's
// channel is tuned as its own custom group holds it. It notes every frequency
// it is tuned to. Box properties have the channel -1.
struct Receiver
{
    enum Takes
    {
        Everything,
        Nothing,
        ItsOwn
    };
    QMap<QPair<QString, int>, QString> values;
    Takes takes = Everything;
    QStringList keeps;
    bool away = false;
    bool hearsWhileAway = false;
    // The notices of changes made on its front panel while away, which it
    // tells once it is back.
    QStringList heldNotices;
    int nextNotice = 100;
    bool metered = false;
    bool answersGets = false;
    int holdUntilMs = 0;
    QStringList held;
    QList<int> tunedTo;

    QString Value(const QString& name, int channel) const { return values.value({name, channel}); }
    void Tune(int channel, int kHz, const QString& groupChan)
    {
        values[{Frequency, channel}] = QStringLiteral("%1").arg(kHz, 6, 10, QLatin1Char('0'));
        values[{GroupChan, channel}] = groupChan;
        tunedTo.append(kHz);
    }
    // The frequency of a group and channel code; 0 for none.
    int FrequencyOfCodes(CCalvexTool* tool, int groupCode, int channelCode) const
    {
        const QString custom = CBandManagerConnection::CustomGroupProperty(groupCode);
        if (custom.isEmpty())
            return tool->FrequencyOfCodes(groupCode, channelCode);
        return Value(custom, -1).split(QLatin1Char(' ')).value(channelCode).toInt();
    }
};

class Programming : public CalvexFixture
{
protected:
    Programming()
    {
        CCalvexGlobals::Instance().messageInterval = 0;
        CCalvexGlobals::Instance().meterInterval = 0;
    }

    // A scene's dual receiver with both channels' tunings, in design mode.
    CCalvexTool* SceneTool(const QStringList& tunings)
    {
        m_framework.m_bLive = false;
        CCalvexTool* tool = DesignTool(1);
        for (int channel = 0; channel < tunings.size(); ++channel) {
            const QStringList parts = tunings.at(channel).split(QLatin1Char(' '));
            tool->GetReportedStore().SetTokens(Frequency, channel, {parts.at(0)});
            tool->GetReportedStore().SetTokens(GroupChan, channel, parts.mid(1));
        }
        return tool;
    }

    // Live, the receiver found (again): it reports what it holds, after
    // whatever the user does first.
    void Attach(CCalvexTool* tool, const std::function<void()>& beforeReports = {})
    {
        m_framework.m_bLive = true;
        m_receiver.away = false;
        tool->SetRavikId(Device);
        tool->SetAttached(true);
        m_sender.Take();
        if (beforeReports)
            beforeReports();
        ReportEverything(tool);
        for (auto it = m_receiver.values.cbegin(); it != m_receiver.values.cend(); ++it) {
            const int channel = it.key().second;
            const QString number = channel < 0 ? QString() : QStringLiteral("%1 ").arg(channel + 1);
            tool->OnMessage(Device, QStringLiteral("REPORT %1%2 %3").arg(number, it.key().first, *it));
        }
    }

    // Back to design mode.
    void Detach(CCalvexTool* tool)
    {
        tool->SetRavikId(-1);
        tool->SetAttached(false);
        m_framework.m_bLive = false;
    }

    // Ticks every 100 ms for ms milliseconds, the receiver answering; the
    // lines it got.
    QStringList Run(CCalvexTool* tool, int ms)
    {
        QStringList got;
        for (int t = 0; t < ms; t += 100) {
            m_clock.AdvanceMs(100);
            m_nNow += 100;
            tool->TimerTick();
            got += Deliver(tool);
        }
        return got;
    }

    QStringList Deliver(CCalvexTool* tool)
    {
        QStringList got;
        const bool metered = m_receiver.metered && !m_receiver.away;
        for (int channel = 0; metered && channel < 2; ++channel)
            tool->OnMessage(Device, QStringLiteral("SAMPLE %1 ALL RSSI %2 AUDIO_INDICATOR 30 TX_BAT %3 ANTENNA A")
                                        .arg(channel + 1)
                                        .arg(m_receiver.Value(QStringLiteral("RSSI"), channel),
                                             m_receiver.Value(QStringLiteral("TX_BAT"), channel)));
        for (const QString& line : Sent(Device)) {
            if (!m_receiver.away && line == QLatin1String("GET MODEL_NAME"))
                tool->OnMessage(Device, QStringLiteral("REPORT MODEL_NAME KT7D"));
            else if (!m_receiver.away && m_receiver.answersGets && line.startsWith(QLatin1String("GET ")))
                AnswerGet(tool, line);
            if (!line.startsWith(QLatin1String("SET ")) || line == QLatin1String("SET FLASH"))
                continue;
            if (m_receiver.away) {
                if (m_receiver.hearsWhileAway) {
                    got.append(line);
                    Answer(tool, line, false);
                }
                continue;
            }
            got.append(line);
            m_receiver.held.append(line);
        }
        if (m_nNow < m_receiver.holdUntilMs)
            return got;
        for (const QString& line : std::exchange(m_receiver.held, {}))
            Answer(tool, line);
        return got;
    }

    // Takes a SET, and tells what it then holds unless told not to.
    void Answer(CCalvexTool* tool, const QString& line, bool tell = true)
    {
        const QStringList tokens = line.split(QLatin1Char(' '));
        bool numbered = false;
        const int channel = tokens.at(1).toInt(&numbered) - 1;
        const int at = numbered ? 2 : 1;
        const QString& name = tokens.at(at);
        const QString value = tokens.mid(at + 1).join(QLatin1Char(' '));
        const QString prefix = numbered ? QStringLiteral("REPORT %1 ").arg(channel + 1) : QStringLiteral("REPORT ");
        const auto report = [&](const QString& property) {
            if (tell && m_receiver.values.contains({property, channel}))
                tool->OnMessage(Device, prefix + property + QLatin1Char(' ') + m_receiver.Value(property, channel));
        };
        if (m_receiver.takes == Receiver::Nothing)
            return;
        if (m_receiver.takes == Receiver::ItsOwn || m_receiver.keeps.contains(name)) {
            report(name);
            return;
        }
        m_receiver.values[{name, channel}] = value;
        if (name == Frequency) {
            m_receiver.values[{GroupChan, channel}] = QStringLiteral("-- --");
            m_receiver.tunedTo.append(value.toInt());
            report(Frequency);
            report(GroupChan);
        } else if (name == GroupChan) {
            const QStringList codes = value.split(QLatin1Char(' '));
            const int kHz = m_receiver.FrequencyOfCodes(tool, codes.at(0).toInt(), codes.value(1).toInt());
            if (kHz > 0) {
                m_receiver.values[{Frequency, channel}] = QStringLiteral("%1").arg(kHz, 6, 10, QLatin1Char('0'));
                m_receiver.tunedTo.append(kHz);
            }
            report(GroupChan);
            report(Frequency);
        } else {
            report(name);
        }
    }

    // Values changed on the receiver's front panel of a channel: it tells
    // each in a notice at once, or, while away, once it is back.
    void FrontPanel(CCalvexTool* tool, int channel, const QList<QPair<QString, QString>>& changes)
    {
        for (const auto& change : changes) {
            m_receiver.values[{change.first, channel}] = change.second;
            const QString notice =
                QStringLiteral("NOTE %1 %2 %3 %4").arg(m_receiver.nextNotice++).arg(channel + 1).arg(change.first, change.second);
            if (m_receiver.away)
                m_receiver.heldNotices.append(notice);
            else
                tool->OnMessage(Device, notice);
        }
    }

    // The receiver is back: it tells its held notices first.
    void Wake(CCalvexTool* tool)
    {
        m_receiver.away = false;
        for (const QString& notice : std::as_const(m_receiver.heldNotices))
            tool->OnMessage(Device, notice);
    }

    // A channel's GET: one property, or all it holds of the channel.
    void AnswerGet(CCalvexTool* tool, const QString& line)
    {
        const QStringList tokens = line.split(QLatin1Char(' '));
        const int channel = tokens.value(1).toInt() - 1;
        const QString& name = tokens.value(2);
        QStringList values;
        for (auto it = m_receiver.values.cbegin(); it != m_receiver.values.cend(); ++it)
            if (it.key().second == channel && (name == QLatin1String("ALL") || it.key().first == name))
                values << it.key().first << *it;
        if (name == QLatin1String("ALL"))
            values.prepend(name);
        if (!values.isEmpty())
            tool->OnMessage(Device, QStringLiteral("REPORT %1 %2").arg(channel + 1).arg(values.join(QLatin1Char(' '))));
    }

    // The value the scene saves under a name ("P1:CHAN_NAME").
    static QString SavedValue(CCalvexTool* tool, const QString& name)
    {
        QList<QPair<QString, QString>> pairs;
        tool->GetComponentInterface()->SaveSettings(&pairs, 2);
        for (const auto& pair : pairs)
            if (pair.first == name)
                return pair.second;
        return QString();
    }

    // A channel's tuning, "<kHz> <group> <channel>", as the scene saves it.
    static QString Saved(CCalvexTool* tool, int channel)
    {
        return SavedValue(tool, QStringLiteral("P%1:FREQUENCY").arg(channel + 1)) + QLatin1Char(' ') +
               SavedValue(tool, QStringLiteral("P%1:GROUP_CHAN").arg(channel + 1));
    }

    QString OnReceiver(int channel) const
    {
        return m_receiver.Value(Frequency, channel) + QLatin1Char(' ') + m_receiver.Value(GroupChan, channel);
    }

    static ITunable* Tuner(CCalvexTool* tool, int channel)
    {
        auto* tuner = dynamic_cast<ITunable*>(tool->Connect(nullptr, IID_ITunable, QString::number(channel)));
        EXPECT_NE(tuner, nullptr);
        --tuner->m_nRefCount;
        return tuner;
    }

    // The receiver's "Failed to program" alerts.
    static int FailedAlerts(CCalvexTool* tool)
    {
        int failed = 0;
        for (const CAlertInfo& alert : tool->GetAlertSource()->GetAlerts())
            failed += alert.m_strText == QLatin1String("KT7 1: Failed to program");
        return failed;
    }

    static QStringList AbandonedTunings(CCalvexTool* tool)
    {
        QStringList lines;
        for (const CCalvexRequest& request : tool->GetAbandonedSets())
            if (request.tokens.contains(Frequency) || request.tokens.contains(GroupChan))
                lines.append(request.tokens.join(QLatin1Char(' ')));
        return lines;
    }

    Receiver m_receiver;
    int m_nNow = 0;
};
}

// The user's latest tuning of a channel wins as a whole, whichever form it
// took and whenever it came: the receiver ends on it and the scene saves it,
// its frequency agreeing with its group and channel. The other channel,
// whose scene tuning names the receiver's own group and channel with another
// frequency (as an old scene or a changed custom group leaves it), ends on
// that group and channel.
TEST_F(Programming, TheUsersLatestTuningWinsAsAWhole)
{
    enum When
    {
        BeforeThePass,
        AfterThePass,
        WhileAway
    };
    struct Case
    {
        const char* what;
        const char* sceneTuning;
        const char* receiverTuning;
        int kHz;
        const char* group;
        When when;
        int answersHeldMs;
        int awayMs;
    };
    // Band A: 01/05 is 472.200 MHz, 02/09 482.950 MHz, 05/05 below.
    const Case cases[] = {
        {"a frequency before the pass, on a receiver on a plain frequency", "472200 1 5", "471000 -- --", 500000,
         nullptr, BeforeThePass, 0, 0},
        {"a group before the pass, answered after it", "496450 -- --", "482950 2 9", 0, "05", BeforeThePass, 3000, 0},
        {"a group after the pass, before its lines are answered", "496450 -- --", "482950 2 9", 0, "05", AfterThePass,
         3000, 0},
        {"a frequency after the pass, before its lines are answered", "472200 1 5", "482950 2 9", 500000, nullptr,
         AfterThePass, 3000, 0},
        {"a group while away, back after 5 s", "496450 -- --", "482950 2 9", 0, "05", WhileAway, 0, 5000},
        {"a group while away, back after 25 s", "496450 -- --", "482950 2 9", 0, "05", WhileAway, 0, 25000},
        {"a frequency while away, back after 25 s", "472200 1 5", "482950 2 9", 500000, nullptr, WhileAway, 0, 25000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_receiver = Receiver();
        m_nNow = 0;
        CCalvexTool* tool = SceneTool({QLatin1String(c.sceneTuning), QStringLiteral("503250 1 8")});
        const int group55 = tool->FrequencyOfCodes(5, 5);
        ASSERT_GT(group55, 0);
        const int kHz = c.group ? group55 : c.kHz;
        const QString wanted = QStringLiteral("%1 %2").arg(kHz, 6, 10, QLatin1Char('0')).arg(c.group ? QStringLiteral("5 5") : QStringLiteral("-- --"));
        const QStringList parts = QString::fromLatin1(c.receiverTuning).split(QLatin1Char(' '));
        m_receiver.Tune(0, parts.at(0).toInt(), parts.mid(1).join(QLatin1Char(' ')));
        m_receiver.Tune(1, 475150, QStringLiteral("1 8"));
        m_receiver.holdUntilMs = c.answersHeldMs;
        const auto tune = [&] {
            Tuner(tool, 0)->Tune(kHz, c.group ? QLatin1String(c.group) : QString(), c.group ? QStringLiteral("05") : QString());
        };

        Attach(tool);
        if (c.when == BeforeThePass)
            tune();
        Run(tool, 300);
        ASSERT_TRUE(tool->IsReady());
        if (c.when == AfterThePass)
            tune();
        if (c.when == WhileAway) {
            Run(tool, 3000);
            m_receiver.away = true;
            tool->DeviceLost();
            tune();
            tool->SetTransmitterPower(0, 1);
            EXPECT_EQ(Saved(tool, 0), wanted);
            Run(tool, c.awayMs);
            Attach(tool);
        }
        Run(tool, 30000);
        EXPECT_EQ(OnReceiver(0), wanted);
        EXPECT_EQ(OnReceiver(1), QStringLiteral("475150 1 8"));
        if (c.when == WhileAway)
            EXPECT_EQ(m_receiver.Value(QStringLiteral("TX_IR_POWER"), 0), QStringLiteral("HIGH"));
        EXPECT_EQ(Saved(tool, 0), wanted);
        EXPECT_EQ(Saved(tool, 1), QStringLiteral("475150 1 8"));
        EXPECT_EQ(FailedAlerts(tool), 0);
        Detach(tool);
        EXPECT_EQ(Saved(tool, 0), wanted);
    }
}

// A receiver that never takes the scene's values, whether it answers nothing
// or the values it keeps: the SETs are given up on after 20 s and not sent
// again, but the scene keeps the plan and "Failed to program" stays up. The
// receiver then takes SETs again: nothing is sent until the next "Copy Scene
// to Hardware", which puts the plan on it.
TEST_F(Programming, WhatTheReceiverNeverTookStaysTheScenesAndAFailure)
{
    const QString plan[2] = {QStringLiteral("496450 -- --"), QStringLiteral("497275 -- --")};
    for (Receiver::Takes takes : {Receiver::Nothing, Receiver::ItsOwn}) {
        SCOPED_TRACE(takes == Receiver::Nothing ? "answering nothing" : "answering its own values");
        m_receiver = Receiver();
        m_nNow = 0;
        CCalvexTool* tool = SceneTool({plan[0], plan[1]});
        m_receiver.Tune(0, 471150, QStringLiteral("1 3"));
        m_receiver.Tune(1, 482950, QStringLiteral("2 9"));
        m_receiver.takes = takes;
        Attach(tool);

        QStringList got = Run(tool, 17000);
        EXPECT_GT(FailedAlerts(tool), 0);
        EXPECT_EQ(got.filter(QStringLiteral("SET 1 FREQUENCY 496450")).size(), 5);
        got = Run(tool, 13000);
        // Given up on at 20 s, and never sent again.
        EXPECT_TRUE(got.isEmpty()) << qPrintable(got.join(QLatin1Char('\n')));
        for (const CCalvexRequest& request : tool->GetRequests())
            EXPECT_NE(request.tokens.first(), QStringLiteral("SET")) << qPrintable(request.tokens.join(QLatin1Char(' ')));
        EXPECT_EQ(AbandonedTunings(tool).size(), 4);
        EXPECT_GT(FailedAlerts(tool), 0);
        EXPECT_EQ(tool->GetChannelInfo(0).frequency, 471150);
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ(Saved(tool, channel), plan[channel]);

        // It takes SETs again: none comes within the trip, the failure stays.
        m_receiver.takes = Receiver::Everything;
        EXPECT_TRUE(Run(tool, 10000).isEmpty());
        EXPECT_GT(FailedAlerts(tool), 0);

        Detach(tool);
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ(Saved(tool, channel), plan[channel]);
        Attach(tool);
        Run(tool, 2000);
        for (int channel = 0; channel < 2; ++channel) {
            EXPECT_EQ(OnReceiver(channel), plan[channel]);
            EXPECT_EQ(Saved(tool, channel), plan[channel]);
        }
        EXPECT_EQ(FailedAlerts(tool), 0);
        EXPECT_TRUE(tool->GetAbandonedSets().isEmpty());
    }
}

// A value the receiver never took ends when the receiver takes it after
// all, or when the user sets the channel anew, also to what the receiver
// holds: the other channel's failure stays.
TEST_F(Programming, AValueGivenUpOnEndsWhenTakenOrSetAnew)
{
    struct Case
    {
        const char* what;
        std::function<void(CCalvexTool*)> act;
        const char* saved;
    };
    const Case cases[] = {
        {"the receiver reports the plan's frequency",
         [](CCalvexTool* tool) {
             tool->OnMessage(Device, QStringLiteral("NOTE 7 1 FREQUENCY 496450"));
             tool->OnMessage(Device, QStringLiteral("NOTE 8 1 GROUP_CHAN -- --"));
         },
         "496450 -- --"},
        {"the user tunes it to what it holds", [this](CCalvexTool* tool) { Tuner(tool, 0)->Tune(471150, QStringLiteral("01"), QStringLiteral("03")); },
         "471150 1 3"},
        {"the user tunes it to another frequency, which it takes",
         [this](CCalvexTool* tool) {
             m_receiver.takes = Receiver::Everything;
             Tuner(tool, 0)->Tune(500000, QString(), QString());
         },
         "500000 -- --"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_receiver = Receiver();
        m_nNow = 0;
        CCalvexTool* tool = SceneTool({QStringLiteral("496450 -- --"), QStringLiteral("497275 -- --")});
        m_receiver.Tune(0, 471150, QStringLiteral("1 3"));
        m_receiver.Tune(1, 482950, QStringLiteral("2 9"));
        m_receiver.takes = Receiver::Nothing;
        Attach(tool);
        Run(tool, 21000);
        ASSERT_EQ(AbandonedTunings(tool).size(), 4);

        c.act(tool);
        Run(tool, 2000);
        EXPECT_EQ(AbandonedTunings(tool),
                  (QStringList{"SET 2 FREQUENCY 497275", "SET 2 GROUP_CHAN -- --"}));
        EXPECT_EQ(Saved(tool, 0), QLatin1String(c.saved));
        EXPECT_EQ(Saved(tool, 1), QStringLiteral("497275 -- --"));
        EXPECT_GT(FailedAlerts(tool), 0);
    }
}

// A channel on the scene's custom group U1, slot 4 at 500.000 MHz, of a
// receiver whose own U1 holds 510.000 MHz there. Whatever the trip (cut short
// before the programming pass, the scene's group refused, also by a receiver
// on that slot of its own, taken late or at once), the receiver is never
// tuned to 510.000 MHz: it is tuned to 500.000 MHz and given the group and
// channel once it reports the scene's group; one that refuses the group
// stays on 500.000 MHz. The scene saves and shows the plan, and the next
// trip puts it on the receiver; so it does for a scene saved with 510.000 MHz
// before, and for a tune to the channel before the receiver reported its
// groups. A receiver whose U1 is the scene's already is sent the frequency
// and the group and channel together.
TEST_F(Programming, ACustomGroupChannelHasTheFrequencyOfTheScenesGroup)
{
    struct Case
    {
        const char* what;
        // The first trip: none (-1), cut short before the programming pass
        // (0), or that long.
        int tripMs;
        // How long the receiver answers its custom group's SETs with its own.
        int refusesMs;
        int ownKHz;
        const char* sceneTuning;
        // The user tunes the channel to U1 slot 4 as the trip starts.
        bool tuned;
        // The receiver's tuning before the trip.
        const char* receiverTuning;
    };
    const Case cases[] = {
        {"a trip cut short", 0, 0, 510000, "500000 240 4", false, "471000 -- --"},
        {"a refused copy", 25000, 25000, 510000, "500000 240 4", false, "471000 -- --"},
        {"a refused copy, the receiver on its own U1 slot 4", 25000, 25000, 510000, "500000 240 4", false,
         "510000 240 4"},
        {"the group taken late", 25000, 6000, 510000, "500000 240 4", false, "471000 -- --"},
        {"the group taken", 25000, 0, 510000, "500000 240 4", false, "471000 -- --"},
        {"the receiver's group the scene's already", 25000, 0, 500000, "500000 240 4", false, "471000 -- --"},
        {"a scene saved so before", -1, 0, 510000, "510000 240 4", false, "471000 -- --"},
        {"a tune before the receiver reported its groups", 25000, 0, 510000, "472200 1 5", true, "471000 -- --"},
    };
    const QString custom = QStringLiteral("CUSTOM_GROUP_C1");
    const QString plan = QStringLiteral("500000 240 4");
    const QString frequencyLine = QStringLiteral("SET 1 FREQUENCY 500000");
    const QString groupChanLine = QStringLiteral("SET 1 GROUP_CHAN 240 4");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_receiver = Receiver();
        m_nNow = 0;
        CCalvexTool* tool = SceneTool({QLatin1String(c.sceneTuning), QStringLiteral("475150 1 8")});
        std::vector<int> scenes(60, 0);
        scenes[4] = 500000;
        tool->GetReportedStore().SetCustomGroup(1, scenes);
        tool->GetBandManagerConnection()->Rebuild();
        if (!c.tuned)
            ASSERT_EQ(tool->GetChannelInfo(0).frequency, 500000);
        QStringList own(60, QStringLiteral("0"));
        own[4] = QString::number(c.ownKHz);
        m_receiver.values[{custom, -1}] = own.join(QLatin1Char(' '));
        const QStringList tuning = QString::fromLatin1(c.receiverTuning).split(QLatin1Char(' '));
        m_receiver.Tune(0, tuning.at(0).toInt(), tuning.mid(1).join(QLatin1Char(' ')));
        m_receiver.Tune(1, 475150, QStringLiteral("1 8"));
        m_receiver.tunedTo.clear();

        if (c.tripMs >= 0) {
            Attach(tool, [&] {
                if (c.tuned)
                    Tuner(tool, 0)->Tune(500000, QStringLiteral("U1"), QStringLiteral("5"));
            });
            if (c.tripMs > 0) {
                if (c.refusesMs > 0)
                    m_receiver.keeps = QStringList{custom};
                QStringList got = Run(tool, c.refusesMs);
                m_receiver.keeps.clear();
                got += Run(tool, c.tripMs - c.refusesMs);
                const QString lines = got.join(QLatin1Char('\n'));
                const bool refused = c.refusesMs >= c.tripMs;
                if (refused) {
                    EXPECT_FALSE(got.contains(groupChanLine)) << qPrintable(lines);
                    EXPECT_EQ(OnReceiver(0), QStringLiteral("500000 -- --"));
                } else {
                    EXPECT_EQ(OnReceiver(0), plan);
                    // Sent once the group the receiver took is the scene's.
                    EXPECT_GT(got.indexOf(groupChanLine),
                              got.lastIndexOf(QRegularExpression(QStringLiteral("^SET CUSTOM_GROUP_C1 "))))
                        << qPrintable(lines);
                }
                if (c.ownKHz == 500000)
                    EXPECT_EQ(got.indexOf(groupChanLine), got.indexOf(frequencyLine) + 1) << qPrintable(lines);
                EXPECT_EQ(Saved(tool, 0), plan);
                EXPECT_EQ(FailedAlerts(tool) > 0, refused);
            }
            Detach(tool);
        }
        EXPECT_EQ(Saved(tool, 0), plan);
        EXPECT_EQ(tool->GetChannelInfo(0).frequency, 500000);

        Attach(tool);
        const QStringList got = Run(tool, 30000);
        EXPECT_FALSE(got.contains(QStringLiteral("SET 1 FREQUENCY 510000"))) << qPrintable(got.join(QLatin1Char('\n')));
        EXPECT_EQ(OnReceiver(0), plan);
        EXPECT_EQ(Saved(tool, 0), plan);
        EXPECT_EQ(FailedAlerts(tool), 0);
        EXPECT_FALSE(m_receiver.tunedTo.contains(510000));
    }
}

namespace
{
// A metered receiver whose first channel "Vocals" has low RF and battery
// levels and whose second channel's levels are good.
class SilentReceiver : public Programming
{
protected:
    SilentReceiver()
    {
        CCalvexGlobals& globals = CCalvexGlobals::Instance();
        globals.meterInterval = 250;
        // The thresholds as the prototype seeds them.
        globals.alertFilter.SetItem(AlertLowRf, false, 2);
        globals.alertFilter.SetItem(AlertLowBattery, false, 2);
    }

    // The first channel tuned as "<kHz> <group> <channel>".
    CCalvexTool* FoundLive(const QString& tuning = QStringLiteral("472200 1 5"))
    {
        m_receiver = Receiver();
        m_nNow = 0;
        CCalvexTool* tool = SceneTool({tuning, QStringLiteral("475150 1 8")});
        tool->GetComponentInterface()->SetOption(4, 1, 0);
        tool->GetReportedStore().SetChanName(0, QStringLiteral("Vocals"));
        m_receiver.metered = true;
        const QStringList parts = tuning.split(QLatin1Char(' '));
        m_receiver.Tune(0, parts.at(0).toInt(), parts.mid(1).join(QLatin1Char(' ')));
        m_receiver.Tune(1, 475150, QStringLiteral("1 8"));
        const char* const levels[2][3] = {{"Vocals", "88 88", "1"}, {"KT7", "30 30", "4"}};
        for (int channel = 0; channel < 2; ++channel) {
            m_receiver.values[{QStringLiteral("CHAN_NAME"), channel}] = QLatin1String(levels[channel][0]);
            m_receiver.values[{QStringLiteral("RSSI"), channel}] = QLatin1String(levels[channel][1]);
            m_receiver.values[{QStringLiteral("TX_BAT"), channel}] = QLatin1String(levels[channel][2]);
        }
        Attach(tool);
        Run(tool, 3000);
        EXPECT_TRUE(tool->IsDeviceReady());
        return tool;
    }

    // Renames the first channel "Lead" in its dialog, opened while the
    // receiver answers; meanwhile runs while the dialog is open. Whether the
    // dialog came.
    bool RenameLead(CCalvexTool* tool, const std::function<void()>& meanwhile = {})
    {
        m_prompt.PushDialog([&](QDialog* dialog) {
            auto* channel = qobject_cast<CChannelPropertyDlg*>(dialog);
            EXPECT_NE(channel, nullptr);
            if (!channel)
                return int(QDialog::Rejected);
            if (meanwhile)
                meanwhile();
            channel->m_wndEditName->setText(QStringLiteral("Lead"));
            channel->okPB->click();
            return dialog->result();
        });
        tool->ShowChannelProperties(0);
        return m_prompt.AllAnswered();
    }

    static QStringList AlertTexts(CCalvexTool* tool)
    {
        QStringList texts;
        for (const CAlertInfo& alert : tool->GetAlertSource()->GetAlerts())
            texts.append(alert.m_strText);
        return texts;
    }

    static bool PropertiesOffered(CCalvexTool* tool, int row)
    {
        for (QAction* action : tool->BuildPopupMenu(row)->actions())
            if (action->text() == QLatin1String("Properties..."))
                return action->isEnabled();
        return false;
    }

    // Whether a view of the channel, as the status view, may open its dialog.
    static bool ViewMayShowProperties(CCalvexTool* tool, int channel)
    {
        auto* adapter = dynamic_cast<ICalvexChannel*>(tool->Connect(nullptr, IID_ICalvexChannel, QString::number(channel)));
        EXPECT_NE(adapter, nullptr);
        if (!adapter)
            return false;
        --adapter->m_nRefCount;
        return adapter->CanShowProperties();
    }
};
}

// A receiver that stops sending while the network still lists it, with the
// ping off (its samples tell) or on: it is not responding 2 s on and offered
// for no editing, and its low levels stay alerts. A rename accepted
// meanwhile, in a dialog opened before, reaches it once it is heard again,
// also after the SET was given up on; the scene keeps the name, and the
// alerts of the silence clear.
TEST_F(SilentReceiver, IsNotRespondingKeepsItsAlertsAndGetsTheEditOnceHeard)
{
    const QStringList levels{"Vocals: Low RF level", "Vocals: Low Battery"};
    const QString notResponding = QStringLiteral("KT7 1: Not responding");
    for (int ping : {0, 1000}) {
        for (int silentMs : {5000, 30000, 120000}) {
            SCOPED_TRACE(testing::Message() << "ping " << ping << " ms, silent " << silentMs << " ms");
            CCalvexGlobals::Instance().pingInterval = ping;
            CCalvexTool* tool = FoundLive();
            ASSERT_EQ(AlertTexts(tool), levels);

            ASSERT_TRUE(RenameLead(tool, [&] {
                m_receiver.away = true;
                Run(tool, 1900);
                // Without the ping, 2 s of silence tell.
                EXPECT_EQ(tool->IsDeviceReady(), ping == 0);
                Run(tool, 1100);
            }));
            EXPECT_FALSE(tool->IsDeviceReady());
            EXPECT_EQ(AlertTexts(tool), QStringList{notResponding} + levels);
            EXPECT_FALSE(PropertiesOffered(tool, 0));
            EXPECT_FALSE(PropertiesOffered(tool, 2));
            EXPECT_FALSE(ViewMayShowProperties(tool, 0));
            // A dialog that opened would find no answer and fail the test.
            tool->ShowChannelProperties(0);
            EXPECT_FALSE(tool->ShowCalvexProperties());

            Run(tool, silentMs - 3000);
            const QStringList silent = AlertTexts(tool);
            EXPECT_TRUE(silent.contains(notResponding) && silent.contains(levels[0]) && silent.contains(levels[1]))
                << qPrintable(silent.join(QLatin1Char('|')));
            EXPECT_EQ(m_receiver.Value(QStringLiteral("CHAN_NAME"), 0), QStringLiteral("Vocals"));

            m_receiver.away = false;
            Run(tool, 10000);
            EXPECT_EQ(m_receiver.Value(QStringLiteral("CHAN_NAME"), 0), QStringLiteral("Lead"));
            EXPECT_EQ(AlertTexts(tool), (QStringList{"Lead: Low RF level", "Lead: Low Battery"}));
            EXPECT_TRUE(tool->IsDeviceReady());
            EXPECT_TRUE(PropertiesOffered(tool, 0));
            EXPECT_TRUE(ViewMayShowProperties(tool, 0));
            EXPECT_EQ(SavedValue(tool, QStringLiteral("P1:CHAN_NAME")), QStringLiteral("Lead"));
            Detach(tool);
            EXPECT_EQ(SavedValue(tool, QStringLiteral("P1:CHAN_NAME")), QStringLiteral("Lead"));
        }
    }

    // Heard all along, a receiver that takes no SET refuses it: given up on,
    // it is not sent again within the trip.
    SCOPED_TRACE("a receiver that answers and refuses");
    CCalvexGlobals::Instance().pingInterval = 0;
    CCalvexTool* tool = FoundLive();
    m_receiver.takes = Receiver::Nothing;
    Tuner(tool, 0)->Tune(500000, QString(), QString());
    QStringList got = Run(tool, 25000);
    EXPECT_EQ(got.filter(QStringLiteral("SET 1 FREQUENCY 500000")).size(), 5);
    EXPECT_TRUE(tool->IsDeviceReady());
    EXPECT_TRUE(AlertTexts(tool).contains(QStringLiteral("KT7 1: Failed to program")));
    got = Run(tool, 10000);
    EXPECT_TRUE(got.isEmpty()) << qPrintable(got.join(QLatin1Char('\n')));
    EXPECT_EQ(Saved(tool, 0), QStringLiteral("500000 -- --"));
}

// Judged silent without the ping, a receiver is greyed, not responding and
// opens no dialog, yet its channels stay offered to views (RF history,
// scanners, tuning, status): they show the gap in what it sent rather than
// lose it. With the ping set they go as it lapses, and they go when the
// receiver leaves the network.
TEST_F(SilentReceiver, StaysOfferedToViewsUnlessThePingOrItsLossSaysItIsGone)
{
    const GUID kinds[] = {IID_IHistorySource, IID_IScanner, IID_ITunable, IID_ICalvexChannel};
    const auto offered = [&kinds](CCalvexTool* tool) {
        QList<int> counts;
        for (GUID kind : kinds)
            counts.append(int(tool->GetConnectionCandidates(kind, 1).size()));
        return counts;
    };
    const QList<int> both{2, 2, 2, 2};
    const QList<int> none{0, 0, 0, 0};
    for (int ping : {0, 1000}) {
        SCOPED_TRACE(testing::Message() << "ping " << ping << " ms");
        CCalvexGlobals::Instance().pingInterval = ping;
        CCalvexTool* tool = FoundLive();
        ASSERT_EQ(offered(tool), both);

        m_receiver.away = true;
        Run(tool, 5000);
        EXPECT_FALSE(tool->IsDeviceReady());
        EXPECT_TRUE(AlertTexts(tool).contains(QStringLiteral("KT7 1: Not responding")));
        EXPECT_FALSE(PropertiesOffered(tool, 0));
        EXPECT_EQ(offered(tool), ping == 0 ? both : none);

        m_receiver.away = false;
        Run(tool, 2000);
        EXPECT_TRUE(tool->IsDeviceReady());
        EXPECT_EQ(offered(tool), both);

        tool->DeviceLost();
        EXPECT_EQ(offered(tool), none);
        Detach(tool);
    }
}

// A receiver that falls silent as it is found, before it sent any level:
// once it has been asked for its levels it is judged as one that stopped
// sending them, with the ping off or on. Once it answers, it is ready again.
TEST_F(SilentReceiver, OneSilentBeforeItsFirstLevelsIsNotResponding)
{
    const QString notResponding = QStringLiteral("KT7 1: Not responding");
    for (int ping : {0, 1000}) {
        SCOPED_TRACE(testing::Message() << "ping " << ping << " ms");
        CCalvexGlobals::Instance().pingInterval = ping;
        m_receiver = Receiver();
        m_nNow = 0;
        CCalvexTool* tool = SceneTool({QStringLiteral("472200 1 5"), QStringLiteral("475150 1 8")});
        m_receiver.metered = true;
        Attach(tool);
        m_receiver.away = true;
        Run(tool, 1500);
        EXPECT_TRUE(tool->IsDeviceReady());
        EXPECT_FALSE(AlertTexts(tool).contains(notResponding));
        Run(tool, 1500);
        EXPECT_FALSE(tool->IsDeviceReady());
        EXPECT_TRUE(AlertTexts(tool).contains(notResponding)) << qPrintable(AlertTexts(tool).join(QLatin1Char('|')));

        m_receiver.away = false;
        Run(tool, 1000);
        EXPECT_TRUE(tool->IsDeviceReady());
        EXPECT_FALSE(AlertTexts(tool).contains(notResponding));
        Detach(tool);
    }
}

// A channel renamed "Lead" in the program 1 s into a 30 s silence (in a
// dialog opened before), the SET given up on, then renamed "Stage" on the
// receiver's front panel at 25 s: once heard, the receiver's own name, told
// as the tool asks, stands, on the receiver, on the row and in the scene, and
// the failure ends. Told only in a notice, as it wakes or a second later, the
// name may be older than what the receiver holds: the rename goes out again,
// and the receiver, the row and the scene end on it. A receiver that still
// holds the name it had gets the rename. One heard all along that refused the
// rename fails until its front panel changes the name; then its name stands
// too.
TEST_F(SilentReceiver, AGivenUpRenameLeavesANameChangedAtTheReceiverSince)
{
    enum Tells
    {
        WhenAsked,
        AsItWakes,
        ASecondLater
    };
    const struct
    {
        const char* trace;
        bool silent;
        bool changed;
        Tells tells;
        int ping;
    } cases[] = {
        {"silent, changed, told when asked", true, true, WhenAsked, 0},
        {"silent, changed, told when asked, with the ping", true, true, WhenAsked, 1000},
        {"silent, changed, told as it wakes", true, true, AsItWakes, 0},
        {"silent, changed, told a second later", true, true, ASecondLater, 0},
        {"silent, unchanged", true, false, WhenAsked, 0},
        {"silent, unchanged, with the ping", true, false, WhenAsked, 1000},
        {"refusing, changed", false, true, AsItWakes, 0},
    };
    const QString name = QStringLiteral("CHAN_NAME");
    const QString note = QStringLiteral("NOTE 9 1 CHAN_NAME Stage");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace);
        CCalvexGlobals::Instance().pingInterval = c.ping;
        CCalvexTool* tool = FoundLive();
        m_receiver.answersGets = c.tells == WhenAsked;
        ASSERT_TRUE(RenameLead(tool, [&] {
            m_receiver.away = c.silent;
            m_receiver.takes = c.silent ? Receiver::Everything : Receiver::Nothing;
            Run(tool, 1000);
        }));
        Run(tool, 24000);
        ASSERT_EQ(tool->GetAbandonedSets().size(), 1);
        ASSERT_EQ(FailedAlerts(tool), 1);
        if (c.changed)
            m_receiver.values[{name, 0}] = QStringLiteral("Stage");
        QStringList got = Run(tool, 5000);

        m_receiver.away = false;
        if (c.tells == AsItWakes)
            tool->OnMessage(Device, note);
        got += Run(tool, 1000);
        if (c.changed && c.tells == ASecondLater)
            tool->OnMessage(Device, note);
        got += Run(tool, 10000);

        const bool changedStands = c.changed && (!c.silent || c.tells == WhenAsked);
        const QString wanted = changedStands ? QStringLiteral("Stage") : QStringLiteral("Lead");
        EXPECT_EQ(m_receiver.Value(name, 0), wanted);
        EXPECT_EQ(got.contains(QStringLiteral("SET 1 CHAN_NAME Lead")), !changedStands) << qPrintable(got.join(QLatin1Char('\n')));
        EXPECT_EQ(tool->GetChannelInfo(0).name, wanted);
        EXPECT_TRUE(tool->GetAbandonedSets().isEmpty());
        EXPECT_EQ(FailedAlerts(tool), 0);
        EXPECT_TRUE(tool->IsDeviceReady());
        EXPECT_EQ(SavedValue(tool, QStringLiteral("P1:CHAN_NAME")), wanted);
        Detach(tool);
        EXPECT_EQ(SavedValue(tool, QStringLiteral("P1:CHAN_NAME")), wanted);
    }
}

// A channel renamed "Lead", tuned from group 1 channel 5 to group 1 channel
// 8, or tuned from a plain frequency to group 5 channel 5, in the program 1 s
// into a silence (the SET still sent as a 12 or 18 s silence ends, given up
// on in a 30 s one), with or without a change on the receiver's front panel
// during it (another name, group 1 channel 3, another plain frequency), whose
// notices the receiver tells as it is back and once more a second later;
// meanwhile the receiver hears nothing, or takes what it is sent and says
// nothing of it. Once it answers, the value it holds decides, a tuning as a
// whole: the edit's was taken, the one it had gets the edit again, and
// another was set at the receiver after the edit and stands; one that leaves
// the question unanswered twice gets the edit again. The program, the
// receiver and the scene end on one value, and no failure stays, unless the
// receiver takes nothing: then the edit sent again fails.
TEST_F(SilentReceiver, AfterASilenceTheValueTheReceiverHoldsDecides)
{
    struct Case
    {
        int silentMs;
        // When the front panel changes the value; -1 for never.
        int frontPanelMs;
        bool hears;
        // Whether the edit's value is the one the receiver ends on: a
        // receiver that hears is sent the edit again 5, 9, 13 and 17 s into
        // the silence.
        bool editWins;
        // Whether, back, it answers the questions for what it holds: one
        // that does not tells only its notices, which may be older than what
        // it holds, and is sent the edit again.
        bool answersGets = true;
        // Whether it takes the SETs it is sent: the edit sent again to one
        // that takes nothing is given up on and fails.
        bool takes = true;
    };
    const Case cases[] = {
        {12000, -1, false, true},    {12000, 8000, false, false}, {12000, -1, true, true},
        {12000, 8000, true, true},   {12000, 10000, true, false}, {18000, -1, false, true},
        {18000, 15000, false, false}, {18000, 6000, true, true},   {18000, 15000, true, true},
        {30000, -1, false, true},    {30000, -1, true, true},     {30000, 7000, true, true},
        {30000, 10000, false, false}, {30000, 25000, false, false}, {30000, 25000, true, false},
        {18000, 6000, true, true, false}, {30000, 7000, true, true, false}, {30000, 7000, true, true, false, false},
    };
    enum Edit
    {
        Rename,
        Regroup,
        GroupFromPlain
    };
    const QString name = QStringLiteral("CHAN_NAME");
    const auto tuned = [](int kHz, const QString& groupChan) {
        return QStringLiteral("%1 %2").arg(kHz, 6, 10, QLatin1Char('0')).arg(groupChan);
    };
    for (Edit kind : {Rename, Regroup, GroupFromPlain}) {
        for (const Case& c : cases) {
            const bool tuning = kind != Rename;
            const char* const kinds[] = {"name", "group", "group from a plain frequency"};
            SCOPED_TRACE(testing::Message() << kinds[kind] << ", silent " << c.silentMs << " ms, front panel at "
                                            << c.frontPanelMs << " ms, " << (c.hears ? "hearing" : "deaf")
                                            << (c.answersGets ? "" : ", answering no GET")
                                            << (c.takes ? "" : ", taking nothing"));
            CCalvexTool* tool = FoundLive(kind == GroupFromPlain ? QStringLiteral("471000 -- --") : QStringLiteral("472200 1 5"));
            m_receiver.answersGets = c.answersGets;
            m_receiver.hearsWhileAway = c.hears;
            m_receiver.takes = c.takes ? Receiver::Everything : Receiver::Nothing;
            const QString edit = kind == Rename    ? QStringLiteral("Lead")
                                 : kind == Regroup ? tuned(tool->FrequencyOfCodes(1, 8), QStringLiteral("1 8"))
                                                   : tuned(tool->FrequencyOfCodes(5, 5), QStringLiteral("5 5"));
            const QString changed = kind == Rename    ? QStringLiteral("Stage")
                                    : kind == Regroup ? tuned(tool->FrequencyOfCodes(1, 3), QStringLiteral("1 3"))
                                                      : tuned(500000, QStringLiteral("-- --"));
            const auto onReceiver = [&] { return tuning ? OnReceiver(0) : m_receiver.Value(name, 0); };
            const auto shown = [&] {
                const CCalvexChannelInfo info = tool->GetChannelInfo(0);
                if (!tuning)
                    return info.name;
                const QString groupChan = info.group == QLatin1String("--")
                                              ? QStringLiteral("-- --")
                                              : QStringLiteral("%1 %2").arg(info.group.toInt()).arg(info.channelNumber.toInt());
                return tuned(info.frequency, groupChan);
            };
            const auto saved = [&] { return tuning ? Saved(tool, 0) : SavedValue(tool, QStringLiteral("P1:CHAN_NAME")); };

            if (tuning) {
                m_receiver.away = true;
                Run(tool, 1000);
                const QStringList parts = edit.split(QLatin1Char(' '));
                Tuner(tool, 0)->Tune(parts.at(0).toInt(), QStringLiteral("0") + parts.at(1), QStringLiteral("0") + parts.at(2));
            } else {
                ASSERT_TRUE(RenameLead(tool, [&] {
                    m_receiver.away = true;
                    Run(tool, 1000);
                }));
            }
            if (c.frontPanelMs >= 0) {
                Run(tool, c.frontPanelMs - 1000);
                const QStringList parts = changed.split(QLatin1Char(' '));
                const QPair<QString, QString> frequency{Frequency, parts.at(0)};
                const QPair<QString, QString> groupChan{GroupChan, parts.mid(1).join(QLatin1Char(' '))};
                if (kind == Rename)
                    FrontPanel(tool, 0, {{name, changed}});
                else if (kind == Regroup)
                    FrontPanel(tool, 0, {groupChan, frequency});
                else
                    FrontPanel(tool, 0, {frequency, groupChan});
            }
            Run(tool, c.silentMs - std::max(c.frontPanelMs, 1000));

            Wake(tool);
            Run(tool, 1000);
            // A notice told again, older than what the receiver holds.
            Wake(tool);
            Run(tool, 30000);

            // One that takes nothing keeps the front panel's value, which its
            // row shows beside the failure; the scene keeps the edit.
            const QString wanted = c.editWins ? edit : changed;
            EXPECT_EQ(onReceiver(), c.takes ? wanted : changed);
            EXPECT_EQ(shown(), c.takes ? wanted : changed);
            EXPECT_EQ(saved(), wanted);
            EXPECT_EQ(FailedAlerts(tool) > 0, !c.takes);
            EXPECT_EQ(tool->GetAbandonedSets().isEmpty(), c.takes);
            Detach(tool);
            EXPECT_EQ(saved(), wanted);
        }
    }
}

// A receiver heard all along that answers an edit with the value it keeps,
// and whose front panel changes that value while the edit is still sent, or
// once it was given up on: a rename, or a group and channel for a plain
// frequency, which the front panel tunes to another plain frequency. Once
// the edit is given up on, the front panel's value stands, in the program and
// the scene, and no failure stays.
TEST_F(SilentReceiver, ARefusedEditEndsOnAValueSetAtTheReceiverSince)
{
    const struct
    {
        const char* trace;
        bool tuning;
        int frontPanelMs;
    } cases[] = {
        {"a rename, changed while sent", false, 8000},
        {"a group for a plain frequency, tuned to another while sent", true, 8000},
        {"a group for a plain frequency, tuned to another once given up on", true, 25000},
    };
    const QString name = QStringLiteral("CHAN_NAME");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace);
        CCalvexTool* tool = c.tuning ? FoundLive(QStringLiteral("471000 -- --")) : FoundLive();
        m_receiver.takes = Receiver::ItsOwn;
        if (c.tuning)
            Tuner(tool, 0)->Tune(tool->FrequencyOfCodes(5, 5), QStringLiteral("05"), QStringLiteral("05"));
        else
            ASSERT_TRUE(RenameLead(tool));
        Run(tool, c.frontPanelMs);
        if (c.tuning)
            FrontPanel(tool, 0, {{Frequency, QStringLiteral("500000")}, {GroupChan, QStringLiteral("-- --")}});
        else
            FrontPanel(tool, 0, {{name, QStringLiteral("Stage")}});
        Run(tool, 20000);

        if (c.tuning) {
            EXPECT_EQ(tool->GetChannelInfo(0).frequency, 500000);
            EXPECT_EQ(Saved(tool, 0), QStringLiteral("500000 -- --"));
        } else {
            EXPECT_EQ(tool->GetChannelInfo(0).name, QStringLiteral("Stage"));
            EXPECT_EQ(SavedValue(tool, QStringLiteral("P1:CHAN_NAME")), QStringLiteral("Stage"));
        }
        EXPECT_TRUE(tool->GetAbandonedSets().isEmpty());
        EXPECT_EQ(FailedAlerts(tool), 0);
    }
}
