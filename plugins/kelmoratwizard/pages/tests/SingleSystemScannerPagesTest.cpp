/*
 * Drives the coordination wizard's scanner selection page in single-channel and single-band-group
 * modes, using a fake live scanner whose band plan is a FakeBandManager. SetUpScanner must run
 * before OpenScannerPage. OpenScannerPage opens the wizard, clicks the mode button and clicks Next
 * until the scanner selection page shows. ScanAndFind stands in for a scan: it waits for Find to
 * enable, clicks it, writes a one-channel scan into the model and asks the wizard to come back
 * from the scan page. Tests then read the page's widgets by object name, along with the model's
 * scans, band scanners, device results and selected solution.
 */
#include "FakeBandManager.h"
#include "ScannerSelectionSingleBandGroupPage.h"
#include "ScannerSelectionSingleChannelPage.h"
#include "TestWait.h"
#include "WizardScene.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace
{
// The page looks whether Find can be used every 500 ms.
constexpr int FindButtonLimitMs = 2000;

// m_plan is handed to the scanner by address in SetUpScanner, so the scanner reads the fixture's
// own plan for as long as it holds that pointer.
class SingleSystemPages : public WizardScene
{
protected:
    // Live, a scanning receiver of QMVN band A whose plan has groups G1 and G2.
    FakeScanner* SetUpScanner(bool canStart)
    {
        GoLiveWithReceiverChannel();
        // AddBand's result is passed as the band of G1. G2 is then added to band index 0, the band
        // just added to this fixture's empty plan.
        m_plan.AddGroup(m_plan.AddBand(QStringLiteral("A")), QStringLiteral("G1"), {470.1, 470.2, 470.3});
        m_plan.AddGroup(0, QStringLiteral("G2"), {480.1, 480.2, 480.3});
        FakeScanner* scanner = AddLiveScanner(QStringLiteral("QMVN"), QStringLiteral("A"), QStringLiteral("Rx"), true);
        // The scanner reads its groups and channels from m_plan.
        scanner->m_pBandManager = &m_plan;
        // While this is false, Find stays disabled; a test can flip m_bCanStart later.
        scanner->m_bCanStart = canStart;
        return scanner;
    }

    // From the mode page (mode button given) to the scanner selection page.
    void OpenScannerPage(const char* mode)
    {
        OpenWizard();
        ModeButton(mode)->click();
        // Clicks Next however many pages the chosen mode puts before the scanner selection page.
        while (Wizard()->currentId() != KelmoratPageId::ScannerSelection)
            ClickNext();
    }

    template <class Widget = QComboBox>
    Widget* Find(const char* name)
    {
        // The search covers only the scanner selection page, so a widget with the same name on
        // another page does not match.
        return Wizard()->page(KelmoratPageId::ScannerSelection)->findChild<Widget*>(QString::fromLatin1(name));
    }
    QPushButton* FindButton() { return Find<QPushButton>("findPB"); }

    // Find, a scan that found the third channel of the current group, and
    // the scan page handing back.
    void ScanAndFind(int kHz)
    {
        // A fatal assertion in this void helper returns from the helper only, so the calling test
        // carries on after a failure.
        ASSERT_TRUE(TestWait::Until([this] { return FindButton()->isEnabled(); }, FindButtonLimitMs));
        QTest::mouseClick(FindButton(), Qt::LeftButton);
        ASSERT_EQ(Wizard()->currentId(), KelmoratPageId::ScanProgress);
        KelmoratChannelScan scan;
        scan.series = QStringLiteral("QMVN");
        scan.band = QStringLiteral("A");
        // One channel, the third of the current group (index 2), at the given kHz. chosenChannel 0
        // picks it.
        scan.channels = {{2, kHz}};
        scan.chosenChannel = 0;
        Model()->channelScans() = {scan};
        // Returns to the selection page the way the scan page does when it hands back.
        Wizard()->scanDialogGoNextRequest();
        ASSERT_EQ(Wizard()->currentId(), KelmoratPageId::ScannerSelection);
    }

    FakeBandManager m_plan;
};
}

