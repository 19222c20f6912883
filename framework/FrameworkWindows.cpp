/*
 * Each tool widget has one window at a time, recorded in m_windowOfWidget; m_widgetComponents
 * leads back from the widget to its component. CreateComponentWindow detaches any earlier window
 * before it builds a dock window or a control-surface window around the same widget. The windows'
 * closed, moveToSurface and moveToToolbar signals come back into slotMDIWindowClosed and
 * MoveComponentWindow, which find the component by its widget and either rebuild its window in the
 * other place or remove it. slotFocusChanged and ForgetFocusedComponent keep m_pLastFocused and
 * emit componentFocusChanged only when it changes. New windows are placed by FindSurfacePosition
 * and FindFloatingPosition.
 */
#include "Framework.h"

#include "CComponentDescription.h"
#include "IZarvoComponent.h"
#include "SurfacePlacement.h"
#include "ZarvoDockWidget.h"
#include "ZarvoMdiWindow.h"

#include <QApplication>
#include <QDebug>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

// The framework's component windows: dock windows and control-surface windows
// made, moved and closed for the tools, their places, and the focus followed
// to the component whose window holds it.

namespace
{
// New floating windows stand this far apart: a little more than a dock
// window's title band, which so stays in sight.
constexpr int FloatingStep = 24;

// The single dock area of a placement value; NoDockWidgetArea for 0 or a value
// that names no single area.
Qt::DockWidgetArea SingleDockArea(int value)
{
    // A combination such as Left|Right (1|2 = 3) matches no case and gives NoDockWidgetArea, which
    // sends CreateComponentWindow down its floating path.
    switch (value) {
    case Qt::LeftDockWidgetArea:
    case Qt::RightDockWidgetArea:
    case Qt::TopDockWidgetArea:
    case Qt::BottomDockWidgetArea:
        return Qt::DockWidgetArea(value);
    default:
        return Qt::NoDockWidgetArea;
    }
}
}

QMainWindow* Framework::MainWindow() const
{
    // Null when no main window was set, when it has been deleted (the QPointer clears), or when it
    // is not a QMainWindow.
    return qobject_cast<QMainWindow*>(m_pMainWindow.data());
}

QMdiArea* Framework::Workspace() const
{
    QMainWindow* mainWindow = MainWindow();
    // The control surface exists only when the central widget is a QMdiArea; any other central
    // widget gives null.
    return mainWindow ? qobject_cast<QMdiArea*>(mainWindow->centralWidget()) : nullptr;
}

void Framework::MapWindow(QWidget* widget, QWidget* window)
{
    m_windowOfWidget.insert(widget, window);
}

void Framework::DetachWindow(QWidget* widget)
{
    // take drops the mapping even when the window is already deleted; a deleted window leaves a
    // null QPointer and nothing more to undo.
    const QPointer<QWidget> window = m_windowOfWidget.take(widget);
    if (!window)
        return;
    // Unmapped first, so that closing it does not remove the component.
    disconnect(window, nullptr, this, nullptr);
    // A dock is taken out of the main window's layout before it closes.
    if (auto* dock = qobject_cast<ZarvoDockWidget*>(window)) {
        if (QMainWindow* mainWindow = MainWindow())
            mainWindow->removeDockWidget(dock);
        dock->TakeContent();
        dock->close();
    } else if (auto* surfaceWindow = qobject_cast<ZarvoMdiWindow*>(window)) {
        surfaceWindow->TakeContent();
        surfaceWindow->close();
    }
}

