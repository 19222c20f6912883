/*
 * Tests the history graph plugin's prototype component: the cap on how many plots may be open, the
 * summary row that counts open plots and asks to be repainted, and the auto-logging action with
 * the plugin's menu entries. Row() reaches the summary row by connecting to the prototype. The
 * tests then drive it through the shared HistoryGraphTest harness: m_prompt holds queued answers
 * to message boxes, and m_framework holds and removes the plot components.
 */
#include "HistoryGraphTestSupport.h"

#include <QAction>
#include <QImage>
#include <QPainter>

#include "PaintedText.h"

namespace
{
class CHistoryGraphPrototypeTest : public HistoryGraphTest
{
protected:
    // Connects to the prototype with no target, asking for IID_ISummarySource. The cast yields
    // null if the connection returns anything of another type.
    ISummarySource* Row()
    {
        return dynamic_cast<ISummarySource*>(
            m_graphPlugin.GetPrototypeComponent()->Connect(nullptr, IID_ISummarySource, QString()));
    }
};

TEST_F(CHistoryGraphPrototypeTest, AtMostSevenPlotsOpen)
{
    for (int i = 0; i < 7; ++i)
        ASSERT_NE(OpenPlot(), nullptr) << i;
    // Queues the Ok for the warning the eighth plot must raise. AllAnswered at the end proves that
    // both queued answers were used.
    m_prompt.PushButton(QMessageBox::Ok);
    CHistoryGraphPrototype::Instance()->PlotMenuAction()->trigger();
    EXPECT_EQ(m_prompt.AskedSoFar().last().title, QStringLiteral("Warning"));
    EXPECT_EQ(m_prompt.AskedTexts().last(), QStringLiteral("A maximum of 7 RF history plots can be displayed at once."));
    // There are still seven plot components, so the refused eighth plot was never created.
    EXPECT_EQ(m_framework.GetComponents(CLSID_HistoryGraphTool, 3).size(), 7);
    m_prompt.PushButton(QMessageBox::Ok);
    // Double-clicking the row is a second way to open a plot. It is refused too, using the second
    // queued Ok, and it reports false.
    EXPECT_FALSE(Row()->RowDoubleClicked(0));
    EXPECT_TRUE(m_prompt.AllAnswered());
}

TEST_F(CHistoryGraphPrototypeTest, TheRowCountsThePlotsAndAsksForARepaintWhenOneOpensOrCloses)
{
    ISummarySource* row = Row();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetName(), QStringLiteral("HistoryGraphSummarySource"));
    const CSummaryRowInfo info = row->GetRowInfo(0);
    EXPECT_TRUE(info.m_bVisible && info.m_bDraggable);
    EXPECT_EQ(info.m_strCategory, QStringLiteral("Tools"));
    EXPECT_EQ(info.m_nCategoryOrder, 900);
    EXPECT_EQ(info.m_nWidth, 320);
    EXPECT_EQ(info.m_nHeight, 23);

    // PaintRow takes the background colour by pointer, so it needs a named colour that outlives
    // the call.
    const QColor white(Qt::white);
    PaintedText device;
    // Each paint clears the device first, so Strings() holds only the text of the latest paint.
    auto paint = [&] {
        device.Clear();
        QPainter painter(&device);
        return row->PaintRow(0, &painter, &white);
    };
    // A fresh row starts out needing a paint. Painting clears the flag, and opening a plot sets it
    // again.
    EXPECT_TRUE(row->NeedsRepaint(0));
    EXPECT_EQ(paint(), 0);
    EXPECT_FALSE(row->NeedsRepaint(0));
    EXPECT_EQ(device.Strings(), QStringList{QStringLiteral("RF History Plot")});
    OpenPlot();
    EXPECT_TRUE(row->NeedsRepaint(0));
    paint();
    EXPECT_EQ(device.Strings(), (QStringList{QStringLiteral("RF History Plot"), QStringLiteral("1 Tool")}));
    OpenPlot();
    OpenPlot();
    EXPECT_TRUE(row->NeedsRepaint(0));
    paint();
    EXPECT_EQ(device.Strings(), (QStringList{QStringLiteral("RF History Plot"), QStringLiteral("3 Tools")}));
    // Closing a plot also counts as a change. After two of the three plots are removed, the row
    // asks for a repaint again.
    m_framework.RemoveComponent(m_framework.GetComponents(CLSID_HistoryGraphTool, 3).first());
    paint();
    m_framework.RemoveComponent(m_framework.GetComponents(CLSID_HistoryGraphTool, 3).first());
    EXPECT_TRUE(row->NeedsRepaint(0));
    // Dropping the row on the workspace opens a plot. One plot remained after the removals, so the
    // count becomes two.
    EXPECT_EQ(row->RowDroppedOnWorkspace(0), 0);
    EXPECT_EQ(m_framework.GetComponents(CLSID_HistoryGraphTool, 3).size(), 2);
    QStringList headings{QStringLiteral("x")};
    // The row has no column texts. It reports -1 and empties the list it was given.
    EXPECT_EQ(row->GetColumnTexts(0, &headings, nullptr, nullptr), -1);
    EXPECT_TRUE(headings.isEmpty());
    // Lowers by hand the reference count of the row that was connected at the start of this test.
    --row->m_nRefCount;
}

TEST_F(CHistoryGraphPrototypeTest, AutoLoggingFollowsTheModeAndWritesTheSetting)
{
    // The action is enabled only while the framework's mode is on. Its checked state survives
    // leaving that mode.
    QAction* action = CHistoryGraphPrototype::Instance()->AutoLoggingAction();
    EXPECT_FALSE(action->isEnabled());
    m_framework.SetMode(true);
    EXPECT_TRUE(action->isEnabled());
    action->trigger();
    // Triggering the action writes the setting through a default QSettings, the same place this
    // line reads it back from.
    EXPECT_TRUE(QSettings().value(QStringLiteral("RF Auto Logging")).toBool());
    EXPECT_TRUE(action->isChecked());
    m_framework.SetMode(false);
    EXPECT_FALSE(action->isEnabled());
    EXPECT_TRUE(action->isChecked());

    // The plugin offers two menu entries, View for adding a plot and Devices for the auto-logging
    // action itself.
    const QList<CMenuInfo> menus = m_graphPlugin.GetPrototypeComponent()->GetMenuInfo();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0].m_strMenu, QStringLiteral("&View"));
    EXPECT_EQ(menus[0].m_pMenuAction->text(), QStringLiteral("Add RF History Plot"));
    EXPECT_EQ(menus[0].m_pToolBarAction->text(), QStringLiteral("RF History Plot"));
    EXPECT_EQ(menus[1].m_strMenu, QStringLiteral("&Devices"));
    EXPECT_EQ(menus[1].m_pMenuAction, action);
}
}
