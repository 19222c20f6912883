#include "CGroupButton.h"
#include "FakeFileObject.h"
#include "PdfText.h"
#include "ScanGraphTestSupport.h"
#include "ScanGraphTunableTreeItem.h"

#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPrinter>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace
{
using CScanGraphToolTest = ScanGraphTest;

QStringList RowTexts(CScanGraphTool* tool)
{
    QStringList texts;
    CScanGraphTunableTree* list = tool->ScannerList();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i) != list->GroupHolderItem())
            texts << list->topLevelItem(i)->text(1);
    return texts;
}
}

TEST_F(CScanGraphToolTest, OnlyTheTwoKindsInitializeAndEachHasItsWindowAndHelp)
{
    CScanGraphTool* frequency = Open(QStringLiteral("frequency"));
    CScanGraphTool* waterfall = Open(QStringLiteral("waterfall"));
    ASSERT_TRUE(frequency && waterfall);
    EXPECT_NE(frequency->GraphWindow(), nullptr);
    EXPECT_EQ(frequency->WaterfallWindow(), nullptr);
    EXPECT_EQ(frequency->GetHelpTopic(), 508);
    EXPECT_EQ(waterfall->GraphWindow(), nullptr);
    EXPECT_NE(waterfall->WaterfallWindow(), nullptr);
    EXPECT_EQ(waterfall->GetHelpTopic(), 509);
    EXPECT_TRUE(waterfall->ScanBar()->pushButtonZoomIn->isHidden());
    EXPECT_EQ(Open(QStringLiteral("histogram")), nullptr);
    EXPECT_EQ(Tools().size(), 2);

    const CComponentDescription* description = frequency->GetComponentInterface()->GetDescription();
    EXPECT_EQ(description->m_classId, CLSID_ScanGraphTool);
    EXPECT_EQ(description->m_nSortOrder, 1100);
    EXPECT_EQ(description->m_placement[CComponentDescription::PlacementAllowedAreas], 28);
    EXPECT_TRUE(frequency->GetComponentInterface()->SupportsInterface(IID_IScanner, 2));
}

TEST_F(CScanGraphToolTest, TheDefaultSourceIsTheSelectedChannelElseAFreeSweepElseTheSmallestName)
{
    OfferingChannelTool* receivers = AddDevice();
    FakeScanner* rxB = AddReceiver(receivers, QStringLiteral("Rx B"));
    FakeScanner* rxA = AddReceiver(receivers, QStringLiteral("Rx A"));
    OfferingChannelTool* pc = AddDevice();
    FakeScanner* sweeper = AddSweeper(pc, QStringLiteral("PC Scanner"));

    rxB->m_bSelected = true;
    CScanGraphTool* selected = Open();
    EXPECT_EQ(selected->Entry(0)->GetScanner(), rxB);
    EXPECT_EQ(selected->ScanBar()->GetScanner(), rxB);
    EXPECT_EQ(selected->ScannerList()->currentItem(), RowOf(selected, rxB));

    rxB->m_bSelected = false;
    EXPECT_EQ(Open()->Entry(0)->GetScanner(), sweeper);

    pc->m_bOffer = false;
    EXPECT_EQ(Open()->Entry(0)->GetScanner(), rxA);

    // The PC scanner heads the shared list; receivers follow as they were found.
    ASSERT_EQ(CScannerEntryList::Entries().size(), 3);
    EXPECT_EQ(CScannerEntryList::Entries().first(), EntryOf(sweeper));
    EXPECT_EQ(RowTexts(selected), (QStringList{"PC Scanner", "Rx B", "Rx A"}));
}

// In live mode a vanished scanner stays listed for two seconds; the one the
// plot is on stays as long as its device is in the scene, as a receiver that
// is offered again only once its device is attached and ready. In design
// mode a vanished scanner goes at once.
TEST_F(CScanGraphToolTest, InLiveModeAVanishedScannerStaysTwoSecondsAndTheShownOneWhileItsDeviceStays)
{
    OfferingChannelTool* device = AddDevice();
    FakeScanner* scanner = AddReceiver(device, QStringLiteral("Rx A"));
    OfferingChannelTool* otherDevice = AddDevice();
    FakeScanner* other = AddReceiver(otherDevice, QStringLiteral("Rx B"));
    CScanGraphTool* tool = Open();
    ASSERT_EQ(tool->Entry(0)->GetScanner(), scanner);
    QTreeWidgetItem* row = RowOf(tool, scanner);

    m_framework.SetMode(true);
    device->m_bOffer = false;
    otherDevice->m_bOffer = false;
    m_framework.TickTimerClients();
    m_clock.AdvanceMs(1500);
    m_framework.TickTimerClients();
    EXPECT_NE(RowOf(tool, other), nullptr);
    EXPECT_EQ(tool->Entry(0)->GetScanner(), scanner);

    m_clock.AdvanceMs(1000);
    m_framework.TickTimerClients();
    m_framework.TickTimerClients();
    EXPECT_EQ(RowOf(tool, other), nullptr);
    // The entry stays in the shared list, out of any group and not startable.
    ASSERT_NE(EntryOf(other), nullptr);
    EXPECT_FALSE(EntryOf(other)->m_bCanStart);
    // The plot's own scanner keeps its row, the plot and the bar, but offers
    // nothing to start or group while it is away.
    for (int tick = 0; tick < 3; ++tick) {
        m_clock.AdvanceMs(5000);
        m_framework.TickTimerClients();
    }
    EXPECT_EQ(tool->ScannerList()->currentItem(), row);
    EXPECT_EQ(tool->Entry(0)->GetScanner(), scanner);
    EXPECT_EQ(tool->ScanBar()->GetScanner(), scanner);
    EXPECT_FALSE(EntryOf(scanner)->m_bCanStart);
    EXPECT_FALSE(EntryOf(scanner)->m_bGroupable);

    // Back again: the same row, startable again; away once more, it stays.
    device->m_bOffer = true;
    m_framework.TickTimerClients();
    EXPECT_EQ(tool->ScannerList()->currentItem(), row);
    EXPECT_TRUE(EntryOf(scanner)->m_bCanStart);
    device->m_bOffer = false;
    m_framework.TickTimerClients();
    EXPECT_EQ(tool->ScannerList()->currentItem(), row);
    EXPECT_EQ(tool->Entry(0)->GetScanner(), scanner);

    // Its device removed, it goes for good.
    m_framework.RemoveComponent(device->GetComponentInterface());
    m_framework.TickTimerClients();
    EXPECT_EQ(tool->ScannerList()->currentItem(), nullptr);
    EXPECT_EQ(tool->Entry(0)->GetScanner(), nullptr);
    EXPECT_EQ(tool->ScanBar()->GetScanner(), nullptr);

    // Back again: listed and selectable; in design mode it goes at the next update.
    otherDevice->m_bOffer = true;
    m_framework.SetMode(false);
    m_framework.TickTimerClients();
    ASSERT_NE(RowOf(tool, other), nullptr);
    Select(tool, other);
    EXPECT_EQ(tool->Entry(0)->GetScanner(), other);
    otherDevice->m_bOffer = false;
    m_framework.TickTimerClients();
    EXPECT_EQ(RowOf(tool, other), nullptr);
    EXPECT_EQ(tool->Entry(0)->GetScanner(), nullptr);
    EXPECT_EQ(tool->ScannerList()->currentItem(), nullptr);
}

