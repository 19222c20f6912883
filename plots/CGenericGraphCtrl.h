#pragma once

#include <QWidget>

class GenericGraph;
class QPushButton;
class QScrollBar;

// The widget that shows one generic graph above a row with a scroll bar (and,
// for band-limit graphs, zoom buttons). It scrolls and zooms the graph's x
// window, changes its colours from a context menu and, once an owner enabled
// marker editing, reports marker drags and edits without changing the markers.
class CGenericGraphCtrl : public QWidget
{
    Q_OBJECT

public:
    explicit CGenericGraphCtrl(QWidget* parent = nullptr);

    // The graph stays the caller's and must outlive its attachment.
    void SetGraph(GenericGraph* graph);
    GenericGraph* GetGraph() const { return m_graph; }
    // Enables marker editing with this handle picture (needs a graph).
    void SetMarkerHandle(const QPixmap& handle, void* owner);
    // Maps the graph's window onto the scroll bar.
    void UpdateScrollBar();

    QScrollBar* ScrollBar() const { return m_scrollBar; }
    QPushButton* ZoomInButton() const { return m_zoomIn; }
    QPushButton* ZoomOutButton() const { return m_zoomOut; }

signals:
    void editMarker(int marker);
    void deleteMarker(int marker);
    void moveMarker(int marker, double x);

public slots:
    void slotZoomOut();
    void slotZoomIn();
    void slotScrollBar();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Zoom(double factor);
    void LayOutBottomRow();
    void ShowColorMenu(const QPoint& globalPos);
    void ShowMarkerMenu(int marker, const QPoint& globalPos);

    QScrollBar* m_scrollBar;
    QPushButton* m_zoomIn;
    QPushButton* m_zoomOut;
    bool m_showZoomOut = false;
    bool m_showZoomIn = false;
    int m_draggedMarker = -1;
    void* m_markerOwner = nullptr;
    GenericGraph* m_graph = nullptr;
};
