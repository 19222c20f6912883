/*
 * Tests the page that programs the chosen frequencies into receivers. Each test adds fake
 * receivers through ReceiverPagesScene, fills the model's device results and a table of frequency
 * assignments keyed by receiver position, then starts the wizard directly on the progress page and
 * waits for the finish page. The checks read the calls the fakes recorded, the receivers' values
 * in the model, the backup frequency lists left in the device results, and the progress bar and
 * label.
 */
#include "FrequencySetupProgressPage.h"
#include "ReceiverPagesScene.h"

#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace
{
// Program starts the progress page and waits for it to end, so it must run before any check on
// calls, receivers or results.
class ProgrammingPage : public ReceiverPagesScene
{
protected:
    // Starts on the programming page with these assignments and waits for
    // the finish page.
    void Program(KelmoratCore::Mode mode, const QHash<int, KelmoratFrequency>& assignments)
    {
        Model();
        OpenOn(KelmoratPageId::FrequencySetup, mode);
        Model()->setFrequencyAssignments(assignments);
        // Cleared after the setup page has opened, so the recorded calls cover only the
        // programming; the test without assignments relies on this to expect no calls at all.
        m_calls.clear();
        // Restarting with the progress page as start id runs the programming without passing
        // through the setup page's Next.
        Wizard()->setStartId(KelmoratPageId::FrequencySetupProgress);
        Wizard()->restart();
        // Next stays disabled while programming runs, so reaching the finish page shows the page
        // moved on by itself.
        EXPECT_FALSE(Wizard()->button(QWizard::NextButton)->isEnabled());
        ASSERT_TRUE(WaitForPage(KelmoratPageId::Finish));
    }
    // Returns the kHz of an entry's frequencies in stored order, so the checks compare order as
    // well as content.
    static QList<int> KHz(const KelmoratDeviceResult& entry)
    {
        QList<int> kHz;
        for (const KelmoratFrequency& f : entry.frequencies)
            kHz << f.kHz;
        return kHz;
    }
};
}

