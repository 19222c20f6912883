/*
 * Drives simulated KT7 receivers through the SimKt7Fixture. Add makes a receiver, Ask sends a host
 * line and returns the answers, Take drains what hosts received, and RunTo moves time on. The
 * tests check GET and SET answers against the token counts in CSimKt7Schema, the ALL meta-reports,
 * and meter subscriptions per host. They also cover UPDATE pushes with NOTE resends and
 * acknowledgements, the control commands "set" and "knob", and the starting values a world gives a
 * receiver, including the errors for bad ones.
 */
#include "CSimKt7Schema.h"
#include "CSimNetwork.h"
#include "SimKt7Fixture.h"

namespace
{
class SimKt7Receiver : public SimKt7Fixture
{
protected:
    CSimKt7Receiver* Dual()
    {
        // A KT7D with hardware id 1 in band A. Channel 1 is "Lead Vox" on group 1 channel 3, and
        // channel 2 is "Guitar" with the receiver's defaults. Each call adds a receiver to the
        // fixture, which is why the loops below clear m_receivers first.
        return Add(QStringLiteral("KT7D"), 1, QStringLiteral("A"),
                   {{{QStringLiteral("name"), QStringLiteral("Lead Vox")}, {QStringLiteral("GROUP_CHAN"), QStringLiteral("1 3")}},
                    {{QStringLiteral("name"), QStringLiteral("Guitar")}}});
    }

    // The tags of a meta-report, each with as many values as the schema gives it.
    static QStringList MetaTags(const QString& report, int skip)
    {
        const QStringList tokens = report.split(QLatin1Char(' '));
        QStringList tags;
        // Each tag eats itself plus the schema's token count for it. For "REPORT ALL MODEL_NAME
        // KT7D HARDWARE_ID 1" with skip 2, MODEL_NAME moves at from 2 to 4, and HARDWARE_ID moves
        // it from 4 to 6.
        for (int at = skip; at < tokens.size();) {
            const CSimKt7Schema::Property* property = CSimKt7Schema::Find(tokens.at(at));
            if (!property)
                return tags << QStringLiteral("?") + tokens.at(at);
            tags.append(property->name);
            at += 1 + property->tokens;
            if (at > tokens.size())
                tags << QStringLiteral("short");
        }
        return tags;
    }
};
}

TEST_F(SimKt7Receiver, AnswersEveryPropertyWithItsTokenCount)
{
    CSimKt7Receiver* receiver = Dual();
    ASSERT_TRUE(m_error.isEmpty()) << qPrintable(m_error);
    // Box properties are asked once with no channel, and channel properties are asked on channels
    // 1 and 2. Each must answer with one line that holds exactly the schema's number of values.
    for (const CSimKt7Schema::Property& property : CSimKt7Schema::All()) {
        const bool box = property.scope == CSimKt7Schema::Box;
        for (int channel = box ? 0 : 1; channel <= (box ? 0 : 2); ++channel) {
            const QString prefix = box ? QStringLiteral("REPORT %1").arg(property.name)
                                       : QStringLiteral("REPORT %1 %2").arg(channel).arg(property.name);
            // The GET is the expected prefix with REPORT swapped for GET, for example "REPORT 2
            // MUTE" becomes "GET 2 MUTE".
            const QStringList answer = Ask(receiver, QString(prefix).replace(QLatin1String("REPORT"), QLatin1String("GET")));
            ASSERT_EQ(answer.size(), 1) << qPrintable(prefix);
            ASSERT_TRUE(answer.first().startsWith(prefix + QLatin1Char(' '))) << qPrintable(answer.first());
            const QStringList values = answer.first().mid(prefix.size() + 1).split(QLatin1Char(' '));
            EXPECT_EQ(values.size(), property.tokens) << qPrintable(answer.first());
            // An empty value would show up as two spaces in a row.
            EXPECT_FALSE(values.contains(QString())) << qPrintable(answer.first());
        }
    }
}