void Framework::CreateComponentWindow(IZarvoComponent* component, int location)
{
    QWidget* widget = component->GetWidget();
    // A component without a widget gets no window.
    if (!widget)
        return;
    // Detaching first lets a move between dock and surface reuse the same widget and leaves a
    // single mapping for it.
    DetachWindow(widget);
    const CComponentDescription* description = component->GetDescription();
    const QString displayName = description ? description->m_strDisplayName : QString();

    if (location == 1) {
        QMainWindow* mainWindow = MainWindow();
        if (!mainWindow)
            return;
        auto* dock = new ZarvoDockWidget(nullptr, widget);
        // Successive docks start 20 pixels apart and wrap at 200: 20, 40, … 180, then 0 again.
        m_nDockX = (m_nDockX + 20) % 200;
        m_nDockY = (m_nDockY + 20) % 200;
        dock->move(m_nDockX, m_nDockY);
        if (dock->windowTitle().isEmpty())
            dock->setWindowTitle(displayName);
        MapWindow(widget, dock);
        // The lambda captures the widget, because slotMDIWindowClosed finds the component by
        // widget, not by window.
        connect(dock, &ZarvoDockWidget::closed, this, [this, widget] { slotMDIWindowClosed(widget); });
        connect(dock, &ZarvoDockWidget::moveToSurface, this, &Framework::slotMoveToSurface);
        // topLevelChanged fires on docking and on undocking alike; dockWindowDocked is emitted for
        // both.
        connect(dock, &QDockWidget::topLevelChanged, this, &Framework::dockWindowDocked);

        // Without a description every area is allowed: 31 masked with AllDockWidgetAreas (0xF)
        // keeps the four area bits, 15.
        const int allowed = description ? description->m_placement[CComponentDescription::PlacementAllowedAreas] : 31;
        dock->setAllowedAreas(Qt::DockWidgetAreas(allowed & Qt::AllDockWidgetAreas));
        const Qt::DockWidgetArea initial =
            SingleDockArea(description ? description->m_placement[CComponentDescription::PlacementInitialArea] : 0);
        // A valid initial area docks the window there; otherwise it is added at the first allowed
        // area in left, right, top, bottom order and then floated. With Top|Bottom allowed (4|8)
        // it goes to Top; with none allowed Left stays.
        if (initial != Qt::NoDockWidgetArea) {
            mainWindow->addDockWidget(initial, dock);
        } else {
            Qt::DockWidgetArea first = Qt::LeftDockWidgetArea;
            for (Qt::DockWidgetArea area : {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea, Qt::TopDockWidgetArea,
                                            Qt::BottomDockWidgetArea}) {
                if (allowed & area) {
                    first = area;
                    break;
                }
            }
            mainWindow->addDockWidget(first, dock);
            dock->setFloating(true);
        }
        dock->show();
        // Sized after show and before placement, so PlaceFloatingWindow works from the final frame
        // size.
        dock->resize(widget->sizeHint());
        if (dock->isFloating())
            PlaceFloatingWindow(dock);
        emit dockWindowOpened(dock);
        dock->setFocus(Qt::ActiveWindowFocusReason);
        dock->activateWindow();
    } else if (location == 2) {
        QMdiArea* workspace = Workspace();
        auto* window = new ZarvoMdiWindow(workspace);
        if (window->windowTitle().isEmpty())
            window->setWindowTitle(widget->windowTitle().isEmpty() ? displayName : widget->windowTitle());
        MapWindow(widget, window);
        connect(window, &ZarvoMdiWindow::closed, this, [this, widget] { slotMDIWindowClosed(widget); });
        connect(window, &ZarvoMdiWindow::moveToToolbar, this, &Framework::slotMoveToToolbar);
        // The widget goes into the window before addSubWindow, so that adjustSize fits the frame
        // to it.
        window->setWidget(widget);
        if (MainWindow() && workspace) {
            QMdiSubWindow* frame = workspace->addSubWindow(window, Qt::FramelessWindowHint);
            frame->adjustSize();
            // The position is computed after adjustSize because ComputeSurfacePosition uses the
            // frame's size.
            frame->move(ComputeSurfacePosition(window));
            frame->show();
            emit MDIWindowOpened(window);
            widget->setFocus(Qt::ActiveWindowFocusReason);
        }
    }
}

