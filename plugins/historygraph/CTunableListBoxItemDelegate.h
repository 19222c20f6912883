#pragma once

#include <QItemDelegate>

class CTunableListBox;

// Draws a source row: the name, a check box drawn disabled for a locked
// source, and on the right the two colour swatches of its traces.
class CTunableListBoxItemDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    // Room on the right of a row for the swatches.
    static constexpr int SwatchWidth = 34;

    explicit CTunableListBoxItemDelegate(CTunableListBox* list);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void drawCheck(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                   Qt::CheckState state) const override;

private:
    CTunableListBox* m_pList;
    // Set while the base class paints, which would draw its own check box.
    mutable bool m_bPainting = false;
};