TEST_F(SimKt7Receiver, MetaReportsCarryTheMetaPropertiesModelFirst)
{
    CSimKt7Receiver* receiver = Dual();
    QStringList box;
    QStringList channel;
    // Gathers the meta-report properties in schema order, split by scope, to compare with the
    // order the receiver reports them.
    for (const CSimKt7Schema::Property& property : CSimKt7Schema::All())
        if (property.inMetaReport)
            (property.scope == CSimKt7Schema::Box ? box : channel).append(property.name);

    const QStringList all = Ask(receiver, QStringLiteral("GET ALL"));
    ASSERT_EQ(all.size(), 1);
    EXPECT_TRUE(all.first().startsWith(QLatin1String("REPORT ALL MODEL_NAME KT7D HARDWARE_ID 1 FREQ_BAND A ")));
    // Skip 2 drops "REPORT ALL", so the tags start at MODEL_NAME.
    EXPECT_EQ(MetaTags(all.first(), 2), box);
    EXPECT_TRUE(all.first().contains(QLatin1String(" BANDLIMITS 0 0 470000 533975")));

    const QStringList second = Ask(receiver, QStringLiteral("GET 2 ALL"));
    ASSERT_EQ(second.size(), 1);
    EXPECT_TRUE(second.first().startsWith(QLatin1String("REPORT 2 ALL CHAN_NAME Guitar FREQUENCY ")));
    // Skip 3 drops "REPORT 2 ALL".
    EXPECT_EQ(MetaTags(second.first(), 3), channel);
    EXPECT_FALSE(second.first().contains(QLatin1String("TX_BAT_MINS")));
    EXPECT_FALSE(second.first().contains(QLatin1String("AUDIO_GAIN")));
}

TEST_F(SimKt7Receiver, AnswersOnlyWhatItHas)
{
    const struct
    {
        const char* line;
        const char* answer;
    } cases[] = {
        {"GET MODEL_NAME", "REPORT MODEL_NAME KT7D"},
        {"  GET   1  CHAN_NAME ", "REPORT 1 CHAN_NAME Lead_Vox"},
        {"GET 1 GROUP_CHAN", "REPORT 1 GROUP_CHAN 1 3"},
        {"GET 1 FREQUENCY", "REPORT 1 FREQUENCY 471150"},
        {"GET 2 TX_BAT_MINS", "REPORT 2 TX_BAT_MINS 36"},
        {"GET CUSTOM_GROUP_C3", nullptr},
        {"GET 3 MUTE", ""},
        {"GET 0 MUTE", ""},
        {"GET 1 IP_ADDR", ""},
        {"GET MUTE", ""},
        {"GET 1", ""},
        {"GET", ""},
        {"GET BOGUS", ""},
        {"get MODEL_NAME", ""},
        {"GET 1 FLASH", ""},
    };
    CSimKt7Receiver* receiver = Dual();
    // A null answer expects the whole custom group: "REPORT CUSTOM_GROUP_C3" plus 60 values makes
    // 62 tokens. An empty answer expects silence. The cases show that extra spaces are tolerated,
    // and that a space in a name is reported as "_". Lowercase commands, channels 0 and 3, box
    // properties with a channel, and channel properties without one all get no answer.
    for (const auto& each : cases) {
        const QStringList answer = Ask(receiver, QLatin1String(each.line));
        if (!each.answer)
            EXPECT_EQ(answer.value(0).split(QLatin1Char(' ')).size(), 62) << each.line;
        else if (!*each.answer)
            EXPECT_TRUE(answer.isEmpty()) << each.line << " " << qPrintable(answer.join(QLatin1Char('|')));
        else
            EXPECT_EQ(answer, QStringList{QLatin1String(each.answer)}) << each.line;
    }
    // Client id 0 gets no answer at all.
    receiver->OnLine(QStringLiteral("GET MODEL_NAME"), 0);
    EXPECT_TRUE(Take().isEmpty()) << "client id 0 would reach every host";
}

