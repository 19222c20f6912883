/*
 * Tests the frequency setup page, where frequencies from the model's solutions or device results
 * are assigned to receivers and the assignments are stored when the page is left. Receivers()
 * holds a series, band and receiver tree, and Frequencies() the offered frequencies. The page
 * enables Assign, Unassign, Reset, Auto and Next from the current rows of both trees and the
 * assignments made so far. The tests cover which receivers and columns the modes show, which bands
 * match, the Auto fill, what leaving forward writes, and the programming run up to the finish
 * page.
 */
#include "FrequencySetupPage.h"
#include "ReceiverPagesScene.h"

#include <QApplication>
#include <QHeaderView>
#include <QPalette>

#include <gtest/gtest.h>

namespace
{
class SetupPage : public ReceiverPagesScene
{
protected:
    QStringList Columns(QTreeWidget* tree)
    {
        QStringList headers;
        for (int column = 0; column < tree->columnCount(); ++column)
            headers << tree->headerItem()->text(column);
        return headers;
    }
    // "series/band/name" of every receiver row, in tree order.
    QStringList ReceiverRows()
    {
        QStringList rows;
        // Only the third level holds receivers; series and band rows are walked past.
        for (int s = 0; s < Receivers()->topLevelItemCount(); ++s) {
            QTreeWidgetItem* series = Receivers()->topLevelItem(s);
            for (int b = 0; b < series->childCount(); ++b)
                for (int r = 0; r < series->child(b)->childCount(); ++r)
                    rows << series->text(0) + QLatin1Char('/') + series->child(b)->text(0) + QLatin1Char('/')
                                + series->child(b)->child(r)->text(0);
        }
        return rows;
    }
    QString CurrentReceiver()
    {
        QTreeWidgetItem* current = Receivers()->currentItem();
        return current ? current->text(0) : QString();
    }
    // Gray means the foreground equals the palette's disabled WindowText brush. The page uses it
    // for a receiver's unchanged frequency and for a frequency already assigned.
    bool IsGray(QTreeWidgetItem* row, int column)
    {
        return row->foreground(column) == QApplication::palette().brush(QPalette::Disabled, QPalette::WindowText);
    }
    bool NextEnabled() { return Wizard()->button(QWizard::NextButton)->isEnabled(); }

    // Three receivers of S/A (two of them also of its sub-band A-1 and the
    // other series), a solution for S/A and S/B.
    void SynthesisScene()
    {
        AddReceiver("S", "A", 470.125, "1");
        AddReceiver("S", "A", 471.0, "2");
        AddReceiver("S", "A-1", 472.0, "3");
        AddReceiver("T", "A", 480.0, "4");
        // The S/A entry has three frequencies and the power 10mW, one of them with no group or
        // channel. S/B has one frequency and no power, and T/A one at 50mW.
        Model()->setSolutions({KelmoratResult{
            Entry("S", "A",
                  {Frequency(474000, "G2", "3", "10mW", "median"), Frequency(475000, "", "", "50mW", "robust"),
                   Frequency(476000, "G2", "5", "50mW", "median")},
                  "10mW"),
            Entry("S", "B", {Frequency(505000)}),
            Entry("T", "A", {Frequency(490000)}, "50mW")}});
    }
};
}

