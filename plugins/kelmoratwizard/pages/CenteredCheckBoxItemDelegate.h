#pragma once

#include <QItemDelegate>

// Draws an item's check box in the middle of its cell and toggles it only on
// clicks there, not where an uncentred box would stand.
class CenteredCheckBoxItemDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit CenteredCheckBoxItemDelegate(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    void drawCheck(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                   Qt::CheckState state) const override;
};
