#pragma once

#include <QList>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QWidget>

// A window of the control surface holding one component widget below a title
// bar of its own; it stands frameless in a workspace sub-window (its frame).
// Every live window is listed in a process-wide registry.
class ZarvoMdiWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ZarvoMdiWindow(QWidget* parent);
    ~ZarvoMdiWindow() override;

    // Takes content and becomes its parent.
    void setWidget(QWidget* content);
    // The component widget; null once it was destroyed or taken out.
    QWidget* GetContent() const { return m_content; }
    // Takes the content out of the window (it becomes a parentless hidden
    // widget) so that the window can close without touching it.
    QWidget* TakeContent();
    // The menu a right click in the title bar opens: the component's own
    // context menu when it has one, else the window's.
    QMenu* GetTitleBarMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Moves the other workspace windows that overlap frame down below it, and
    // so on for each window moved.
    static void PushDownOverlapped(QWidget* frame);
    static QList<ZarvoMdiWindow*> GetAllMdiWindows();

    static constexpr int TitleHeight = 20;
    static constexpr int LeftBorder = 0;
    static constexpr int RightBorder = 0;
    static constexpr int BottomBorder = 0;

signals:
    void closed();
    void moveToToolbar();
    // The position the user drags the frame to; the workspace places it.
    // Note that it hides QWidget::move: call that as QWidget::move.
    void move(const QPoint& position);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;

private:
    bool InCloseBox(const QPoint& position) const;
    // Deletes the window later, with its frame when it has one.
    void DeleteLater();

    QPointer<QWidget> m_content;
    QMenu m_menu;
    bool m_bClosePressed = false;
    bool m_bDragging = false;
    QPoint m_dragStart;
};
