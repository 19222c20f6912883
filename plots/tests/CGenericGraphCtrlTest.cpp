/*
 * Drives a shown CGenericGraphCtrl over a GenericGraph with a 0 to 100 time axis, through its zoom
 * slots, scroll bar, synthetic mouse and help events, and context menus answered by MenuDriver and
 * ScriptedPrompt. Marker handles only get rectangles when the control paints, so tests repaint
 * before hitting them. QSignalSpy checks that the control reports marker moves, edits and removals
 * as signals while the markers themselves stay as the owner set them. With an X range of 0 to 100,
 * window widths read directly as percentages of the full range.
 */
#include "CGenericGraphCtrl.h"
#include "GenericGraph.h"
#include "MenuDriver.h"
#include "PlotTestSupport.h"
#include "ScriptedPrompt.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace
{
class CGenericGraphCtrlTest : public ::testing::Test
{
protected:
    CGenericGraphCtrlTest()
    {
        m_graph.SetAxisMode(GenericGraph::TimeAxis);
        m_graph.SetXRange(0, 100);
        m_graph.SetYRange(-100, -40);
        m_ctrl.resize(800, 400);
        m_ctrl.SetGraph(&m_graph);
        m_ctrl.show();
    }

    // Paints the control once, which places the graph and its handles.
    void Repaint() { m_ctrl.grab(); }

    // autoScroll may stay null when only the window is wanted.
    void Window(float* from, float* to, bool* autoScroll = nullptr) const
    {
        m_graph.GetViewRange(from, to, autoScroll);
    }

    void Press(Qt::MouseButton button, QPoint pos)
    {
        // A press names the pressed button as both the event's button and its held buttons; a
        // release below holds none, and a move changes no button but passes the held ones, which
        // makes it a drag.
        QMouseEvent event(QEvent::MouseButtonPress, pos, m_ctrl.mapToGlobal(pos), button, button, Qt::NoModifier);
        QApplication::sendEvent(&m_ctrl, &event);
    }
    void Move(QPoint pos, Qt::MouseButtons buttons)
    {
        QMouseEvent event(QEvent::MouseMove, pos, m_ctrl.mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&m_ctrl, &event);
    }
    void Release(Qt::MouseButton button, QPoint pos)
    {
        QMouseEvent event(QEvent::MouseButtonRelease, pos, m_ctrl.mapToGlobal(pos), button, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&m_ctrl, &event);
    }

    // Two markers with handles at 30 and 70.
    void AddMarkers()
    {
        QPixmap handle(9, 9);
        handle.fill(Qt::green);
        // The fixture's own address serves as a non-null owner, which turns on handle menus and
        // dragging.
        m_ctrl.SetMarkerHandle(handle, m_owner);
        GenericGraphMarker first;
        first.position = 30;
        first.text = QStringLiteral("Antenna swap");
        GenericGraphMarker second;
        second.position = 70;
        second.text = QStringLiteral("Talkback on");
        m_graph.SetMarkers({first, second});
        Repaint();
    }

    GenericGraph m_graph;
    CGenericGraphCtrl m_ctrl;
    void* m_owner = this;
};
}

// Zoom in shrinks the width by 1.2 per step (see the zoom-button test); after 60 steps the width
// must be at least 2, yet one more division by 1.2 would fall below 2, so it stays in 2 to 2.4,
// still centred on 50. The scroll bar is off at the full range and on once zoomed.
TEST_F(CGenericGraphCtrlTest, ZoomingInStopsAtTwoPercentOfTheRange)
{
    EXPECT_FALSE(m_ctrl.ScrollBar()->isEnabled());
    for (int i = 0; i < 60; ++i)
        m_ctrl.slotZoomIn();
    float from = 0;
    float to = 0;
    Window(&from, &to);
    EXPECT_GE(to - from, 2.0f);
    EXPECT_LT((to - from) / 1.2f, 2.0f);
    EXPECT_NEAR((from + to) / 2, 50, 1e-3);
    EXPECT_TRUE(m_ctrl.ScrollBar()->isEnabled());
}

TEST_F(CGenericGraphCtrlTest, ZoomingOutNeverPassesTheFullRange)
{
    // The window 80 to 95 reaches 100 before 0 as it widens, so every step must clamp rather than
    // push past the end, finishing at exactly 0 to 100.
    m_graph.SetViewRange(80, 95, false);   // off centre: the window meets the end first
    m_ctrl.UpdateScrollBar();
    float from = 0;
    float to = 0;
    for (int i = 0; i < 40; ++i) {
        m_ctrl.slotZoomOut();
        Window(&from, &to);
        EXPECT_GE(from, 0);
        EXPECT_LE(to, 100);
    }
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 100);
    EXPECT_FALSE(m_ctrl.ScrollBar()->isEnabled());
}

