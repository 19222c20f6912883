#pragma once

#include "GenericGraph.h"

#include <QString>
#include <QVector>
#include <QWidget>

#include <vector>

class CPlotOwner;
class QScrollBar;

// The frequency plot window: the plots of a scanner or scanner group side by
// side on one strip, each as wide as its share of the frequency span, with one
// y-label margin at the left, horizontal zoom with a scroll bar, a frequency
// read-out under the pointer and a colour menu.
class CGraphWnd : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MaxZoomLevel = 10;

    explicit CGraphWnd(QWidget* parent = nullptr);

    // The tool supplies the plots; the zoom level starts again at 0.
    void SetTool(CPlotOwner* tool);
    // Steps the zoom level (0 to 10) up for delta ≥ 1, else down.
    void Zoom(int delta);
    int GetZoomLevel() const { return m_zoomLevel; }
    // Prints plot number page (from 1) of the tool's print list.
    bool PrintPage(QPainter* painter, int page);

    // Drawn in the header line of the last plot.
    void SetHeaderText(const QString& text) { m_headerText = text; }
    QString GetHeaderText() const { return m_headerText; }
    // One status text per shown plot, drawn in its status area.
    void SetStatusText(int plot, const QString& text);
    const QVector<QString>& GetStatusTexts() const { return m_statusTexts; }
    QScrollBar* ScrollBar() const { return m_scrollBar; }

signals:
    void sourceAttrChanged(GenericGraph* graph);

public slots:
    void slotScrollBar();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateScrollBar();
    int MarginPixels() const;
    double ZoomFactor() const;
    std::vector<GenericGraph*> ShownPlots() const;
    bool ChooseColor(GenericGraph* graph, const QPoint& globalPos);

    QScrollBar* m_scrollBar;
    CPlotOwner* m_tool = nullptr;
    int m_zoomLevel = 0;
    QVector<QString> m_statusTexts;
    QString m_headerText;
};