// The group a plot is on keeps its members while their devices are away in
// live mode, also when another plot on another scanner drops their rows; a
// group no plot is on loses them.
TEST_F(CScanGraphToolTest, TheShownGroupKeepsItsMembersWhileTheirDevicesAreAway)
{
    OfferingChannelTool* device = AddDevice();
    FakeScanner* rxA = AddReceiver(device, QStringLiteral("Rx A"));
    FakeScanner* rxB = AddReceiver(device, QStringLiteral("Rx B"));
    OfferingChannelTool* otherDevice = AddDevice();
    FakeScanner* rxC = AddReceiver(otherDevice, QStringLiteral("Rx C"));
    FakeScanner* rxD = AddReceiver(AddDevice(), QStringLiteral("Rx D"));
    CScanGraphTool* otherPlot = Open();
    Select(otherPlot, rxD);
    CScanGraphTool* tool = Open();
    CScanGraphTunableTree* list = tool->ScannerList();
    CScannerEntry* shown = MakeGroup(tool, {rxA, rxB});
    MakeGroup(tool, {rxC});
    list->setCurrentItem(list->ItemOfEntry(shown));
    ASSERT_EQ(tool->Entry(1)->GetScanner(), rxB);

    m_framework.SetMode(true);
    device->m_bOffer = false;
    otherDevice->m_bOffer = false;
    for (int tick = 0; tick < 4; ++tick) {
        m_clock.AdvanceMs(1000);
        m_framework.TickTimerClients();
    }
    EXPECT_EQ(list->currentItem(), list->ItemOfEntry(shown));
    EXPECT_EQ(list->ItemOfEntry(shown)->childCount(), 2);
    EXPECT_EQ(EntryOf(rxA)->m_pGroup, shown);
    EXPECT_EQ(tool->Entry(0)->GetScanner(), rxA);
    EXPECT_EQ(tool->Entry(1)->GetScanner(), rxB);
    EXPECT_EQ(EntryOf(rxC)->m_pGroup, nullptr);
    EXPECT_EQ(RowOf(tool, rxC), nullptr);
    EXPECT_EQ(RowOf(otherPlot, rxA), nullptr);

    device->m_bOffer = true;
    otherDevice->m_bOffer = true;
    m_framework.TickTimerClients();
    EXPECT_EQ(RowOf(tool, rxA)->parent(), list->ItemOfEntry(shown));
    EXPECT_EQ(RowOf(otherPlot, rxA)->parent(), otherPlot->ScannerList()->ItemOfEntry(shown));
    EXPECT_EQ(RowOf(tool, rxC)->parent(), nullptr);
    EXPECT_TRUE(EntryOf(rxA)->m_bCanStart && EntryOf(rxA)->m_bGroupable);
}

// A PC scanner answers that it can start whether its receiver is there or
// not, and fails only once started. Its row, kept in live mode while its
// device is away, offers no Start and no setup until it is offered again.
TEST_F(CScanGraphToolTest, AKeptRowWhoseDeviceIsAwayOffersNoStartWhateverItsScannerAnswers)
{
    OfferingChannelTool* device = AddDevice();
    FakeScanner* sweeper = AddSweeper(device, QStringLiteral("PC Scanner"));
    CScanGraphTool* tool = Open();
    ScanBarWidget* bar = tool->ScanBar();
    ASSERT_EQ(bar->GetScanner(), sweeper);
    // Start, the free range and Save.
    const auto offered = [bar] {
        return bar->pushButtonStart->isEnabled() && bar->m_wndEditMin->isEnabled() && bar->pushButtonSave->isEnabled();
    };
    EXPECT_TRUE(offered());

    m_framework.SetMode(true);
    device->m_bOffer = false;
    sweeper->m_bStartResult = false;
    // Within the grace period after going live and long after it alike.
    for (int tick = 0; tick < 4; ++tick) {
        m_framework.TickTimerClients();
        EXPECT_EQ(tool->ScannerList()->currentItem(), RowOf(tool, sweeper)) << tick;
        EXPECT_EQ(bar->GetScanner(), sweeper) << tick;
        EXPECT_FALSE(bar->pushButtonStart->isEnabled()) << tick;
        EXPECT_FALSE(bar->m_wndEditMin->isEnabled()) << tick;
        EXPECT_FALSE(bar->pushButtonSave->isEnabled()) << tick;
        m_clock.AdvanceMs(1500);
    }
    device->m_bOffer = true;
    sweeper->m_bStartResult = true;
    m_framework.TickTimerClients();
    EXPECT_TRUE(offered());
    bar->pushButtonStart->click();
    EXPECT_EQ(sweeper->Calls(QStringLiteral("StartScan")), 1);

    // Gone while the panel still offers Start, as when another plot's list
    // update saw it first: the click starts nothing and the panel catches up.
    device->m_bOffer = false;
    tool->UpdateList();
    ASSERT_TRUE(bar->pushButtonStart->isEnabled());
    bar->pushButtonStart->click();
    EXPECT_EQ(sweeper->Calls(QStringLiteral("StartScan")), 1);
    EXPECT_FALSE(bar->pushButtonStart->isEnabled());
    EXPECT_TRUE(m_prompt.AskedSoFar().isEmpty());
}

TEST_F(CScanGraphToolTest, AGroupShowsItsMembersAndAScannerThatRefusesToStartIsReported)
{
    OfferingChannelTool* device = AddDevice();
    FakeScanner* rxA = AddReceiver(device, QStringLiteral("Rx A"));
    FakeScanner* rxB = AddReceiver(device, QStringLiteral("Rx B"));
    rxB->m_dMinMHz = 480.0;
    rxB->m_dMaxMHz = 490.0;
    CScanGraphTool* tool = Open();
    CScanGraphTunableTree* list = tool->ScannerList();
    list->slotGroupClicked();
    CScannerEntry* group = list->EntryOfItem(list->currentItem());
    ASSERT_TRUE(group && group->IsGroup());
    // Members stand in the order of the frequencies they scan.
    EntryOf(rxB)->m_pGroup = group;
    EntryOf(rxA)->m_pGroup = group;
    tool->UpdateList();
    QTreeWidgetItem* groupRow = list->ItemOfEntry(group);
    ASSERT_EQ(groupRow->childCount(), 2);
    EXPECT_EQ(groupRow->child(0)->text(1), QStringLiteral("Rx A"));
    EXPECT_EQ(groupRow->child(1)->text(1), QStringLiteral("Rx B"));

    // The new group was the current row: choosing it again shows its members.
    list->setCurrentItem(nullptr);
    list->setCurrentItem(groupRow);
    EXPECT_EQ(tool->Entry(0)->GetScanner(), rxA);
    EXPECT_EQ(tool->Entry(1)->GetScanner(), rxB);
    EXPECT_EQ(tool->ScanBar()->GetScanner(), nullptr);
    std::vector<CGraph*> plots;
    tool->GetPlots(&plots);
    EXPECT_EQ(plots.size(), 2u);

    rxA->m_bStartResult = false;
    EntryOf(rxA)->m_bBusy = true;
    m_prompt.PushButton(QMessageBox::Ok);
    tool->StartScans();
    ASSERT_EQ(m_prompt.AskedSoFar().size(), 1);
    EXPECT_EQ(m_prompt.AskedSoFar()[0].title, QStringLiteral("Frequency Plot"));
    EXPECT_EQ(m_prompt.AskedSoFar()[0].text, QStringLiteral("The Rx A is not available."));
    EXPECT_FALSE(EntryOf(rxA)->m_bBusy);
    EXPECT_FALSE(rxA->m_bSavePending);
    EXPECT_EQ(rxB->Calls(QStringLiteral("StartScan")), 1);
    EXPECT_TRUE(rxB->m_bSavePending);
    EXPECT_TRUE(group->m_bBusy);

    tool->StopScans();
    EXPECT_EQ(rxA->Calls(QStringLiteral("StopScan")), 1);
    EXPECT_EQ(rxB->Calls(QStringLiteral("StopScan")), 1);
    EXPECT_FALSE(group->m_bBusy);
}