TEST_F(SimKt7Receiver, EchoesASetWithItsTokensOrSaysWhatItKeeps)
{
    // Sixty values with 480000 in the fourth place, which channel code 3 of custom group 241 picks
    // up further down.
    const QString slot3 = QStringLiteral("0 0 0 480000") + QStringLiteral(" 0").repeated(56);
    const struct
    {
        // The line the host sends.
        const char* line;
        // Every line the host hears back, empty when the receiver ignores the line.
        QStringList answer;
        // An optional later GET that checks what the receiver kept, with its expected answer in
        // kept.
        const char* get;
        const char* kept;
    } cases[] = {
        {"SET 2 SQUELCH 5", {"REPORT 2 SQUELCH 5"}, "GET 2 SQUELCH", "REPORT 2 SQUELCH 5"},
        {"SET 1 MUTE ON", {"REPORT 1 MUTE ON"}, "GET 1 MUTE", "REPORT 1 MUTE ON"},
        {"SET 1 MUTE MAYBE", {"REPORT 1 MUTE OFF"}, nullptr, nullptr},
        {"SET 1 SQUELCH 21", {"REPORT 1 SQUELCH 10"}, nullptr, nullptr},
        {"SET 1 SQUELCH 1 2", {"REPORT 1 SQUELCH 10"}, nullptr, nullptr},
        {"SET 1 CHAN_NAME Thirteen_chr", {"REPORT 1 CHAN_NAME Thirteen_chr"}, nullptr, nullptr},
        {"SET 1 CHAN_NAME Thirteen_char", {"REPORT 1 CHAN_NAME Lead_Vox"}, nullptr, nullptr},
        {"SET MODEL_NAME KT7S", {"REPORT MODEL_NAME KT7D"}, nullptr, nullptr},
        {"SET 1 TX_TYPE", {"REPORT 1 TX_TYPE KT1"}, nullptr, nullptr},
        {"SET IP_ADDR 10.0.0.9", {"REPORT IP_ADDR 10.0.0.9"}, "GET IP_ADDR", "REPORT IP_ADDR 10.0.0.9"},
        {"SET BANDLIMITS 470000 480000 490000 500000", {"REPORT BANDLIMITS 470000 480000 490000 500000"}, nullptr,
         nullptr},
        {"SET 1 GROUP_CHAN 2 3", {"REPORT 1 GROUP_CHAN 2 3", "REPORT 1 FREQUENCY 478250"}, "GET 1 FREQUENCY",
         "REPORT 1 FREQUENCY 478250"},
        {"SET 1 GROUP_CHAN 1 3", {"REPORT 1 GROUP_CHAN 1 3"}, nullptr, nullptr},
        {"SET 1 GROUP_CHAN 9 1", {"REPORT 1 GROUP_CHAN 1 3"}, nullptr, nullptr},
        {"SET 1 GROUP_CHAN 1 99", {"REPORT 1 GROUP_CHAN 1 3"}, nullptr, nullptr},
        {"SET 1 GROUP_CHAN 1 --", {"REPORT 1 GROUP_CHAN 1 3"}, nullptr, nullptr},
        {"SET 1 GROUP_CHAN 240 0", {"REPORT 1 GROUP_CHAN 1 3"}, nullptr, nullptr},
        {"SET 1 GROUP_CHAN -- --", {"REPORT 1 GROUP_CHAN -- --"}, "GET 1 FREQUENCY", "REPORT 1 FREQUENCY 471150"},
        {"SET 1 FREQUENCY 518000", {"REPORT 1 FREQUENCY 518000", "REPORT 1 GROUP_CHAN -- --"}, "GET 1 GROUP_CHAN",
         "REPORT 1 GROUP_CHAN -- --"},
        {"SET 1 FREQUENCY 0", {"REPORT 1 FREQUENCY 471150"}, nullptr, nullptr},
        {"SET FLASH", {"REPORT FLASH"}, nullptr, nullptr},
        {"SET HARDWARE_ID 300", {"REPORT HARDWARE_ID 1"}, nullptr, nullptr},
        {"SET 2 SQUELCH", {"REPORT 2 SQUELCH 10"}, nullptr, nullptr},
        {"SET 1 IP_ADDR 1.2.3.4", {}, nullptr, nullptr},
        {"SET 3 MUTE ON", {}, nullptr, nullptr},
        {"SET BOGUS 1", {}, nullptr, nullptr},
    };
    // Each case starts from a fresh receiver so that the SETs don't stack up. A refused value
    // answers with what is kept: SQUELCH 21 or two values report 10, and a 13-character name keeps
    // Lead_Vox. A GROUP_CHAN change also reports the new frequency, while a free FREQUENCY reports
    // GROUP_CHAN "-- --".
    for (const auto& each : cases) {
        m_receivers.clear();
        CSimKt7Receiver* receiver = Dual();
        EXPECT_EQ(Ask(receiver, QLatin1String(each.line)), each.answer) << each.line;
        if (each.get)
            EXPECT_EQ(Ask(receiver, QLatin1String(each.get)), QStringList{QLatin1String(each.kept)}) << each.line;
    }

    m_receivers.clear();
    CSimKt7Receiver* receiver = Dual();
    // A meter is not set by a host.
    EXPECT_EQ(Matching(Ask(receiver, QStringLiteral("SET 1 RSSI 1 2")), QStringLiteral("^REPORT 1 RSSI \\d+ \\d+$")).size(), 1);
    // HARDWARE_ID 7 is taken and shows in Config, unlike 300 in the cases above.
    EXPECT_EQ(Ask(receiver, QStringLiteral("SET HARDWARE_ID 7")), QStringList{QStringLiteral("REPORT HARDWARE_ID 7")});
    EXPECT_EQ(receiver->Config().hardwareId, 7);

    // Custom groups 240-245: the channel code is the slot.
    EXPECT_EQ(Ask(receiver, QStringLiteral("SET CUSTOM_GROUP_C2 ") + slot3).size(), 1);
    // CUSTOM_GROUP_C2 is group 241, and its channel 3 holds the 480000 set just before. Channel 4
    // is empty there, so the next SET keeps 241 3.
    EXPECT_EQ(Ask(receiver, QStringLiteral("SET 2 GROUP_CHAN 241 3")),
              (QStringList{QStringLiteral("REPORT 2 GROUP_CHAN 241 3"), QStringLiteral("REPORT 2 FREQUENCY 480000")}));
    EXPECT_EQ(Ask(receiver, QStringLiteral("SET 2 GROUP_CHAN 241 4")), QStringList{QStringLiteral("REPORT 2 GROUP_CHAN 241 3")});
    // The channel follows its slot, and leaves the group when the slot empties.
    EXPECT_EQ(Ask(receiver, QStringLiteral("SET CUSTOM_GROUP_C2 ") + QString(slot3).replace(QLatin1String("480000"), QLatin1String("481000"))),
              (QStringList{QStringLiteral("REPORT CUSTOM_GROUP_C2 0 0 0 481000") + QStringLiteral(" 0").repeated(56),
                           QStringLiteral("REPORT 2 FREQUENCY 481000")}));
    // Sixty zeros empty slot 3. The second answer line, value(1), is channel 2 leaving the group.
    EXPECT_EQ(Ask(receiver, QStringLiteral("SET CUSTOM_GROUP_C2") + QStringLiteral(" 0").repeated(60)).value(1),
              QStringLiteral("REPORT 2 GROUP_CHAN -- --"));
}

