/*
 * Tests how the framework hosts tool components in windows: dock windows in the main window,
 * floating docks, windows on the control-surface workspace, and what moving, closing and removing
 * do to the component behind them. The fixture's plugin hook copies the fixture's size hint, size
 * limits and placement fields into each new tool's description when the tool is made, so a test
 * sets those fields before Create to shape the next window. Create's location chooses the host:
 * the tests show 1 as a dock, 2 as a surface window and 0 as no window. Tests call Reap before
 * checking that windows or tools are gone.
 */
#include "FrameworkFixture.h"
#include "LogCapture.h"
#include "ZarvoDockWidget.h"
#include "ZarvoMdiWindow.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace
{
class FrameworkWindows : public FrameworkFixture
{
protected:
    // The hook is set before Load and reads the fields through this at call time, so a change to
    // m_size or the area fields after SetUp affects only the tools created after it.
    void SetUp() override
    {
        m_pPlugin = AddPlugin(QStringLiteral("proto"), 1, {ClassA});
        m_pPlugin->m_prepareTool = [this](FakeTool* tool) {
            CComponentDescription& description = tool->Description();
            description.m_nSizeHintWidth = m_size.width();
            description.m_nSizeHintHeight = m_size.height();
            description.m_nMinWidth = 50;
            description.m_nMinHeight = 30;
            description.m_nMaxWidth = 400;
            description.m_nMaxHeight = 400;
            // Both placement values go into the description's placement map under their keys; the
            // dock test shows initial area 1 docking left, 2 docking right and 0 floating.
            description.m_placement[CComponentDescription::PlacementAllowedAreas] = m_nAllowedAreas;
            description.m_placement[CComponentDescription::PlacementInitialArea] = m_nInitialArea;
        };
        Load();
    }

    // Returns null when CreateTool yields no tool, so callers can assert on the result instead of
    // dereferencing it.
    IZarvoComponent* Create(const QString& name, int location)
    {
        FakeTool* tool = CreateTool(ClassA, name, location);
        return tool ? tool->GetComponentInterface() : nullptr;
    }

    // The cast gives null when the component's window is not a dock widget, as for a surface
    // window or a component with no window.
    ZarvoDockWidget* DockOf(IZarvoComponent* component)
    {
        return qobject_cast<ZarvoDockWidget*>(m_framework->GetComponentWindow(component));
    }

    // For a surface component the framework's window is an outer frame; the ZarvoMdiWindow is
    // found among its children, so this is null when there is no frame or no such child.
    ZarvoMdiWindow* SurfaceWindowOf(IZarvoComponent* component)
    {
        QWidget* frame = m_framework->GetComponentWindow(component);
        return frame ? frame->findChild<ZarvoMdiWindow*>() : nullptr;
    }

    FakePlugin* m_pPlugin = nullptr;
    QSize m_size{300, 180};   // a control-surface window 20 pixels taller
    // 31 sets the four Qt dock-area bits (1, 2, 4, 8) and also 16.
    int m_nAllowedAreas = 31;
    int m_nInitialArea = 1;
};
}