TEST_F(SingleSystemPages, FindIsUsableOnceTheScannerCanStart)
{
    FakeScanner* scanner = SetUpScanner(false);
    OpenScannerPage("singleChannelRB");
    auto* page = qobject_cast<ScannerSelectionSingleChannelPage*>(Wizard()->currentPage());
    ASSERT_NE(page, nullptr);
    // The help id the scanner selection page reports in single-channel mode. The band-group test
    // expects a different id for the same page.
    EXPECT_EQ(KelmoratWizard::pageHelpId(KelmoratPageId::ScannerSelection), 573);
    EXPECT_EQ(Find("receiverCO")->currentText(), QStringLiteral("Rx"));
    EXPECT_EQ(Find<QLabel>("deviceIdLabel")->text(), QStringLiteral("Rx box"));
    // The scanner cannot start yet, so Find is disabled from the start.
    EXPECT_FALSE(FindButton()->isEnabled());

    scanner->m_bCanStart = true;
    // Find is enabled only at the page's next periodic check, hence the wait rather than an
    // immediate check.
    EXPECT_TRUE(TestWait::Until([this] { return FindButton()->isEnabled(); }, FindButtonLimitMs));
    // Index 0 is "None". Without a receiver, Find turns off at once and the page is incomplete.
    Find("receiverCO")->setCurrentIndex(0);
    EXPECT_FALSE(FindButton()->isEnabled());
    EXPECT_FALSE(page->isComplete());
}

// The receiver's device removed while the page is shown: its scanner leaves
// the box, and the look at Find every 500 ms never asks it again.
TEST_F(SingleSystemPages, ARemovedReceiverLeavesTheBoxWhileThePageIsShown)
{
    SetUpScanner(true);
    // The tool added last belongs to the receiver that is removed below.
    FakeChannelTool* tool = m_tools.last();
    OpenScannerPage("singleChannelRB");
    ASSERT_EQ(Find("receiverCO")->currentText(), QStringLiteral("Rx"));
    ASSERT_TRUE(TestWait::Until([this] { return FindButton()->isEnabled(); }, FindButtonLimitMs));

    RemoveTool(tool);
    // Only "None" is left in the box, and it becomes current.
    EXPECT_EQ(Find("receiverCO")->count(), 1);
    EXPECT_EQ(Find("receiverCO")->currentText(), QStringLiteral("None"));
    EXPECT_EQ(Find<QLabel>("deviceIdLabel")->text(), QString());
    EXPECT_FALSE(FindButton()->isEnabled());
    // 1200 ms spans at least two of the page's 500 ms checks, and Find must stay off through them.
    TestWait::For(1200);
    EXPECT_FALSE(FindButton()->isEnabled());
    // With the receiver gone, no scanner is chosen for the band, which reads -1.
    EXPECT_EQ(Model()->bandScanners()[0].chosenScanner, -1);
}

TEST_F(SingleSystemPages, ShowsTheChannelFoundAndMakesItTheOnlySolution)
{
    SetUpScanner(true);
    OpenScannerPage("singleChannelRB");
    // Index 1 selects G2.
    Find("groupCO")->setCurrentIndex(1);
    // 480300 kHz is 480.300 MHz, the third channel of G2.
    ScanAndFind(480300);
    // The channel field shows the channel's name within its group, here "3", and the MHz field
    // uses three decimals.
    EXPECT_EQ(Find<QLineEdit>("channelLE")->text(), QStringLiteral("3"));
    EXPECT_EQ(Find<QLineEdit>("mhzLE")->text(), QStringLiteral("480.300"));
    // A found channel completes the page.
    EXPECT_TRUE(Wizard()->button(QWizard::NextButton)->isEnabled());

    // A level change empties the result.
    QComboBox* level = Find("m_compatLevelCO");
    // Changing the compatibility level clears the result, unchooses the channel and disables Next.
    level->setCurrentIndex(level->findText(QStringLiteral("More Robust")));
    EXPECT_TRUE(Find<QLineEdit>("channelLE")->text().isEmpty());
    EXPECT_TRUE(Find<QLineEdit>("mhzLE")->text().isEmpty());
    EXPECT_FALSE(Wizard()->button(QWizard::NextButton)->isEnabled());
    EXPECT_EQ(Model()->channelScans()[0].chosenChannel, -1);

    // Scans again so that Next has a result to carry.
    ScanAndFind(480300);
    ClickNext();
    ASSERT_EQ(Wizard()->currentId(), KelmoratPageId::FrequencySetup);
    // One device result for the single system, holding just the found frequency. Rule and power
    // are left empty.
    const QList<KelmoratDeviceResult> solution = Model()->selectedSolution();
    ASSERT_EQ(solution.size(), 1);
    EXPECT_EQ(solution[0].series, QStringLiteral("QMVN"));
    EXPECT_EQ(solution[0].band, QStringLiteral("A"));
    EXPECT_TRUE(solution[0].rule.isEmpty());
    EXPECT_TRUE(solution[0].txPower.isEmpty());
    ASSERT_EQ(solution[0].frequencies.size(), 1);
    EXPECT_EQ(solution[0].frequencies[0].kHz, 480300);
    EXPECT_EQ(solution[0].frequencies[0].channel(), QStringLiteral("3"));
    // The frequency keeps the group it was found in.
    EXPECT_EQ(solution[0].frequencies[0].group(), QStringLiteral("G2"));
    EXPECT_EQ(Model()->bandScanners()[0].chosenScanner, 0);
}