TEST_F(SimKt7Receiver, MetersEachHostAtItsRateWithBatteryMinutesEveryFiveSeconds)
{
    CSimKt7Receiver* receiver = Dual();
    receiver->OnLine(QStringLiteral("METER 1 ALL 10"), HostA);
    receiver->OnLine(QStringLiteral("METER 2 ALL 4"), HostB);
    // These are ignored: rate 0, channel 3, a single property instead of ALL, a rate that is not a
    // number, and an extra token.
    for (const char* ignored : {"METER 1 ALL 0", "METER 3 ALL 10", "METER 1 RSSI 10", "METER 1 ALL x", "METER 1 ALL 10 5"})
        receiver->OnLine(QLatin1String(ignored), HostA);
    RunTo(1000, {receiver});
    const QStringList a = Take(HostA);
    const QStringList b = Take(HostB);
    // By 1000 ms a rate of 10 gives HostA five ALL samples and one TX_BAT_MINS line. The six-line
    // total shows that none of the ignored METER lines started anything.
    EXPECT_EQ(Matching(a, QStringLiteral("^SAMPLE 1 ALL RSSI \\d+ \\d+ AUDIO_INDICATOR \\d+ TX_BAT 4 ANTENNA BOTH$")).size(), 5)
        << qPrintable(a.join(QLatin1Char('|')));
    EXPECT_EQ(Matching(a, QStringLiteral("^SAMPLE 1 TX_BAT_MINS 36$")).size(), 1);
    EXPECT_EQ(a.size(), 6);
    // HostB's rate of 4 gives 11 samples in the same second.
    EXPECT_EQ(Matching(b, QStringLiteral("^SAMPLE 2 ALL RSSI ")).size(), 11);

    RunTo(5000, {receiver});
    // The next battery-minutes line arrives within the 1000 to 5000 ms window.
    EXPECT_EQ(Matching(Take(HostA), QStringLiteral("^SAMPLE 1 TX_BAT_MINS 36$")).size(), 1);
    receiver->OnLine(QStringLiteral("METER 1 ALL STOP"), HostA);
    // A new subscription replaces the host's old one.
    receiver->OnLine(QStringLiteral("METER 2 ALL 40"), HostB);
    Take();
    // Between 5000 and 5995 ms, HostB's new rate of 40 yields exactly one sample, and HostA's
    // stopped meter yields none.
    RunTo(5995, {receiver});
    EXPECT_TRUE(Take(HostA).isEmpty());
    EXPECT_EQ(Matching(Take(HostB), QStringLiteral("^SAMPLE 2 ALL ")).size(), 1);

    // A host that leaves, or a receiver that restarts, ends the subscriptions.
    receiver->OnHostGone(HostB);
    receiver->OnLine(QStringLiteral("METER 1 ALL 4"), HostA);
    // The reset ends the subscription HostA made on the line before.
    receiver->OnReset();
    RunTo(8000, {receiver});
    EXPECT_TRUE(Take().isEmpty());
}

TEST_F(SimKt7Receiver, LevelsDriftAroundTheirConfiguredValues)
{
    CSimKt7Receiver* receiver = Dual();
    receiver->OnLine(QStringLiteral("METER 1 ALL 1"), HostA);
    // Ten seconds at rate 1. Every sample must stay inside the bounds, and the first RSSI value
    // must take at least five different values.
    RunTo(10000, {receiver});
    QSet<int> seen;
    static const QRegularExpression sample(QStringLiteral("^SAMPLE 1 ALL RSSI (\\d+) (\\d+) AUDIO_INDICATOR (\\d+) "));
    for (const QString& line : Take(HostA)) {
        const QRegularExpressionMatch match = sample.match(line);
        if (!match.hasMatch())
            continue;
        const int a = match.captured(1).toInt();
        const int b = match.captured(2).toInt();
        const int audio = match.captured(3).toInt();
        ASSERT_TRUE(a >= 36 && a <= 44 && b >= 40 && b <= 48 && audio >= 80 && audio <= 160) << qPrintable(line);
        seen.insert(a);
    }
    EXPECT_GE(seen.size(), 5) << "the level moves";
}

