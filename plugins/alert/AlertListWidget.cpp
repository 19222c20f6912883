/*
 * Keeps a vertical stack of alert item widgets, including header rows marked by a null source and
 * a reserved negative code. Inserting, removing or changing items only invalidates the geometry
 * and schedules a repaint. The items are positioned on paint and resize, stacked at their hinted
 * heights. Each item's suppress and restore requests, for one alert or all, are forwarded to the
 * alert record singleton rather than handled by the list. The recent period comes from the
 * attached tool, or from a default when there is none.
 */
#include "AlertListWidget.h"

#include "AlertListWidgetItem.h"
#include "CAlertRecord.h"
#include "CAlertTool.h"

#include <QPainter>

#include <algorithm>

namespace
{
// Headers carry these codes and no source; an alert from a source with the same code is not a
// header.
constexpr int ActiveHeaderCode = -2;
constexpr int SuppressedHeaderCode = -1;
// Used only while no tool is attached.
constexpr int DefaultRecentPeriodMs = 5000;

UniqueAlert Header(int code, const QString& text)
{
    // No source and no time: a header is nobody's alert.
    return UniqueAlert(CAlertInfo(code, text), nullptr, CTimeStamp());
}
}

AlertListWidget::AlertListWidget(QWidget* parent)
    : QWidget(parent)
    , m_boldFont(m_normalFont)
{
    // The bold font is a copy of the normal font with only its weight changed.
    m_boldFont.setWeight(QFont::Bold);
}

UniqueAlert AlertListWidget::ActiveHeader()
{
    return Header(ActiveHeaderCode, tr("Active Alerts"));
}

UniqueAlert AlertListWidget::SuppressedHeader()
{
    return Header(SuppressedHeaderCode, tr("Suppressed Alerts"));
}

bool AlertListWidget::IsHeader(const UniqueAlert& alert)
{
    return IsActiveHeader(alert) || IsSuppressedHeader(alert);
}

bool AlertListWidget::IsActiveHeader(const UniqueAlert& alert)
{
    return !alert.m_pSource && alert.m_alert.m_nCode == ActiveHeaderCode;
}

bool AlertListWidget::IsSuppressedHeader(const UniqueAlert& alert)
{
    return !alert.m_pSource && alert.m_alert.m_nCode == SuppressedHeaderCode;
}

int AlertListWidget::InsertItem(const UniqueAlert& alert, int index)
{
    auto* item = new AlertListWidgetItem(alert, this);
    connect(item, &AlertListWidgetItem::suppressAlert, this, &AlertListWidget::slotSuppressAlert);
    connect(item, &AlertListWidgetItem::suppressAllAlerts, this, &AlertListWidget::slotSuppressAll);
    connect(item, &AlertListWidgetItem::restoreAlert, this, &AlertListWidget::slotRestoreAlert);
    connect(item, &AlertListWidgetItem::restoreAllAlerts, this, &AlertListWidget::slotRestoreAll);
    item->show();
    // Any out-of-range index, negative ones included, appends at the end.
    if (index < 0 || index >= ItemCount())
        m_items.push_back(item);
    else
        m_items.insert(m_items.begin() + index, item);
    ItemsChanged();
    return index;
}

void AlertListWidget::RemoveItem(int index)
{
    if (index < 0 || index >= ItemCount())
        return;
    AlertListWidgetItem* item = m_items.at(std::size_t(index));
    m_items.erase(m_items.begin() + index);
    // Only a press on an item selects one; a selection that goes is not moved on.
    if (item == m_pSelected)
        m_pSelected = nullptr;
    ItemsChanged();
    // Deleted last, after it has left both the vector and the selection.
    delete item;
}

const UniqueAlert& AlertListWidget::ItemAlert(int index) const
{
    // Unlike the setters, this does no range check; at() throws for a bad index.
    return m_items.at(std::size_t(index))->Alert();
}

void AlertListWidget::SetItemAlert(int index, const UniqueAlert& alert)
{
    if (index < 0 || index >= ItemCount())
        return;
    // The item repaints itself; only the list's size hint may change.
    m_items.at(std::size_t(index))->SetAlert(alert);
    updateGeometry();
}

void AlertListWidget::SetSelectedItem(AlertListWidgetItem* item)
{
    m_pSelected = item;
    update();
}

int AlertListWidget::RecentPeriodMs() const
{
    return m_pTool ? m_pTool->RecentPeriodMs() : DefaultRecentPeriodMs;
}

bool AlertListWidget::IsFollowedByHeader(const AlertListWidgetItem* item) const
{
    const auto found = std::find(m_items.begin(), m_items.end(), item);
    // Returns false for an item not in the list and for the last item.
    if (found == m_items.end() || std::next(found) == m_items.end())
        return false;
    return (*std::next(found))->IsHeader();
}

void AlertListWidget::Refresh()
{
    ItemsChanged();
}

void AlertListWidget::ItemsChanged()
{
    // The items are placed when the list paints: a tick that inserts many
    // lays them out once.
    updateGeometry();
    update();
}

QSize AlertListWidget::sizeHint() const
{
    // An empty list still asks for 100 by 20.
    if (m_items.empty())
        return QSize(100, 20);
    int width = 0;
    int height = 0;
    for (const AlertListWidgetItem* item : m_items) {
        const QSize hint = item->sizeHint();
        width = std::max(width, hint.width());
        height += hint.height();
    }
    // The width is the widest item plus the one-pixel margin LayoutItems leaves on each side, and
    // the heights add up. Items of 80x20 and 120x25 give 122x44.
    return QSize(width + 2, height - 1);
}

QSize AlertListWidget::minimumSizeHint() const
{
    // Any width: a narrow window cuts the texts rather than scroll sideways.
    return QSize(0, sizeHint().height());
}

void AlertListWidget::LayoutItems()
{
    int y = 0;
    for (AlertListWidgetItem* item : m_items) {
        const int height = item->sizeHint().height();
        // Each item spans the width less one pixel either side and takes its hinted height,
        // stacked from the top.
        item->setGeometry(1, y, width() - 2, height);
        y += height;
    }
}

void AlertListWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    // Only the background is painted here; the items are child widgets and paint themselves.
    LayoutItems();
}

void AlertListWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The items are laid out again so their widths follow the new size at once.
    LayoutItems();
}

void AlertListWidget::slotSuppressAlert(const UniqueAlert& alert)
{
    CAlertRecord::Instance().SuppressAlert(alert);
}

void AlertListWidget::slotSuppressAll()
{
    CAlertRecord::Instance().SuppressAllAlerts();
}

void AlertListWidget::slotRestoreAlert(const UniqueAlert& alert)
{
    CAlertRecord::Instance().RestoreAlert(alert);
}

void AlertListWidget::slotRestoreAll()
{
    CAlertRecord::Instance().RestoreAllAlerts();
}
