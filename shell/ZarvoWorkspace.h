#pragma once

#include <QList>
#include <QMdiArea>
#include <QPoint>
#include <QPointer>

class QMdiSubWindow;
class QScrollBar;

// The control surface: the main window's workspace of component windows
// (ZarvoMdiWindow, each in a frameless sub-window, its frame). A window the
// user drags snaps against the edges of the others and scrolls the surface
// when held near its edge; compacting packs all windows into the upper left
// corner; rows of the device list may be dropped onto it.
class ZarvoWorkspace : public QMdiArea
{
    Q_OBJECT

public:
    explicit ZarvoWorkspace(QWidget* parent);

    QScrollBar* findHorizontalScrollBar() const;
    QScrollBar* findVerticalScrollBar() const;

    // Moves the active window's frame to target (plus the scroll values),
    // snapped to the other frames, and scrolls while the cursor is near an edge.
    void placeWindow(const QPoint& target);
    // Packs every frame into the upper left corner.
    void compactWindows();
    // Connects every window not yet connected to moveWindow.
    void hookWindows();

    static const QString SummarySourceType;
    static constexpr int SnapDistance = 16;
    static constexpr int ScrollMargin = 16;
    static constexpr int MinimumCompactWidth = 300;

protected slots:
    // A window asks to have its frame dragged to pos.
    void moveWindow(const QPoint& pos);

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // The pointer in workspace coordinates and the mouse buttons held (seams
    // for tests, which cannot hold a button down).
    virtual QPoint CursorPosition() const;
    virtual Qt::MouseButtons HeldMouseButtons() const;

private:
    void HookWindow(QMdiSubWindow* frame);

    QList<QPointer<QMdiSubWindow>> m_hookedFrames;
};
