#pragma once

#include <QList>
#include <QWidget>

class ThresholdListViewItem;

// The rows of the threshold dialog stacked from the top, each as wide as the
// view and as tall as its size hint.
class ThresholdListView : public QWidget
{
    Q_OBJECT

public:
    explicit ThresholdListView(QWidget* parent = nullptr);

    // Takes the row as a child.
    void AddItem(ThresholdListViewItem* item);
    const QList<ThresholdListViewItem*>& Items() const { return m_items; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutItems();

    QList<ThresholdListViewItem*> m_items;
};
