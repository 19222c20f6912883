#pragma once

#include <QListWidget>
#include <QMetaType>
#include <QString>
#include <QVector>

class IZarvoComponent;
class QMenu;

// One row of the "Show on Graph:" list: a history source offered by a component.
class TunableListEntry
{
public:
    IZarvoComponent* component = nullptr;
    // Identifies the source within its component (the candidate's hint).
    QString hint;
    // The candidate's display name.
    QString name;
    // Shown on the plot together with the other checked sources.
    bool checked = false;
    // Recording, auto-logging or file data: the check cannot be changed.
    bool locked = false;
};
Q_DECLARE_METATYPE(TunableListEntry)

// The list of history sources of an RF history plot: a check box per source
// puts it on the plot with the others (at most 8), two swatches show the
// colours of its antenna A and B traces, and a context menu changes them.
class CTunableListBox : public QListWidget
{
    Q_OBJECT

public:
    static constexpr int MaxChecked = 8;

    explicit CTunableListBox(QWidget* parent = nullptr);

    const QVector<TunableListEntry>& GetEntries() const { return m_entries; }
    // The first row of that hint and component; -1 when none.
    int IndexOf(const QString& hint, IZarvoComponent* component) const;
    // Merges a new list of entries into the rows, keeping the checks of rows
    // that stay; true when rows were inserted or removed.
    bool SetEntries(const QVector<TunableListEntry>& entries);
    // Refuses locked entries and a ninth check.
    void ToggleCheck(int row);
    // Shows the row checked or not without reporting it (a check the plot
    // gives back); the maximum is the caller's.
    void SetChecked(int row, bool checked);
    // The item text of a source name: long ones are cut.
    static QString ItemText(const QString& name);
    // The context menu, built on first use.
    QMenu* ContextMenu();

signals:
    void selectionChanged(TunableListEntry entry);
    // The user ticked or unticked the entry; selectionChanged follows.
    void tickToggled(TunableListEntry entry);

public slots:
    void slotItemClicked(QListWidgetItem* item);
    void slotItemChanged(QListWidgetItem* item);
    void slotChangeColorA();
    void slotChangeColorB();
    void slotALineWidthChanged(int width);
    void slotBLineWidthChanged(int width);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ShowEntry(QListWidgetItem* item, const TunableListEntry& entry);
    void ChangeColor(bool antennaA);
    void ChangeWidth(bool antennaA, int width);
    QMenu* BuildSubmenu(QMenu* parent, const QString& title, bool antennaA);

    QVector<TunableListEntry> m_entries;
    QMenu* m_pMenu = nullptr;
};