TEST_F(CGenericGraphCtrlTest, AnEmptyFullRangeDisablesTheScrollBar)
{
    m_graph.SetViewRange(20, 40, false);
    m_ctrl.UpdateScrollBar();
    EXPECT_TRUE(m_ctrl.ScrollBar()->isEnabled());
    // A range of zero width disables the bar, and zooming out then leaves the window at 20 to 40.
    m_graph.SetXRange(5, 5);
    m_ctrl.UpdateScrollBar();
    EXPECT_FALSE(m_ctrl.ScrollBar()->isEnabled());
    m_ctrl.slotZoomOut();   // nothing to zoom out to
    float from = 0;
    float to = 0;
    Window(&from, &to);
    EXPECT_EQ(from, 20);
    EXPECT_EQ(to, 40);
}

TEST_F(CGenericGraphCtrlTest, TheScrollBarMapsTheWindowAndSwitchesAutoScrollAtTheEnd)
{
    m_graph.SetViewRange(25, 50, false);
    m_ctrl.UpdateScrollBar();
    QScrollBar* bar = m_ctrl.ScrollBar();
    // The window is a quarter of the range, so the page step is a quarter of 32766 rounded up to
    // 8192; the value maps from = 25 over 0 to 75 onto 0 to 24574, 614350 / 75 = 8191.
    EXPECT_EQ(bar->pageStep(), 32766 / 4 + 1);    // 8191.5 is not whole
    EXPECT_EQ(bar->maximum(), 24574);             // 32765 − 8191.5, rounded
    EXPECT_EQ(bar->value(), 25 * 24574 / 75);

    float from = 0;
    float to = 0;
    bool autoScroll = true;
    // At the maximum the window is 75 to 100 with auto-scroll on; at 99% of the maximum it stays
    // on, at 97% it is off with the width kept at 25.
    bar->setValue(bar->maximum());
    Window(&from, &to, &autoScroll);
    EXPECT_TRUE(autoScroll);
    EXPECT_FLOAT_EQ(from, 75);
    EXPECT_FLOAT_EQ(to, 100);

    bar->setValue(int(bar->maximum() * 0.99));
    Window(&from, &to, &autoScroll);
    EXPECT_TRUE(autoScroll);
    bar->setValue(int(bar->maximum() * 0.97));
    Window(&from, &to, &autoScroll);
    EXPECT_FALSE(autoScroll);
    EXPECT_NEAR(from, 0.97 * 75, 0.01);
    EXPECT_NEAR(to - from, 25, 1e-4);
}

TEST_F(CGenericGraphCtrlTest, OnlyBandLimitGraphsShowZoomButtons)
{
    // The default time axis hides both zoom buttons; after switching to BandLimitAxis the graph is
    // set again and repainted.
    EXPECT_TRUE(m_ctrl.ZoomInButton()->isHidden());
    EXPECT_TRUE(m_ctrl.ZoomOutButton()->isHidden());
    m_graph.SetAxisMode(GenericGraph::BandLimitAxis);
    m_ctrl.SetGraph(&m_graph);
    Repaint();
    EXPECT_FALSE(m_ctrl.ZoomInButton()->isHidden());
    EXPECT_FALSE(m_ctrl.ZoomOutButton()->icon().isNull());
    const int s = m_ctrl.ScrollBar()->sizeHint().height();
    // QRect from two points includes both corners, so each button is s - 1 wide with a one-pixel
    // gap, in a bottom row as tall as the scroll bar's hint.
    EXPECT_EQ(m_ctrl.ZoomOutButton()->geometry(), QRect(QPoint(0, 400 - s), QPoint(s - 2, 399)));
    EXPECT_EQ(m_ctrl.ZoomInButton()->geometry(), QRect(QPoint(s, 400 - s), QPoint(2 * s - 2, 399)));
    EXPECT_EQ(m_ctrl.ScrollBar()->geometry(), QRect(QPoint(2 * s, 400 - s), QPoint(799, 399)));

    QTest::mouseClick(m_ctrl.ZoomInButton(), Qt::LeftButton);
    float from = 0;
    float to = 0;
    Window(&from, &to);
    EXPECT_NEAR(to - from, 100 / 1.2, 1e-3);
    QTest::mouseClick(m_ctrl.ZoomOutButton(), Qt::LeftButton);
    Window(&from, &to);
    EXPECT_NEAR(to - from, 100, 1e-3);

    // The graph is drawn above the bottom row.
    EXPECT_EQ(m_graph.GetPlotRect().bottom(), ExpectedPlotArea(QRect(0, 0, 800, 400 - s), 0).bottom());
}

TEST_F(CGenericGraphCtrlTest, DraggingAHandleReportsTheSnappedPosition)
{
    // Snap values 10, 20, 40 and 60: a drag to 43% of the plot width reports 40, the nearest.
    m_graph.SetSnapValues({10, 20, 40, 60});
    AddMarkers();
    QSignalSpy moved(&m_ctrl, &CGenericGraphCtrl::moveMarker);
    const QRect handle = m_graph.GetMarkers()[1].handleRect;
    ASSERT_FALSE(handle.isNull());

    Press(Qt::LeftButton, handle.center());
    const QRect plot = m_graph.GetPlotRect();
    const QPoint target(plot.left() + plot.width() * 43 / 100, plot.center().y());
    Move(target, Qt::LeftButton);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved[0][0].toInt(), 1);
    EXPECT_DOUBLE_EQ(moved[0][1].toDouble(), 40);   // about 43, snapped
    // The control leaves the markers to their owner.
    EXPECT_EQ(m_graph.GetMarkers()[1].position, 70);

    // After the release, further moves with the button flag set emit nothing.
    Release(Qt::LeftButton, target);
    Move(plot.center(), Qt::LeftButton);
    EXPECT_EQ(moved.count(), 1);
}