TEST_F(FrameworkWindows, DockWindowsGoToTheirAreasOrFloat)
{
    // With the defaults, area 1 and every area allowed, this dock lands on the left.
    IZarvoComponent* left = Create(QStringLiteral("left"), 1);
    m_nInitialArea = 2;
    IZarvoComponent* right = Create(QStringLiteral("right"), 1);
    m_nInitialArea = 0;
    // The spy below starts after the first two docks, so it should count only the floating one.
    m_nAllowedAreas = 12 | 16;   // top and bottom, and a bit that is no area
    QSignalSpy opened(m_framework.get(), &Framework::dockWindowOpened);
    IZarvoComponent* floating = Create(QStringLiteral("floating"), 1);

    EXPECT_EQ(m_mainWindow.dockWidgetArea(DockOf(left)), Qt::LeftDockWidgetArea);
    EXPECT_EQ(m_mainWindow.dockWidgetArea(DockOf(right)), Qt::RightDockWidgetArea);
    ZarvoDockWidget* dock = DockOf(floating);
    ASSERT_NE(dock, nullptr);
    // Even floating, the dock reports the top area, the first of its allowed ones.
    EXPECT_EQ(m_mainWindow.dockWidgetArea(dock), Qt::TopDockWidgetArea);
    EXPECT_TRUE(dock->isFloating());
    // Only the top and bottom bits survive in allowedAreas; the bit 16 is not kept.
    EXPECT_EQ(dock->allowedAreas(), Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("proto tool"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().first().value<QWidget*>(), dock);
    EXPECT_EQ(m_framework->GetComponentLocation(floating), 1);
}

// A new floating window opens over the main window's centre; each next one is
// set off down and right, so every title band stays in sight.
TEST_F(FrameworkWindows, NewFloatingWindowsOpenOverTheMainWindowEachSetOff)
{
    // Main window placed at a known spot so the first floating frame's centre can be compared with
    // its centre, allowing one pixel of rounding.
    m_mainWindow.setGeometry(100, 80, 600, 400);
    m_nInitialArea = 0;
    QList<QRect> frames;
    for (int i = 0; i < 3; ++i) {
        ZarvoDockWidget* dock = DockOf(Create(QString::number(i), 1));
        ASSERT_NE(dock, nullptr);
        ASSERT_TRUE(dock->isFloating());
        frames << dock->frameGeometry();
    }
    EXPECT_LE((frames[0].center() - m_mainWindow.frameGeometry().center()).manhattanLength(), 1);
    // Each later window is offset by 24 pixels in x and y, so the third lands 48 pixels from the
    // first.
    EXPECT_EQ(frames[1].topLeft(), frames[0].topLeft() + QPoint(24, 24));
    EXPECT_EQ(frames[2].topLeft(), frames[0].topLeft() + QPoint(48, 48));
    // Every frame must lie inside the screen's available area, so none opens partly off-screen.
    const QRect screen = m_mainWindow.screen()->availableGeometry();
    for (const QRect& frame : frames)
        EXPECT_TRUE(screen.contains(frame));
}

TEST_F(FrameworkWindows, SurfaceWindowsAreSetSideBySideOrInTheNextRow)
{
    IZarvoComponent* first = Create(QStringLiteral("first"), 2);
    QWidget* firstFrame = m_framework->GetComponentWindow(first);
    ASSERT_NE(firstFrame, nullptr);
    // A 300 by 180 size hint gives a 300 by 200 frame at the workspace origin: the 20 extra pixels
    // are the title band.
    EXPECT_EQ(firstFrame->geometry(), QRect(0, 0, 300, 200));
    EXPECT_EQ(m_framework->GetComponentLocation(first), 2);

    m_size = QSize(400, 80);
    // The next window goes to the right of the previous one, at x 300.
    EXPECT_EQ(m_framework->GetComponentWindow(Create(QStringLiteral("wide"), 2))->pos(), QPoint(300, 0));

    m_mainWindow.resize(600, 700);
    // Posted events are delivered so the resize reaches the workspace before its width is checked.
    QApplication::sendPostedEvents();
    ASSERT_EQ(m_workspace->width(), 600);
    // At a workspace 600 wide, a 400-wide window no longer fits after the second one, which ends
    // at x 700, so it starts a new row at y 200, below the 200-pixel-high first window.
    EXPECT_EQ(m_framework->GetComponentWindow(Create(QStringLiteral("narrow"), 2))->pos(), QPoint(0, 200));
}

// Moving to the control surface and back keeps the component; the old window
// closes without removing it, and the signals tell the main window.
TEST_F(FrameworkWindows, MovingBetweenDockAndSurfaceKeepsTheComponent)
{
    IZarvoComponent* moved = Create(QStringLiteral("moved"), 1);
    QWidget* widget = moved->GetWidget();
    QSignalSpy dockClosed(m_framework.get(), &Framework::dockWindowClosed);
    QSignalSpy surfaceClosed(m_framework.get(), &Framework::MDIWindowClosed);
    QSignalSpy surfaceOpened(m_framework.get(), &Framework::MDIWindowOpened);
    QSignalSpy focus(m_framework.get(), qOverload<IZarvoComponent*>(&Framework::componentFocusChanged));

    // QPointer goes null when the dock is deleted, which shows that the old window was closed.
    QPointer<ZarvoDockWidget> dock = DockOf(moved);
    // Cleared first, so the check after the move proves that the move itself marks the scene
    // modified.
    m_framework->SetModified(false);
    emit dock->moveToSurface();
    Reap();
    // A change of the scene, which records where each view stands.
    EXPECT_TRUE(m_framework->IsModified());
    EXPECT_TRUE(dock.isNull());
    EXPECT_EQ(m_framework->GetComponentLocation(moved), 2);
    ASSERT_NE(SurfaceWindowOf(moved), nullptr);
    // The same content widget moves into the new window, so the component is not recreated.
    EXPECT_EQ(SurfaceWindowOf(moved)->GetContent(), widget);
    ASSERT_EQ(dockClosed.size(), 1);
    // The close signal carries the component's widget, not the dock.
    EXPECT_EQ(dockClosed.first().first().value<QWidget*>(), widget);
    EXPECT_EQ(surfaceOpened.size(), 1);
    ASSERT_EQ(focus.size(), 1);
    EXPECT_EQ(focus.first().first().value<IZarvoComponent*>(), moved);

    QPointer<QWidget> frame = m_framework->GetComponentWindow(moved);
    emit SurfaceWindowOf(moved)->moveToToolbar();
    Reap();
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(m_framework->GetComponentLocation(moved), 1);
    EXPECT_EQ(surfaceClosed.size(), 1);
    EXPECT_EQ(focus.size(), 2);
    EXPECT_TRUE(m_framework->HasComponent(moved));
    // The prototype recorded no removed component, so neither move took the component out.
    EXPECT_TRUE(m_pPlugin->Prototype()->m_removedComponents.isEmpty());
}

// The close box, the window menu's Close and closing the window all remove
// the tool cleanly: the others are told, nothing dangles once it is deleted.
TEST_F(FrameworkWindows, ClosingASurfaceWindowRemovesItsTool)
{
    enum How { CloseBox, MenuClose, CloseCall };
    for (How how : {CloseBox, MenuClose, CloseCall}) {
        IZarvoComponent* closed = Create(QStringLiteral("closed"), 2);
        QWidget* widget = closed->GetWidget();
        QPointer<QWidget> frame = m_framework->GetComponentWindow(closed);
        ZarvoMdiWindow* window = SurfaceWindowOf(closed);
        ASSERT_NE(window, nullptr);
        QSignalSpy surfaceClosed(m_framework.get(), &Framework::MDIWindowClosed);
        QSignalSpy focus(m_framework.get(), qOverload<>(&Framework::componentFocusChanged));
        bool deleted = false;
        // The test expects the flag to be set once the tool is deleted, and checks it only after
        // Reap.
        m_pPlugin->m_tools.last()->m_pDeleted = &deleted;

        if (how == CloseBox) {
            // A click 5 pixels in from the top right corner hits the title bar's close box.
            QTest::mousePress(window, Qt::LeftButton, {}, QPoint(window->width() - 5, 5));
            QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(window->width() - 5, 5));
        } else if (how == MenuClose) {
            // The last action of the title-bar menu is taken to be Close.
            window->GetTitleBarMenu()->actions().last()->trigger();
        } else {
            window->close();
        }
        // The component is gone at once, before Reap; only the deletion of the tool and frame
        // waits.
        EXPECT_FALSE(m_framework->HasComponent(closed)) << how;
        EXPECT_EQ(m_pPlugin->Prototype()->m_removedComponents.last(), closed);
        EXPECT_EQ(surfaceClosed.size(), 1);
        EXPECT_EQ(surfaceClosed.first().first().value<QWidget*>(), widget);
        EXPECT_EQ(focus.size(), 1);
        Reap();
        EXPECT_TRUE(deleted) << how;
        EXPECT_TRUE(frame.isNull()) << how;
        EXPECT_EQ(m_framework->FindComponentWidget(ClassA, QStringLiteral("closed")), nullptr);
    }
    // After all three rounds no surface window may be left registered.
    EXPECT_TRUE(ZarvoMdiWindow::GetAllMdiWindows().isEmpty());
}

