#pragma once

#include <QBrush>
#include <QColor>
#include <QList>
#include <QWidget>

// A wedge rising to the right, cut into vertical segments of which the first
// `level` are filled: a signal level at a glance.
class SignalMeter : public QWidget
{
public:
    explicit SignalMeter(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // Repaints only when the level changes.
    void setLevel(int level);
    // Callers pass the size of their colour list as the count; always repaints.
    void setSegments(int count, const QList<QColor>& colors);

    int level() const { return m_level; }
    int segmentCount() const { return m_segmentCount; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QBrush m_background{QColor(255, 255, 255, 255)};
    int m_segmentCount = 10;
    int m_level = 0;
    QList<QColor> m_colors;
};