void Framework::PlaceFloatingWindow(QWidget* window)
{
    QMainWindow* mainWindow = MainWindow();
    // Floating windows are placed on the main window's screen; without a main window or a screen
    // they stay where the dock put them.
    const QScreen* screen = mainWindow ? mainWindow->screen() : nullptr;
    if (!screen)
        return;
    QList<QRect> others;
    // Only other floating docks that are visible count; docked ones sit inside the main window's
    // layout.
    for (ZarvoDockWidget* dock : ZarvoDockWidget::GetAllDockWidgets())
        if (dock != window && dock->isFloating() && dock->isVisible())
            others.append(dock->frameGeometry());
    window->move(FindFloatingPosition(window->frameGeometry().size(), mainWindow->frameGeometry(),
                                      screen->availableGeometry(), others, FloatingStep));
}

QPoint Framework::ComputeSurfacePosition(ZarvoMdiWindow* window)
{
    // The ZarvoMdiWindow's parent is its QMdiSubWindow only after addSubWindow; before that there
    // is no workspace and (0, 0) is returned.
    auto* frame = window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
    QMdiArea* workspace = frame ? frame->mdiArea() : nullptr;
    if (!workspace)
        return QPoint(0, 0);
    QList<QRect> others;
    for (QMdiSubWindow* other : workspace->subWindowList(QMdiArea::CreationOrder))
        if (other != frame && !other->isHidden())
            others.append(other->geometry());
    // FindSurfacePosition moves the candidate to the right of whatever frame it hits, or below it
    // when it does not fit. A 100×50 frame with one frame at (0,0) sized 200×80 on a 500-wide
    // surface: 199 + 100 ≤ 500, so it goes to (200, 0).
    return FindSurfacePosition(frame->size(), others, workspace->width());
}

int Framework::GetComponentLocation(IZarvoComponent* component)
{
    QWidget* widget = component ? component->GetWidget() : nullptr;
    if (!widget || !m_pMainWindow)
        return 0;
    // The location comes from the dock and surface windows that exist now, not from
    // m_windowOfWidget; a dock window is checked first.
    for (ZarvoDockWidget* dock : ZarvoDockWidget::GetAllDockWidgets())
        if (dock->GetContent() == widget)
            return 1;
    for (ZarvoMdiWindow* window : ZarvoMdiWindow::GetAllMdiWindows())
        if (window->GetContent() == widget)
            return 2;
    return 0;
}

QWidget* Framework::GetComponentWindow(IZarvoComponent* component)
{
    QWidget* widget = component ? component->GetWidget() : nullptr;
    // value() on an unmapped widget gives a null QPointer, so such a component has no window.
    QWidget* window = widget ? m_windowOfWidget.value(widget).data() : nullptr;
    // For a surface window the QMdiSubWindow frame is returned, since that is what moves and
    // resizes in the workspace.
    if (qobject_cast<ZarvoMdiWindow*>(window))
        return window->parentWidget();
    return window;
}

QWidget* Framework::FindComponentWidget(GUID classId, const QString& name)
{
    // The key is the pair of class id and name; an entry whose widget was deleted still matches
    // and yields null through the QPointer.
    const auto it = m_widgetMap.constFind(qMakePair(classId, name));
    if (it == m_widgetMap.constEnd()) {
        qDebug("No widget found");
        return nullptr;
    }
    return it.value();
}

void Framework::GrowComponentWindow(IZarvoComponent* component, int dw, int dh)
{
    QWidget* widget = component ? component->GetWidget() : nullptr;
    QWidget* window = widget ? m_windowOfWidget.value(widget).data() : nullptr;
    if (!window)
        return;
    // A 300×200 window with dw −250 and dh +50 and a 100×80 minimum hint: 50×250 is raised to
    // 100×250, then held within the maximum size.
    const QSize size = QSize(window->width() + dw, window->height() + dh)
                           .expandedTo(window->minimumSizeHint())
                           .boundedTo(window->maximumSize());
    QWidget* frame = qobject_cast<ZarvoMdiWindow*>(window) ? window->parentWidget() : nullptr;
    // A control-surface window fills its frame: the frame changes size.
    if (frame)
        frame->resize(frame->size() + (size - window->size()));
    else
        window->resize(size);
}

