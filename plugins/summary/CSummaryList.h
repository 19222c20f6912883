#pragma once

#include "CSummaryReport.h"
#include "CSummaryRow.h"

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QVector>

class IZarvoComponent;
class ISummarySource;
class QDrag;
class QMimeData;
class QPainter;
class QScrollBar;

// The Device Manager list: every row of every summary source under collapsible
// category headers, sorted inside their category, painted partly here (frame,
// status band, flyout handle, selection) and partly by the row's source. Rows
// are dragged onto the workspace or, when user-sortable, into a new order of
// their category. It also prints the Device Manager report.
class CSummaryList : public QFrame
{
    Q_OBJECT

public:
    // Drag data formats.
    static const QString SummarySourceType;
    static const QString UserSortableType;
    static const QString CategoryType;
    static const QString IndexType;
    static const QString IdType;
    static const QString ComponentType;
    static const QString ComponentHintType;

    explicit CSummaryList(QWidget* parent = nullptr);
    ~CSummaryList() override;

    // Takes in the rows of a component that provides ISummarySource.
    void AddSource(IZarvoComponent* component);
    // Drops the source of the component with its rows.
    void RemoveSource(IZarvoComponent* component);
    // Re-reads every row, sorts each category, lays out and repaints.
    void Refresh();
    void SetLive(bool live);

    void PrepareReport(const QRect* page, double xScale, double yScale, int* pageCount);
    bool PrintReportPage(QPainter* painter, int page);
    const CSummaryReport& Report() const { return m_report; }

    // The rows in display order and the sources in the order they were added.
    const QVector<CSummaryRow*>& Rows() const { return m_rows; }
    const QList<ISummarySource*>& Sources() const { return m_sources; }
    // The list's extent: widest row plus 30, and the sum of the row heights.
    QSize Extent() const;
    // The area rows are drawn in, inside the frame and the shown scroll bars.
    QRect Viewport() const;
    QScrollBar* HorizontalBar() const { return m_pHorizontalBar; }
    QScrollBar* VerticalBar() const { return m_pVerticalBar; }
    // The row under a point of the list, or null.
    CSummaryRow* HitTest(const QPoint& point) const;
    // The row's rectangle in list coordinates (empty when it takes no height).
    QRect RowRect(const CSummaryRow* row) const;
    // The row with that serial, or null.
    CSummaryRow* FindRow(int serial) const;
    // Height the row takes now (0 when hidden or collapsed).
    int RowHeight(const CSummaryRow* row) const;
    const QVector<QColor>& HeaderGradient() const { return m_gradient; }
    // Width and height of the flyout corner image: the handle column and the band above the row.
    int FlyoutWidth() const { return m_nFlyoutWidth; }
    int FlyoutHeight() const { return m_nFlyoutHeight; }

protected:
    // Runs the drag to its end and reports the drop action and the object it
    // ended on (a seam: tests cannot run a platform drag).
    virtual Qt::DropAction ExecDrag(QDrag* drag, QObject** target);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void LayoutScrollBars();
    void ClearSelection();
    void Select(CSummaryRow* row, bool tellSource = true);
    CSummaryRow* SelectedRow() const;
    // Opens or closes the header's category with all rows standing under it.
    void SetExpanded(int headerIndex, bool expanded);
    bool OnFlyoutHandle(const CSummaryRow* row, const QPoint& point) const;
    void ScrollIntoView(const CSummaryRow* row);
    // Selects the next row that takes room (step 1) or the previous (-1), wrapping.
    void SelectNeighbour(int step);
    void HandlePress(QMouseEvent* event);
    void StartDrag(const QPoint& pressPoint);
    // The dragged row a drag names by serial, or null.
    CSummaryRow* DraggedRow(const QMimeData* data) const;
    void Reorder(CSummaryRow* dragged, CSummaryRow* target);
    void CopyColumns(CSummaryRow* row);
    void SortCategories();
    void BuildGradient();
    void PaintHeader(QPainter* painter, const CSummaryRow* row, const QRect& rect, const QRect& viewport);
    void PaintSourceRow(QPainter* painter, const CSummaryRow* row, const QRect& rect, const QRect& viewport);
    const QPixmap& FlyoutPixmap(int state, const QSize& size);
    void DrawFocusFrame(QPainter* painter, const QRect& rect);

    QList<ISummarySource*> m_sources;
    QVector<CSummaryRow*> m_rows;
    QScrollBar* m_pHorizontalBar = nullptr;
    QScrollBar* m_pVerticalBar = nullptr;
    QFont m_listFont;
    QFont m_headingFont;
    bool m_bLive = false;
    QVector<QColor> m_gradient;

    QImage m_flyoutCap;
    QImage m_flyoutCorner;
    QImage m_flyoutFill;
    QImage m_flyoutGrip;
    QImage m_flyoutLeft;
    QImage m_flyoutRight;
    QImage m_flyoutBase;
    int m_nFlyoutWidth = 0;
    int m_nFlyoutHeight = 0;
    QMap<int, QMap<QPair<int, int>, QPixmap>> m_flyoutCache;

    QPoint m_pressPoint;
    bool m_bPressOnHandle = false;
    bool m_bDragging = false;
    int m_nDropTarget = 0;

    CSummaryReport m_report;
};