TEST_F(SetupPage, ListsReceiversBySeriesAndBandWithTheScannedOneCurrent)
{
    AddReceiver("T", "A", 480.0, "1");
    AddReceiver("S", "B", 510.0, "2");
    AddReceiver("S", "A-1", 471.0, "3");
    FakeTunable* selected = AddReceiver("S", "A-2", 490.0, "4");
    // m_bSelected marks receiver 4 as the one chosen in the Device Manager, which the Backup case
    // below relies on.
    selected->m_bSelected = true;
    // Receiver 3 scanned band A.
    const auto scanned = [this] {
        KelmoratBandScanners entry;
        entry.series = QStringLiteral("S");
        entry.band = QStringLiteral("A");
        entry.scanners.append(KelmoratBandScanner{QStringLiteral("Ch 3"), QStringLiteral("Box 3")});
        entry.chosenScanner = 0;
        Model()->bandScanners() = {entry};
    };

    OpenOn(KelmoratPageId::FrequencySetup, KelmoratCore::SingleChannel, scanned);
    // Rows group by series and then band in name order, and A-1 and A-2 are listed as bands of
    // their own.
    EXPECT_EQ(ReceiverRows(), QStringList({"S/A-1/Ch 3", "S/A-2/Ch 4", "S/B/Ch 2", "T/A/Ch 1"}));
    EXPECT_EQ(Columns(Receivers()), QStringList({"Name", "Device", "MHz", "Grp", "Ch"}));
    EXPECT_EQ(CurrentReceiver(), QStringLiteral("Ch 3"));
    QTreeWidgetItem* row = Row(Receivers(), "Ch 3");
    EXPECT_EQ(row->text(1), QStringLiteral("Box 3"));
    // Ch 3 shows its own 471.000 with group G1 and channel 7, grayed as its existing setting; the
    // series row is bold.
    EXPECT_EQ(row->text(2), QStringLiteral("471.000"));
    EXPECT_EQ(row->text(3), QStringLiteral("G1"));
    EXPECT_EQ(row->text(4), QStringLiteral("7"));
    EXPECT_TRUE(IsGray(row, 2));
    EXPECT_TRUE(Receivers()->topLevelItem(0)->font(0).bold());
    EXPECT_EQ(KelmoratWizard::pageHelpId(KelmoratPageId::FrequencySetup), 540);

    // Mode 1: only the scanned band and its sub-bands.
    OpenOn(KelmoratPageId::FrequencySetup, KelmoratCore::SingleBandGroup, scanned);
    // SingleBandGroup keeps only the receivers on sub-bands of the scanned band A.
    EXPECT_EQ(ReceiverRows(), QStringList({"S/A-1/Ch 3", "S/A-2/Ch 4"}));
    EXPECT_EQ(CurrentReceiver(), QStringLiteral("Ch 3"));
    EXPECT_EQ(KelmoratWizard::pageHelpId(KelmoratPageId::FrequencySetup), 539);

    // Mode 4: the receiver selected in the Device Manager.
    OpenOn(KelmoratPageId::FrequencySetup, KelmoratCore::Backup);
    // Backup lists all four receivers and makes Ch 4, the one marked selected, current.
    EXPECT_EQ(ReceiverRows().size(), 4);
    EXPECT_EQ(CurrentReceiver(), QStringLiteral("Ch 4"));

    // Mode 3: only the receivers that take part.
    for (KelmoratReceiver& receiver : Model()->receivers())
        receiver.participates = receiver.channelName != QLatin1String("Ch 2");
    // With Ch 2 not taking part, Synthesis drops it and with it band S/B.
    OpenOn(KelmoratPageId::FrequencySetup, KelmoratCore::Synthesis);
    EXPECT_EQ(ReceiverRows(), QStringList({"S/A-1/Ch 3", "S/A-2/Ch 4", "T/A/Ch 1"}));
    EXPECT_EQ(KelmoratWizard::pageHelpId(KelmoratPageId::FrequencySetup), 538);
}

TEST_F(SetupPage, ShowsTheSolutionWithTheColumnsOfTheMode)
{
    SynthesisScene();
    OpenOn(KelmoratPageId::FrequencySetup, KelmoratCore::Synthesis);
    EXPECT_EQ(Columns(Frequencies()), QStringList({"MHz", "Grp", "Ch", "Tx Power"}));
    EXPECT_TRUE(Button("autoPB")->isVisible());
    // A series row is current: the whole solution is offered.
    ASSERT_EQ(Frequencies()->topLevelItemCount(), 2);
    QTreeWidgetItem* series = Frequencies()->topLevelItem(0);
    EXPECT_EQ(series->text(0), QStringLiteral("S"));
    ASSERT_EQ(series->childCount(), 2);
    EXPECT_EQ(series->child(0)->text(0), QStringLiteral("A"));
    EXPECT_EQ(series->child(0)->data(0, Qt::UserRole).toString(), QStringLiteral("A"));
    EXPECT_TRUE(series->child(0)->font(0).bold());

    // A frequency row keeps kHz in column 0's UserRole, and a missing group or channel shows as
    // "-".
    QTreeWidgetItem* plain = Row(Frequencies(), "475.000");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->data(0, Qt::UserRole).toInt(), 475000);
    EXPECT_EQ(plain->text(1), QStringLiteral("-"));
    EXPECT_EQ(plain->text(2), QStringLiteral("-"));
    // Tx Power shows the entry's 10mW, not the 50mW given with the frequency; S/B, given no power,
    // also shows 10mW.
    EXPECT_EQ(plain->text(3), QStringLiteral("10mW"));
    EXPECT_EQ(Row(Frequencies(), "505.000")->text(3), QStringLiteral("10mW"));
    EXPECT_EQ(Row(Frequencies(), "490.000")->text(3), QStringLiteral("50mW"));

    // Mode 2 keeps the text that mentions Auto but hides the button.
    OpenOn(KelmoratPageId::FrequencySetup, KelmoratCore::Analysis);
    // Analysis hides Auto but its subtitle still mentions it. Backup switches the frequency tree
    // to receiver-style columns and drops Auto from the subtitle.
    EXPECT_FALSE(Button("autoPB")->isVisible());
    EXPECT_TRUE(Wizard()->currentPage()->subTitle().contains(QLatin1String("click Auto")));
    OpenOn(KelmoratPageId::FrequencySetup, KelmoratCore::Backup);
    EXPECT_EQ(Columns(Frequencies()), QStringList({"Name", "Device", "MHz", "Grp", "Ch"}));
    EXPECT_FALSE(Button("autoPB")->isVisible());
    EXPECT_FALSE(Wizard()->currentPage()->subTitle().contains(QLatin1String("Auto")));
}

