#pragma once

#include "AlertRecords.h"

#include <QFont>
#include <QWidget>

#include <vector>

class AlertListWidgetItem;
class CAlertTool;

// The list inside the Alert Manager: one item per alert and per section
// header, stacked from the top, each as tall as its size hint. The list owns
// its items; the tool's upkeep decides what they show.
class AlertListWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AlertListWidget(QWidget* parent = nullptr);

    // Appends when index is below 0; returns the index passed in.
    int InsertItem(const UniqueAlert& alert, int index);
    void RemoveItem(int index);
    const UniqueAlert& ItemAlert(int index) const;
    int ItemCount() const { return int(m_items.size()); }
    AlertListWidgetItem* Item(int index) const { return m_items.at(std::size_t(index)); }
    // Replaces what the item at index shows, keeping the item (and a selection).
    void SetItemAlert(int index, const UniqueAlert& alert);

    void SetTool(CAlertTool* tool) { m_pTool = tool; }
    CAlertTool* Tool() const { return m_pTool; }
    void SetSelectedItem(AlertListWidgetItem* item);
    AlertListWidgetItem* SelectedItem() const { return m_pSelected; }

    const QFont& NormalFont() const { return m_normalFont; }
    const QFont& BoldFont() const { return m_boldFont; }
    // How long a new alert is drawn as new: the tool's recent period.
    int RecentPeriodMs() const;
    // Whether the item after this one is a section header.
    bool IsFollowedByHeader(const AlertListWidgetItem* item) const;

    // Section headers are items without a source, code -2 (active) or -1
    // (suppressed).
    static UniqueAlert ActiveHeader();
    static UniqueAlert SuppressedHeader();
    static bool IsHeader(const UniqueAlert& alert);
    static bool IsActiveHeader(const UniqueAlert& alert);
    static bool IsSuppressedHeader(const UniqueAlert& alert);

    // Sizes may change as new alerts turn old: lays out and repaints.
    void Refresh();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void slotSuppressAlert(const UniqueAlert& alert);
    void slotSuppressAll();
    void slotRestoreAlert(const UniqueAlert& alert);
    void slotRestoreAll();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutItems();
    void ItemsChanged();

    QFont m_normalFont;
    QFont m_boldFont;
    std::vector<AlertListWidgetItem*> m_items;
    AlertListWidgetItem* m_pSelected = nullptr;
    CAlertTool* m_pTool = nullptr;
};
