#pragma once

#include <QStandardItemModel>

// The custom group table: channel number and frequency (MHz); only the
// frequency can be edited.
class ChannelListModel : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit ChannelListModel(QObject* parent = nullptr);

    Qt::ItemFlags flags(const QModelIndex& index) const override;
};
