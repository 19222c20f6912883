/*
 * Tests ZarvoDockWidget, a dock window around one content widget, tracked in the static list
 * GetAllDockWidgets. Deleting the content clears GetContent at once, but the window itself is
 * removed only when deferred deletions run. A close that the content ignores leaves the window
 * open without emitting closed. calcMaximumSize applies the tool's limits depending on whether the
 * window floats, ensureYPosition keeps y at least 22, and DockAreaFromBarId maps bar ids to dock
 * areas.
 */
#include "FakeComponents.h"
#include "ZarvoDockWidget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMainWindow>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
class RefusingWidget : public QWidget
{
protected:
    // Ignoring the event refuses the close.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

void Reap()
{
    // Runs pending deleteLater deletions now, without an event loop; the dock disappears only
    // after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
}

TEST(ZarvoDockWidget, DestroyingTheContentDeletesTheWindowAndLeavesTheRegistry)
{
    auto* content = new QWidget;
    QPointer<ZarvoDockWidget> dock = new ZarvoDockWidget(nullptr, content);
    EXPECT_TRUE(ZarvoDockWidget::GetAllDockWidgets().contains(dock.data()));
    delete content;
    EXPECT_EQ(dock->GetContent(), nullptr);
    Reap();
    EXPECT_TRUE(dock.isNull());
    EXPECT_TRUE(ZarvoDockWidget::GetAllDockWidgets().isEmpty());
}

TEST(ZarvoDockWidget, ContentThatRefusesToCloseKeepsItsWindow)
{
    RefusingWidget content;
    ZarvoDockWidget dock(nullptr, &content);
    int closed = 0;
    QObject::connect(&dock, &ZarvoDockWidget::closed, [&closed] { ++closed; });
    EXPECT_FALSE(dock.close());
    EXPECT_EQ(closed, 0);
    // TakeContent releases the content from the dock before both stack objects go out of scope,
    // the dock first.
    dock.TakeContent();
}

// A window deleted while it holds the focus hands the focus on as it goes:
// it must not repaint its title bar half torn down.
TEST(ZarvoDockWidget, DeletingTheWindowThatHoldsTheFocus)
{
    auto* content = new QWidget;
    content->setFocusPolicy(Qt::StrongFocus);
    auto* dock = new ZarvoDockWidget(nullptr, content);
    dock->show();
    dock->activateWindow();
    content->setFocus();
    // The window must be active, with focus on the content, for the deletion to involve a focus
    // handoff.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dock));
    ASSERT_TRUE(content->hasFocus());
    delete dock;
    // Deleting the window directly also removes it from the list.
    EXPECT_TRUE(ZarvoDockWidget::GetAllDockWidgets().isEmpty());
}

// Docked at the left the tool's maximum width holds, its height is free; a
// window floated again comes back at its last floating size.
TEST(ZarvoDockWidget, DockedLimitsAndFloatingSizeMemory)
{
    QMainWindow mainWindow;
    mainWindow.setCentralWidget(new QWidget);
    mainWindow.resize(900, 700);
    mainWindow.show();
    auto* tool = new FakeTool;
    tool->Description().m_nMaxWidth = 250;
    tool->Description().m_nMaxHeight = 150;
    auto* dock = new ZarvoDockWidget(nullptr, tool);
    mainWindow.addDockWidget(Qt::LeftDockWidgetArea, dock);
    dock->calcMaximumSize();
    // Docked at the left, only the width limit of 250 applies, and the height is left at
    // QWIDGETSIZE_MAX.
    EXPECT_EQ(dock->maximumSize(), QSize(250, QWIDGETSIZE_MAX));

    dock->setFloating(true);
    dock->calcMaximumSize();   // as painting does
    EXPECT_EQ(dock->maximumSize(), QSize(250, 150));
    dock->resize(240, 140);
    dock->setFloating(false);
    dock->setFloating(true);
    // Posted events are processed so that the remembered floating size is applied before it is
    // checked.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dock->size(), QSize(240, 140));
}

TEST(ZarvoDockWidget, EnsureYPositionKeepsTheWindowBelowTheTop)
{
    ZarvoDockWidget dock(nullptr, nullptr);
    dock.move(40, 21);
    dock.ensureYPosition();
    // A y of 21 is raised to 22, while 60 is left as it was.
    EXPECT_EQ(dock.pos(), QPoint(40, 22));
    dock.move(40, 60);
    dock.ensureYPosition();
    EXPECT_EQ(dock.pos(), QPoint(40, 60));
}

TEST(ZarvoDockWidget, DockAreaFromBarId)
{
    // Ids 59419 to 59422 map in order to top, left, right and bottom; 59423 and 0 give no area.
    const QList<QPair<int, Qt::DockWidgetArea>> cases = {
        {59419, Qt::TopDockWidgetArea},    {59420, Qt::LeftDockWidgetArea},
        {59421, Qt::RightDockWidgetArea},  {59422, Qt::BottomDockWidgetArea},
        {59423, Qt::NoDockWidgetArea},     {0, Qt::NoDockWidgetArea}};
    for (const auto& test : cases)
        EXPECT_EQ(DockAreaFromBarId(test.first), test.second) << test.first;
}
