#pragma once

#include <QDockWidget>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QSize>

// A dock window holding one component widget, with its own title bar and a
// menu that moves the component to the control surface or closes it. Every
// live dock window is listed in a process-wide registry.
class ZarvoDockWidget : public QDockWidget
{
    Q_OBJECT

public:
    ZarvoDockWidget(QWidget* parent, QWidget* content);
    ~ZarvoDockWidget() override;

    QSize sizeHint() const override { return m_sizeHint; }
    QSize minimumSizeHint() const override { return m_minimumSizeHint; }

    // The component widget; null once it was destroyed or taken out.
    QWidget* GetContent() const { return m_content; }
    // Takes the content out of the window (it becomes a parentless hidden
    // widget) so that the window can close without touching it.
    QWidget* TakeContent();

    static QList<ZarvoDockWidget*> GetAllDockWidgets();

signals:
    void closed();
    void moveToSurface();

public slots:
    void calcMinimumSize();
    void calcMaximumSize();
    void slotTopLevelChanged(bool floating);
    void resizeToPreviousSize();
    void ensureYPosition();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QPointer<QWidget> m_content;
    QMenu m_menu;
    QSize m_sizeHint{-1, -1};
    QSize m_minimumSizeHint{-1, -1};
    QSize m_previousFloatingSize;
    bool m_bWasFloating = true;
};

// The dock area of a dock bar id of a saved dock state; 0 for any other id.
Qt::DockWidgetArea DockAreaFromBarId(int barId);
