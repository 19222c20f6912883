/*
 * Tests the scan graph prototype: how it describes its two plot kinds, how plots are opened from
 * its menu, tool-bar and device-manager rows, and how it caps open plots at eight. It also covers
 * how it refuses or closes plots around Monitor Only Mode, and how it keeps the shared scanner
 * entry list in step when a scanner's component goes or the scene is reset. The fixture here adds
 * helpers that reach the prototype's owner object and its summary-row interface. Row painting is
 * recorded as text calls instead of pixels. Prompts are answered from a queue that must be filled
 * before the call that asks.
 */
#include "CScanGraphPrototype.h"
#include "PaintedText.h"
#include "ScanGraphTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QPainter>

namespace
{
class CScanGraphPrototypeTest : public ScanGraphTest
{
protected:
    // Casts the prototype's interface to the component control's nested interface and then to its
    // owner; dynamic_cast gives null if the owner is not a CScanGraphPrototype.
    CScanGraphPrototype* Owner()
    {
        auto* component = static_cast<CComponentControl::XZarvoComponent*>(m_pPrototype);
        return dynamic_cast<CScanGraphPrototype*>(component->m_pOwner);
    }
    ISummarySource* Rows()
    {
        // Null when the prototype offers no summary source or the object it returns is not one.
        return dynamic_cast<ISummarySource*>(m_pPrototype->GetInterface(IID_ISummarySource));
    }
    // The texts row paints, in order.
    QList<PaintedText::Text> Paint(int row)
    {
        // The recording device keeps each drawn text with its position and colour. At 400 x 30 it
        // is larger than the row's 320 x 23, so nothing is clipped.
        PaintedText device(QSize(400, 30));
        QPainter painter(&device);
        const QColor background(Qt::white);
        // 0 means the row was painted; a row past the two is answered with -1, as the row test
        // shows.
        EXPECT_EQ(Rows()->PaintRow(row, &painter, &background), 0);
        painter.end();
        return device.Texts();
    }
    // QList::value gives a default entry for an index past the end, so a missing prompt shows up
    // as empty text in the assertion instead of a crash.
    QString Warning(int index) const { return m_prompt.AskedSoFar().value(index).text; }
};
}

TEST_F(CScanGraphPrototypeTest, PluginAndPrototypeDescribeTheTwoPlotKinds)
{
    // One tool class serves both kinds; the kind is the name passed when the tool is created.
    EXPECT_EQ(m_plugin.GetToolClassIds(), (QList<GUID>{CLSID_ScanGraphTool}));
    const CComponentDescription* description = m_pPrototype->GetDescription();
    EXPECT_EQ(description->m_strDisplayName, QStringLiteral("Frequency Plot"));
    EXPECT_EQ(description->m_nSortOrder, 2100);
    EXPECT_EQ(description->m_nHelpTopic, 505);
    EXPECT_TRUE(Prototype()->SupportsInterface(IID_IScanner, 2));
    EXPECT_FALSE(Prototype()->SupportsInterface(IID_IScanner, 1));

    const CComponentInfo info = Prototype()->GetComponentInfo();
    // The keys are the names CreateComponent takes, and the texts are their display names, in the
    // same order.
    EXPECT_EQ(info.m_itemKeys, (QVector<QString>{"frequency", "waterfall"}));
    EXPECT_EQ(info.m_itemTexts, (QVector<QString>{"Frequency Plot", "Waterfall Plot"}));

    const QList<CMenuInfo> menus = m_pPrototype->GetMenuInfo();
    // One entry per kind, each with a menu action and a tool-bar action whose tooltip repeats the
    // menu text.
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0].m_strMenu, QStringLiteral("&View"));
    EXPECT_EQ(menus[0].m_pMenuAction->text(), QStringLiteral("Add Frequency Plot"));
    EXPECT_EQ(menus[0].m_pToolBarAction->text(), QStringLiteral("Frequency Plot"));
    EXPECT_EQ(menus[0].m_pToolBarAction->toolTip(), QStringLiteral("Add Frequency Plot"));
    EXPECT_EQ(menus[1].m_pMenuAction->text(), QStringLiteral("Add Waterfall Plot"));
    EXPECT_EQ(menus[1].m_pToolBarAction->text(), QStringLiteral("Waterfall Plot"));
    EXPECT_FALSE(menus[1].m_pMenuAction->icon().isNull());

    // The menu and the tool bar open plots in a dock window.
    menus[0].m_pMenuAction->trigger();
    // Either action opens a plot, and both land at location 1, as m_locations records.
    menus[1].m_pToolBarAction->trigger();
    ASSERT_EQ(Tools().size(), 2);
    EXPECT_EQ(Tools()[0]->GetName(), QStringLiteral("frequency"));
    EXPECT_EQ(Tools()[1]->GetName(), QStringLiteral("waterfall"));
    EXPECT_EQ(m_locations, (QList<int>{1, 1}));
}

