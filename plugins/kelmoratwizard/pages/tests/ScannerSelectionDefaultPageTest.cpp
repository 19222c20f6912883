/*
 * Tests the wizard's scanner selection page, which is reached with one Next from the first page.
 * The fixture supplies the framework, the scanners and their tools, a scripted message prompt and
 * the model. Each test arranges scanners, tools or files before opening the page. The page's table
 * has one row per series-band entry: column 1 holds the band, 2 the receiver box, 3 a text for the
 * chosen scanner and 4 the step box. The tests follow the page through the free-scan check box,
 * refusal of a busy scanner, step sizes that are late or that it must keep, scanners that go away,
 * what leaving forward writes to the model, and the country and user-group lists read from a file.
 */
#include "ScannerSelectionDefaultPage.h"
#include "TestWait.h"
#include "WizardScene.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QSignalSpy>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace
{
class DefaultScannerPage : public WizardScene
{
protected:
    // The wizard on its scanner selection page.
    ScannerSelectionDefaultPage* OpenPage()
    {
        // EXPECT rather than ASSERT lets the helper return; on a wrong page the cast yields null,
        // which callers check where they use the page.
        OpenWizard();
        ClickNext();
        EXPECT_EQ(Wizard()->currentId(), KelmoratPageId::ScannerSelection);
        return qobject_cast<ScannerSelectionDefaultPage*>(Wizard()->currentPage());
    }
    QTableWidget* Table() { return Wizard()->findChild<QTableWidget*>(QStringLiteral("deviceList")); }
    // cellWidget gives null for a cell without a widget, and qobject_cast of null stays null.
    QComboBox* ReceiverBox(int row) { return qobject_cast<QComboBox*>(Table()->cellWidget(row, 2)); }
    QComboBox* StepBox(int row) { return qobject_cast<QComboBox*>(Table()->cellWidget(row, 4)); }
    QCheckBox* FreeScan() { return Wizard()->findChild<QCheckBox*>(QStringLiteral("check_showFreeScan")); }
    static QStringList Items(const QComboBox* box)
    {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }
};

// Builds an active channel with a given number, to fill the channel lists that leaving the page is
// expected to clear.
KelmoratTVChannel ActiveChannel(int number)
{
    KelmoratTVChannel channel;
    channel.number = number;
    channel.active = true;
    return channel;
}
}

TEST_F(DefaultScannerPage, WithoutScannersAsksForTheCompatibilityPropertiesOnlyAndDropsScanResults)
{
    ScannerSelectionDefaultPage* page = OpenPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), QStringLiteral("Compatibility Properties"));
    EXPECT_EQ(page->subTitle(),
              QStringLiteral("Select the country in which the equipment will be operated. Click next to begin the scan."));
    // With no scanners there are no rows, but the table still has its five columns and headers.
    EXPECT_EQ(Table()->rowCount(), 0);
    EXPECT_EQ(Table()->columnCount(), 5);
    EXPECT_EQ(Table()->horizontalHeaderItem(4)->text(), QStringLiteral("Step Size"));
    EXPECT_FALSE(FreeScan()->isVisible());
    EXPECT_EQ(KelmoratWizard::pageHelpId(KelmoratPageId::ScannerSelection), 700);

    // The level box defaults to "Standard" among the three levels in text order.
    QComboBox* level = Wizard()->findChild<QComboBox*>(QStringLiteral("m_compatLevelCO"));
    EXPECT_EQ(Items(level), QStringList({"More Frequencies", "More Robust", "Standard"}));
    EXPECT_EQ(level->currentText(), QStringLiteral("Standard"));

    KelmoratOnAirFrequency onAir;
    // Each list is filled in both variants chosen by the boolean; after Next only the on-air list
    // for true survives.
    Model()->setOnAirFrequencies({onAir}, true);
    Model()->setOnAirFrequencies({onAir}, false);
    Model()->setTVChannels({ActiveChannel(30)}, true);
    Model()->setTVChannels({ActiveChannel(31)}, false);
    ClickNext();
    EXPECT_TRUE(Model()->tvChannels(true).isEmpty());
    EXPECT_TRUE(Model()->tvChannels(false).isEmpty());
    EXPECT_TRUE(Model()->onAirFrequencies(false).isEmpty());
    // Entered by hand, kept.
    EXPECT_EQ(Model()->onAirFrequencies(true).size(), 1);
}

