/*
 * Draws a signal-level meter shaped as a wedge that rises to the right. setLevel and setSegments
 * only store their values and call update(); all drawing happens in paintEvent. paintEvent paints
 * a white background, fills the first level segments in their colours (black when there are no
 * colours), then draws black outlines over the fills.
 */
#include "SignalMeter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

SignalMeter::SignalMeter(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
}

void SignalMeter::setLevel(int level)
{
    if (level == m_level)
        return;
    m_level = level;
    update();
}

void SignalMeter::setSegments(int count, const QList<QColor>& colors)
{
    m_segmentCount = count;
    m_colors = colors;
    update();
}

QSize SignalMeter::sizeHint() const
{
    // This is only the preferred size; paintEvent scales the wedge to whatever width and height
    // the widget gets.
    return QSize(125, 30);
}

void SignalMeter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int width = this->width();
    const int height = this->height();
    painter.fillRect(QRect(0, 0, width, height), m_background);
    // With no segments only the background is drawn, which also keeps the division below from
    // dividing by zero.
    if (m_segmentCount <= 0)
        return;

    // Holds count + 1 points along the sloping top edge, from the bottom-left to the top-right:
    // 125×30 with 10 segments gives (0,29), (12.5,26) … (112.5,2), then (124,0).
    QList<QPointF> corners;
    for (int i = 0; i < m_segmentCount; ++i) {
        const double share = double(i) / m_segmentCount;
        corners << QPointF(share * width, height * (1.0 - share) - 1);
    }
    corners << QPointF(width - 1, 0);
    const double bottom = height - 1;

    const QBrush black(Qt::black, Qt::SolidPattern);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));

    // A level beyond the segments or the colours fills what there is.
    int filled = std::min(m_level, m_segmentCount);
    if (!m_colors.isEmpty())
        filled = std::min<int>(filled, m_colors.size());
    for (int i = 0; i < filled; ++i) {
        const QBrush brush = m_colors.isEmpty() ? black : QBrush(m_colors[i], Qt::SolidPattern);
        QPainterPath path;
        path.moveTo(corners[i]);
        path.lineTo(corners[i + 1]);
        path.lineTo(corners[i + 1].x(), bottom);
        // Corner 0 already lies on the bottom edge, so segment 0 is a triangle and every other
        // segment has four sides.
        if (i > 0)
            path.lineTo(corners[i].x(), bottom);
        path.closeSubpath();
        painter.fillPath(path, brush);
    }

    // Outlines are drawn after the fills so no fill covers them: each segment's right edge, then
    // the bottom and the slope.
    for (int i = 1; i <= m_segmentCount; ++i)
        painter.drawLine(QPointF(corners[i].x(), bottom), corners[i]);
    painter.drawLine(QPointF(corners[m_segmentCount].x(), bottom), corners[0]);
    painter.drawLine(corners[0], corners[m_segmentCount]);
}