TEST_F(FrameworkWindows, ClosingADockWindowRemovesItsTool)
{
    IZarvoComponent* closed = Create(QStringLiteral("closed"), 1);
    QSignalSpy dockClosed(m_framework.get(), &Framework::dockWindowClosed);
    DockOf(closed)->close();
    EXPECT_FALSE(m_framework->HasComponent(closed));
    EXPECT_EQ(dockClosed.size(), 1);
    Reap();
    EXPECT_TRUE(ZarvoDockWidget::GetAllDockWidgets().isEmpty());
}

TEST_F(FrameworkWindows, ClosingThePrintComponentsWindowKeepsItUntilThePreviewLetsGo)
{
    for (int location : {1, 2}) {
        IZarvoComponent* printed = Create(QStringLiteral("printed"), location);
        bool deleted = false;
        m_pPlugin->m_tools.last()->m_pDeleted = &deleted;
        // While it is the print component the tool must outlive its window, which is checked for
        // both a dock and a surface window.
        m_framework->SetPrintComponent(printed);

        if (location == 1)
            DockOf(printed)->close();
        else
            SurfaceWindowOf(printed)->close();
        Reap();
        EXPECT_FALSE(deleted) << location;
        EXPECT_TRUE(m_framework->HasComponent(printed)) << location;
        EXPECT_NE(printed->GetWidget(), nullptr) << location;

        // Letting go of the print component is what finally removes it; the tool is deleted after
        // the next Reap.
        m_framework->SetPrintComponent(nullptr);
        EXPECT_FALSE(m_framework->HasComponent(printed)) << location;
        Reap();
        EXPECT_TRUE(deleted) << location;
    }
}