TEST_F(DefaultScannerPage, ListsSeriesOnlyAnOfflineScannerCoversWhileFreeScanIsChecked)
{
    // Live scanners are listed from the start; the PC scanners added with AddScanner appear only
    // while free scan is checked.
    m_framework.m_bLive = true;
    AddLiveScanner(QStringLiteral("QMVN"), QStringLiteral("A"), QStringLiteral("Rx A"), false);
    // The PC scanner covers A too, and B alone.
    AddScanner(QStringLiteral("QMVN"), QStringLiteral("A"), QStringLiteral("PC A"));
    AddScanner(QStringLiteral("QMVN"), QStringLiteral("B"), QStringLiteral("PC B"));
    ScannerSelectionDefaultPage* page = OpenPage();
    EXPECT_EQ(page->title(), QStringLiteral("Scanner Selection and Compatibility Properties"));
    EXPECT_TRUE(FreeScan()->isVisible());
    EXPECT_EQ(FreeScan()->text(), QStringLiteral("Use WiNRADiO to scan"));
    ASSERT_EQ(Table()->rowCount(), 1);
    EXPECT_EQ(Items(ReceiverBox(0)), QStringList({"None", "Rx A"}));

    FreeScan()->setChecked(true);
    ASSERT_EQ(Table()->rowCount(), 2);
    // Checking free scan adds "PC A" to the existing A row and a second row for band B, which only
    // the PC scanner covers.
    EXPECT_EQ(Items(ReceiverBox(0)), QStringList({"None", "Rx A", "PC A"}));
    EXPECT_EQ(Table()->item(1, 1)->text(), QStringLiteral("B"));
    ReceiverBox(1)->setCurrentIndex(1);
    // Column 3 shows a text for the chosen scanner; with these fakes it is the receiver name
    // followed by " box".
    EXPECT_EQ(Table()->item(1, 3)->text(), QStringLiteral("PC B box"));
    // "PC B" is the only record of entry 1, so box index 1 stores record 0.
    EXPECT_EQ(Model()->bandScanners()[1].chosenScanner, 0);

    // Unchecked, the row goes, and leaving the page drops its choice.
    FreeScan()->setChecked(false);
    EXPECT_EQ(Table()->rowCount(), 1);
    ClickNext();
    // Entry 1 stays in the model after its row is hidden, but its choice is reset to -1.
    EXPECT_EQ(Model()->bandScanners()[1].chosenScanner, -1);
}

TEST_F(DefaultScannerPage, RefusesABusyScannerOnce)
{
    m_framework.m_bLive = true;
    FakeScanner* busy = AddLiveScanner(QStringLiteral("QMVN"), QStringLiteral("A"), QStringLiteral("Rx A"), false);
    busy->m_bBusy = true;
    OpenPage();
    // The answer is queued before the selection that raises the prompt.
    m_prompt.PushButton(QMessageBox::Ok);
    ReceiverBox(0)->setCurrentIndex(1);
    ASSERT_EQ(m_prompt.AskedSoFar().size(), 1);
    EXPECT_EQ(m_prompt.AskedSoFar()[0].title, QStringLiteral("Frequency Compatibility Calculator"));
    EXPECT_EQ(m_prompt.AskedSoFar()[0].text,
              QStringLiteral("The selected scanner is already scanning. To select this scanner please stop the "
                             "current scan."));
    // Back to "None" once the event loop runs.
    EXPECT_TRUE(TestWait::Until([this] { return ReceiverBox(0)->currentIndex() == 0; }));
    EXPECT_EQ(Table()->item(0, 3)->text(), QString());
    EXPECT_EQ(Model()->bandScanners()[0].chosenScanner, -1);
    // Falling back to "None" raises no second prompt.
    EXPECT_EQ(m_prompt.AskedSoFar().size(), 1);
}

TEST_F(DefaultScannerPage, ChoosesTheLaterOfTwoSelectedIdleScannersAndStoresItsStep)
{
    m_framework.m_bLive = true;
    // As with the controller, the later of the two selected idle scanners in band A is chosen.
    AddLiveScanner(QStringLiteral("QMVN"), QStringLiteral("A"), QStringLiteral("Rx 1"), true);
    FakeScanner* later = AddLiveScanner(QStringLiteral("QMVN"), QStringLiteral("A"), QStringLiteral("Rx 2"), true);
    later->m_stepSizes = {0.025f, 0.05f, 0.1f};
    FakeScanner* single = AddLiveScanner(QStringLiteral("QMVN"), QStringLiteral("B"), QStringLiteral("Rx 3"), true);
    single->m_stepSizes = {0.125f};
    OpenPage();

    ASSERT_EQ(Table()->rowCount(), 2);
    EXPECT_EQ(ReceiverBox(0)->currentText(), QStringLiteral("Rx 2"));
    EXPECT_EQ(Table()->item(0, 3)->text(), QStringLiteral("Rx 2 box"));
    // Step sizes are shown with three decimals and " MHz", so 0.05 becomes "0.050 MHz".
    EXPECT_EQ(Items(StepBox(0)), QStringList({"0.025 MHz", "0.050 MHz", "0.100 MHz"}));
    EXPECT_TRUE(StepBox(0)->isEnabled());
    // One step size: shown, nothing to choose.
    EXPECT_EQ(Items(StepBox(1)), QStringList({"0.125 MHz"}));
    EXPECT_FALSE(StepBox(1)->isEnabled());

    // The chosen step index is written to the chosen record's stepIndex when the page is left,
    // which here leads to the scan progress page.
    StepBox(0)->setCurrentIndex(2);
    ClickNext();
    EXPECT_EQ(Wizard()->currentId(), KelmoratPageId::ScanProgress);
    const KelmoratBandScanners& entry = Model()->bandScanners()[0];
    ASSERT_EQ(entry.chosenScanner, 1);
    EXPECT_EQ(entry.scanners[1].stepIndex, 2);
    // A scanner with a single step size stores index 0.
    EXPECT_EQ(Model()->bandScanners()[1].scanners[0].stepIndex, 0);
}