// A silenced receiver holds its notes however long it stays so, and tells
// them as they were made once it answers again, also when a host's SET has
// changed the value since.
TEST_F(SimKt7Receiver, HoldsItsNotesWhileSilenced)
{
    CSimKt7Receiver* receiver = Dual();
    receiver->OnLine(QStringLiteral("UPDATE 1 ADD"), HostA);
    // While this fixture flag is set, nothing the receiver sends reaches a host.
    m_bSilenced = true;
    EXPECT_EQ(receiver->Control(QStringLiteral("set 1 1 CHAN_NAME Stage").split(QLatin1Char(' '))).left(2),
              QStringLiteral("OK"));
    receiver->OnLine(QStringLiteral("SET 1 CHAN_NAME Lead"), HostA);
    // What it sent meanwhile is lost to the silence.
    Take();
    // Thirty seconds is far more than three resends at one per second, yet the note stays pending.
    RunTo(30000, {receiver});
    EXPECT_TRUE(Take(HostA).isEmpty());
    EXPECT_EQ(receiver->PendingNotes(), 1);

    m_bSilenced = false;
    RunTo(30005, {receiver});
    // The note carries "Stage", the value it was made with, although the host's SET has since made
    // the value "Lead".
    EXPECT_EQ(Take(HostA), QStringList{QStringLiteral("NOTE 1 1 CHAN_NAME Stage")});
    // Value counts channels from 0, so index 0 is channel 1.
    EXPECT_EQ(receiver->Value(QStringLiteral("CHAN_NAME"), 0), QStringList{QStringLiteral("Lead")});
}