TEST_F(SetupPage, AssignsAFrequencyOnceAndOnlyToAReceiverRow)
{
    SynthesisScene();
    OpenOn(KelmoratPageId::FrequencySetup, KelmoratCore::Synthesis);
    // Next stays disabled until at least one frequency is assigned.
    EXPECT_FALSE(NextEnabled());

    // Series and band rows are no receivers.
    SelectFrequency("474.000", 0);
    // Assign needs a receiver row to be current; with a series or band row, Assign and Unassign
    // stay disabled.
    Receivers()->setCurrentItem(Receivers()->topLevelItem(0));
    EXPECT_FALSE(Button("assignPB")->isEnabled());
    Receivers()->setCurrentItem(Receivers()->topLevelItem(0)->child(0));
    EXPECT_FALSE(Button("assignPB")->isEnabled());
    EXPECT_FALSE(Button("unassignPB")->isEnabled());

    SelectReceiver("Ch 1");
    SelectFrequency("474.000", 0);
    ASSERT_TRUE(Button("assignPB")->isEnabled());
    // After the first assignment Next and Reset enable and Auto disables. The frequency turns
    // gray, while the receiver shows G2 and 3 in normal colour.
    QTest::mouseClick(Button("assignPB"), Qt::LeftButton);
    EXPECT_TRUE(NextEnabled());
    EXPECT_TRUE(Button("resetPB")->isEnabled());
    EXPECT_FALSE(Button("autoPB")->isEnabled());
    EXPECT_TRUE(Button("unassignPB")->isEnabled());
    QTreeWidgetItem* assigned = Row(Frequencies(), "474.000");
    EXPECT_TRUE(IsGray(assigned, 0));
    QTreeWidgetItem* receiver = Row(Receivers(), "Ch 1");
    EXPECT_EQ(receiver->text(2), QStringLiteral("474.000"));
    EXPECT_EQ(receiver->text(3), QStringLiteral("G2"));
    EXPECT_EQ(receiver->text(4), QStringLiteral("3"));
    EXPECT_FALSE(IsGray(receiver, 2));

    // Not to a second receiver, nor to one of another series or band.
    SelectReceiver("Ch 2");
    // For Ch 2, 474.000 is already taken, 505.000 is band B and 490.000 is series T, so none of
    // them can be assigned.
    SelectFrequency("474.000", 0);
    EXPECT_FALSE(Button("assignPB")->isEnabled());
    SelectFrequency("505.000", 0);
    EXPECT_FALSE(Button("assignPB")->isEnabled());
    SelectFrequency("490.000", 0);
    EXPECT_FALSE(Button("assignPB")->isEnabled());
    // A sub-band receiver takes its main band's frequencies.
    SelectReceiver("Ch 3");
    // Ch 3 on A-1 can take 476.000 from the base band A.
    SelectFrequency("476.000", 0);
    EXPECT_TRUE(Button("assignPB")->isEnabled());

    // Outside mode 4 Assign replaces a receiver's frequency.
    SelectReceiver("Ch 1");
    // Replacing Ch 1's 474.000 with 475.000 frees 474.000, which loses its gray, and the missing
    // group shows as "-".
    SelectFrequency("475.000", 0);
    QTest::mouseClick(Button("assignPB"), Qt::LeftButton);
    EXPECT_FALSE(IsGray(Row(Frequencies(), "474.000"), 0));
    EXPECT_EQ(Row(Receivers(), "Ch 1")->text(2), QStringLiteral("475.000"));
    EXPECT_EQ(Row(Receivers(), "Ch 1")->text(3), QStringLiteral("-"));

    // Reset drops every assignment: Next disables and Ch 1 shows its own 470.125 grayed again.
    QTest::mouseClick(Button("resetPB"), Qt::LeftButton);
    EXPECT_FALSE(NextEnabled());
    EXPECT_TRUE(IsGray(Row(Receivers(), "Ch 1"), 2));
    EXPECT_EQ(Row(Receivers(), "Ch 1")->text(2), QStringLiteral("470.125"));
}