// A receiver that learns its band after the wizard opened reports its step
// sizes only then: the row's step box fills when they come.
TEST_F(DefaultScannerPage, StepSizesReportedLaterFillTheStepBoxWhenTheyCome)
{
    m_framework.m_bLive = true;
    QList<FakeScanner*> scanners;
    for (const char* band : {"A", "B"}) {
        scanners << AddLiveScanner(QStringLiteral("QMVN"), QString::fromLatin1(band), QStringLiteral("Rx"), true);
        // Each scanner starts with no step sizes and its first target's band index cleared.
        scanners.last()->m_stepSizes = {};
        scanners.last()->m_targets[0].bandIndex = -1;
    }
    // The last tool added, which the test removes as the second receiver's.
    FakeChannelTool* going = m_tools.last();
    OpenPage();
    ASSERT_EQ(Table()->rowCount(), 2);
    EXPECT_EQ(StepBox(0)->count(), 0);
    EXPECT_FALSE(StepBox(0)->isEnabled());

    // The second receiver goes while its box waits: it is not asked again.
    RemoveTool(going);
    // The page picks up the new sizes on its own time, so the test polls until the box has them.
    scanners[0]->m_stepSizes = {0.025f, 0.05f};
    EXPECT_TRUE(TestWait::Until([this] { return StepBox(0)->count() == 2; }));
    EXPECT_EQ(Items(StepBox(0)), QStringList({"0.025 MHz", "0.050 MHz"}));
    EXPECT_TRUE(StepBox(0)->isEnabled());
    // Row 1's scanner went before reporting, so its box stays empty.
    EXPECT_EQ(StepBox(1)->count(), 0);
}

TEST_F(DefaultScannerPage, LeavingForwardAnnouncesTheLevelThroughUnspecified)
{
    OpenPage();
    QComboBox* level = Wizard()->findChild<QComboBox*>(QStringLiteral("m_compatLevelCO"));
    // Picking a level writes it to the model at once.
    level->setCurrentIndex(level->findText(QStringLiteral("More Robust")));
    EXPECT_EQ(Model()->defaultCompatibilityLevel(), KelmoratDevice::MoreRobust);
    // The spy starts after the pick, so both signals counted come from Next: first Unspecified,
    // then the chosen level again.
    QSignalSpy levels(Model(), &KelmoratCore::defaultCompatibilityLevelChanged);
    ClickNext();
    ASSERT_EQ(levels.count(), 2);
    EXPECT_EQ(levels[0].at(0).value<KelmoratDevice::CompatibilityLevel>(), KelmoratDevice::Unspecified);
    EXPECT_EQ(levels[1].at(0).value<KelmoratDevice::CompatibilityLevel>(), KelmoratDevice::MoreRobust);
}

TEST_F(DefaultScannerPage, SkipsAScannerRemovedWhileTheListFills)
{
    m_framework.m_bLive = true;
    FakeScanner* first = AddLiveScanner(QStringLiteral("QMVN"), QStringLiteral("A"), QStringLiteral("Rx 1"), false);
    FakeChannelTool* other = AddTool();
    AddLiveScanner(QStringLiteral("QMVN"), QStringLiteral("A"), QStringLiteral("Rx 2"), false, other);
    OpenPage();
    ASSERT_EQ(Items(ReceiverBox(0)), QStringList({"None", "Rx 1", "Rx 2"}));

    // The second scanner's device goes while the first is being listed.
    first->m_onCall = [this, other](const QString& operation) {
        if (operation == QLatin1String("IsSelected") && m_tools.contains(other))
            RemoveTool(other);
    };
    // Checking free scan refills the list, which calls the first scanner and so fires the hook
    // mid-fill.
    FreeScan()->setChecked(true);
    EXPECT_EQ(Items(ReceiverBox(0)), QStringList({"None", "Rx 1"}));
    // The record stays in the entry with a null scanner; the box leaves it out.
    EXPECT_EQ(Model()->bandScanners()[0].scanners[1].scanner, nullptr);
}

