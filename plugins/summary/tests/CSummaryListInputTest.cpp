/*
 * Tests how the summary list handles mouse, wheel, key and focus input: selecting rows and which
 * calls the sources get for it, toggling headers, right-press menus, flyout-handle clicks, wheel
 * scrolling, arrow-key walking and scrolling the selection into view. The fixture gives tool A a
 * hidden middle row and gives tool B's only row a flyout handle. Key and Wheel build Qt events and
 * send them straight to the list. Several expected positions assume a 2-pixel frame around the
 * viewport and headers 22 pixels high.
 */
#include "SummaryTestSupport.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace
{
class CSummaryListInputTest : public SummaryListTest
{
protected:
    // Tool A: "KT7 Channels" A0..A2 (A1 hidden), tool B: "KT7 Devices" B0 with a flyout handle.
    void SetUp() override
    {
        CSummaryRowInfo hidden = Row("KT7 Channels", 300, "1");
        hidden.m_bVisible = false;
        m_pA = AddTool({Row("KT7 Channels", 300, "0"), hidden, Row("KT7 Channels", 300, "2")});
        CSummaryRowInfo flyout = Row("KT7 Devices", 700, "0", 30);
        // A nonzero flyout state gives B0 a handle; the A rows have none, which the flyout test
        // uses as its negative case.
        flyout.m_nFlyoutState = 1;
        m_pB = AddTool({flyout});
        m_list.Refresh();
    }

    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&m_list, &event);
    }
    void Wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Only the vertical angle delta is set and the pixel delta is empty, so scrolling follows
        // the angle delta given.
        QWheelEvent event(QPointF(50, 50), QPointF(m_list.mapToGlobal(QPoint(50, 50))), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&m_list, &event);
    }
    // A point on the flyout handle of the named row.
    QPoint HandleOf(const QString& name) const
    {
        // Three pixels inside the viewport's right edge, at the row's height.
        return QPoint(m_list.Viewport().right() - 3, PointOf(name).y());
    }

    FakeSummaryTool* m_pA = nullptr;
    FakeSummaryTool* m_pB = nullptr;
};
}

TEST_F(CSummaryListInputTest, LeftPressSelectsOneRowAndTellsTheSources)
{
    Click(PointOf("A2"));
    EXPECT_EQ(Selected(), QStringLiteral("A2"));
    EXPECT_TRUE(m_pA->m_source.m_selected.value(2));
    // The selection reaches the source as SetSelected with the row's source index and true.
    EXPECT_EQ(m_pA->m_source.m_calls.filter("SetSelected(2,true)").size(), 1);

    m_pA->m_source.m_calls.clear();
    Click(PointOf("B0"));
    EXPECT_EQ(Selected(), QStringLiteral("B0"));
    EXPECT_FALSE(m_pA->m_source.m_selected.value(2));
    // Selecting B0 clears A by calling SetSelected on each of A's three rows, the hidden one
    // included.
    EXPECT_EQ(m_pA->m_source.Calls("SetSelected"), 3) << "every source row hears the selection cleared";

    // This point lies below every row.
    Click(QPoint(50, 390));
    EXPECT_EQ(Selected(), QStringLiteral("B0")) << "a press on no row keeps the selection";
    // x = 1 falls in the 2-pixel frame, left of the viewport.
    Click(QPoint(1, PointOf("A0").y()));
    EXPECT_EQ(Selected(), QStringLiteral("B0")) << "the frame is not a row";
}

TEST_F(CSummaryListInputTest, HeaderPressesToggleTheirCategory)
{
    Click(PointOf("#KT7 Channels"));
    EXPECT_EQ(Selected(), QStringLiteral("#KT7 Channels"));
    EXPECT_FALSE(Find("#KT7 Channels")->m_bExpanded);
    EXPECT_FALSE(Find("A0")->m_bExpanded);
    // Collapsing a header also collapses every row in its category, hidden ones too, but no row of
    // another category.
    EXPECT_FALSE(Find("A1")->m_bExpanded) << "hidden rows follow their header";
    EXPECT_TRUE(Find("B0")->m_bExpanded);
    // With the channel rows collapsed, the devices header sits right under the first one: 2 for
    // the frame plus 22.
    EXPECT_EQ(m_list.RowRect(Find("#KT7 Devices")).top(), 2 + 22);

    // A double click is a press and then one more toggle.
    Mouse(QEvent::MouseButtonDblClick, PointOf("#KT7 Channels"));
    // From collapsed, the press opens the header and the extra toggle closes it again, so the net
    // effect is unchanged.
    EXPECT_FALSE(Find("#KT7 Channels")->m_bExpanded);
    Mouse(QEvent::MouseButtonRelease, PointOf("#KT7 Channels"));
    Click(PointOf("#KT7 Channels"));
    EXPECT_TRUE(Find("A0")->m_bExpanded);

    Click(PointOf("#KT7 Channels"), Qt::RightButton);
    EXPECT_TRUE(Find("A0")->m_bExpanded) << "the right button does nothing on a header";
}