namespace
{
// Flattens the kHz of every frequency across all results, in order, so results can be compared as
// one list.
QList<int> Frequencies(const QList<KelmoratDeviceResult>& results)
{
    QList<int> kHz;
    for (const KelmoratDeviceResult& entry : results)
        for (const KelmoratFrequency& f : entry.frequencies)
            kHz.append(f.kHz);
    return kHz;
}
}

TEST_F(SingleSystemPages, ComingFromTheExistingFrequenciesClearsTheResultAndRestoresTheDeviceResults)
{
    SetUpScanner(true);
    // An existing tunable adds the existing-frequencies page to the path, giving visited ids 0, 1
    // and 2.
    AddTunable(QStringLiteral("QMVN"), QStringLiteral("A"), 500.0, QStringLiteral("1"));
    OpenScannerPage("singleChannelRB");
    ASSERT_EQ(Wizard()->visitedIds(), QList<int>({0, 1, 2}));
    ScanAndFind(470200);
    // The found channel joins the device results.
    EXPECT_EQ(Frequencies(Model()->deviceResults()), QList<int>({470200}));

    ClickBack();
    ASSERT_EQ(Wizard()->currentId(), KelmoratPageId::ExistingFrequencies);
    ClickNext();
    // Coming forward from the existing-frequencies page clears the shown result and unchooses the
    // scanned channel.
    EXPECT_TRUE(Find<QLineEdit>("channelLE")->text().isEmpty());
    EXPECT_TRUE(Find<QLineEdit>("mhzLE")->text().isEmpty());
    EXPECT_EQ(Model()->channelScans()[0].chosenChannel, -1);

    // What a later scan adds goes again with its result: back to the copy
    // taken on this entry.
    ScanAndFind(470300);
    // 470200 stays from before this entry, and 470300 comes from the scan just made.
    EXPECT_EQ(Frequencies(Model()->deviceResults()), QList<int>({470200, 470300}));
    QComboBox* country = Find("m_countryCO");
    // A country change empties the result, which puts the device results back to the copy taken on
    // entry.
    country->setCurrentIndex(country->findText(QStringLiteral("Canada")));
    EXPECT_EQ(Frequencies(Model()->deviceResults()), QList<int>({470200}));
}

