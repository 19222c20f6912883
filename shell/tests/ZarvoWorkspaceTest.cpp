/*
 * Tests the MDI workspace's handling of its windows: a dragged window snapping to another's edges,
 * clamping at the origin, scrolling while a window is held near an edge, compacting windows into
 * the upper left corner, and which drags it accepts. TestWorkspace replaces the pointer position
 * and the held mouse buttons with fields the tests set, so edge scrolling does not depend on the
 * real mouse. The fixture shows a 600x400 workspace. AddWindow wraps each window in a frameless
 * sub-window whose position the tests read back through Frame. Drag activates a frame and emits
 * its window's move signal with the target point.
 */
#include "LogCapture.h"
#include "ZarvoMdiWindow.h"
#include "ZarvoWorkspace.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace
{
// The pointer and the held buttons are set by the test.
class TestWorkspace : public ZarvoWorkspace
{
public:
    using ZarvoWorkspace::ZarvoWorkspace;
    // Starts at (300, 200), the middle of the 600x400 workspace the fixture shows.
    QPoint cursor{300, 200};
    Qt::MouseButtons buttons = Qt::NoButton;

protected:
    QPoint CursorPosition() const override { return cursor; }
    Qt::MouseButtons HeldMouseButtons() const override { return buttons; }
};

class ZarvoWorkspaceTest : public ::testing::Test
{
protected:
    ZarvoWorkspaceTest()
        : workspace(nullptr)
    {
        workspace.resize(600, 400);
        workspace.show();
    }

    ZarvoMdiWindow* AddWindow(const QRect& rect, const QString& title = QString())
    {
        auto* window = new ZarvoMdiWindow(nullptr);
        window->setWindowTitle(title);
        // Geometry is set on the QMdiSubWindow frame, not on the window, so rect is what
        // Frame(window)->pos() later reads back.
        QMdiSubWindow* frame = workspace.addSubWindow(window, Qt::FramelessWindowHint);
        frame->setGeometry(rect);
        frame->show();
        QApplication::processEvents();
        return window;
    }

    static QMdiSubWindow* Frame(ZarvoMdiWindow* window) { return qobject_cast<QMdiSubWindow*>(window->parentWidget()); }

    // Drags the window's frame as its title bar does.
    void Drag(ZarvoMdiWindow* window, const QPoint& to)
    {
        workspace.setActiveSubWindow(Frame(window));
        emit window->move(to);
    }

    TestWorkspace workspace;
};
}

TEST_F(ZarvoWorkspaceTest, DraggedWindowSnapsToTheEdgeOfAnotherAndAlignsItsTop)
{
    AddWindow(QRect(100, 100, 200, 150));
    ZarvoMdiWindow* moving = AddWindow(QRect(400, 300, 100, 100));
    // 10 pixels right of the other's right edge, 8 pixels lower.
    Drag(moving, QPoint(310, 108));
    // The other window's right edge is 100 + 200 = 300 and its top is 100, so the drag to (310,
    // 108) is expected to end at (300, 100).
    EXPECT_EQ(Frame(moving)->pos(), QPoint(300, 100));
    // Far from every other window it goes where it is dragged.
    Drag(moving, QPoint(400, 280));
    EXPECT_EQ(Frame(moving)->pos(), QPoint(400, 280));
    // Just below the other, left edges 12 apart: it sits on the edge, left-aligned.
    Drag(moving, QPoint(112, 262));
    // Its bottom edge is 100 + 150 = 250, so (112, 262) is expected to become (100, 250).
    EXPECT_EQ(Frame(moving)->pos(), QPoint(100, 250));
}

TEST_F(ZarvoWorkspaceTest, DraggingLeftOfTheOriginStopsAtZero)
{
    ZarvoMdiWindow* moving = AddWindow(QRect(200, 100, 100, 100));
    ASSERT_EQ(workspace.findHorizontalScrollBar()->value(), 0);
    Drag(moving, QPoint(-50, 120));
    EXPECT_EQ(Frame(moving)->pos(), QPoint(0, 120));
    Drag(moving, QPoint(40, -30));
    EXPECT_EQ(Frame(moving)->pos(), QPoint(40, 0));
}