TEST_F(CScanGraphToolTest, AFreeRangeStartsOnlyWhenTheBarHoldsAValidRange)
{
    OfferingChannelTool* device = AddDevice();
    FakeScanner* sweeper = AddSweeper(device, QStringLiteral("PC"), 150.0, 250.0);
    CScanGraphTool* tool = Open();
    ASSERT_EQ(tool->ScanBar()->GetCurrentBand(), -1);

    tool->StartScans();
    EXPECT_TRUE(sweeper->m_calls.contains(QStringLiteral("SetFreeScan(150,250,0)")));
    EXPECT_EQ(sweeper->Calls(QStringLiteral("StartScan")), 1);
    EXPECT_TRUE(sweeper->m_bSavePending);

    tool->ScanBar()->m_wndEditMin->setText(QStringLiteral("5"));
    tool->StartScans();
    EXPECT_EQ(sweeper->Calls(QStringLiteral("StartScan")), 1);
}

TEST_F(CScanGraphToolTest, AFreeRangeTheBarGivesUpNeverReachesTheAxis)
{
    OfferingChannelTool* device = AddDevice();
    FakeScanner* sweeper = AddSweeper(device, QStringLiteral("PC"), 470.0, 480.0);
    CScanGraphTool* tool = Open();
    ASSERT_EQ(tool->ScanBar()->GetCurrentBand(), -1);
    const auto expectAxis = [tool](double low, double high) {
        float from = 0.0f;
        float to = 0.0f;
        tool->Entry(0)->GetGraph()->GetXRange(from, to);
        EXPECT_NEAR(from, low, 0.001);
        EXPECT_NEAR(to, high, 0.001);
    };
    expectAxis(469.8, 480.204);

    // A reversed range: the axis shows the scanner's whole range (25 to 1000
    // MHz and a fiftieth each side), never the typed one.
    tool->ScanBar()->m_wndEditMin->setText(QStringLiteral("700"));
    tool->ScanBar()->m_wndEditMax->setText(QStringLiteral("500"));
    emit tool->ScanBar()->m_wndEditMax->editingFinished();
    EXPECT_EQ(sweeper->m_calls.filter("SetFreeScan"), QStringList{"SetFreeScan(25,1000,0)"});
    tool->UpdatePlots(true);
    expectAxis(5.5, 1019.89);
    EXPECT_TRUE(m_prompt.AskedSoFar().isEmpty());
}

TEST_F(CScanGraphToolTest, AnUpgradeBandShowsOneBracketPerGroupWithoutTheEmptyOnes)
{
    const int combined = m_plan.AddBand(QStringLiteral("Combined"));
    m_plan.AddGroup(combined, QStringLiteral("G50"), {470.0, 480.0, 490.0});
    m_plan.AddGroup(combined, QStringLiteral("Empty slot"), {495.0});
    m_plan.AddGroup(combined, QStringLiteral("H50"), {518.0, 530.0});
    m_plan.AddGroup(combined, QStringLiteral("K50"), {});
    m_plan.m_bands[combined].needsUpgrade = true;
    OfferingChannelTool* device = AddDevice();
    FakeScanner* scanner = AddReceiver(device, QStringLiteral("Rx A"));
    scanner->m_nBand = combined;

    CScanGraphTool* tool = Open();
    const std::vector<GenericGraphRangeLabel>& labels = tool->Entry(0)->GetRangeLabels();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, QStringLiteral("G50 Band"));
    EXPECT_FLOAT_EQ(labels[0].from, 470.0f);
    EXPECT_FLOAT_EQ(labels[0].to, 490.0f);
    EXPECT_EQ(labels[1].text, QStringLiteral("H50 Band"));

    // One group of the band, or a band without upgrade: no brackets.
    scanner->m_nGroup = 0;
    tool->UpdateBandLabels(scanner, &m_plan);
    EXPECT_TRUE(tool->Entry(0)->GetRangeLabels().empty());
    scanner->m_nGroup = -1;
    scanner->m_nBand = 0;
    tool->UpdateBandLabels(scanner, &m_plan);
    EXPECT_TRUE(tool->Entry(0)->GetRangeLabels().empty());
}

TEST_F(CScanGraphToolTest, EachOfFourToolsTicksEveryFourIntervals)
{
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(Open(i % 2 ? QStringLiteral("waterfall") : QStringLiteral("frequency")), nullptr);
    m_framework.TickTimerClients();
    for (CScanGraphTool* tool : Tools()) {
        const FakeFramework::TimerClient client = m_framework.FindTimerClient(tool->GetComponentInterface());
        EXPECT_EQ(client.intervalMs, 4000);
        EXPECT_EQ(client.kind, 1);
    }
    m_framework.RemoveComponent(Tools().first()->GetComponentInterface());
    m_framework.TickTimerClients();
    EXPECT_EQ(m_framework.m_timerClients.size(), 3);
    for (const FakeFramework::TimerClient& client : m_framework.m_timerClients)
        EXPECT_EQ(client.intervalMs, 3000);

    QSettings().setValue(QStringLiteral("Scan Graph Timer Interval"), 500);
    CScanGraphTool* fifth = Open();
    EXPECT_EQ(m_framework.FindTimerClient(fifth->GetComponentInterface()).intervalMs, 2000);
}