TEST_F(CSummaryListInputTest, RightPressSelectsAndAsksForTheRowsMenu)
{
    Click(PointOf("A2"), Qt::RightButton);
    EXPECT_EQ(Selected(), QStringLiteral("A2"));
    // A right-press selects the row and forwards MousePress with its source index.
    EXPECT_EQ(m_pA->m_source.Calls("MousePress(2)"), 1);
    Click(PointOf("A2"), Qt::MiddleButton);
    // A middle-button press forwards nothing, so the count stays at 1.
    EXPECT_EQ(m_pA->m_source.Calls("MousePress"), 1);
}

TEST_F(CSummaryListInputTest, FlyoutHandleClicksAndDoubleClicks)
{
    const QPoint handle = HandleOf("B0");
    Click(handle);
    // A press and release both on the handle make one RowClicked and no double click.
    EXPECT_EQ(m_pB->m_source.Calls("RowClicked(0)"), 1);
    EXPECT_EQ(m_pB->m_source.Calls("RowDoubleClicked"), 0);

    Mouse(QEvent::MouseButtonPress, handle);
    Mouse(QEvent::MouseButtonRelease, PointOf("B0"));
    EXPECT_EQ(m_pB->m_source.Calls("RowClicked"), 1) << "released off the handle";
    Mouse(QEvent::MouseButtonPress, PointOf("B0"));
    Mouse(QEvent::MouseButtonRelease, handle);
    EXPECT_EQ(m_pB->m_source.Calls("RowClicked"), 1) << "pressed off the handle";

    m_pB->m_source.m_calls.clear();
    // A double-click event on the handle counts as one more click, not as a double click.
    Mouse(QEvent::MouseButtonDblClick, handle);
    EXPECT_EQ(m_pB->m_source.Calls("RowClicked"), 1);
    Mouse(QEvent::MouseButtonRelease, PointOf("B0"));
    Mouse(QEvent::MouseButtonDblClick, PointOf("B0"));
    // Off the handle, a double click reaches the source as RowDoubleClicked and adds no click.
    EXPECT_EQ(m_pB->m_source.Calls("RowDoubleClicked(0)"), 1);
    EXPECT_EQ(m_pB->m_source.Calls("RowClicked"), 1);

    Mouse(QEvent::MouseButtonRelease, PointOf("B0"));
    Click(QPoint(m_list.Viewport().right() - 3, PointOf("A0").y()));
    EXPECT_EQ(m_pA->m_source.Calls("RowClicked"), 0) << "a row without a handle";
}

TEST_F(CSummaryListInputTest, WheelScrollsTwentyPixelsAStepAndControlScrollsSideways)
{
    m_list.resize(120, 60);
    ASSERT_TRUE(m_list.VerticalBar()->isVisible());
    ASSERT_TRUE(m_list.HorizontalBar()->isVisible());
    // The step is the delta divided by 6, downward for negative deltas: -120 scrolls 20, -60 adds
    // 10, and -7 adds 1.
    Wheel(-120);
    EXPECT_EQ(m_list.VerticalBar()->value(), 20);
    Wheel(-60);
    EXPECT_EQ(m_list.VerticalBar()->value(), 30);
    Wheel(-7);
    EXPECT_EQ(m_list.VerticalBar()->value(), 31) << "7 / 6 truncated";
    // Scrolling up by 40 from 31 is clamped at 0.
    Wheel(240);
    EXPECT_EQ(m_list.VerticalBar()->value(), 0) << "never below 0";

    // With Control, the same step goes to the horizontal bar and the vertical one stays put.
    Wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(m_list.HorizontalBar()->value(), 20);
    EXPECT_EQ(m_list.VerticalBar()->value(), 0);
    // Row rects shift left by the horizontal scroll, 20 here.
    EXPECT_EQ(m_list.RowRect(Find("A0")).left(), 2 - 20);
    EXPECT_EQ(m_list.HitTest(QPoint(5, PointOf("A0").y())), Find("A0")) << "hit tests ignore the sideways scroll";
    Wheel(120, Qt::ControlModifier);
    EXPECT_EQ(m_list.HorizontalBar()->value(), 0);
}