TEST_F(ProgrammingPage, TunesEachAssignmentInPositionOrderAndSetsPowerByItsText)
{
    const QList<FakeTunable*> tunables = {AddReceiver("S", "A", 470.125, "1"), AddReceiver("S", "A", 471.0, "2"),
                                          AddReceiver("S", "A", 472.0, "3"), AddReceiver("S", "B", 510.0, "4"),
                                          AddReceiver("T", "A", 480.0, "5")};
    // Two S/A entries, the first without power text and the second with "50mW"; both hold 475000.
    Model()->setDeviceResults({Entry("S", "A", {Frequency(474000), Frequency(475000)}),
                               Entry("S", "A", {Frequency(475000)}, "50mW")});
    // Keys are receiver positions, listed out of order; position 2 gets no assignment.
    Program(KelmoratCore::Synthesis, {{4, Frequency(481000, "G", "2", "N/A")},
                                      {0, Frequency(474000, "G2", "3", "10mW")},
                                      {1, Frequency(475000, "", "", "50mW")},
                                      {3, Frequency(511000, "B1", "9", "")}});

    // One receiver after the other; "10mW" is normal power, "N/A" leaves the
    // power alone, any other text (none included) is high power.
    EXPECT_EQ(m_calls, QStringList({"1:GetFrequency", "1:GetGroupChannel", "1:Tune", "1:SetTransmitterPower",
                                    "2:GetFrequency", "2:GetGroupChannel", "2:Tune", "2:SetTransmitterPower",
                                    "4:GetFrequency", "4:GetGroupChannel", "4:Tune", "4:SetTransmitterPower",
                                    "5:GetFrequency", "5:GetGroupChannel", "5:Tune"}));
    // One list per receiver in position order; the one at position 2 is never tuned. "10mW" maps
    // to power 0, "" and "50mW" to 1, and "N/A" gives no power call.
    const QStringList programmed[] = {{"Tune(474000,G2,3)", "SetTransmitterPower(0)"},
                                      {"Tune(475000,,)", "SetTransmitterPower(1)"},
                                      {},
                                      {"Tune(511000,B1,9)", "SetTransmitterPower(1)"},
                                      {"Tune(481000,G,2)"}};
    for (int i = 0; i < tunables.size(); ++i) {
        QStringList calls;
        for (const QString& call : tunables[i]->m_calls)
            if (call.startsWith(QLatin1String("Tune(")) || call.startsWith(QLatin1String("SetTransmitterPower(")))
                calls << call;
        EXPECT_EQ(calls, programmed[i]) << i;
    }

    // Expected model state after programming; position 2 keeps its 472000 and the G1 and 7 the
    // fake reports.
    const struct
    {
        int position;
        int kHz;
        const char* group;
        const char* channel;
    } receivers[] = {{0, 474000, "G2", "3"}, {1, 475000, "", ""}, {2, 472000, "G1", "7"}, {3, 511000, "B1", "9"},
                     {4, 481000, "G", "2"}};
    for (const auto& r : receivers) {
        const KelmoratReceiver& receiver = Model()->receiver(r.position);
        EXPECT_EQ(receiver.kHz, r.kHz) << r.position;
        EXPECT_EQ(receiver.group, QString::fromLatin1(r.group)) << r.position;
        EXPECT_EQ(receiver.channel, QString::fromLatin1(r.channel)) << r.position;
    }

    // The old frequencies became backups of their series and band (in the
    // entry without rule and power, or a new one); the new ones left.
    const QList<KelmoratDeviceResult> results = Model()->deviceResults();
    // Worked through: 474000 and 475000 were assigned, so both leave the S/A entries, which
    // empties the second one. The old 470125 and 471000 join the first S/A entry, 510000 from the
    // S/B receiver starts a third entry, and 480000 from the T receiver starts a fourth.
    ASSERT_EQ(results.size(), 4);
    EXPECT_EQ(KHz(results[0]), QList<int>({470125, 471000}));
    EXPECT_TRUE(KHz(results[1]).isEmpty());
    EXPECT_EQ(results[2].series, QStringLiteral("S"));
    EXPECT_EQ(results[2].band, QStringLiteral("B"));
    EXPECT_EQ(KHz(results[2]), QList<int>({510000}));
    EXPECT_EQ(results[2].frequencies.first().group(), QStringLiteral("G1"));
    EXPECT_EQ(KHz(results[3]), QList<int>({480000}));

    auto* bar = Child<QProgressBar>(KelmoratPageId::FrequencySetupProgress, "progressBar");
    // Four assignments give a maximum of 4; the label names the last receiver programmed, Ch 5 at
    // 481000 kHz.
    EXPECT_EQ(bar->maximum(), 4);
    EXPECT_EQ(bar->value(), 4);
    EXPECT_EQ(Child<QLabel>(KelmoratPageId::FrequencySetupProgress, "progressLabel")->text(), QStringLiteral("Programming Ch 5 to 481.000 MHz"));
}

TEST_F(ProgrammingPage, InTheSingleBandGroupModeTheOldFrequencyIsNoBackup)
{
    AddReceiver("S", "A", 470.125, "1");
    Model()->setDeviceResults({Entry("S", "A", {Frequency(474000), Frequency(476000)})});
    // Here 474000 still leaves the list but the old 470125 is not added, so only 476000 remains.
    Program(KelmoratCore::SingleBandGroup, {{0, Frequency(474000)}});
    ASSERT_EQ(Model()->deviceResults().size(), 1);
    EXPECT_EQ(KHz(Model()->deviceResults().first()), QList<int>({476000}));
    EXPECT_EQ(Model()->receiver(0).kHz, 474000);
}