TEST_F(CGenericGraphCtrlTest, AHandleMenuEditsOrRemovesTheMarker)
{
    AddMarkers();
    QSignalSpy edited(&m_ctrl, &CGenericGraphCtrl::editMarker);
    QSignalSpy removed(&m_ctrl, &CGenericGraphCtrl::deleteMarker);
    const QPoint handle = m_graph.GetMarkers()[0].handleRect.center();

    // Each MenuDriver picks the named entry from the next menu; both presses hit the first marker,
    // so each signal carries index 0.
    MenuDriver edit(QStringLiteral("Edit"));
    Press(Qt::RightButton, handle);
    EXPECT_EQ(edit.Entries(), QStringList({QStringLiteral("Edit"), QStringLiteral("Remove")}));
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited[0][0].toInt(), 0);

    MenuDriver remove(QStringLiteral("Remove"));
    Press(Qt::RightButton, handle);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][0].toInt(), 0);
    EXPECT_EQ(edited.count(), 1);
}

TEST_F(CGenericGraphCtrlTest, WithoutAnOwnerHandlesOnlyShowTheirToolTips)
{
    AddMarkers();
    // A null owner turns off menus and dragging; the graph's own pixmap still gives the handles
    // rectangles on repaint, and the tooltip shows the marker text.
    m_ctrl.SetMarkerHandle(QPixmap(), nullptr);
    QPixmap handle(9, 9);
    handle.fill(Qt::green);
    m_graph.SetMarkerPixmap(Qt::green, handle);
    Repaint();
    QSignalSpy moved(&m_ctrl, &CGenericGraphCtrl::moveMarker);
    const QRect handleRect = m_graph.GetMarkers()[1].handleRect;
    ASSERT_FALSE(handleRect.isNull());

    MenuDriver menu{QString()};
    Press(Qt::RightButton, handleRect.center());
    // Processing events gives a pending menu the chance to appear before Shown is checked.
    QApplication::processEvents();
    EXPECT_FALSE(menu.Shown());

    Press(Qt::LeftButton, handleRect.center());
    Move(m_graph.GetPlotRect().center(), Qt::LeftButton);
    EXPECT_EQ(moved.count(), 0);

    QHelpEvent help(QEvent::ToolTip, handleRect.center(), m_ctrl.mapToGlobal(handleRect.center()));
    QApplication::sendEvent(&m_ctrl, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Talkback on"));
    QToolTip::hideText();
}

TEST_F(CGenericGraphCtrlTest, TheColourMenuChangesBackgroundOrGridUnlessCancelled)
{
    Repaint();
    ScriptedPrompt prompt;
    const QPoint inside = m_graph.GetPlotRect().center();

    // An invalid QColor stands for a cancelled dialog, so the background stays white; the next
    // answer changes only the grid.
    prompt.PushColor(QColor());   // cancelled
    MenuDriver cancelled(QStringLiteral("Background Color..."));
    Press(Qt::RightButton, inside);
    EXPECT_EQ(cancelled.Entries(), QStringList({QStringLiteral("Background Color..."), QStringLiteral("Grid Color...")}));
    EXPECT_EQ(m_graph.GetBackgroundColor(), QColor(Qt::white));

    prompt.PushColor(Qt::darkCyan);
    MenuDriver grid(QStringLiteral("Grid Color..."));
    Press(Qt::RightButton, inside);
    EXPECT_EQ(m_graph.GetGridColor(), QColor(Qt::darkCyan));
    EXPECT_EQ(m_graph.GetBackgroundColor(), QColor(Qt::white));

    // An empty name dismisses the menu without a choice; AllAnswered confirms both queued colours
    // were used.
    MenuDriver dismissed{QString()};
    Press(Qt::RightButton, inside);
    EXPECT_TRUE(dismissed.Shown());
    EXPECT_TRUE(prompt.AllAnswered());
}

TEST(CGenericGraphCtrl, WithoutAGraphOnlyTheChildrenPaint)
{
    CGenericGraphCtrl ctrl;
    ctrl.resize(300, 200);
    ctrl.show();
    ctrl.slotZoomIn();
    ctrl.slotZoomOut();
    ctrl.slotScrollBar();
    ctrl.UpdateScrollBar();
    // Without a graph the slots, the handle setup and a right click do nothing, yet grab still
    // yields an image.
    ctrl.SetMarkerHandle(QPixmap(5, 5), &ctrl);   // ignored without a graph
    MenuDriver menu{QString()};
    QTest::mouseClick(&ctrl, Qt::RightButton, Qt::NoModifier, QPoint(150, 100));
    QApplication::processEvents();
    EXPECT_FALSE(menu.Shown());
    EXPECT_FALSE(ctrl.grab().isNull());
}
