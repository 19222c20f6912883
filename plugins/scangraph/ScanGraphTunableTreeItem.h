#pragma once

#include <QTreeWidgetItem>

class CScannerEntry;

// A row of the scanner tree. It remembers the entry's busy flag and group as
// they were when the row was made or last refreshed, so that the tool can
// see when a row must be redrawn or moved.
class ScanGraphTunableTreeItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    // A name cut to the row's width can still be read whole.
    QVariant data(int column, int role) const override
    {
        if (role == Qt::ToolTipRole && column == 1)
            return text(1);
        return QTreeWidgetItem::data(column, role);
    }

    bool m_bBold = false;
    CScannerEntry* m_pGroup = nullptr;
};