TEST_F(CScanGraphToolTest, EscapeRemovesTheToolAndEqualsAndMinusZoom)
{
    CScanGraphTool* tool = Open();
    tool->show();
    QTest::keyClick(tool, Qt::Key_Equal);
    QTest::keyClick(tool, Qt::Key_Equal);
    QTest::keyClick(tool, Qt::Key_Minus);
    EXPECT_EQ(tool->GraphWindow()->GetZoomLevel(), 1);
    QTest::keyClick(tool, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(tool->GraphWindow()->GetZoomLevel(), 1);

    const QPointer<CScanGraphTool> alive(tool);
    QTest::keyClick(tool, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(Tools().isEmpty());
}

TEST_F(CScanGraphToolTest, ClosingWithAPendingScanOffersTheSaveDialog)
{
    OfferingChannelTool* device = AddDevice();
    FakeScanner* sweeper = AddSweeper(device, QStringLiteral("PC"));
    CScanGraphTool* tool = Open();

    tool->close();
    EXPECT_TRUE(m_prompt.AskedSoFar().isEmpty());

    sweeper->m_bSavePending = true;
    m_prompt.PushFileName(QString());
    tool->close();
    ASSERT_EQ(m_prompt.AskedSoFar().size(), 1);
    EXPECT_EQ(m_prompt.AskedSoFar()[0].kind, QStringLiteral("save"));
    EXPECT_EQ(m_prompt.AskedSoFar()[0].title, QStringLiteral("Save Scan"));
    // A declined save is not offered again.
    EXPECT_FALSE(sweeper->m_bSavePending);

    // A scan still running is not offered.
    sweeper->m_bSavePending = true;
    sweeper->m_bBusy = true;
    tool->close();
    EXPECT_EQ(m_prompt.AskedSoFar().size(), 1);
}

TEST_F(CScanGraphToolTest, ASavedSceneSelectsItsScannerAgainThroughConnectTo)
{
    OfferingChannelTool* device = AddDevice();
    FakeScanner* rxA = AddReceiver(device, QStringLiteral("Rx A"));
    FakeScanner* rxB = AddReceiver(device, QStringLiteral("Rx B"));
    CScanGraphTool* saved = Open();
    EXPECT_EQ(saved->GetComponentInterface()->GetConnections(), (QList<IZarvoInterface*>{rxA}));

    CScanGraphTool* loaded = Open();
    EXPECT_EQ(loaded->GetComponentInterface()->ConnectTo(device->GetComponentInterface(), IID_IScanner,
                                                         QStringLiteral("Rx B")),
              nullptr);
    EXPECT_EQ(loaded->Entry(0)->GetScanner(), rxB);
    EXPECT_EQ(loaded->ScannerList()->currentItem(), RowOf(loaded, rxB));

    // A scanner whose component the scene lists after the tool.
    OfferingChannelTool* later = AddDevice();
    FakeScanner* rxC = AddReceiver(later, QStringLiteral("Rx C"));
    loaded->GetComponentInterface()->ConnectTo(later->GetComponentInterface(), IID_IScanner, QStringLiteral("Rx C"));
    EXPECT_EQ(loaded->Entry(0)->GetScanner(), rxC);
}

TEST_F(CScanGraphToolTest, AReopenedSceneShowsTheKeptScannerScanningWhatItScanned)
{
    using Items = QList<QPair<QString, QString>>;
    OfferingChannelTool* device = AddDevice();
    FakeScanner* receiver = AddReceiver(device, QStringLiteral("Rx A"));
    receiver->m_stepSizes = {0.025f, 0.125f};
    FakeScanner* sweeper = AddSweeper(device, QStringLiteral("PC"));
    sweeper->m_stepSizes = {0.005f, 0.05f};
    const auto setUp = [receiver, sweeper] {
        receiver->SetBandScan(0, 0, 1, 1, 2);
        receiver->m_channels = {1, 2};
        sweeper->SetFreeScan(465.0, 480.0, 1);
    };
    // What a fresh scanner scans when the scene comes back.
    const auto reset = [receiver, sweeper] {
        receiver->SetBandScan(0, -1, 0, -1, -1);
        receiver->m_channels = {0, 1, 2, 3};
        sweeper->SetFreeScan(25.0, 1000.0, 0);
        receiver->m_calls.clear();
        sweeper->m_calls.clear();
    };
    const auto save = [this](FakeScanner* scanner) {
        CScanGraphTool* saved = Open();
        Select(saved, scanner);
        Items items;
        EXPECT_TRUE(saved->GetComponentInterface()->SaveSettings(&items, 2));
        m_framework.RemoveComponent(saved->GetComponentInterface());
        return items;
    };
    // The plot of the scene before stays open only while it is looked at.
    CScanGraphTool* plot = nullptr;
    const auto reopen = [this, &plot](const Items& items) {
        if (plot)
            m_framework.RemoveComponent(plot->GetComponentInterface());
        plot = Open();
        plot->GetComponentInterface()->LoadSettings(items, 2);
        plot->GetComponentInterface()->SceneLoaded();
        return plot;
    };

    setUp();
    const Items band = save(receiver);
    EXPECT_EQ(band, (Items{{"Scanner", "Rx A"}, {"ScannerHint", "Rx A"}, {"Band", "0"}, {"BandName", "UHF"},
                           {"Group", "0"}, {"StepSize", "1"}, {"From", "1"}, {"To", "2"}}));
    const Items free = save(sweeper);
    EXPECT_EQ(free.mid(2, 1), (Items{{"Band", "-1"}}));
    EXPECT_EQ(free.mid(6), (Items{{"From", "465"}, {"To", "480"}}));

    // The plot opens on another scanner first (the free sweep is its default).
    reset();
    reopen(band);
    EXPECT_EQ(plot->Entry(0)->GetScanner(), receiver);
    EXPECT_EQ(receiver->m_calls.filter("SetBandScan"), QStringList{"SetBandScan(0,0,1,1,2)"});
    EXPECT_EQ(plot->ScanBar()->GetScanner(), receiver);
    EXPECT_EQ(plot->ScanBar()->comboBoxGroup->currentIndex(), 1);
    EXPECT_EQ(plot->ScanBar()->GetStepIndex(), 1);

    reset();
    reopen(free);
    EXPECT_EQ(plot->Entry(0)->GetScanner(), sweeper);
    EXPECT_EQ(sweeper->m_calls.filter("SetFreeScan"), QStringList{"SetFreeScan(465,480,1)"});
    EXPECT_EQ(plot->ScanBar()->m_wndEditMin->text(), QStringLiteral("465.000"));

    // Nothing is set where the kept scan no longer fits: a band the plan now
    // names otherwise, a channel or step the scanner does not have, a range
    // outside the scanner's, or items that do not read.
    struct Case
    {
        const char* what;
        const Items* items;
        int item;
        const char* value;
    } cases[] = {{"renamed band", &band, 3, "VHF"},      {"no such group", &band, 4, "3"},
                 {"channel past the group", &band, 7, "4"}, {"no such step", &band, 5, "2"},
                 {"range past the scanner's", &free, 7, "1200"}, {"unreadable", &free, 6, "abc"},
                 {"unreadable band", &band, 2, "1e99"}};
    for (const Case& c : cases) {
        Items items = *c.items;
        items[c.item].second = QString::fromLatin1(c.value);
        reset();
        reopen(items);
        EXPECT_TRUE(receiver->m_calls.filter("SetBandScan").isEmpty()) << c.what;
        EXPECT_TRUE(sweeper->m_calls.filter("SetFreeScan").isEmpty()) << c.what;
    }

    // A scanner that cannot take a scan yet (a receiver in design mode, or
    // one that scans) gets the kept one as soon as it can, once.
    reset();
    receiver->m_bCanStart = false;
    EXPECT_EQ(reopen(band)->Entry(0)->GetScanner(), receiver);
    m_framework.TickTimerClients();
    EXPECT_TRUE(receiver->m_calls.filter("SetBandScan").isEmpty());
    receiver->m_bCanStart = true;
    m_framework.TickTimerClients();
    EXPECT_EQ(receiver->m_calls.filter("SetBandScan"), QStringList{"SetBandScan(0,0,1,1,2)"});
    EXPECT_EQ(plot->ScanBar()->comboBoxGroup->currentIndex(), 1);
    receiver->SetBandScan(0, -1, 0, -1, -1);
    m_framework.TickTimerClients();
    EXPECT_EQ(receiver->m_calls.filter("SetBandScan").size(), 2);

    // Unless the user shows another scanner meanwhile.
    reset();
    receiver->m_bCanStart = false;
    reopen(band);
    Select(plot, sweeper);
    Select(plot, receiver);
    receiver->m_bCanStart = true;
    m_framework.TickTimerClients();
    EXPECT_TRUE(receiver->m_calls.filter("SetBandScan").isEmpty());
}

TEST_F(CScanGraphToolTest, AKeptScanFindsItsBandByIdInAPlanThatListsNoBandNames)
{
    // Like the generic band plans, which answer an empty list of names.
    class UnlistedNames : public FakeBandManager
    {
    public:
        QStringList GetBandNames() override { return {}; }
    } plan;
    plan.m_bSystem = false;
    plan.AddBand(QStringLiteral("UHF"));
    plan.AddGroup(0, QStringLiteral("Group A"), {470.100, 470.500});
    const int vhf = plan.AddBand(QStringLiteral("VHF"));
    plan.AddGroup(vhf, QStringLiteral("Group B"), {174.100, 174.500, 175.000});
    OfferingChannelTool* device = AddDevice();
    FakeScanner* receiver = AddReceiver(device, QStringLiteral("Rx A"));
    receiver->m_pBandManager = &plan;
    receiver->SetBandScan(vhf, 0, 0, 1, 2);
    receiver->m_channels = {1, 2};

    CScanGraphTool* saved = Open();
    QList<QPair<QString, QString>> items;
    saved->GetComponentInterface()->SaveSettings(&items, 2);
    m_framework.RemoveComponent(saved->GetComponentInterface());
    EXPECT_EQ(items.mid(2, 2), (QList<QPair<QString, QString>>{{"Band", "1"}, {"BandName", "VHF"}}));

    receiver->SetBandScan(0, -1, 0, -1, -1);
    receiver->m_calls.clear();
    CScanGraphTool* reopened = Open();
    reopened->GetComponentInterface()->LoadSettings(items, 2);
    reopened->GetComponentInterface()->SceneLoaded();
    EXPECT_EQ(receiver->m_calls.filter("SetBandScan"), QStringList{"SetBandScan(1,0,0,1,2)"});
    // The plot holds the plan: it goes first.
    m_framework.RemoveComponent(reopened->GetComponentInterface());
}

namespace
{
// A scene whose plot showed Rx A scanning channels 2 and 3 of Group A at the
// second step, reopened while Rx A cannot take a scan: the plot keeps that
// scan for it. Rx B and a PC scanner are on another device.
class CScanGraphKeptScanTest : public ScanGraphTest
{
protected:
    using Items = QList<QPair<QString, QString>>;

    CScanGraphKeptScanTest()
    {
        m_pKeptDevice = AddDevice();
        m_pKept = AddReceiver(m_pKeptDevice, QStringLiteral("Rx A"));
        m_pKept->m_stepSizes = {0.025f, 0.125f};
        OfferingChannelTool* other = AddDevice();
        m_pOther = AddReceiver(other, QStringLiteral("Rx B"));
        m_pSweeper = AddSweeper(other, QStringLiteral("PC"));
        m_pSweeper->m_stepSizes = {0.005f, 0.05f};

        m_pKept->SetBandScan(0, 0, 1, 1, 2);
        m_pKept->m_channels = {1, 2};
        CScanGraphTool* saved = Open();
        Select(saved, m_pKept);
        saved->GetComponentInterface()->SaveSettings(&m_items, 2);
        m_framework.RemoveComponent(saved->GetComponentInterface());
    }

    // The scene opened again, as the framework loads it: the plot, its
    // items, its connection, then the word that the scene is there.
    CScanGraphTool* Reopen()
    {
        if (m_pPlot)
            m_framework.RemoveComponent(m_pPlot->GetComponentInterface());
        m_pKept->SetBandScan(0, -1, 0, -1, -1);
        m_pKept->m_channels = {0, 1, 2, 3};
        m_pKept->m_bCanStart = false;
        m_pSweeper->SetFreeScan(100.0, 200.0, 0);
        m_pKept->m_calls.clear();
        m_pPlot = Open();
        IZarvoComponent* plot = m_pPlot->GetComponentInterface();
        plot->LoadSettings(m_items, 2);
        plot->ConnectTo(m_pKeptDevice->GetComponentInterface(), IID_IScanner, QStringLiteral("Rx A"));
        plot->SceneLoaded();
        return m_pPlot;
    }

    // Rx A can take a scan at last; the plot ticks on.
    void KeptScannerReady()
    {
        m_pKeptDevice->m_bOffer = true;
        m_pKept->m_bCanStart = true;
        for (int tick = 0; tick < 3; ++tick)
            m_framework.TickTimerClients();
    }

    QStringList KeptScansSet() const { return m_pKept->m_calls.filter(QStringLiteral("SetBandScan")); }

    OfferingChannelTool* m_pKeptDevice = nullptr;
    FakeScanner* m_pKept = nullptr;
    FakeScanner* m_pOther = nullptr;
    FakeScanner* m_pSweeper = nullptr;
    Items m_items;
    CScanGraphTool* m_pPlot = nullptr;
};
}

// Another scanner, a new group or the group holder row chosen in the list
// stays chosen: the kept scan is dropped at once and never comes back.
TEST_F(CScanGraphKeptScanTest, TheUsersRowStaysAndTheKeptScanIsDropped)
{
    const struct
    {
        const char* what;
        std::function<QTreeWidgetItem*(CScanGraphTool*)> choose;
        // Only a scanner that can scan is set up from the bar.
        bool setUpFromTheBar;
    } cases[] = {{"another scanner",
                  [this](CScanGraphTool* plot) {
                      Select(plot, m_pOther);
                      return RowOf(plot, m_pOther);
                  },
                  true},
                 {"a new group",
                  [](CScanGraphTool* plot) {
                      plot->ScannerList()->GroupButton()->click();
                      return plot->ScannerList()->currentItem();
                  },
                  false},
                 {"the group holder row", [](CScanGraphTool* plot) {
                      CScanGraphTunableTree* list = plot->ScannerList();
                      list->setCurrentItem(list->GroupHolderItem());
                      return list->currentItem();
                  },
                  false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_pKeptDevice->m_bOffer = true;
        CScanGraphTool* plot = Reopen();
        ScanBarWidget* bar = plot->ScanBar();
        ASSERT_EQ(plot->ScannerList()->currentItem(), RowOf(plot, m_pKept));
        // A scanner that cannot scan yet offers no choice of band or group.
        EXPECT_FALSE(bar->comboBoxBand->isEnabled());
        EXPECT_FALSE(bar->comboBoxGroup->isEnabled());

        QTreeWidgetItem* chosen = c.choose(plot);
        ASSERT_NE(chosen, RowOf(plot, m_pKept));
        m_framework.TickTimerClients();
        EXPECT_EQ(plot->ScannerList()->currentItem(), chosen);
        KeptScannerReady();
        EXPECT_EQ(plot->ScannerList()->currentItem(), chosen);
        EXPECT_NE(plot->Entry(0)->GetScanner(), m_pKept);
        EXPECT_TRUE(KeptScansSet().isEmpty()) << qPrintable(KeptScansSet().join(' '));
        EXPECT_EQ(bar->comboBoxGroup->isEnabled(), c.setUpFromTheBar);
    }
}

// A scene whose scanner is not listed yet shows another one; what the user
// sets up on that one stays, and so does its row once the kept scanner comes.
// Left alone, the plot turns to the kept scanner and gives it its scan.
TEST_F(CScanGraphKeptScanTest, AScanSetUpOnTheBarStaysWhenTheKeptScannerComes)
{
    const struct
    {
        const char* what;
        std::function<void(ScanBarWidget*)> choose;
    } cases[] = {{"nothing", nullptr},
                 {"a step", [](ScanBarWidget* bar) {
                      bar->comboBoxStepSize->setCurrentIndex(1);
                      emit bar->comboBoxStepSize->activated(1);
                  }},
                 {"a band", [](ScanBarWidget* bar) {
                      const int uhf = bar->comboBoxBand->findText(QStringLiteral("UHF"));
                      bar->comboBoxBand->setCurrentIndex(uhf);
                      emit bar->comboBoxBand->activated(uhf);
                  }},
                 {"a free range", [](ScanBarWidget* bar) {
                      bar->m_wndEditMin->setText(QStringLiteral("150"));
                      emit bar->m_wndEditMin->editingFinished();
                  }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_pKeptDevice->m_bOffer = false;
        CScanGraphTool* plot = Reopen();
        m_framework.TickTimerClients();
        ASSERT_EQ(plot->ScanBar()->GetScanner(), m_pSweeper);
        if (c.choose)
            c.choose(plot->ScanBar());
        KeptScannerReady();
        if (!c.choose) {
            EXPECT_EQ(plot->ScannerList()->currentItem(), RowOf(plot, m_pKept));
            EXPECT_EQ(KeptScansSet(), QStringList{"SetBandScan(0,0,1,1,2)"});
            continue;
        }
        EXPECT_EQ(plot->ScannerList()->currentItem(), RowOf(plot, m_pSweeper));
        EXPECT_EQ(plot->Entry(0)->GetScanner(), m_pSweeper);
        EXPECT_TRUE(KeptScansSet().isEmpty()) << qPrintable(KeptScansSet().join(' '));
    }
}

// What the scene keeps of the plot is its scanner and that scanner's scan:
// the user's choice of another marks the scene modified, an Open, the kept
// scan coming back and a choice that changes nothing do not.
TEST_F(CScanGraphKeptScanTest, TheUsersChangeOfScannerOrScanMarksTheScene)
{
    const auto settle = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); };
    m_pKeptDevice->m_bOffer = true;
    CScanGraphTool* plot = Reopen();
    // Given the kept scan, the receiver scans its channels.
    m_pKept->m_channels = {1, 2};
    KeptScannerReady();
    settle();
    ASSERT_EQ(plot->Entry(0)->GetScanner(), m_pKept);
    EXPECT_FALSE(m_framework.m_bModified);

    const auto step = [](int index) {
        return [index](CScanGraphTool* plot) {
            QComboBox* steps = plot->ScanBar()->comboBoxStepSize;
            steps->setCurrentIndex(index);
            emit steps->activated(index);
        };
    };
    const struct
    {
        const char* what;
        std::function<void(CScanGraphTool*)> choose;
        bool modified;
    } cases[] = {
        {"the step it has", step(1), false},
        {"another step", step(0), true},
        {"another scanner", [this](CScanGraphTool* plot) { Select(plot, m_pOther); }, true},
        {"the first scanner again", [this](CScanGraphTool* plot) { Select(plot, m_pKept); }, true},
        {"a new group", [](CScanGraphTool* plot) { plot->ScannerList()->GroupButton()->click(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_framework.m_bModified = false;
        c.choose(plot);
        settle();
        EXPECT_EQ(m_framework.m_bModified, c.modified);
    }
}

// The kept scanner is shown but scanning when its device goes away in live
// mode; its scanner then answers that it can start, as a PC scanner whose
// receiver vanished mid-sweep does. The kept scan waits for the device.
TEST_F(CScanGraphKeptScanTest, TheKeptScanWaitsWhileTheShownScannersDeviceIsAway)
{
    CScanGraphTool* plot = Reopen();
    ASSERT_EQ(plot->Entry(0)->GetScanner(), m_pKept);
    m_framework.SetMode(true);
    m_pKeptDevice->m_bOffer = false;
    m_pKept->m_bCanStart = true;
    for (int tick = 0; tick < 4; ++tick) {
        m_framework.TickTimerClients();
        m_clock.AdvanceMs(1500);
    }
    EXPECT_EQ(plot->ScannerList()->currentItem(), RowOf(plot, m_pKept));
    EXPECT_EQ(plot->Entry(0)->GetScanner(), m_pKept);
    EXPECT_TRUE(KeptScansSet().isEmpty()) << qPrintable(KeptScansSet().join(' '));
    EXPECT_FALSE(plot->ScanBar()->pushButtonStart->isEnabled());

    KeptScannerReady();
    EXPECT_EQ(KeptScansSet(), QStringList{"SetBandScan(0,0,1,1,2)"});
    EXPECT_EQ(plot->ScanBar()->comboBoxGroup->currentIndex(), 1);
    EXPECT_TRUE(plot->ScanBar()->pushButtonStart->isEnabled());
}

// The user of another plot moves the scanner shown here into a group: its
// row moves here too, which is no choice made in this plot.
TEST_F(CScanGraphKeptScanTest, AnotherPlotsGroupingLeavesTheKeptScanWaiting)
{
    m_pOther->m_bSelected = true;
    m_pKeptDevice->m_bOffer = false;
    CScanGraphTool* plot = Reopen();
    ASSERT_EQ(plot->Entry(0)->GetScanner(), m_pOther);
    CScanGraphTool* other = Open();
    CScanGraphTunableTree* otherList = other->ScannerList();
    otherList->GroupButton()->click();
    otherList->setCurrentItem(RowOf(other, m_pOther));
    otherList->slotGroupChanged(0);
    ASSERT_NE(EntryOf(m_pOther)->m_pGroup, nullptr);
    ASSERT_EQ(RowOf(plot, m_pOther)->parent(), plot->ScannerList()->ItemOfEntry(EntryOf(m_pOther)->m_pGroup));
    EXPECT_EQ(plot->ScannerList()->currentItem(), RowOf(plot, m_pOther));

    KeptScannerReady();
    EXPECT_EQ(plot->ScannerList()->currentItem(), RowOf(plot, m_pKept));
    EXPECT_EQ(KeptScansSet(), QStringList{"SetBandScan(0,0,1,1,2)"});
}

TEST_F(CScanGraphToolTest, SwitchingToDesignModeAsksOnlyWhileAReceiverScans)
{
    OfferingChannelTool* device = AddDevice();
    FakeScanner* sweeper = AddSweeper(device, QStringLiteral("PC"));
    FakeScanner* receiver = AddReceiver(device, QStringLiteral("Rx A"));
    IZarvoComponent* tool = Open()->GetComponentInterface();
    EXPECT_TRUE(tool->CanSwitchWithoutPrompt());
    sweeper->m_bBusy = true;
    EXPECT_TRUE(tool->CanSwitchWithoutPrompt());
    receiver->m_bBusy = true;
    EXPECT_FALSE(tool->CanSwitchWithoutPrompt());
}

TEST_F(CScanGraphToolTest, ReceiversInRangeBecomeMarkersAndTheScannersFrequencyLabels)
{
    OfferingChannelTool* device = AddDevice();
    FakeScanner* scanner = AddReceiver(device, QStringLiteral("Rx A"));
    FakeTunable* own = device->AddTunable(QStringLiteral("Rx A"));
    own->m_dFrequency = 470.5;
    own->m_dBandwidth = 0.2;
    FakeScanner* far = AddReceiver(device, QStringLiteral("Rx Far"));
    Q_UNUSED(far);
    device->AddTunable(QStringLiteral("Rx Far"))->m_dFrequency = 600.0;
    // A channel with no scanner entry is not marked.
    OfferingChannelTool* other = AddDevice();
    other->AddTunable(QStringLiteral("Lone"))->m_dFrequency = 471.0;

    CScanGraphTool* tool = Open();
    ASSERT_EQ(tool->Entry(0)->GetScanner(), scanner);
    tool->ShowReceivers(true);
    const std::vector<GenericGraphMarker>& markers = tool->Entry(0)->GetGraph()->GetMarkers();
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_DOUBLE_EQ(markers[0].position, 470.5);
    EXPECT_DOUBLE_EQ(markers[0].width, 0.2);
    EXPECT_EQ(markers[0].text, QStringLiteral("Rx A"));
    EXPECT_EQ(markers[0].fillColor, QColor(192, 192, 192));
    EXPECT_EQ(markers[0].tagColor, EntryOf(scanner)->m_listColour);
    EXPECT_EQ(markers[0].lineColor, QColor(Qt::black));
    EXPECT_EQ(scanner->m_labels, (QList<CFrequencyLabel>{CFrequencyLabel(470.5, 0.2, QStringLiteral("Rx A"))}));

    tool->ShowReceivers(false);
    EXPECT_TRUE(tool->Entry(0)->GetGraph()->GetMarkers().empty());
}

TEST_F(CScanGraphToolTest, AScanFileShowsTheReceiversStoredWithIt)
{
    OfferingChannelTool* fileTool = AddDevice();
    FakeFileObject file(fileTool->GetComponentInterface());
    fileTool->Provide(IID_IFileObject, &file);
    FakeScanner* stored = AddSweeper(fileTool, QStringLiteral("venue.sca"));
    stored->m_labels = {CFrequencyLabel(150.0, 0.125, QStringLiteral("Lead Vox"))};

    CScanGraphTool* tool = Open(QStringLiteral("waterfall"));
    ASSERT_EQ(tool->Entry(0)->GetScanner(), stored);
    tool->ShowReceivers(true);
    const std::vector<GenericGraphMarker>& markers = tool->Entry(0)->GetWaterfall()->GetMarkers();
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].text, QStringLiteral("Lead Vox"));
    EXPECT_EQ(markers[0].tagColor, EntryOf(stored)->m_listColour);
}

TEST_F(CScanGraphToolTest, AColourChosenOnAPlotStaysWithItsScanner)
{
    OfferingChannelTool* device = AddDevice();
    FakeScanner* scanner = AddReceiver(device, QStringLiteral("Rx A"));
    CScanGraphTool* first = Open();
    GenericGraph* graph = first->Entry(0)->GetGraph();
    GenericGraphColorScheme scheme = graph->GetColorScheme();
    scheme.background = QColor(0, 0, 64);
    scheme.traceLineColor[0] = QColor(255, 255, 0);
    graph->SetColorScheme(scheme);
    emit first->GraphWindow()->sourceAttrChanged(graph);
    EXPECT_EQ(EntryOf(scanner)->m_backgroundColour, QColor(0, 0, 64));
    EXPECT_EQ(EntryOf(scanner)->m_traceColour, QColor(255, 255, 0));

    CScanGraphTool* second = Open();
    EXPECT_EQ(second->Entry(0)->GetGraph()->GetColorScheme().background, QColor(0, 0, 64));
}

TEST_F(CScanGraphToolTest, TheTimeWindowEndsAtTheSliderAndSpansTheChosenInterval)
{
    OfferingChannelTool* device = AddDevice();
    FakeScanner* scanner = AddSweeper(device, QStringLiteral("PC"));
    scanner->AddScan(ScanTime(100), {-80});
    scanner->AddScan(ScanTime(1100), {-80});
    CScanGraphTool* tool = Open(QStringLiteral("waterfall"));
    const qint64 start = 1577836800 + 100;
    EXPECT_EQ(tool->GetTimeRange(), std::make_pair(start, start + 1000));
    int from = 0;
    int to = 0;
    tool->GetTimeWindow(&from, &to);
    EXPECT_EQ(to, start + 1000);
    EXPECT_EQ(from, start + 1000 - 1800);

    tool->ScanBar()->comboBoxIntervals->setCurrentIndex(0);
    tool->ScanBar()->sliderTime->setValue(250);
    tool->GetTimeWindow(&from, &to);
    EXPECT_EQ(to, start + 750);
    EXPECT_EQ(from, start + 750 - 60);
    EXPECT_EQ(tool->ScanBar()->labelMinTime->text(), QDateTime::fromSecsSinceEpoch(start).toString("hh:mm:ss"));
}

namespace
{
class CScanGraphPrintTest : public ScanGraphTest
{
protected:
    // Prints through the Print button's path to a PDF file, accepting the
    // print dialog; returns the file.
    QString PrintToPdf(CScanGraphTool* tool)
    {
        const QString file = m_dir.filePath(QStringLiteral("plot%1.pdf").arg(++m_nFiles));
        tool->GetPrinter()->setOutputFormat(QPrinter::PdfFormat);
        tool->GetPrinter()->setOutputFileName(file);
        m_prompt.PushDialog([](QDialog*) { return int(QDialog::Accepted); });
        emit tool->ScanBar()->print();
        return file;
    }

    QTemporaryDir m_dir;
    int m_nFiles = 0;
};
}

TEST_F(CScanGraphPrintTest, EverySlotWithAScannerPrintsOnePageWithItsFrequencyRange)
{
    OfferingChannelTool* device = AddDevice();
    FakeScanner* rxA = AddReceiver(device, QStringLiteral("Rx A"));
    FakeScanner* rxB = AddReceiver(device, QStringLiteral("Rx B"));
    rxB->m_dMinMHz = 480.0;
    rxB->m_dMaxMHz = 490.0;
    rxA->AddScan(ScanTime(0), {-80, -70, -60, -50});
    rxB->AddScan(ScanTime(0), {-80, -70, -60, -50});
    CScanGraphTool* frequency = Open();
    frequency->Entry(1)->SetSource(rxB, &m_plan);

    const QString file = PrintToPdf(frequency);
    ASSERT_EQ(PdfText::PageCount(file), 2);
    EXPECT_TRUE(PdfText::Text(file, 1).contains(QStringLiteral("Frequency Range")));
    EXPECT_TRUE(PdfText::Text(file, 1).contains(QStringLiteral("470.100 - 472.250 MHz")));
    EXPECT_TRUE(PdfText::Text(file, 1).contains(QStringLiteral("Date/Time")));
    EXPECT_TRUE(PdfText::Text(file, 2).contains(QStringLiteral("480.000 - 490.000 MHz")));
    // The tool ticks again once printing is over.
    EXPECT_EQ(m_framework.FindTimerClient(frequency->GetComponentInterface()).intervalMs, 1000);

    CScanGraphTool* waterfall = Open(QStringLiteral("waterfall"));
    const QString waterfallFile = PrintToPdf(waterfall);
    ASSERT_EQ(PdfText::PageCount(waterfallFile), 1);
    EXPECT_TRUE(PdfText::Text(waterfallFile, 1).contains(QStringLiteral("Frequency Range")));

    // Nothing to print without a scanner: no dialog, no file.
    device->m_bOffer = false;
    m_framework.TickTimerClients();
    ASSERT_EQ(waterfall->Entry(0)->GetScanner(), nullptr);
    const QString none = m_dir.filePath(QStringLiteral("none.pdf"));
    waterfall->GetPrinter()->setOutputFileName(none);
    emit waterfall->ScanBar()->print();
    EXPECT_FALSE(QFile::exists(none));
}

TEST_F(CScanGraphToolTest, AMemberGetsItsScheduleBackAfterTheGroupsScanAndLeavesWhenOthersScanWithIt)
{
    OfferingChannelTool* device = AddDevice();
    FakeScanner* rxA = AddReceiver(device, QStringLiteral("Rx A"));
    FakeScanner* rxB = AddReceiver(device, QStringLiteral("Rx B"));
    CScanGraphTool* tool = Open();
    CScanGraphTunableTree* list = tool->ScannerList();
    CScannerEntry* group = MakeGroup(tool, {rxA, rxB});
    ASSERT_EQ(list->ItemOfEntry(group)->childCount(), 2);

    // The group's scan is over for Rx A: the schedule it kept returns.
    group->m_bBusy = true;
    EntryOf(rxA)->m_nSavedStart = 5;
    EntryOf(rxA)->m_nSavedStop = 6;
    EntryOf(rxA)->m_nSavedSingle = 1;
    tool->UpdateList();
    EXPECT_TRUE(rxA->m_calls.contains(QStringLiteral("SetSchedule(5,6,1)")));
    EXPECT_EQ(EntryOf(rxA)->m_nSavedStart, -1);
    EXPECT_EQ(EntryOf(rxA)->m_nSavedSingle, -1);
    EXPECT_EQ(rxB->Calls(QStringLiteral("SetSchedule")), 0);

    // Another program scans with Rx B: it cannot stay in the group.
    rxB->m_bBusy = true;
    rxB->m_bCanStop = false;
    tool->UpdateList();
    EXPECT_EQ(EntryOf(rxB)->m_pGroup, nullptr);
    EXPECT_EQ(list->ItemOfEntry(group)->childCount(), 1);
    EXPECT_EQ(RowOf(tool, rxB)->parent(), nullptr);
    EXPECT_TRUE(static_cast<ScanGraphTunableTreeItem*>(RowOf(tool, rxB))->m_bBold);
}

TEST_F(CScanGraphToolTest, AGroupClosesUpWhenAMembersComponentIsRemoved)
{
    OfferingChannelTool* first = AddDevice();
    FakeScanner* rxA = AddReceiver(first, QStringLiteral("Rx A"));
    OfferingChannelTool* second = AddDevice();
    FakeScanner* rxB = AddReceiver(second, QStringLiteral("Rx B"));
    rxB->m_dMinMHz = 480.0;
    rxB->m_dMaxMHz = 490.0;
    CScanGraphTool* tool = Open();
    CScanGraphTunableTree* list = tool->ScannerList();
    CScannerEntry* group = MakeGroup(tool, {rxA, rxB});
    list->setCurrentItem(nullptr);
    list->setCurrentItem(list->ItemOfEntry(group));
    ASSERT_EQ(tool->Entry(1)->GetScanner(), rxB);

    m_framework.RemoveComponent(first->GetComponentInterface());
    EXPECT_EQ(tool->Entry(0)->GetScanner(), rxB);
    EXPECT_EQ(tool->Entry(1)->GetScanner(), nullptr);
    std::vector<CGraph*> plots;
    tool->GetPlots(&plots);
    EXPECT_EQ(plots, (std::vector<CGraph*>{tool->Entry(0)->GetGraph()}));
    EXPECT_EQ(list->currentItem(), list->ItemOfEntry(group));
}

// The kept scanner moved into a group in this plot's list, through its menu
// or by a drag onto the group, or taken out of a group another plot put it
// in: the user's choice, which drops the kept scan. The scanner stays shown
// where the user put it.
TEST_F(CScanGraphKeptScanTest, MovingTheKeptScannerIntoOrOutOfAGroupHereDropsTheKeptScan)
{
    CScanGraphTool* other = Open();
    other->ScannerList()->GroupButton()->click();
    CScannerEntry* group = other->ScannerList()->EntryOfItem(other->ScannerList()->currentItem());
    ASSERT_TRUE(group && group->IsGroup());
    // The centre of a row, in the list's viewport, once the plot is shown.
    const auto centre = [](CScanGraphTunableTree* list, CScannerEntry* entry) {
        list->window()->show();
        list->expandAll();
        list->scrollToItem(list->ItemOfEntry(entry));
        return list->visualItemRect(list->ItemOfEntry(entry)).center();
    };
    // The popup of the kept scanner's row, and the action with that text.
    const auto choose = [this, &centre](CScanGraphTunableTree* list, const QString& text) {
        const QPoint at = centre(list, EntryOf(m_pKept));
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list->viewport(), &event);
        QMenu* popup = list->findChild<QMenu*>();
        ASSERT_NE(popup, nullptr);
        QList<QAction*> actions = popup->actions();
        for (QMenu* sub : popup->findChildren<QMenu*>())
            actions += sub->actions();
        popup->hide();
        for (QAction* action : actions) {
            if (action->text() == text) {
                action->trigger();
                return;
            }
        }
        FAIL() << "no " << qPrintable(text);
    };
    // A drag let into the list and dropped on the group's row.
    const auto drag = [this, &centre, group](CScanGraphTunableTree* list) {
        const QPoint at = centre(list, group);
        std::unique_ptr<QMimeData> data(CScanGraphTunableTree::DragDataOfEntry(EntryOf(m_pKept)));
        QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &move);
        QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &drop);
        EXPECT_TRUE(drop.isAccepted());
    };
    const struct
    {
        const char* what;
        bool grouped;
        std::function<void(CScanGraphTunableTree*)> move;
    } cases[] = {{"Move To...", false, [&](CScanGraphTunableTree* list) { choose(list, group->m_strName); }},
                 {"a drag onto the group", false, drag},
                 {"Remove... out of a group", true,
                  [&](CScanGraphTunableTree* list) { choose(list, QStringLiteral("Remove...")); }},
                 {"a drag onto the list's header, out of a group", true, [this](CScanGraphTunableTree* list) {
                      list->window()->show();
                      auto* bar = qobject_cast<ScanBarWidget*>(list->parentWidget());
                      ASSERT_NE(bar, nullptr);
                      const QPoint at = list->header()->mapTo(bar, list->header()->rect().center());
                      std::unique_ptr<QMimeData> data(CScanGraphTunableTree::DragDataOfEntry(EntryOf(m_pKept)));
                      QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
                      // A drop goes where the drag was let in.
                      QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
                      QCoreApplication::sendEvent(bar, &enter);
                      QCoreApplication::sendEvent(bar, &drop);
                      EXPECT_TRUE(drop.isAccepted());
                  }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_pKeptDevice->m_bOffer = true;
        EntryOf(m_pKept)->m_pGroup = c.grouped ? group : nullptr;
        CScanGraphTool* plot = Reopen();
        CScanGraphTunableTree* list = plot->ScannerList();
        ASSERT_EQ(list->currentItem(), RowOf(plot, m_pKept));
        ASSERT_EQ(RowOf(plot, m_pKept)->parent() != nullptr, c.grouped);

        ASSERT_NO_FATAL_FAILURE(c.move(list));
        ASSERT_EQ(EntryOf(m_pKept)->m_pGroup != nullptr, !c.grouped);
        KeptScannerReady();
        EXPECT_EQ(list->currentItem(), RowOf(plot, m_pKept));
        EXPECT_EQ(RowOf(plot, m_pKept)->parent() != nullptr, !c.grouped);
        EXPECT_EQ(plot->Entry(0)->GetScanner(), m_pKept);
        EXPECT_TRUE(KeptScansSet().isEmpty()) << qPrintable(KeptScansSet().join(' '));
    }
}