TEST_F(SimKt7Receiver, PushesChangesToSubscribersAndNotesFrontPanelChanges)
{
    CSimKt7Receiver* receiver = Dual();
    receiver->OnLine(QStringLiteral("UPDATE 1 ADD"), HostA);
    // The same subscription twice from one host counts once. UPDATE 3 names a channel the KT7D
    // lacks.
    receiver->OnLine(QStringLiteral("UPDATE 1 ADD"), HostA);
    receiver->OnLine(QStringLiteral("UPDATE 3 ADD"), HostA);
    EXPECT_EQ(Ask(receiver, QStringLiteral("SET 1 MUTE ON"), HostB), QStringList{QStringLiteral("REPORT 1 MUTE ON")});
    EXPECT_EQ(Take(HostA), QStringList{QStringLiteral("REPORT 1 MUTE ON")}) << "once, though asked twice";
    Ask(receiver, QStringLiteral("SET 2 MUTE ON"), HostB);
    Ask(receiver, QStringLiteral("SET 1 MUTE ON"), HostB);
    EXPECT_TRUE(Take(HostA).isEmpty()) << "another channel, or no change";
    Ask(receiver, QStringLiteral("SET IP_ADDR 10.1.1.1"), HostB);
    // A box property is pushed to a host that subscribed to a channel.
    EXPECT_EQ(Take(HostA), QStringList{QStringLiteral("REPORT IP_ADDR 10.1.1.1")});
    // The setter hears its echo, not a push as well.
    EXPECT_EQ(Ask(receiver, QStringLiteral("SET 1 SQUELCH 3"), HostA), QStringList{QStringLiteral("REPORT 1 SQUELCH 3")});

    EXPECT_EQ(receiver->Control(QStringLiteral("set 1 1 MUTE OFF").split(QLatin1Char(' '))),
              QStringLiteral("OK set 1 1 MUTE OFF"));
    EXPECT_EQ(Take(HostA), QStringList{QStringLiteral("NOTE 1 1 MUTE OFF")});
    EXPECT_EQ(receiver->Control(QStringLiteral("set 1 1 FREQUENCY 500000").split(QLatin1Char(' '))).left(2),
              QStringLiteral("OK"));
    // Leaving the group on a frequency change makes a second note, so the numbers run 2 and 3.
    EXPECT_EQ(Take(HostA), (QStringList{QStringLiteral("NOTE 2 1 FREQUENCY 500000"), QStringLiteral("NOTE 3 1 GROUP_CHAN -- --")}));
    receiver->OnLine(QStringLiteral("NOTED 2"), HostA);
    // NOTED counts only from the host the note went to: HostB's NOTED 3 leaves notes 1 and 3
    // pending.
    receiver->OnLine(QStringLiteral("NOTED 3"), HostB);
    EXPECT_EQ(receiver->PendingNotes(), 2);
    // Unanswered notes come again each second, three times in all.
    RunTo(1000, {receiver});
    // At 1000 ms both unacknowledged notes are sent a second time.
    EXPECT_EQ(Take(HostA), (QStringList{QStringLiteral("NOTE 1 1 MUTE OFF"), QStringLiteral("NOTE 3 1 GROUP_CHAN -- --")}));
    receiver->OnLine(QStringLiteral("NOTED 1"), HostA);
    RunTo(3000, {receiver});
    // Note 3 goes out the third time at 2000 ms and then gives up, leaving nothing pending.
    EXPECT_EQ(Take(HostA), QStringList{QStringLiteral("NOTE 3 1 GROUP_CHAN -- --")});
    EXPECT_EQ(receiver->PendingNotes(), 0);

    // Front-panel levels change the samples, not the settings.
    EXPECT_EQ(receiver->Control(QStringLiteral("set 1 1 RSSI 92 95").split(QLatin1Char(' '))).left(2), QStringLiteral("OK"));
    EXPECT_TRUE(Take(HostA).isEmpty());
    // RSSI changes only the metered values, so it makes no note.
    EXPECT_EQ(receiver->Value(QStringLiteral("RSSI"), 0), (QStringList{QStringLiteral("92"), QStringLiteral("95")}));

    const struct
    {
        const char* command;
        const char* answer;
    } refused[] = {
        {"set 1 3 MUTE ON", "ERR a KT7D has no channel 3"},
        {"set 1 0 MUTE ON", "ERR no property MUTE on channel 0"},
        {"set 1 1 MODEL_NAME KT7S", "ERR no property MODEL_NAME on channel 1"},
        {"set 1 1 MUTE", "ERR usage: set <hardware id> <channel> <NAME> <value>..."},
        {"set 1 1 MUTE MAYBE", "ERR MUTE does not take \"MAYBE\""},
        {"set 1 1 GROUP_CHAN 7 7", "ERR no channel 7 in group 7 of band A"},
        {"knob 1 ignore-set maybe", "ERR usage: knob <hardware id> ignore-set|ignore-get [<NAME>]|plain-sample on|off"},
        {"knob 1 sing on", "ERR usage: knob <hardware id> ignore-set|ignore-get [<NAME>]|plain-sample on|off"},
    };
    // Every refused command answers with ERR text and sends nothing to any host.
    for (const auto& each : refused)
        EXPECT_EQ(receiver->Control(QString::fromLatin1(each.command).split(QLatin1Char(' '))), QLatin1String(each.answer));
    EXPECT_TRUE(Take().isEmpty());

    // HostA drops channel 1, so neither the front-panel MUTE nor HostB's SET reaches it.
    receiver->OnLine(QStringLiteral("UPDATE 1 DELETE"), HostA);
    receiver->Control(QStringLiteral("set 1 1 MUTE ON").split(QLatin1Char(' ')));
    Ask(receiver, QStringLiteral("SET 1 SQUELCH 4"), HostB);
    EXPECT_TRUE(Take(HostA).isEmpty());
    // Box notes go to every host with a subscription.
    receiver->OnLine(QStringLiteral("UPDATE 2 ADD"), HostA);
    receiver->Control(QStringLiteral("set 1 0 SW_VERSION 1.148").split(QLatin1Char(' ')));
    // It is numbered 5 because the MUTE ON at the front panel used number 4 with no subscriber
    // left to tell.
    EXPECT_EQ(Take(HostA), QStringList{QStringLiteral("NOTE 5 SW_VERSION 1.148")});
}

