#pragma once

#include <QItemDelegate>
#include <QItemEditorFactory>
#include <QString>

#include <set>

// Edits the frequencies of the custom group table and takes only those the
// receiver can use: a frequency of its band inside its band limits, or 0 for
// an empty channel.
class ChannelListItemDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    ChannelListItemDelegate(const std::set<int>& allowed, const QString& bandName, QObject* parent = nullptr);

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    std::set<int> m_allowed;
    QString m_strBandName;
    QItemEditorFactory m_factory;
    // The warning takes the focus from the editor, which commits again.
    mutable bool m_bWarning = false;
};