TEST_F(CSummaryListInputTest, ArrowKeysWalkRowsThatTakeRoomAndWrap)
{
    Key(Qt::Key_Down);
    EXPECT_EQ(Selected(), QStringLiteral("#KT7 Channels")) << "with nothing selected a key selects the first row";
    Key(Qt::Key_Up);
    EXPECT_EQ(Selected(), QStringLiteral("B0")) << "Up wraps to the last row";
    Key(Qt::Key_Down);
    EXPECT_EQ(Selected(), QStringLiteral("#KT7 Channels")) << "Down wraps to the first";
    // A1 is hidden, so the walk from the first header goes A0, A2, then on to the devices header.
    const QStringList walk = {"A0", "A2", "#KT7 Devices", "B0"};
    for (const QString& expected : walk) {
        Key(Qt::Key_Down);
        EXPECT_EQ(Selected(), expected) << "the hidden A1 is skipped";
    }

    Click(PointOf("#KT7 Devices"));   // collapses B0
    Key(Qt::Key_Down);
    EXPECT_EQ(Selected(), QStringLiteral("#KT7 Channels")) << "collapsed rows are skipped";
    Key(Qt::Key_Up);
    EXPECT_EQ(Selected(), QStringLiteral("#KT7 Devices")) << "a collapsed header still counts";
    // Right expands and Left collapses the selected header, while Return and Enter each toggle it.
    Key(Qt::Key_Right);
    EXPECT_TRUE(Find("B0")->m_bExpanded);
    Key(Qt::Key_Left);
    EXPECT_FALSE(Find("B0")->m_bExpanded);
    Key(Qt::Key_Return);
    EXPECT_TRUE(Find("B0")->m_bExpanded);
    Key(Qt::Key_Enter);
    EXPECT_FALSE(Find("B0")->m_bExpanded);
}

TEST_F(CSummaryListInputTest, ReturnAndDeleteReachTheSelectedRowsSource)
{
    Click(PointOf("A2"));
    // Return on a source row reaches its source as a double click on that row.
    Key(Qt::Key_Return);
    EXPECT_EQ(m_pA->m_source.Calls("RowDoubleClicked(2)"), 1);
    // Delete asks the source to remove the selected row.
    Key(Qt::Key_Delete);
    EXPECT_EQ(m_pA->m_source.Calls("RemoveRow(2)"), 1);
    Key(Qt::Key_Left);
    Key(Qt::Key_X);
    // Neither Left nor an unhandled letter collapses a source row.
    EXPECT_TRUE(Find("A2")->m_bExpanded) << "Left does nothing on a source row";

    Click(PointOf("#KT7 Channels"));
    // The second click re-expands the header and leaves it selected.
    Click(PointOf("#KT7 Channels"));
    Key(Qt::Key_Delete);
    EXPECT_EQ(m_pA->m_source.Calls("RemoveRow"), 1) << "Delete does nothing on a header";
}

TEST_F(CSummaryListInputTest, UpAndDownScrollTheSelectionIntoView)
{
    QVector<CSummaryRowInfo> rows;
    for (int i = 0; i < 20; ++i)
        rows << Row("Tools", 900, QString::number(100 + i), 30);
    // A third tool, C, adds twenty more rows under a new category at the bottom.
    AddTool(rows);
    m_list.Refresh();
    m_list.resize(300, 200);
    Click(PointOf("#Tools"));
    // Two clicks leave the Tools header selected and expanded, so ten Downs walk to C9.
    Click(PointOf("#Tools"));
    for (int i = 0; i < 10; ++i)
        Key(Qt::Key_Down);
    const QRect rect = m_list.RowRect(Find("C9"));
    // Moving down scrolls just far enough to bring the row's bottom onto the viewport's last line.
    EXPECT_EQ(rect.bottom(), m_list.Viewport().bottom()) << "the row's bottom is the viewport's last line";
    for (int i = 0; i < 9; ++i)
        Key(Qt::Key_Up);
    // Nine Ups lead back to C0, which is scrolled to the top of the viewport, at y = 2.
    EXPECT_EQ(m_list.RowRect(Find("C0")).top(), 2);
}

TEST_F(CSummaryListInputTest, FocusSelectsTheFirstRowWithoutTellingItsSource)
{
    m_list.activateWindow();
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&m_list, &focusIn);
    // With nothing selected, focus selects the first row, which is the first header.
    EXPECT_EQ(Selected(), QStringLiteral("#KT7 Channels"));

    m_list.RemoveSource(m_pA->Component());
    QApplication::sendEvent(&m_list, &focusIn);
    EXPECT_EQ(Selected(), QStringLiteral("#KT7 Devices"));
    // Once A is gone the first row is the devices header, a header rather than a source row, so B
    // hears no SetSelected.
    EXPECT_EQ(m_pB->m_source.Calls("SetSelected"), 0);
}