TEST_F(SimKt7Receiver, KnobsIgnoreSetsAndGetsAndSendPlainSamples)
{
    CSimKt7Receiver* receiver = Dual();
    EXPECT_EQ(receiver->Control(QStringLiteral("knob 1 ignore-set on").split(QLatin1Char(' '))),
              QStringLiteral("OK knob 1 ignore-set on"));
    // With ignore-set on, the SET is neither answered nor kept.
    EXPECT_TRUE(Ask(receiver, QStringLiteral("SET 1 MUTE ON")).isEmpty());
    EXPECT_EQ(Ask(receiver, QStringLiteral("GET 1 MUTE")), QStringList{QStringLiteral("REPORT 1 MUTE OFF")});
    receiver->Control(QStringLiteral("knob 1 ignore-set off").split(QLatin1Char(' ')));
    // One property's GETs alone go unanswered.
    EXPECT_EQ(receiver->Control(QStringLiteral("knob 1 ignore-get AUDIO_GAIN on").split(QLatin1Char(' '))),
              QStringLiteral("OK knob 1 ignore-get AUDIO_GAIN on"));
    EXPECT_TRUE(Ask(receiver, QStringLiteral("GET 2 AUDIO_GAIN")).isEmpty());
    EXPECT_EQ(Ask(receiver, QStringLiteral("GET 2 MUTE")), QStringList{QStringLiteral("REPORT 2 MUTE OFF")});
    EXPECT_EQ(receiver->Control(QStringLiteral("knob 1 ignore-get NOPE on").split(QLatin1Char(' '))),
              QStringLiteral("ERR no property NOPE"));
    receiver->Control(QStringLiteral("knob 1 ignore-get AUDIO_GAIN off").split(QLatin1Char(' ')));
    EXPECT_EQ(Ask(receiver, QStringLiteral("GET 2 AUDIO_GAIN")).size(), 1);
    // ignore-get without a name silences every GET, while SETs are still echoed.
    receiver->Control(QStringLiteral("knob 1 ignore-get on").split(QLatin1Char(' ')));
    EXPECT_EQ(Ask(receiver, QStringLiteral("SET 1 MUTE ON")), QStringList{QStringLiteral("REPORT 1 MUTE ON")});
    EXPECT_TRUE(Ask(receiver, QStringLiteral("GET MODEL_NAME")).isEmpty());
    receiver->Control(QStringLiteral("knob 1 plain-sample on").split(QLatin1Char(' ')));
    receiver->OnLine(QStringLiteral("METER 2 ALL 10"), HostA);
    // By 300 ms a rate of 10 gives two samples, and with plain-sample on they are in the "SAMPLE 2
    // RSSI" form with no ALL.
    RunTo(300, {receiver});
    const QStringList samples = Take(HostA);
    EXPECT_EQ(Matching(samples, QStringLiteral("^SAMPLE 2 RSSI \\d+ \\d+$")).size(), 2) << qPrintable(samples.join(QLatin1Char('|')));
    EXPECT_EQ(Matching(samples, QStringLiteral(" ALL ")).size(), 0);
}

