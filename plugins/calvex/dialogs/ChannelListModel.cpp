/*
 * A two-column standard model whose flags make only column 1, the frequency, editable; every cell
 * stays selectable and enabled.
 */
#include "ChannelListModel.h"

ChannelListModel::ChannelListModel(QObject* parent)
    : QStandardItemModel(0, 2, parent)
{
    setHorizontalHeaderLabels({tr("Channel"), tr("Frequency")});
}

Qt::ItemFlags ChannelListModel::flags(const QModelIndex& index) const
{
    if (index.column() == 1)
        return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}