// A receiver's device removed while the page is shown: its scanner leaves
// the row's box; the row that had it chosen goes back to "None", another
// row keeps its choice and step size.
TEST_F(DefaultScannerPage, ARemovedScannerLeavesTheRowsWhileThePageIsShown)
{
    m_framework.m_bLive = true;
    // One tool carries "Rx 1" in band A and "Rx 2" in band B, so removing it touches both rows.
    FakeChannelTool* going = AddTool();
    AddLiveScanner(QStringLiteral("QMVN"), QStringLiteral("A"), QStringLiteral("Rx 1"), false, going);
    AddLiveScanner(QStringLiteral("QMVN"), QStringLiteral("B"), QStringLiteral("Rx 2"), false, going);
    FakeScanner* staying = AddLiveScanner(QStringLiteral("QMVN"), QStringLiteral("B"), QStringLiteral("Rx 3"), false);
    staying->m_stepSizes = {0.025f, 0.05f};
    ScannerSelectionDefaultPage* page = OpenPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(Items(ReceiverBox(0)), QStringList({"None", "Rx 1"}));
    ASSERT_EQ(Items(ReceiverBox(1)), QStringList({"None", "Rx 2", "Rx 3"}));
    ReceiverBox(0)->setCurrentIndex(1);
    // Row 1 chooses "Rx 3", the scanner that stays, and its second step size.
    ReceiverBox(1)->setCurrentIndex(2);
    StepBox(1)->setCurrentIndex(1);
    ASSERT_EQ(Table()->item(0, 3)->text(), QStringLiteral("Rx 1 box"));

    RemoveTool(going);
    // Row 0 loses its only receiver, falls back to "None" and its column 3 text clears.
    EXPECT_EQ(Items(ReceiverBox(0)), QStringList({"None"}));
    EXPECT_EQ(ReceiverBox(0)->currentIndex(), 0);
    EXPECT_EQ(Table()->item(0, 3)->text(), QString());
    EXPECT_EQ(Items(ReceiverBox(1)), QStringList({"None", "Rx 3"}));
    EXPECT_EQ(ReceiverBox(1)->currentText(), QStringLiteral("Rx 3"));
    EXPECT_EQ(StepBox(1)->currentIndex(), 1);
    // selectedScanners lists only scanners chosen in some row, which here leaves just the one that
    // stayed.
    EXPECT_EQ(page->selectedScanners(), QList<IScanner*>{staying});

    ClickNext();
    EXPECT_EQ(Model()->bandScanners()[0].chosenScanner, -1);
    EXPECT_EQ(Model()->bandScanners()[1].chosen(), staying);
    // The guard keeps the index in range when nothing is chosen; the expected step index is 1.
    EXPECT_EQ(Model()->bandScanners()[1].chosenScanner >= 0
                  ? Model()->bandScanners()[1].scanners[Model()->bandScanners()[1].chosenScanner].stepIndex
                  : -1,
              1);
}

TEST_F(DefaultScannerPage, OffersTheCountriesAndTheirUserGroups)
{
    QFile file(m_dir.filePath(QStringLiteral("FCContinents.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The two user lines follow the Austria line, so Austria has two user groups and Canada none.
    file.write("country=Canada\ncountry=Austria\nuser={Zone 2,470000,}\nuser={Zone 1,471000,}\n");
    file.close();
    // The page reads this file from the framework's compatibility directory.
    m_framework.m_strCompatibilityDirectory = m_dir.path();
    OpenPage();
    QComboBox* country = Wizard()->findChild<QComboBox*>(QStringLiteral("m_countryCO"));
    QComboBox* group = Wizard()->findChild<QComboBox*>(QStringLiteral("m_userGroupCO"));
    // Without "United States" the first in text order.
    EXPECT_EQ(Items(country), QStringList({"Austria", "Canada"}));
    EXPECT_EQ(country->currentText(), QStringLiteral("Austria"));
    EXPECT_EQ(Model()->selectedCountry(), QStringLiteral("Austria"));
    EXPECT_EQ(Items(group), QStringList({"Zone 1", "Zone 2"}));
    EXPECT_TRUE(group->isEnabled());
    EXPECT_EQ(Model()->selectedUserGroup(), QStringLiteral("Zone 1"));

    // Canada has no user groups: the group box empties, is disabled and the model's group is
    // cleared.
    country->setCurrentIndex(1);
    EXPECT_EQ(Model()->selectedCountry(), QStringLiteral("Canada"));
    EXPECT_EQ(group->count(), 0);
    EXPECT_FALSE(group->isEnabled());
    EXPECT_EQ(Model()->selectedUserGroup(), QString());
}