TEST_F(SimKt7Receiver, TakesItsStartingValuesFromTheWorld)
{
    const QList<QVariantMap> channels = {{
        {QStringLiteral("name"), QStringLiteral("Host")},
        {QStringLiteral("MUTE"), QStringLiteral("ON")},
        {QStringLiteral("TX_CHANGE_BAT"), QStringLiteral("YES")},
        {QStringLiteral("RSSI"), QStringLiteral("92 95")},
        {QStringLiteral("TX_BAT"), 1},
        {QStringLiteral("TX_TYPE"), QStringLiteral("KT2P")},
        {QStringLiteral("TX_BAT_TYPE"), QStringLiteral("LI_ION")},
        {QStringLiteral("FREQUENCY"), 540000},
    }};
    const QVariantMap properties = {{QStringLiteral("FREQ_BAND"), QStringLiteral("Z9")},
                                    {QStringLiteral("SW_VERSION"), QStringLiteral("1.146")},
                                    {QStringLiteral("CUSTOM_GROUP_C1"), QVariantList{535000, 536000}}};
    // Channel keys are property names plus "name". FREQ_BAND is reported as "Z9" although the
    // receiver is added with band "B".
    CSimKt7Receiver* receiver = Add(QStringLiteral("KT7S"), 2, QStringLiteral("B"), channels, properties);
    ASSERT_TRUE(m_error.isEmpty()) << qPrintable(m_error);
    EXPECT_EQ(Ask(receiver, QStringLiteral("GET FREQ_BAND")), QStringList{QStringLiteral("REPORT FREQ_BAND Z9")});
    EXPECT_EQ(Ask(receiver, QStringLiteral("GET SW_VERSION")), QStringList{QStringLiteral("REPORT SW_VERSION 1.146")});
    // A custom group given with two frequencies is padded with zeros up to 60 values.
    EXPECT_EQ(Ask(receiver, QStringLiteral("GET CUSTOM_GROUP_C1")).value(0),
              QStringLiteral("REPORT CUSTOM_GROUP_C1 535000 536000") + QStringLiteral(" 0").repeated(58));
    // A frequency outside the groups starts the channel at GROUP_CHAN "-- --".
    EXPECT_TRUE(Ask(receiver, QStringLiteral("GET 1 ALL"))
                    .value(0)
                    .startsWith(QLatin1String("REPORT 1 ALL CHAN_NAME Host FREQUENCY 540000 GROUP_CHAN -- -- SQUELCH ")));
    for (const char* line : {"REPORT 1 MUTE ON", "REPORT 1 TX_CHANGE_BAT YES", "REPORT 1 TX_TYPE KT2P",
                             "REPORT 1 TX_BAT_TYPE LI_ION", "REPORT 1 TX_BAT 1"})
        EXPECT_EQ(Ask(receiver, QString::fromLatin1(line).replace(QLatin1String("REPORT"), QLatin1String("GET")).section(QLatin1Char(' '), 0, 2)),
                  QStringList{QLatin1String(line)});
    // RSSI drifts around the configured 92 and 95 from its very first report.
    EXPECT_EQ(Matching(Ask(receiver, QStringLiteral("GET 1 RSSI")), QStringLiteral("^REPORT 1 RSSI (8[89]|9\\d) (9\\d)$")).size(), 1);
    EXPECT_TRUE(Ask(receiver, QStringLiteral("GET 2 MUTE")).isEmpty()) << "a KT7S has one channel";

    const struct
    {
        QList<QVariantMap> channels;
        QVariantMap properties;
        const char* error;
    } refused[] = {
        {{{{QStringLiteral("colour"), QStringLiteral("red")}}}, {}, "channel 1: unknown key colour"},
        {{{{QStringLiteral("MUTE"), QStringLiteral("MAYBE")}}}, {}, "channel 1: MUTE does not take \"MAYBE\""},
        {{{{QStringLiteral("IP_ADDR"), QStringLiteral("1.2.3.4")}}}, {}, "channel 1: unknown key IP_ADDR"},
        {{{{QStringLiteral("name"), QStringLiteral("A name too long")}}}, {}, "channel 1: CHAN_NAME is longer than 12 characters"},
        {{{{QStringLiteral("name"), QString()}}}, {}, "channel 1: CHAN_NAME does not take \"\""},
        {{{{QStringLiteral("GROUP_CHAN"), QStringLiteral("1 99")}}}, {}, "channel 1: no channel 99 in group 1 of band A"},
        {{{{QStringLiteral("MUTE"), true}}}, {}, "channel 1: MUTE is neither text, number nor list"},
        {{{}, {}, {}}, {}, "3 channels for a KT7D"},
        {{}, {{QStringLiteral("MODEL_NAME"), QStringLiteral("KT7S")}}, "properties: unknown key MODEL_NAME"},
        {{}, {{QStringLiteral("HARDWARE_ID"), 5}}, "properties: unknown key HARDWARE_ID"},
        {{}, {{QStringLiteral("MUTE"), QStringLiteral("ON")}}, "properties: unknown key MUTE"},
        {{}, {{QStringLiteral("CUSTOM_GROUP_C1"), QStringLiteral("1 ").repeated(61)}}, nullptr},
    };
    // Each bad world entry, added as a third receiver, must leave m_error set. The last entry, 61
    // values for a custom group, must only be refused, whatever the text.
    for (const auto& each : refused) {
        Add(QStringLiteral("KT7D"), 3, QStringLiteral("A"), each.channels, each.properties);
        if (each.error)
            EXPECT_EQ(m_error, QLatin1String(each.error));
        else
            EXPECT_FALSE(m_error.isEmpty());
    }

    // The network refuses a receiver its world describes wrongly.
    CSimNetwork network(&m_bands, 1);
    CSimReceiverConfig config;
    config.model = QStringLiteral("KT7D");
    config.hardwareId = 4;
    config.band = QStringLiteral("A");
    config.channels = {{{QStringLiteral("MUTE"), QStringLiteral("LOUD")}}};
    QString error;
    EXPECT_FALSE(network.AddReceiver(config, &error));
    // The network puts "receiver <hardware id>: " ahead of the receiver's own error.
    EXPECT_EQ(error, QStringLiteral("receiver 4: channel 1: MUTE does not take \"LOUD\""));
    config.channels.clear();
    config.ignoreGets = QStringList{QStringLiteral("AUDIO_GAIN"), QStringLiteral("NOPE")};
    EXPECT_FALSE(network.AddReceiver(config, &error));
    // Names in ignoreGets are checked against the schema.
    EXPECT_EQ(error, QStringLiteral("receiver 4: ignoreGets: no property NOPE"));
}

TEST_F(SimKt7Receiver, TheDemoWorldRuns)
{
    CSimWorld world;
    QString error;
    // ZARVO_SOURCE_DIR comes from the build. Every receiver in the demo world must also pass the
    // fixture's band plans.
    ASSERT_TRUE(world.Load(QStringLiteral(ZARVO_SOURCE_DIR "/../demo/ravik.json"), &error)) << qPrintable(error);
    CSimNetwork network(&m_bands, 1);
    for (const CSimReceiverConfig& receiver : std::as_const(world.m_receivers))
        EXPECT_TRUE(network.AddReceiver(receiver, &error)) << qPrintable(error);
    EXPECT_FALSE(world.m_carriers.isEmpty());
}
