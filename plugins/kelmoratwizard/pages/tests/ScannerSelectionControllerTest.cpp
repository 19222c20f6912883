/*
 * Tests a controller that fills a series box, a band box, an optional group box and a receiver box
 * from the model's band-scanner table, and writes the user's receiver and group choice back into
 * the matching table entry. The fixture builds table entries and fake scanner records first, then
 * constructs the controller over its four boxes. Construction alone fills the boxes and proposes a
 * choice, so each test checks the boxes straight after Build. Each test then changes a box's
 * current index to make the controller refill the boxes after it and record the new choice in the
 * entry.
 */
#include "CoordinationScene.h"
#include "FakeBandManager.h"
#include "KelmoratCore.h"
#include "ScannerSelectionController.h"

#include <QComboBox>
#include <QSignalSpy>

#include <deque>
#include <memory>

#include <gtest/gtest.h>

namespace
{
// Every test adds its entries and records before Build, because the boxes are read straight after
// the controller is constructed.
class SelectionController : public CoordinationScene
{
protected:
    // A table entry of the model; its scanners live as long as the test.
    KelmoratBandScanners& AddEntry(const QString& series, const QString& band)
    {
        KelmoratBandScanners entry;
        entry.series = series;
        entry.band = band;
        m_model->bandScanners().append(entry);
        // The returned reference is to the copy stored in the model, not the local entry, so later
        // AddRecord calls change what the controller reads.
        return m_model->bandScanners().last();
    }
    FakeScanner* AddRecord(KelmoratBandScanners& entry, const QString& receiver, bool selected, bool busy = false,
                           FakeBandManager* plan = nullptr)
    {
        // A deque keeps earlier elements in place on emplace_back, so the raw pointers stored in
        // the records stay valid as more scanners are added.
        m_scanners.emplace_back();
        FakeScanner* scanner = &m_scanners.back();
        scanner->m_bSelected = selected;
        scanner->m_bBusy = busy;
        // Only the group test passes a band manager; every other record has none.
        scanner->m_pBandManager = plan;
        KelmoratBandScanner record;
        record.receiverName = receiver;
        record.scanner = scanner;
        entry.scanners.append(record);
        return scanner;
    }

    void Build(bool withGroups)
    {
        // Passing no group box builds a controller that works on series, band and receiver alone.
        m_controller = std::make_unique<ScannerSelectionController>(&m_series, &m_band,
                                                                    withGroups ? &m_group : nullptr, &m_receiver,
                                                                    m_model.get(), nullptr);
    }

    static QStringList Items(const QComboBox& box)
    {
        QStringList items;
        for (int i = 0; i < box.count(); ++i)
            items << box.itemText(i);
        return items;
    }
    // The "None" item carries a null scanner, so this is null when no receiver is chosen.
    IScanner* CurrentScanner() const { return m_receiver.currentData().value<IScanner*>(); }

    // Declared before the model, which lets go of them when it goes.
    std::deque<FakeScanner> m_scanners;
    std::unique_ptr<KelmoratCore> m_model = std::make_unique<KelmoratCore>();
    QComboBox m_series;
    QComboBox m_band;
    QComboBox m_group;
    QComboBox m_receiver;
    // Declared last, the controller is destroyed first, before the boxes and the model it was
    // given.
    std::unique_ptr<ScannerSelectionController> m_controller;
};
}

TEST_F(SelectionController, AnEmptyTableFillsNothing)
{
    Build(true);
    // No slot ran: the receiver box has not even its "None".
    for (QComboBox* box : {&m_series, &m_band, &m_group, &m_receiver})
        EXPECT_EQ(box->count(), 0);
    // An empty QComboBox reports index -1.
    EXPECT_EQ(m_series.currentIndex(), -1);
}