TEST_F(ProgrammingPage, AReceiverWhoseValuesWereLostAfterTheWizardOpenedGivesUpNoBackup)
{
    AddReceiver("S", "A", 470.125, "1");
    FakeTunable* lost = AddReceiver("S", "A", 471.0, "2");
    Model()->setDeviceResults({Entry("S", "A", {Frequency(474000), Frequency(475000), Frequency(476000)})});
    // Both receivers are read into the model before the fake's values are cleared, so the model
    // still holds their values from opening time.
    ASSERT_EQ(Model()->receivers().size(), 2);
    // Its box went off the network: no frequency, group or channel until it
    // reports again.
    lost->m_dFrequency = 0.0;
    lost->m_strGroup = QStringLiteral("--");
    lost->m_strChannel = QStringLiteral("--");
    // 474000 and 475000 leave the list of three, the lost receiver's 0 kHz is not added and the
    // first receiver's 470125 is, leaving 476000 then 470125.
    Program(KelmoratCore::Backup, {{0, Frequency(474000)}, {1, Frequency(475000)}});

    // Both new frequencies left the list; only the known old one joined it.
    EXPECT_EQ(lost->m_calls.filter(QStringLiteral("Tune")), QStringList({"Tune(475000,,)"}));
    EXPECT_EQ(Model()->receiver(1).kHz, 475000);
    ASSERT_EQ(Model()->deviceResults().size(), 1);
    EXPECT_EQ(KHz(Model()->deviceResults().first()), QList<int>({476000, 470125}));
    // Each remembered record reads series,band,kHz,group,channel, and records are joined by
    // semicolons; 476000 has an empty group and channel.
    EXPECT_EQ(Prototype()->rememberedDeviceResults(), QStringLiteral("S,A,476000,,;S,A,470125,G1,7"));

    // The next wizard in backup mode offers those two, and no 0 MHz.
    m_wizard.reset();
    OpenOn(KelmoratPageId::FrequencySetup, KelmoratCore::Backup);
    SelectReceiver("Ch 2");
    QTreeWidgetItem* backup = Row(Frequencies(), "A  (Backup)");
    ASSERT_TRUE(backup);
    QStringList offered;
    // Column 2 holds each offered frequency in MHz with three decimals.
    for (int i = 0; i < backup->childCount(); ++i)
        offered << backup->child(i)->text(2);
    EXPECT_EQ(offered, QStringList({"476.000", "470.125"}));
}

TEST_F(ProgrammingPage, WithoutAssignmentsMovesOnAtOnce)
{
    FakeTunable* tunable = AddReceiver("S", "A", 470.125, "1");
    // With an empty assignment table the page makes no call and its bar's maximum is 0, yet it
    // still reaches the finish page.
    Program(KelmoratCore::Synthesis, {});
    EXPECT_TRUE(m_calls.isEmpty());
    EXPECT_EQ(Child<QProgressBar>(KelmoratPageId::FrequencySetupProgress, "progressBar")->maximum(), 0);
    EXPECT_EQ(tunable->m_tunes.size(), 0);
}

TEST_F(ProgrammingPage, SkipsAReceiverWhoseComponentWasRemoved)
{
    FakeChannelTool* tool = AddTool();
    AddTunable("S", "A", 470.125, "1", tool);
    FakeTunable* kept = AddReceiver("S", "A", 471.0, "2");
    // The model reads both receivers while the tool still exists.
    Model();
    ASSERT_EQ(Model()->receivers().size(), 2);
    RemoveTool(tool);
    // Removing the tool afterwards leaves position 0 in the model with a null tunable.
    ASSERT_FALSE(Model()->receiver(0).tunable);

    // Position 0 is skipped, so it gets no call and keeps 470125 kHz, while position 1 is tuned as
    // usual.
    Program(KelmoratCore::Synthesis, {{0, Frequency(474000, "", "", "10mW")}, {1, Frequency(475000)}});
    EXPECT_EQ(m_calls.filter(QStringLiteral("Tune")), QStringList({"2:Tune"}));
    EXPECT_EQ(kept->m_calls.filter(QStringLiteral("Tune")), QStringList({"Tune(475000,,)"}));
    EXPECT_EQ(Model()->receiver(0).kHz, 470125);
    EXPECT_EQ(Model()->receiver(1).kHz, 475000);
}