TEST_F(CScanGraphPrototypeTest, ANinthPlotIsRefusedWithTheMessageNamingEight)
{
    // Five frequency and three waterfall plots: the cap counts both kinds together.
    for (int i = 0; i < 8; ++i)
        ASSERT_NE(Open(i < 5 ? QStringLiteral("frequency") : QStringLiteral("waterfall")), nullptr);
    // The refusal is a modal prompt, so its answer is queued before the open that raises it.
    m_prompt.PushButton(QMessageBox::Ok);
    // The ninth open yields null and adds no tool.
    EXPECT_EQ(Open(QStringLiteral("waterfall")), nullptr);
    EXPECT_EQ(Tools().size(), 8);
    ASSERT_EQ(m_prompt.AskedSoFar().size(), 1);
    EXPECT_EQ(m_prompt.AskedSoFar()[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(Warning(0), QStringLiteral("A maximum of 8 scan graphs (Frequency or Waterfall plots) can be displayed at once."));
}

TEST_F(CScanGraphPrototypeTest, MonitorOnlyIsRefusedWhileAPlotIsOpenAndThenOpensNoPlots)
{
    CScanGraphTool* tool = Open();
    // Queued for the refusal message raised by the mode change below.
    m_prompt.PushButton(QMessageBox::Ok);
    // Refused while any plot is open; the add actions stay enabled.
    EXPECT_FALSE(m_pPrototype->SetOption(4, 0, 0));
    EXPECT_EQ(m_prompt.AskedSoFar()[0].title, QStringLiteral("Zarvo Vantrel\u2122 Software"));
    EXPECT_EQ(Warning(0), QStringLiteral("Please close all scanning tools before going to Monitor Only Mode"));
    EXPECT_TRUE(Owner()->FrequencyMenuAction()->isEnabled());

    // With the last plot closed through the framework, the same request goes through and disables
    // all four add actions.
    m_framework.RemoveComponent(tool->GetComponentInterface());
    EXPECT_TRUE(m_pPrototype->SetOption(4, 0, 0));
    for (QAction* action : {Owner()->FrequencyMenuAction(), Owner()->FrequencyToolBarAction(),
                            Owner()->WaterfallMenuAction(), Owner()->WaterfallToolBarAction()})
        EXPECT_FALSE(action->isEnabled());
    // In this mode every way to open a plot opens nothing: the slot, a double-click on a row
    // (which returns false) and a drop on the workspace.
    Owner()->slotAddFrequencyPlot();
    EXPECT_FALSE(Rows()->RowDoubleClicked(0));
    EXPECT_EQ(Rows()->RowDroppedOnWorkspace(1), 0);
    EXPECT_TRUE(Tools().isEmpty());

    // A value of 1 leaves the mode and enables the actions again. The double-click then opens a
    // waterfall at location 1 and the drop opens a frequency plot at 2; the leading 1 in
    // m_locations is the first plot's.
    EXPECT_TRUE(m_pPrototype->SetOption(4, 1, 0));
    EXPECT_TRUE(Owner()->WaterfallToolBarAction()->isEnabled());
    EXPECT_TRUE(Rows()->RowDoubleClicked(1));
    EXPECT_EQ(Rows()->RowDroppedOnWorkspace(0), 0);
    ASSERT_EQ(Tools().size(), 2);
    EXPECT_EQ(Tools()[0]->GetName(), QStringLiteral("waterfall"));
    EXPECT_EQ(Tools()[1]->GetName(), QStringLiteral("frequency"));
    EXPECT_EQ(m_locations, (QList<int>{1, 1, 2}));
    // Other options are not the prototype's concern.
    EXPECT_TRUE(m_pPrototype->SetOption(2, 0, 0));
}

TEST_F(CScanGraphPrototypeTest, ASceneOpenedInMonitorOnlyModeLosesItsPlotsAfterTheMessage)
{
    // The mode is set after one scene load, so the next load is the one that finds plots open in
    // that mode.
    m_pPrototype->SceneLoaded();
    ASSERT_TRUE(m_pPrototype->SetOption(4, 0, 0));
    // The scene loader creates its tools through the framework.
    m_framework.CreateComponent(CLSID_ScanGraphTool, QStringLiteral("frequency"), 1);
    m_framework.CreateComponent(CLSID_ScanGraphTool, QStringLiteral("waterfall"), 2);
    ASSERT_EQ(Tools().size(), 2);
    m_prompt.PushButton(QMessageBox::Ok);
    // The next load warns, then closes every plot.
    m_pPrototype->SceneLoaded();
    EXPECT_EQ(Warning(0), QStringLiteral("The scene has been loaded in Monitor Only Mode\nAll Scanning tools will be closed."));
    EXPECT_TRUE(Tools().isEmpty());
}

TEST_F(CScanGraphPrototypeTest, TheDeviceManagerRowsCountTheOpenPlotsOfEachKind)
{
    ISummarySource* rows = Rows();
    ASSERT_NE(rows, nullptr);
    // One row per kind; row 2 does not exist and is reported as not visible.
    EXPECT_EQ(rows->GetRowCount(), 2);
    for (int row : {0, 1}) {
        const CSummaryRowInfo info = rows->GetRowInfo(row);
        EXPECT_TRUE(info.m_bVisible);
        EXPECT_EQ(info.m_nWidth, 320);
        EXPECT_EQ(info.m_nHeight, 23);
        EXPECT_EQ(info.m_strCategory, QStringLiteral("Tools"));
        EXPECT_EQ(info.m_nCategoryOrder, 900);
        EXPECT_TRUE(info.m_bDraggable);
        EXPECT_EQ(info.m_nFlyoutState, 0);
        EXPECT_FALSE(info.m_bUserSortable);
    }
    EXPECT_FALSE(rows->GetRowInfo(2).m_bVisible);
    // A row wants painting until it has been painted, and again after its count or the mode
    // changes.
    EXPECT_TRUE(rows->NeedsRepaint(0));

    Open();
    Open();
    EXPECT_TRUE(rows->NeedsRepaint(0));
    // The kind's name sits at x about 2 and the count at about 120. A kind with no plot open
    // paints only its name.
    QList<PaintedText::Text> texts = Paint(0);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0].text, QStringLiteral("Frequency Plot"));
    EXPECT_EQ(texts[1].text, QStringLiteral("2 Tools"));
    EXPECT_NEAR(texts[0].position.x(), 2, 1);
    EXPECT_NEAR(texts[1].position.x(), 120, 1);
    EXPECT_EQ(texts[0].color, QApplication::palette().color(QPalette::Active, QPalette::WindowText));
    EXPECT_FALSE(rows->NeedsRepaint(0));
    texts = Paint(1);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].text, QStringLiteral("Waterfall Plot"));

    // Kinds are named exactly; the rows count them in any case.
    EXPECT_EQ(Open(QStringLiteral("WATERFALL")), nullptr);
    Open(QStringLiteral("waterfall"));
    texts = Paint(1);
    ASSERT_EQ(texts.size(), 2);
    // A count of one uses the singular word.
    EXPECT_EQ(texts[1].text, QStringLiteral("1 Tool"));

    for (CScanGraphTool* tool : Tools())
        m_framework.RemoveComponent(tool->GetComponentInterface());
    // With no plot open, the mode change marks the row for repainting, and its name is painted in
    // the palette's disabled colour.
    ASSERT_TRUE(m_pPrototype->SetOption(4, 0, 0));
    EXPECT_TRUE(rows->NeedsRepaint(1));
    texts = Paint(1);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].color, QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
    // A row out of range is refused with -1 before any painter is used.
    EXPECT_EQ(rows->PaintRow(2, nullptr, nullptr), -1);

    // The lists start non-empty to show that the call clears them: these rows have no column
    // headings.
    QStringList headings{"x"};
    QVector<int> headingX{1};
    QVector<int> separatorX{2};
    EXPECT_EQ(rows->GetColumnTexts(0, &headings, &headingX, &separatorX), 0);
    EXPECT_TRUE(headings.isEmpty() && headingX.isEmpty() && separatorX.isEmpty());
    // Connecting for the summary source returns the same rows object and takes a reference on it;
    // an interface the prototype does not serve yields null.
    const int count = rows->m_nRefCount;
    EXPECT_EQ(m_pPrototype->Connect(nullptr, IID_ISummarySource, QString()), rows);
    EXPECT_EQ(rows->m_nRefCount, count + 1);
    EXPECT_EQ(m_pPrototype->Connect(nullptr, IID_IScanner, QString()), nullptr);
}