TEST_F(SelectionController, WithoutASelectedScannerTheFirstSeriesAndBandAndNoneAreCurrent)
{
    KelmoratBandScanners& b = AddEntry(QStringLiteral("b"), QStringLiteral("Y"));
    AddRecord(b, QStringLiteral("Rx b"), false);
    KelmoratBandScanners& a = AddEntry(QStringLiteral("a"), QStringLiteral("X"));
    AddRecord(a, QStringLiteral("Rx a"), false);
    AddEntry(QStringLiteral("B"), QStringLiteral("Z"));
    AddEntry(QStringLiteral("a"), QStringLiteral("W"));
    // The table holds b/Y, a/X, B/Z and a/W, so the series box lists the three distinct series and
    // series "a" offers bands W and X.
    Build(false);
    // Character codes: upper case first.
    EXPECT_EQ(Items(m_series), QStringList({"B", "a", "b"}));
    EXPECT_EQ(m_series.currentText(), QStringLiteral("B"));
    // Index 1 is series "a"; changing it refills the band box with that series' bands in the same
    // order.
    m_series.setCurrentIndex(1);
    EXPECT_EQ(Items(m_band), QStringList({"W", "X"}));
    EXPECT_EQ(m_band.currentText(), QStringLiteral("W"));
    // Band X is the entry holding "Rx a"; its receivers follow the leading "None".
    m_band.setCurrentIndex(1);
    EXPECT_EQ(Items(m_receiver), QStringList({"None", "Rx a"}));
    // Neither record is selected, so nothing is proposed and "None" stays current.
    EXPECT_EQ(m_receiver.currentIndex(), 0);
    EXPECT_EQ(CurrentScanner(), nullptr);
}

TEST_F(SelectionController, ProposesTheLastSelectedIdleScannerAndRecordsTheChoice)
{
    KelmoratBandScanners& x = AddEntry(QStringLiteral("S"), QStringLiteral("X"));
    AddRecord(x, QStringLiteral("Rx 1"), true);
    FakeScanner* second = AddRecord(x, QStringLiteral("Rx 2"), true);
    AddRecord(AddEntry(QStringLiteral("T"), QStringLiteral("Y")), QStringLiteral("Rx 3"), false);
    // Both records of S/X are selected and idle; the later one, "Rx 2", is proposed, which also
    // makes S the current series.
    Build(false);
    QSignalSpy chosen(m_controller.get(), &ScannerSelectionController::selectedScannerChanged);
    EXPECT_EQ(m_series.currentText(), QStringLiteral("S"));
    EXPECT_EQ(m_receiver.currentText(), QStringLiteral("Rx 2"));
    // chosenScanner indexes the entry's records: "Rx 2" is record 1. The receiver box shows it at
    // index 2 because "None" sits at 0.
    EXPECT_EQ(m_model->bandScanners()[0].chosenScanner, 1);

    // Box index 1 maps to record 0; box index 0 maps to -1.
    m_receiver.setCurrentIndex(1);
    EXPECT_EQ(m_model->bandScanners()[0].chosenScanner, 0);
    // "None" leaves the entry without a scanner; the signal carries null.
    m_receiver.setCurrentIndex(0);
    EXPECT_EQ(m_model->bandScanners()[0].chosenScanner, -1);
    // The spy is created after Build, so the initial proposal is not counted; only the two changes
    // made here are.
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.last().at(0).value<IScanner*>(), nullptr);
    m_receiver.setCurrentIndex(2);
    EXPECT_EQ(chosen.last().at(0).value<IScanner*>(), second);
}

TEST_F(SelectionController, ABusyScannerProposesItsBandButNeitherItsSeriesNorItself)
{
    // Only the busy scanner is selected, so no idle selected scanner exists and the series box
    // falls to the first series, "A".
    AddRecord(AddEntry(QStringLiteral("A"), QStringLiteral("P")), QStringLiteral("Rx idle"), false);
    AddEntry(QStringLiteral("B"), QStringLiteral("X"));
    KelmoratBandScanners& busy = AddEntry(QStringLiteral("B"), QStringLiteral("Y"));
    AddRecord(busy, QStringLiteral("Rx busy"), true, true);
    Build(false);
    EXPECT_EQ(m_series.currentText(), QStringLiteral("A"));

    m_series.setCurrentIndex(1);
    // Within series B the busy scanner's band Y is current rather than the first band, X, while
    // its receiver stays unchosen.
    EXPECT_EQ(m_band.currentText(), QStringLiteral("Y"));
    EXPECT_EQ(Items(m_receiver), QStringList({"None", "Rx busy"}));
    EXPECT_EQ(m_receiver.currentIndex(), 0);
}