TEST_F(SetupPage, InBackupModeOffersDeviceResultsAndOtherReceiversOnce)
{
    AddReceiver("S", "A-1", 470.125, "1");
    AddReceiver("S", "A-1", 471.0, "2");
    AddReceiver("S", "A-1", 470.125, "3");
    AddReceiver("S", "A-2", 472.0, "4");
    AddReceiver("S", "B", 510.0, "5");
    // There are device results for S/A, S/B and T/A, and only S/A shares A-1's base band.
    Model()->setDeviceResults({Entry("S", "A", {Frequency(473000, "G3", "")}), Entry("S", "B", {Frequency(511000)}),
                               Entry("T", "A", {Frequency(474000)})});
    OpenOn(KelmoratPageId::FrequencySetup, KelmoratCore::Backup);
    SelectReceiver("Ch 1");

    // The backup frequency of the same base band, and receiver 2 (receiver
    // 3 has receiver 1's frequency, receiver 4 another sub-band).
    QTreeWidget* tree = Frequencies();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* series = tree->topLevelItem(0);
    ASSERT_EQ(series->childCount(), 2);
    EXPECT_EQ(series->child(0)->text(0), QStringLiteral("A  (Backup)"));
    EXPECT_EQ(series->child(1)->text(0), QStringLiteral("A-1  (Existing)"));
    EXPECT_EQ(series->child(1)->data(0, Qt::UserRole).toString(), QStringLiteral("A-1"));
    // The existing group row keeps the bare band A-1 in UserRole while its text carries the
    // suffix.
    QTreeWidgetItem* existing = series->child(1)->child(0);
    ASSERT_TRUE(existing);
    EXPECT_EQ(series->child(1)->childCount(), 1);
    EXPECT_EQ(existing->text(0), QStringLiteral("Ch 2"));
    EXPECT_EQ(existing->text(1), QStringLiteral("Box 2"));
    EXPECT_EQ(existing->text(2), QStringLiteral("471.000"));
    EXPECT_EQ(existing->text(3), QStringLiteral("G1"));
    // In the Backup layout the MHz text is in column 2, and the backup entry with an empty channel
    // shows "-" in column 4.
    EXPECT_EQ(Row(tree, "473.000", 2)->text(4), QStringLiteral("-"));

    SelectFrequency("473.000", 2);
    QTest::mouseClick(Button("assignPB"), Qt::LeftButton);
    EXPECT_TRUE(NextEnabled());
    // Mode 4: no second assignment until Unassign.
    SelectFrequency("471.000", 2);
    // In Backup a receiver holds a single assignment: Assign stays off until Unassign, and
    // Unassign also disables Next.
    EXPECT_FALSE(Button("assignPB")->isEnabled());
    QTest::mouseClick(Button("unassignPB"), Qt::LeftButton);
    EXPECT_FALSE(NextEnabled());
    SelectFrequency("471.000", 2);
    EXPECT_TRUE(Button("assignPB")->isEnabled());
    QTest::mouseClick(Button("assignPB"), Qt::LeftButton);

    // Leaving forward stores the assignment; the device results stay.
    const QList<KelmoratDeviceResult> before = Model()->deviceResults();
    // Leaving forward stores 471000 under key 0, the position of Ch 1, and leaves the number of
    // device results unchanged.
    ClickNext();
    const QHash<int, KelmoratFrequency> assignments = Model()->frequencyAssignments();
    ASSERT_EQ(assignments.size(), 1);
    EXPECT_EQ(assignments.value(0).kHz, 471000);
    EXPECT_EQ(Model()->deviceResults().size(), before.size());
}