TEST_F(SingleSystemPages, NextOffersTheChannelFoundOnTheSetupPageWhichProgramsIt)
{
    SetUpScanner(true);
    // A receiver on 470.1 MHz, channel 1, which the setup page can program.
    FakeTunable* receiver = AddTunable(QStringLiteral("QMVN"), QStringLiteral("A"), 470.1, QStringLiteral("1"));
    OpenScannerPage("singleChannelRB");
    ScanAndFind(470300);
    EXPECT_EQ(Frequencies(Model()->deviceResults()), QList<int>({470300}));
    ClickNext();
    ASSERT_EQ(Wizard()->currentId(), KelmoratPageId::FrequencySetup);
    // Leaving the selection page keeps the channel among the device results,
    // which the setup page offers in this mode.
    EXPECT_EQ(Frequencies(Model()->deviceResults()), QList<int>({470300}));
    QWizardPage* setup = Wizard()->currentPage();
    // resultList offers frequencies to assign, and deviceList lists the receivers.
    auto* frequencies = setup->findChild<QTreeWidget*>(QStringLiteral("resultList"));
    auto* receivers = setup->findChild<QTreeWidget*>(QStringLiteral("deviceList"));
    const QList<QTreeWidgetItem*> receiverRows =
        receivers->findItems(QStringLiteral("Ch 1"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(receiverRows.size(), 1);
    receivers->setCurrentItem(receiverRows[0]);
    // The column of resultList that holds the MHz text.
    const int mhzColumn = 2;
    const QList<QTreeWidgetItem*> found =
        frequencies->findItems(QStringLiteral("470.300"), Qt::MatchExactly | Qt::MatchRecursive, mhzColumn);
    ASSERT_EQ(found.size(), 1);
    frequencies->setCurrentItem(found[0]);
    // Assigns the selected frequency to the selected receiver.
    QTest::mouseClick(setup->findChild<QPushButton*>(QStringLiteral("assignPB")), Qt::LeftButton);
    ClickNext();
    // Programming completes without blocking, so the test waits for the Finish page.
    ASSERT_TRUE(TestWait::Until([this] { return Wizard()->currentId() == KelmoratPageId::Finish; }));
    ASSERT_EQ(receiver->m_tunes.size(), 1);
    EXPECT_EQ(receiver->m_tunes[0].kHz, 470300);
    // 470.3 is the third channel of G1, so the receiver is tuned to G1 channel 3.
    EXPECT_EQ(receiver->m_tunes[0].group, QStringLiteral("G1"));
    EXPECT_EQ(receiver->m_tunes[0].channel, QStringLiteral("3"));
}

TEST_F(SingleSystemPages, TheBandGroupPageNeedsAReceiverAndStoresItsStep)
{
    FakeScanner* scanner = SetUpScanner(true);
    // Index 1 of the step sizes picks 0.05.
    scanner->m_stepSizes = {0.025f, 0.05f};
    OpenScannerPage("singleBandRB");
    auto* page = qobject_cast<ScannerSelectionSingleBandGroupPage*>(Wizard()->currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Find<QLabel>("m_compatLevelLabel")->text(), QStringLiteral("Compatibility Level:"));
    // The help id of the same page in band-group mode.
    EXPECT_EQ(KelmoratWizard::pageHelpId(KelmoratPageId::ScannerSelection), 539);
    EXPECT_EQ(Find<QLabel>("deviceIdLabel")->text(), QStringLiteral("Rx box"));
    // The step size box is enabled only while a receiver is chosen.
    EXPECT_TRUE(Find("stepSizeCO")->isEnabled());
    EXPECT_TRUE(page->isComplete());

    // Choosing "None" makes the page incomplete and turns off both Next and the step size box.
    Find("receiverCO")->setCurrentIndex(0);
    EXPECT_FALSE(page->isComplete());
    EXPECT_FALSE(Wizard()->button(QWizard::NextButton)->isEnabled());
    EXPECT_FALSE(Find("stepSizeCO")->isEnabled());

    // Index 1 is Rx again, and index 1 of the step box is the second step size.
    Find("receiverCO")->setCurrentIndex(1);
    Find("stepSizeCO")->setCurrentIndex(1);
    // In band-group mode, Next goes straight to the scan progress page.
    ClickNext();
    ASSERT_EQ(Wizard()->currentId(), KelmoratPageId::ScanProgress);
    EXPECT_EQ(Model()->bandScanners()[0].chosenScanner, 0);
    // stepIndex records the box index, not the step size.
    EXPECT_EQ(Model()->bandScanners()[0].scanners[0].stepIndex, 1);
}

TEST_F(SingleSystemPages, BandNamesWithAHyphenMatchByBaseNameOnlyOnTheBandGroupPage)
{
    GoLiveWithReceiverChannel();
    // Two scanners of the same series, on bands X and X-1.
    AddLiveScanner(QStringLiteral("QMVN"), QStringLiteral("X"), QStringLiteral("Rx X"), true);
    AddLiveScanner(QStringLiteral("QMVN"), QStringLiteral("X-1"), QStringLiteral("Rx X-1"), false);
    for (const char* mode : {"singleBandRB", "singleChannelRB"}) {
        SCOPED_TRACE(mode);
        OpenScannerPage(mode);
        // "X-1" lists the receivers of "X".
        Find("bandCO")->setCurrentIndex(Find("bandCO")->findText(QStringLiteral("X-1")));
        // Index 1 is the first receiver after "None".
        Find("receiverCO")->setCurrentIndex(1);
        ASSERT_EQ(Find("receiverCO")->currentText(), QStringLiteral("Rx X"));
        auto* page = qobject_cast<AbstractScannerSelectionPage*>(Wizard()->currentPage());
        // Stores the selection directly rather than leaving the page.
        page->storeScannerSelection();
        const bool byBaseName = QLatin1String(mode) == QLatin1String("singleBandRB");
        // Only band-group mode matches X-1 to X's receiver by base name and records it;
        // single-channel mode leaves the first entry unchosen.
        EXPECT_EQ(Model()->bandScanners()[0].chosenScanner, byBaseName ? 0 : -1);
        EXPECT_EQ(Model()->bandScanners()[1].chosenScanner, -1);
        // Goes back before the next mode, and OpenScannerPage reopens the wizard from the start.
        ClickBack();
    }
}
