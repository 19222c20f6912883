/*
 * Checks the behaviour of ZarvoMdiWindow inside a frameless QMdiSubWindow in an 800x600 QMdiArea.
 * The tests cover four things: the window dies along with its content, the title-bar menu it
 * offers, its close box, and taking its title from the content. They also check how neighbouring
 * frames are pushed down after a drag release or a resize. Positions and sizes are always those of
 * the frame in workspace coordinates, because addSubWindow reparents the window into that frame.
 */
#include "FakeComponents.h"
#include "ZarvoMdiWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// A workspace holding frameless windows, as the framework sets them up.
class ZarvoMdiWindowTest : public ::testing::Test
{
protected:
    // The workspace is shown so that frames have real geometry and are visible to the simulated
    // mouse events.
    ZarvoMdiWindowTest()
    {
        m_workspace.resize(800, 600);
        m_workspace.show();
    }

    // The default content is a fresh QWidget on each call, because a default argument is evaluated
    // anew every time. The geometry is set on the frame, so a window at QRect(0, 0, 100, 100) has
    // its frame occupy exactly that area of the workspace.
    ZarvoMdiWindow* AddWindow(const QRect& geometry, QWidget* content = new QWidget)
    {
        auto* window = new ZarvoMdiWindow(&m_workspace);
        window->setWidget(content);
        QMdiSubWindow* frame = m_workspace.addSubWindow(window, Qt::FramelessWindowHint);
        frame->setGeometry(geometry);
        frame->show();
        return window;
    }

    // After addSubWindow, the window's parent is its QMdiSubWindow frame.
    static QWidget* Frame(ZarvoMdiWindow* window) { return window->parentWidget(); }

    QMdiArea m_workspace;
};

// Objects deleted with deleteLater go only when DeferredDelete events are processed, and no event
// loop runs in these tests, so this flushes them by hand.
void Reap()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
}

TEST_F(ZarvoMdiWindowTest, DestroyingTheContentDeletesTheWindowAndItsFrame)
{
    auto* content = new QWidget;
    // QPointer turns null when its object is destroyed, which lets the test see the deletions
    // without dangling pointers.
    QPointer<ZarvoMdiWindow> window = AddWindow(QRect(0, 0, 100, 100), content);
    QPointer<QWidget> frame = Frame(window);
    delete content;
    Reap();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(ZarvoMdiWindow::GetAllMdiWindows().isEmpty());
}

// While the tool's context menu is empty, the window offers its own two entries. Once the menu
// gains an action, the window hands back that menu itself.
TEST_F(ZarvoMdiWindowTest, TitleBarMenuIsTheComponentsWhenItHasOne)
{
    auto* tool = new FakeTool;
    ZarvoMdiWindow* window = AddWindow(QRect(0, 0, 200, 100), tool);
    QStringList texts;
    for (QAction* action : window->GetTitleBarMenu()->actions())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Move to Toolbar"), QStringLiteral("Close")}));
    tool->GetContextMenu()->addAction(QStringLiteral("Tool action"));
    EXPECT_EQ(window->GetTitleBarMenu(), tool->GetContextMenu());
}

TEST_F(ZarvoMdiWindowTest, CloseBoxClosesOnlyWhenReleasedInside)
{
    ZarvoMdiWindow* window = AddWindow(QRect(0, 0, 200, 100));
    int closed = 0;
    QObject::connect(window, &ZarvoMdiWindow::closed, [&closed] { ++closed; });
    // The press lands near the top-right corner of the 200-wide window. Releasing at x 100 leaves
    // the box, so nothing closes; releasing at (185, 15) stays inside it, so it closes once.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(195, 5));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(100, 5));
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(window->isVisible());
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(195, 5));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(185, 15));
    EXPECT_EQ(closed, 1);
}

TEST_F(ZarvoMdiWindowTest, ContentTitleBecomesTheWindowTitle)
{
    auto* content = new QWidget;
    ZarvoMdiWindow* window = AddWindow(QRect(0, 0, 200, 100), content);
    content->setWindowTitle(QStringLiteral("Scan 1"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Scan 1"));
}

// Releasing a dragged window pushes the one under it down, and that one
// pushes the next.
TEST_F(ZarvoMdiWindowTest, ReleasingADraggedWindowPushesOverlappedWindowsDown)
{
    // The top frame spans y 0 to 100, and the middle frame starts at (50, 50), overlapping it. The
    // middle frame is pushed to y 100, where it spans 100 to 200; that overlaps the bottom frame
    // at 160, which is then pushed to 200.
    ZarvoMdiWindow* top = AddWindow(QRect(0, 0, 100, 100));
    ZarvoMdiWindow* middle = AddWindow(QRect(50, 50, 100, 100));
    ZarvoMdiWindow* bottom = AddWindow(QRect(50, 160, 100, 100));
    QTest::mousePress(top, Qt::LeftButton, {}, QPoint(30, 5));
    QTest::mouseRelease(top, Qt::LeftButton, {}, QPoint(30, 5));
    EXPECT_EQ(Frame(top)->pos(), QPoint(0, 0));
    EXPECT_EQ(Frame(middle)->pos(), QPoint(50, 100));
    EXPECT_EQ(Frame(bottom)->pos(), QPoint(50, 200));
}

TEST_F(ZarvoMdiWindowTest, EnlargingAWindowMovesTheOneBelowOutOfTheWay)
{
    ZarvoMdiWindow* upper = AddWindow(QRect(0, 0, 100, 100));
    ZarvoMdiWindow* lower = AddWindow(QRect(0, 110, 100, 100));
    // The upper frame's bottom edge moves from 100 to 150, which overlaps the lower frame at 110.
    // The lower frame lands at 158, 8 pixels below the new edge.
    Frame(upper)->resize(100, 150);
    EXPECT_EQ(Frame(lower)->pos(), QPoint(0, 158));
}

TEST_F(ZarvoMdiWindowTest, PushingDownAPileOfWindowsEndsWithNoneOverlapping)
{
    QList<QWidget*> frames;
    // Thirty identical frames are stacked at the same spot. Pushed apart, they reach far below the
    // 600-pixel workspace, and the check below sets no height limit.
    for (int i = 0; i < 30; ++i)
        frames << Frame(AddWindow(QRect(0, 0, 100, 100)));
    ZarvoMdiWindow::PushDownOverlapped(frames.first());
    EXPECT_EQ(frames.first()->pos(), QPoint(0, 0));
    for (QWidget* a : frames)
        for (QWidget* b : frames)
            EXPECT_TRUE(a == b || !a->geometry().intersects(b->geometry()));
}