TEST_F(SelectionController, KeepsTheGroupByNameAcrossReceivers)
{
    // The two band managers share band X but not their group lists: only "G2" is in both, at index
    // 1 in each.
    FakeBandManager first;
    first.AddGroup(first.AddBand(QStringLiteral("X")), QStringLiteral("G1"), {470.0});
    first.AddGroup(0, QStringLiteral("G2"), {471.0});
    first.AddGroup(0, QStringLiteral("G3"), {472.0});
    FakeBandManager second;
    second.AddGroup(second.AddBand(QStringLiteral("X")), QStringLiteral("G0"), {470.0});
    second.AddGroup(0, QStringLiteral("G2"), {471.0});
    KelmoratBandScanners& entry = AddEntry(QStringLiteral("S"), QStringLiteral("X"));
    AddRecord(entry, QStringLiteral("Rx 1"), false, false, &first);
    AddRecord(entry, QStringLiteral("Rx 2"), false, false, &second);
    Build(true);

    // "None": the groups of the entry's last record.
    EXPECT_EQ(Items(m_group), QStringList({"G0", "G2"}));
    m_receiver.setCurrentIndex(1);
    EXPECT_EQ(Items(m_group), QStringList({"G1", "G2", "G3"}));
    // Picking "G2" on "Rx 1" stores index 1 both in the entry and in the item's data.
    m_group.setCurrentIndex(1);
    EXPECT_EQ(m_model->bandScanners()[0].groupIndex, 1);
    EXPECT_EQ(m_group.currentData().toInt(), 1);

    // "Rx 2" also has a "G2", so the name carries over and the stored index stays 1.
    m_receiver.setCurrentIndex(2);
    EXPECT_EQ(m_group.currentText(), QStringLiteral("G2"));
    EXPECT_EQ(m_model->bandScanners()[0].groupIndex, 1);
    // Choose "G0" on "Rx 2", then return to "Rx 1", which has no group of that name.
    m_group.setCurrentIndex(0);
    m_receiver.setCurrentIndex(1);
    // No "G0" there: the first group.
    EXPECT_EQ(m_group.currentText(), QStringLiteral("G1"));
    EXPECT_EQ(m_model->bandScanners()[0].groupIndex, 0);
}

TEST_F(SelectionController, MatchesBandsByTheirBaseName)
{
    // The shipped catalogue splits QMVN's band X into X-A and X-B.
    LoadCatalogue("series=QMVN\nband={X-A;25;T;;;;;;;606000 630000}\nband={X-B;25;T;;;;;;;630000 654000}\n");
    KelmoratBandScanners& plain = AddEntry(QStringLiteral("QMVN"), QStringLiteral("X"));
    FakeScanner* scanner = AddRecord(plain, QStringLiteral("Rx"), true);
    KelmoratBandScanners& hyphened = AddEntry(QStringLiteral("QMVN"), QStringLiteral("Y-1"));
    AddRecord(hyphened, QStringLiteral("Rx hyphen"), false);
    Build(false);

    // The band box shows the entries' own band names, not the catalogue's.
    EXPECT_EQ(Items(m_band), QStringList({"X", "Y-1"}));
    EXPECT_EQ(m_band.currentText(), QStringLiteral("X"));
    EXPECT_EQ(CurrentScanner(), scanner);
    // The sweep is for the catalogue's first sub-band.
    EXPECT_EQ(m_model->bandScanners()[0].matchedBand, QStringLiteral("X-A"));

    // "Y-1" is cut to "Y", which no entry has.
    m_band.setCurrentIndex(1);
    EXPECT_EQ(Items(m_receiver), QStringList({"None"}));
}
