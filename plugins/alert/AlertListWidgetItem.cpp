/*
 * Draws one row of the alert list and handles its mouse input. A row is either a section header,
 * drawn as a centred title between double rules, or an alert, drawn with an icon band, a title cut
 * to fit, a right-aligned time and an optional bottom separator. Font, recency, selection and the
 * next item's kind come from the owning list, and suppression comes from the alert record at each
 * paint, so a repaint alone shows their changes. The context menu's actions become the item's
 * signals and carry the alert the item holds when they fire.
 */
#include "AlertListWidgetItem.h"

#include "AlertListWidget.h"
#include "CAlertRecord.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace
{
const QColor HeaderColour(0, 0, 0);
const QColor ActiveTextColour(0, 0, 0);
const QColor SuppressedTextColour(64, 64, 64);
const QColor SeparatorColour(128, 128, 128);

// Where an alert's title starts, and the room kept free beside its time.
constexpr int TitleLeft = 17;
constexpr int TitleAndTimeMargin = 19;
// The icon band along the left edge.
constexpr int IconBandWidth = 13;
constexpr int IconBandCentre = 7;
const QString Ellipsis = QStringLiteral("...");
}

// The menu is a child of the item, so it goes with the item; the lambdas read m_alert only when an
// action fires, so a later SetAlert changes what they emit.
AlertListWidgetItem::AlertListWidgetItem(const UniqueAlert& alert, AlertListWidget* list)
    : QWidget(list)
    , m_alert(alert)
    , m_pList(list)
    , m_pMenu(new QMenu(this))
{
    m_pRestoreAlert = m_pMenu->addAction(tr("Restore alert"));
    m_pRestoreAll = m_pMenu->addAction(tr("Restore all"));
    m_pSuppressAlert = m_pMenu->addAction(tr("Suppress alert"));
    m_pSuppressAll = m_pMenu->addAction(tr("Suppress all"));
    connect(m_pRestoreAlert, &QAction::triggered, this, [this] { emit restoreAlert(m_alert); });
    connect(m_pRestoreAll, &QAction::triggered, this, &AlertListWidgetItem::restoreAllAlerts);
    connect(m_pSuppressAlert, &QAction::triggered, this, [this] { emit suppressAlert(m_alert); });
    connect(m_pSuppressAll, &QAction::triggered, this, &AlertListWidgetItem::suppressAllAlerts);
}

void AlertListWidgetItem::SetAlert(const UniqueAlert& alert)
{
    // update only schedules a repaint; a title that needs another size waits for the list to lay
    // out again.
    m_alert = alert;
    update();
}

bool AlertListWidgetItem::IsHeader() const
{
    return AlertListWidget::IsHeader(m_alert);
}

QString AlertListWidgetItem::Title() const
{
    if (AlertListWidget::IsActiveHeader(m_alert))
        return tr(" ACTIVE ALERTS ");
    if (AlertListWidget::IsSuppressedHeader(m_alert))
        return tr(" SUPPRESSED ALERTS ");
    return m_alert.m_alert.m_strText;
}

QString AlertListWidgetItem::TimeText() const
{
    return m_alert.m_time.ToDateTime(false).toString(QStringLiteral("hh:mm:ss"));
}

bool AlertListWidgetItem::IsRecent() const
{
    // With a recent period of 5000 ms, an alert stamped 4 s ago is recent and one stamped 6 s ago
    // is not.
    return m_alert.m_time.ElapsedMs() < m_pList->RecentPeriodMs();
}

bool AlertListWidgetItem::IsSuppressed() const
{
    return CAlertRecord::Instance().IsAlertSuppressed(m_alert);
}

const QFont& AlertListWidgetItem::ItemFont() const
{
    // Headers never go bold; an alert is bold only while it is recent.
    return !IsHeader() && IsRecent() ? m_pList->BoldFont() : m_pList->NormalFont();
}