TEST_F(CScanGraphPrototypeTest, RemovingAScannersComponentEmptiesItsSlotsAndDeletesItsEntry)
{
    OfferingChannelTool* device = AddDevice();
    FakeScanner* rxA = AddReceiver(device, QStringLiteral("Rx A"));
    OfferingChannelTool* keep = AddDevice();
    FakeScanner* rxB = AddReceiver(keep, QStringLiteral("Rx B"));
    CScanGraphTool* first = Open();
    CScanGraphTool* second = Open(QStringLiteral("waterfall"));
    ASSERT_EQ(first->Entry(0)->GetScanner(), rxA);
    // A group entry with no component, made the group of both receivers below.
    CScannerEntry* group = CScannerEntryList::CreateScannerEntry(nullptr, QString(), QStringLiteral("Scanner Group 9"));
    CScannerEntryList::Add(group, false);
    EntryOf(rxA)->m_pGroup = group;
    EntryOf(rxB)->m_pGroup = group;
    EXPECT_EQ(CScannerEntryList::MemberCount(group), 2);
    const int holders = rxA->m_nRefCount;
    ASSERT_GT(holders, 0);

    IZarvoComponent* removed = device->GetComponentInterface();
    // Removing one device's component drops its entry from the shared list, takes it out of the
    // group, and empties every slot and scan bar that showed Rx A.
    m_framework.RemoveComponent(removed);
    EXPECT_EQ(CScannerEntryList::Find(removed, QStringLiteral("Rx A")), nullptr);
    EXPECT_EQ(CScannerEntryList::MemberCount(group), 1);
    for (CScanGraphTool* tool : {first, second}) {
        EXPECT_EQ(tool->Entry(0)->GetScanner(), nullptr);
        EXPECT_EQ(tool->ScanBar()->GetScanner(), nullptr);
        // Only Rx B's row is left of the scanners.
        int scannerRows = 0;
        // Items that map to no entry are left out of the count.
        for (int i = 0; i < tool->ScannerList()->topLevelItemCount(); ++i)
            if (tool->ScannerList()->EntryOfItem(tool->ScannerList()->topLevelItem(i)))
                ++scannerRows;
        EXPECT_EQ(scannerRows, 1);
    }
    // The remaining scanner can still be shown.
    m_framework.TickTimerClients();
    Select(first, rxB);
    EXPECT_EQ(first->Entry(0)->GetScanner(), rxB);
}

TEST_F(CScanGraphPrototypeTest, ResettingTheSceneEmptiesTheSharedList)
{
    OfferingChannelTool* device = AddDevice();
    AddReceiver(device, QStringLiteral("Rx A"));
    AddSweeper(device, QStringLiteral("PC"));
    CScanGraphTool* tool = Open();
    // One entry for each scanner of the device: the receiver and the sweeper.
    ASSERT_EQ(CScannerEntryList::Entries().size(), 2);
    // The reset empties the shared list and also clears each tool's selection and slot.
    m_pPrototype->ResetScene();
    EXPECT_TRUE(CScannerEntryList::Entries().isEmpty());
    EXPECT_EQ(tool->ScannerList()->currentItem(), nullptr);
    EXPECT_EQ(tool->Entry(0)->GetScanner(), nullptr);
    // The next update lists them again.
    m_framework.TickTimerClients();
    EXPECT_EQ(CScannerEntryList::Entries().size(), 2);
}