TEST_F(SetupPage, AutoUsesEachFrequencyOfTheExactBandOncePreferringTheSetting)
{
    SynthesisScene();
    // Receiver 1 (position 1) asks for 50mW at the robust level.
    Model()->setSelectionSettings({{1, KelmoratSelectionSetting{1, QStringLiteral("50mW"), QStringLiteral("robust")}}});
    OpenOn(KelmoratPageId::FrequencySetup, KelmoratCore::Synthesis);
    ASSERT_TRUE(Button("autoPB")->isEnabled());
    // Auto gives Ch 1 474000, Ch 2 475000 (the robust 50mW one its setting asks for) and Ch 4
    // T/A's 490000. Ch 3 on A-1 gets nothing, because Auto only takes the exact band.
    QTest::mouseClick(Button("autoPB"), Qt::LeftButton);

    // Positions: 0 Ch 1, 1 Ch 2, 2 Ch 3 (sub-band A-1: nothing of its own), 3 Ch 4.
    QHash<int, int> expected = {{0, 474000}, {1, 475000}, {3, 490000}};
    EXPECT_TRUE(NextEnabled());
    EXPECT_FALSE(Button("autoPB")->isEnabled());
    EXPECT_TRUE(Button("resetPB")->isEnabled());
    ClickNext();
    const QHash<int, KelmoratFrequency> assignments = Model()->frequencyAssignments();
    EXPECT_EQ(assignments.size(), expected.size());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(assignments.value(it.key()).kHz, it.value()) << it.key();

    // The unassigned frequencies of every offered (series, band) become the device results.
    const QList<KelmoratDeviceResult> results = Model()->deviceResults();
    // Besides the assignments, leaving forward writes one device result per solution entry with
    // the frequencies Auto left: 476000 for S/A, 505000 for S/B and none for T/A, with rule and
    // power empty.
    ASSERT_EQ(results.size(), 3);
    const char* const keys[3][2] = {{"S", "A"}, {"S", "B"}, {"T", "A"}};
    const QList<QList<int>> left = {{476000}, {505000}, {}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(results[i].series, QString::fromLatin1(keys[i][0]));
        EXPECT_EQ(results[i].band, QString::fromLatin1(keys[i][1]));
        EXPECT_TRUE(results[i].rule.isEmpty());
        EXPECT_TRUE(results[i].txPower.isEmpty());
        QList<int> kHz;
        for (const KelmoratFrequency& f : results[i].frequencies)
            kHz << f.kHz;
        EXPECT_EQ(kHz, left[i]) << i;
    }
}

TEST_F(SetupPage, ClickedThroughProgramsTheReceiverAndBackClearsTheAssignments)
{
    FakeTunable* tunable = AddReceiver("S", "A", 470.125, "1");
    AddReceiver("S", "A", 471.0, "2");
    Model()->setSolutions({KelmoratResult{Entry("S", "A", {Frequency(474000, "G2", "3")}, "50mW")}});
    OpenOn(KelmoratPageId::FrequencySetup, KelmoratCore::Synthesis);

    // Scrolls the row into view and clicks the viewport at its centre, so the selection goes
    // through real mouse handling.
    const auto click = [](QTreeWidget* tree, QTreeWidgetItem* row) {
        ASSERT_TRUE(row);
        tree->scrollToItem(row);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
    };
    click(Receivers(), Row(Receivers(), "Ch 1"));
    click(Frequencies(), Row(Frequencies(), "474.000"));
    QTest::mouseClick(Button("assignPB"), Qt::LeftButton);
    ClickNext();
    // Next runs the programming through to the finish page. The fake tunable records one Tune call
    // with kHz, group and channel, and one power level.
    ASSERT_TRUE(WaitForPage(KelmoratPageId::Finish));
    EXPECT_EQ(tunable->m_calls.filter(QStringLiteral("Tune")), QStringList({"Tune(474000,G2,3)"}));
    EXPECT_EQ(tunable->m_powerLevels, QList<int>({1}));

    // Back from the finish page passes over the programming page.
    ClickBack();
    // Back from the finish page lands on the setup page with no further Tune call and the
    // assignments cleared, so Next is disabled.
    EXPECT_EQ(Wizard()->currentId(), KelmoratPageId::FrequencySetup);
    EXPECT_EQ(tunable->m_calls.filter(QStringLiteral("Tune")).size(), 1);
    EXPECT_FALSE(NextEnabled());
    // The receiver's new setting shows as its existing one.
    QTreeWidgetItem* row = Row(Receivers(), "Ch 1");
    EXPECT_EQ(row->text(2), QStringLiteral("474.000"));
    EXPECT_TRUE(IsGray(row, 2));
    // Since the assignment was cleared, 474.000 is no longer grayed as taken.
    EXPECT_FALSE(IsGray(Row(Frequencies(), "474.000"), 0));
}
