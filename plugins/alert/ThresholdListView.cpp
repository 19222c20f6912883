/*
 * Stacks the threshold rows from the top, each as wide as the view and as tall as its size hint,
 * and leaves hidden rows out. sizeHint sums those same heights, and the layout is redone whenever
 * a row is added, the view is resized or it paints.
 */
#include "ThresholdListView.h"

#include "ThresholdListViewItem.h"

#include <QPainter>

#include <algorithm>

ThresholdListView::ThresholdListView(QWidget* parent)
    : QWidget(parent)
{
}

void ThresholdListView::AddItem(ThresholdListViewItem* item)
{
    // Reparenting a widget hides it, so the row has to be shown again below.
    item->setParent(this);
    m_items.append(item);
    item->show();
    // Tells the enclosing scroll area that the size hint changed.
    updateGeometry();
    LayoutItems();
}

QSize ThresholdListView::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const ThresholdListViewItem* item : m_items) {
        if (item->isHidden())
            continue;
        const QSize hint = item->sizeHint();
        width = std::max(width, hint.width());
        height += hint.height();
    }
    // For example, two rows 24 pixels tall give a hint height of 47; with no rows the height is
    // -1.
    return QSize(width, height - 1);
}

void ThresholdListView::LayoutItems()
{
    int y = 0;
    for (ThresholdListViewItem* item : std::as_const(m_items)) {
        if (item->isHidden())
            continue;
        const int height = item->sizeHint().height();
        item->setGeometry(0, y, width(), height);
        y += height;
    }
}

void ThresholdListView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    // Lays the rows out again on every paint, so they follow any change in their size hints.
    LayoutItems();
}

void ThresholdListView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutItems();
}