QString AlertListWidgetItem::ShownTitle() const
{
    const QFontMetrics metrics(ItemFont());
    // Room left for the title: a width of 200 and a time 50 px wide give 200 - 19 - 50 = 131 px.
    const int room = width() - TitleAndTimeMargin - metrics.horizontalAdvance(TimeText());
    QString title = Title();
    if (metrics.horizontalAdvance(title) <= room)
        return title;
    // Chops one character at a time until title plus dots fits; when nothing fits, the title
    // empties and only the dots are returned, even if they are wider than the room.
    while (!title.isEmpty() && metrics.horizontalAdvance(title + Ellipsis) > room)
        title.chop(1);
    return title + Ellipsis;
}

bool AlertListWidgetItem::HasSeparator() const
{
    return !IsHeader() && !IsRecent() && !m_pList->IsFollowedByHeader(this);
}

QSize AlertListWidgetItem::sizeHint() const
{
    const QFontMetrics metrics(ItemFont());
    // The width fits title and time side by side after the title's left offset; the height is the
    // font's height plus 8, e.g. 14 + 8 = 22.
    return QSize(metrics.horizontalAdvance(Title() + TimeText()) + TitleLeft, metrics.height() + 8);
}

void AlertListWidgetItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(ItemFont());
    if (IsHeader())
        PaintHeader(painter);
    else
        PaintAlert(painter);
}

void AlertListWidgetItem::PaintHeader(QPainter& painter)
{
    const int w = width();
    const int h = height();
    const QString title = Title();
    const int titleWidth = painter.fontMetrics().horizontalAdvance(title);
    // Centres the title: w 200 and a title 100 px wide give left 50 and right 150, so the rules
    // run from 0 to 48 and from 152 to 200, two pixels clear of the text.
    const int left = (w - titleWidth) / 2;
    const int right = left + titleWidth;
    painter.setPen(HeaderColour);
    // Two rules, one pixel above and one below the middle.
    for (const int y : {h / 2 - 1, h / 2 + 1}) {
        painter.drawLine(0, y, left - 2, y);
        painter.drawLine(right + 2, y, w, y);
    }
    painter.drawText(left, h / 2 + 4, title);
}

void AlertListWidgetItem::PaintAlert(QPainter& painter)
{
    const int w = width();
    const int h = height();
    QColor background = palette().color(QPalette::Base);
    QColor text = IsSuppressed() ? SuppressedTextColour : ActiveTextColour;
    // Selection overrides both colours, suppressed or not.
    if (m_pList->SelectedItem() == this) {
        background = palette().color(QPalette::Highlight);
        text = palette().color(QPalette::HighlightedText);
    }

    painter.fillRect(rect(), background);
    painter.setPen(text);
    painter.drawText(QRect(TitleLeft, 0, std::max(0, w - TitleLeft), h), Qt::AlignLeft | Qt::AlignVCenter,
                     ShownTitle());
    // The time is right-aligned two pixels from the edge; in a narrow row it may run under the
    // title.
    painter.drawText(QRect(0, 0, std::max(0, w - 2), h), Qt::AlignRight | Qt::AlignVCenter, TimeText());

    // The icon band is repainted with the base colour after the text, so any text reaching the
    // left 13 pixels is covered, even on a selected row.
    painter.fillRect(QRect(0, 0, IconBandWidth, h), palette().color(QPalette::Base));
    const QImage& icon = m_alert.m_alert.m_imgIcon;
    if (!icon.isNull())
        painter.drawImage(IconBandCentre - icon.width() / 2, (h - icon.height()) / 2, icon);

    if (HasSeparator()) {
        painter.setPen(SeparatorColour);
        painter.drawLine(0, h - 1, w, h - 1);
    }
}

void AlertListWidgetItem::mousePressEvent(QMouseEvent* event)
{
    // Only the left button selects; a right click opens the menu without moving the selection.
    if (event->button() == Qt::LeftButton)
        m_pList->SetSelectedItem(this);
}

void AlertListWidgetItem::contextMenuEvent(QContextMenuEvent* event)
{
    // Headers have no menu.
    if (IsHeader())
        return;
    // Only the pair that fits the alert's state shows: restore for a suppressed alert, suppress
    // for an active one.
    const bool suppressed = IsSuppressed();
    m_pRestoreAlert->setVisible(suppressed);
    m_pRestoreAll->setVisible(suppressed);
    m_pSuppressAlert->setVisible(!suppressed);
    m_pSuppressAll->setVisible(!suppressed);
    m_pMenu->exec(event->globalPos());
}
