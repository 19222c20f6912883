#pragma once

#include <QMap>
#include <QPoint>
#include <QTreeWidget>
#include <QVector>

class CGroupButton;
class CScannerEntry;
class QMenu;
class QMimeData;
class ScanGraphTunableTreeItem;

// The scanner list on the left of a scan bar: the scanners of the shared
// entry list as top-level rows, then the group holder row with its "Create
// Scanner Group" button and the groups, each with its members. The scan
// graph tool owns the rows of scanners; the tree itself makes and removes
// groups and changes membership, and announces that with updateList().
class CScanGraphTunableTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CScanGraphTunableTree(QWidget* parent = nullptr);
    ~CScanGraphTunableTree() override;

    // The live entry a row (or a cell's index) names; null for none, for the
    // group holder row and for an entry that no longer exists.
    CScannerEntry* EntryOfItem(QTreeWidgetItem* item) const;
    CScannerEntry* EntryOfIndex(const QModelIndex& index) const;
    QTreeWidgetItem* ItemOfEntry(CScannerEntry* entry) const;
    QString ItemText(CScannerEntry* entry) const;
    bool ItemBold(CScannerEntry* entry) const;
    // A row for entry, placed after the row of predecessor: a scanner in no
    // group among the top-level rows (first when predecessor is the entry
    // itself, just above the group holder row without predecessor), a group
    // last under the holder, a member in its group's row (first when
    // predecessor is the member itself).
    ScanGraphTunableTreeItem* AddEntryItem(CScannerEntry* entry, CScannerEntry* predecessor);
    void RemoveEntryItem(CScannerEntry* entry);
    // Rows for new groups, the groups' busy and accepts flags from their
    // members, rows of removed groups gone, the button enabled below three
    // groups. True when a group's bold state changed.
    bool RefreshGroups();
    // The current scanner, or the members of the current group in row
    // order; true when a group is current.
    bool CollectScanners(QVector<CScannerEntry*>* entries) const;

    // The width the list needs for the whole "Create Scanner Group" button,
    // with room for a vertical scroll bar.
    int WidthForGroupButton() const;

    ScanGraphTunableTreeItem* GroupHolderItem() const { return m_pGroupHolder; }
    CGroupButton* GroupButton() const { return m_pGroupButton; }

    // The drag data of a scanner row, as the Device Manager's rows carry it.
    static QMimeData* DragDataOfEntry(const CScannerEntry* entry);
    // The listed entry that drag data from this list or the Device Manager
    // names; null for any other data.
    static CScannerEntry* EntryOfDragData(const QMimeData* data);

signals:
    void sourceChanged();
    void updateList();

public slots:
    void slotItemClicked();
    // Removes the current group, or takes the current scanner out of its group.
    void slotPopupRemove();
    // The current scanner joins the group at that place under the holder.
    void slotGroupChanged(int index);
    void slotGroupClicked();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The row a drop at pos goes to: the row there, else the last group.
    QTreeWidgetItem* DropTarget(const QPoint& pos) const;
    bool AcceptsDrop(const QDropEvent* event) const;
    void ForgetRows(QTreeWidgetItem* row);

    QMap<CScannerEntry*, QTreeWidgetItem*> m_rows;
    ScanGraphTunableTreeItem* m_pGroupHolder = nullptr;
    QMenu* m_pPopup = nullptr;
    CGroupButton* m_pGroupButton = nullptr;
    QPoint m_pressPosition;
};