void Framework::MoveComponentWindow(QWidget* window, int location)
{
    QWidget* content = nullptr;
    // A null sender or one of neither kind leaves content null; the lookup then fails and nothing
    // moves.
    if (auto* dock = qobject_cast<ZarvoDockWidget*>(window))
        content = dock->GetContent();
    else if (auto* surfaceWindow = qobject_cast<ZarvoMdiWindow*>(window))
        content = surfaceWindow->GetContent();
    IZarvoComponent* component = m_widgetComponents.value(content, nullptr);
    if (!component)
        return;
    // The old window is detached inside CreateComponentWindow before the new one is made.
    CreateComponentWindow(component, location);
    // The scene records where each view stands.
    MarkSceneChanged();
    // The signal names the place the view left: a move to the surface closes a dock window, a move
    // to the toolbar a surface window.
    if (location == 2)
        emit dockWindowClosed(content);
    else
        emit MDIWindowClosed(content);
    emit componentFocusChanged(component);
}

void Framework::slotMoveToSurface()
{
    MoveComponentWindow(qobject_cast<QWidget*>(sender()), 2);
}

void Framework::slotMoveToToolbar()
{
    MoveComponentWindow(qobject_cast<QWidget*>(sender()), 1);
}

void Framework::slotMDIWindowClosed(QWidget* widget)
{
    // The window's kind is read first, to choose which closed signal to emit.
    QWidget* window = m_windowOfWidget.value(widget).data();
    if (qobject_cast<ZarvoMdiWindow*>(window))
        emit MDIWindowClosed(widget);
    else if (qobject_cast<ZarvoDockWidget*>(window))
        emit dockWindowClosed(widget);
    emit componentFocusChanged();
    IZarvoComponent* component = m_widgetComponents.value(widget, nullptr);
    // A widget that maps to no component stops after the signals.
    if (!component)
        return;
    if (component == m_pPrintComponent) {
        // The previewed component must stay alive: take it out of the closing
        // window, and remove it when the preview lets it go.
        DetachWindow(widget);
        widget->hide();
        m_bRemoveAfterPrint = true;
        return;
    }
    // Closing any other component's window removes the component.
    RemoveComponent(component);
}

void Framework::SetPrintComponent(IZarvoComponent* component)
{
    IZarvoComponent* previous = m_pPrintComponent;
    m_pPrintComponent = component;
    // Setting the same component again changes nothing and keeps the flag. Any other value, null
    // included, releases the old component, which is removed when its window was closed meanwhile.
    if (previous == component || !m_bRemoveAfterPrint)
        return;
    m_bRemoveAfterPrint = false;
    RemoveComponent(previous);
}

void Framework::slotFocusChanged()
{
    QWidget* holder = QApplication::focusWidget();
    // Walks up from the focus widget to the nearest dock window, surface window, main window or
    // workspace; a focus in the main window or workspace outside a tool window gives no component.
    while (holder && !qobject_cast<ZarvoMdiWindow*>(holder) && !qobject_cast<ZarvoDockWidget*>(holder)
           && !qobject_cast<QMainWindow*>(holder) && !qobject_cast<QMdiArea*>(holder))
        holder = holder->parentWidget();
    if (!holder)
        return;
    QWidget* content = nullptr;
    if (auto* dock = qobject_cast<ZarvoDockWidget*>(holder))
        content = dock->GetContent();
    else if (auto* window = qobject_cast<ZarvoMdiWindow*>(holder))
        content = window->GetContent();
    IZarvoComponent* component = content ? m_widgetComponents.value(content, nullptr) : nullptr;
    if (component != m_pLastFocused) {
        // The signal without an argument goes out on every change; the one with an argument only
        // when some component now holds the focus.
        emit componentFocusChanged();
        if (component)
            emit componentFocusChanged(component);
    }
    m_pLastFocused = component;
}

void Framework::ForgetFocusedComponent(IZarvoComponent* component)
{
    // Only the recorded component is forgotten; another component leaving changes nothing.
    if (m_pLastFocused != component)
        return;
    // Its window is gone without a focus change: views holding the focused
    // component must let it go.
    m_pLastFocused = nullptr;
    emit componentFocusChanged();
}