TEST_F(FrameworkWindows, DestroyingTheFrameworkRemovesThePrintComponentToo)
{
    IZarvoComponent* printed = Create(QStringLiteral("printed"), 2);
    bool deleted = false;
    m_pPlugin->m_tools.last()->m_pDeleted = &deleted;
    m_framework->SetPrintComponent(printed);
    // Destroying the framework must delete the print component's tool too, although its window was
    // never closed.
    m_framework.reset();
    EXPECT_TRUE(deleted);
}

TEST_F(FrameworkWindows, RemovingAToolClosesItsWindow)
{
    IZarvoComponent* docked = Create(QStringLiteral("docked"), 1);
    IZarvoComponent* surface = Create(QStringLiteral("surface"), 2);
    QPointer<QWidget> dock = m_framework->GetComponentWindow(docked);
    QPointer<QWidget> frame = m_framework->GetComponentWindow(surface);
    m_framework->RemoveComponent(docked);
    m_framework->RemoveComponent(surface);
    // RemoveComponent hides both windows at once; they are deleted only after Reap.
    EXPECT_FALSE(dock->isVisible());
    EXPECT_FALSE(frame->isVisible());
    Reap();
    EXPECT_TRUE(dock.isNull());
    EXPECT_TRUE(frame.isNull());
}

TEST_F(FrameworkWindows, FindComponentWidget)
{
    IZarvoComponent* tool = Create(QStringLiteral("t"), 0);
    EXPECT_EQ(m_framework->FindComponentWidget(ClassA, QStringLiteral("t")), tool->GetWidget());
    m_framework->RemoveComponent(tool);
    Reap();
    LogCapture log;
    EXPECT_EQ(m_framework->FindComponentWidget(ClassA, QStringLiteral("t")), nullptr);
    // A name that existed but whose tool was removed gives null without a log line.
    EXPECT_FALSE(log.HasLine(QStringLiteral("No widget found")));
    EXPECT_EQ(m_framework->FindComponentWidget(ClassA, QStringLiteral("never")), nullptr);
    // A name never used gives null and logs that no widget was found.
    EXPECT_TRUE(log.HasLine(QStringLiteral("No widget found")));
}