TEST_F(ZarvoWorkspaceTest, HoldingAWindowNearTheRightEdgeScrollsToTheEnd)
{
    AddWindow(QRect(1400, 10, 100, 100));
    ZarvoMdiWindow* moving = AddWindow(QRect(100, 100, 100, 100));
    QScrollBar* bar = workspace.findHorizontalScrollBar();
    // The window at x 1400 makes the content wider than the 600-pixel view, so the scroll bar has
    // a range; end is its maximum.
    const int end = bar->maximum();
    ASSERT_GT(end, 100);

    // Without the button held, one step: as far as the pointer is inside the margin.
    workspace.cursor = QPoint(workspace.width() - 6, 200);
    Drag(moving, QPoint(480, 100));
    EXPECT_EQ(bar->value(), 10);

    workspace.buttons = Qt::LeftButton;
    // The target is the frame's current position plus the scroll value. With the button held, this
    // single drag is expected to scroll all the way to the maximum while the frame stays at x 480.
    Drag(moving, Frame(moving)->pos() + QPoint(bar->value(), 0));
    EXPECT_EQ(bar->value(), end);
    // The dragged window stayed under the pointer.
    EXPECT_EQ(Frame(moving)->x(), 480);

    // Near the left edge it scrolls back, but not below 0.
    workspace.cursor = QPoint(2, 200);
    Drag(moving, QPoint(20, 100) + QPoint(bar->value(), 0));
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(ZarvoWorkspaceTest, CompactingPacksTheWindowsIntoTheUpperLeftCorner)
{
    struct Case
    {
        const char* name;
        int workspaceWidth;
        QList<QSize> sizes;
        QList<QPoint> expected;
    };
    // In the narrow case 120 + 120 = 240 fits in 300, but a third window would reach 360, so it
    // wraps to y 80, the height of the first row.
    const Case cases[] = {
        {"three equal windows side by side", 600, {{150, 100}, {150, 100}, {150, 100}},
         {{0, 0}, {150, 0}, {300, 0}}},
        {"a narrow workspace counts as 300 wide", 200, {{120, 80}, {120, 80}, {120, 80}},
         {{0, 0}, {120, 0}, {0, 80}}},
        {"a window wider than the workspace goes below the others", 600, {{100, 60}, {100, 90}, {800, 50}},
         {{0, 0}, {100, 0}, {0, 90}}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty workspace: deleting a frame removes it, and the window it
        // holds, from subWindowList.
        for (QMdiSubWindow* frame : workspace.subWindowList())
            delete frame;
        workspace.resize(c.workspaceWidth, 400);
        QList<ZarvoMdiWindow*> windows;
        int x = 500;
        for (const QSize& size : c.sizes) {
            // Titles are W0, W1, W2, because the list size is read before the append.
            windows.append(AddWindow(QRect(QPoint(x, 200), size), QStringLiteral("W%1").arg(windows.size())));
            x += size.width() + 20;
        }
        LogCapture log;
        workspace.compactWindows();
        for (int i = 0; i < windows.size(); ++i)
            EXPECT_EQ(Frame(windows[i])->pos(), c.expected[i]) << c.name << ", window " << i;
        EXPECT_TRUE(log.HasLine(QStringLiteral("W0"))) << c.name;
        EXPECT_TRUE(log.HasLine(QStringLiteral("moving \"W1\" to QPoint(%1,%2)")
                                    .arg(c.expected[1].x())
                                    .arg(c.expected[1].y())))
            << c.name << ": " << log.Lines().join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(ZarvoWorkspaceTest, AcceptsOnlySummaryRowsOfferedForCopy)
{
    struct Case
    {
        const char* name;
        QString type;
        QByteArray data;
        Qt::DropActions actions;
        bool accepted;
    };
    const QByteArray typeName("x-zarvo/x-summarysource");
    const Case cases[] = {
        {"summary row", ZarvoWorkspace::SummarySourceType, typeName, Qt::CopyAction | Qt::MoveAction, true},
        {"other bytes", ZarvoWorkspace::SummarySourceType, "row 3", Qt::CopyAction, false},
        {"a component", QStringLiteral("x-zarvo/x-component"), typeName, Qt::CopyAction, false},
        {"text", QStringLiteral("text/plain"), "hello", Qt::CopyAction, false},
        {"move only", ZarvoWorkspace::SummarySourceType, typeName, Qt::MoveAction, false},
    };
    for (const Case& c : cases) {
        QMimeData mime;
        mime.setData(c.type, c.data);
        QDragEnterEvent enter(QPoint(50, 50), c.actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&workspace, &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted) << c.name;
        EXPECT_EQ(enter.answerRect(), QRect(0, 0, workspace.width(), workspace.height())) << c.name;
    }
    QMimeData mime;
    mime.setData(ZarvoWorkspace::SummarySourceType, typeName);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // A QEvent starts out accepted, so it is cleared here; isAccepted then reflects only what the
    // workspace's drop handling did.
    drop.ignore();
    QApplication::sendEvent(&workspace, &drop);
    EXPECT_TRUE(drop.isAccepted());
}
