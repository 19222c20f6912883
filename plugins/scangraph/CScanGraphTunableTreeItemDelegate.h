#pragma once

#include <QItemDelegate>

class CScanGraphTunableTree;

// Paints the scanner tree's rows: a colour square before each scanner, bold
// for busy entries, groups centred in italics on the button colour.
class CScanGraphTunableTreeItemDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit CScanGraphTunableTreeItemDelegate(CScanGraphTunableTree* tree);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    CScanGraphTunableTree* m_pTree;
};