TEST_F(FrameworkWindows, GrowComponentWindowStaysWithinMinimumAndMaximum)
{
    m_size = QSize(400, 180);
    IZarvoComponent* tool = Create(QStringLiteral("t"), 2);
    QWidget* frame = m_framework->GetComponentWindow(tool);
    // A 400 by 180 hint is at the 400 maximum width; the frame adds the 20-pixel title band.
    ASSERT_EQ(frame->size(), QSize(400, 200));
    m_framework->GrowComponentWindow(tool, 50, 0);   // already at the maximum width
    EXPECT_EQ(frame->size(), QSize(400, 200));
    m_framework->GrowComponentWindow(tool, -100, 40);
    // Width 400 - 100 = 300 and height 200 + 40 = 240.
    EXPECT_EQ(frame->size(), QSize(300, 240));
    m_framework->GrowComponentWindow(tool, -1000, -1000);
    // Width stops at the 50 minimum; height stops at the 30 minimum plus the 20-pixel title band.
    EXPECT_EQ(frame->size(), QSize(50, 50));   // the description's minimum and the title bar
    m_framework->GrowComponentWindow(Create(QStringLiteral("none"), 0), 10, 10);   // no window: nothing
}

// Focus moving inside one tool says nothing; to a widget of no tool it says
// once that no component has the focus.
TEST_F(FrameworkWindows, FocusSignalsFireOncePerChange)
{
    IZarvoComponent* a = Create(QStringLiteral("a"), 2);
    IZarvoComponent* b = Create(QStringLiteral("b"), 1);
    auto* inA1 = new QLineEdit(a->GetWidget());
    auto* inA2 = new QLineEdit(a->GetWidget());
    auto* inB = new QLineEdit(b->GetWidget());
    auto* toolBar = m_mainWindow.addToolBar(QStringLiteral("tools"));
    auto* inToolBar = new QLineEdit;
    toolBar->addWidget(inToolBar);
    for (QWidget* widget : {inA1, inA2, inB})
        widget->show();
    // The main window is made active so that setFocus calls really move the focus.
    QApplication::setActiveWindow(&m_mainWindow);
    QSignalSpy changed(m_framework.get(), qOverload<>(&Framework::componentFocusChanged));
    QSignalSpy changedTo(m_framework.get(), qOverload<IZarvoComponent*>(&Framework::componentFocusChanged));

    inA1->setFocus();
    inA2->setFocus();
    // Focus moves between two widgets of the same tool, which gives one signal, not two.
    EXPECT_EQ(changed.size(), 1);
    ASSERT_EQ(changedTo.size(), 1);
    EXPECT_EQ(changedTo.last().first().value<IZarvoComponent*>(), a);

    inToolBar->setFocus();
    m_workspace->setFocus();
    // Focus leaving every tool gives one signal without a component and none with one, although
    // the focus moved twice.
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(changedTo.size(), 1);

    inA1->setFocus();
    EXPECT_EQ(changed.size(), 3);
    EXPECT_EQ(changedTo.size(), 2);
    Q_UNUSED(inB);

    // Removing the focused component is a change too, though no widget took the focus.
    m_framework->RemoveComponent(a);
    // Removing the focused tool raises the signal without a component a fourth time.
    EXPECT_EQ(changed.size(), 4);
    EXPECT_EQ(changedTo.size(), 2);
}

// A dock window that holds the focus as it goes hands the focus on from its
// destructor: nothing may call into the half-destroyed window then.
TEST_F(FrameworkWindows, ADockWindowThatHoldsTheFocusGoesWithItsTool)
{
    m_mainWindow.show();
    // The window must be shown and exposed for a new dock to be able to take the focus.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_mainWindow));
    for (int area : {0, 1}) {
        m_nInitialArea = area;
        IZarvoComponent* tool = Create(QStringLiteral("focused"), 1);
        QPointer<ZarvoDockWidget> dock = DockOf(tool);
        ASSERT_NE(dock, nullptr);
        // Events are processed so that the new dock can take the focus before the precondition
        // below is checked.
        QApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus == dock || dock->isAncestorOf(focus)) << area;
        m_framework->RemoveComponent(tool);
        Reap();
        EXPECT_TRUE(dock.isNull()) << area;
    }
    EXPECT_TRUE(ZarvoDockWidget::GetAllDockWidgets().isEmpty());
}
