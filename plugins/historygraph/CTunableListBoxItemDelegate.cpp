/*
 * Paints each source row as the base delegate's text with its own check box and two trace-colour
 * swatches, reading entries and styles from the owning list by row. The base paint runs on a rect
 * narrowed by SwatchWidth with its check drawing switched off, then the check is drawn once with
 * the lock state, then the swatches.
 */
#include "CTunableListBoxItemDelegate.h"

#include "CTunableListBox.h"
#include "SourceTraceStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

CTunableListBoxItemDelegate::CTunableListBoxItemDelegate(CTunableListBox* list)
    : QItemDelegate(list)
    , m_pList(list)
{
}

QSize CTunableListBoxItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QItemDelegate::sizeHint(option, index);
    // Widens rows by the swatch room and keeps them at least 24 px tall, which the two stacked
    // swatches need.
    size.setWidth(size.width() + SwatchWidth);
    size.setHeight(qMax(size.height(), 24));
    return size;
}

void CTunableListBoxItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem narrowed(option);
    narrowed.rect.setRight(narrowed.rect.right() - SwatchWidth);
    // Makes drawCheck a no-op during the base paint, so the box below is the only one drawn.
    m_bPainting = true;
    QItemDelegate::paint(painter, narrowed, index);
    m_bPainting = false;

    const QVariant checkData = index.data(Qt::CheckStateRole);
    if (checkData.isValid()) {
        QStyle* style = m_pList->style();
        QStyleOptionViewItem check(narrowed);
        check.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &check, m_pList)
                               .translated(3, 1);
        drawCheck(painter, narrowed, rect, static_cast<Qt::CheckState>(checkData.toInt()));
    }

    const int row = index.row();
    const QVector<TunableListEntry>& entries = m_pList->GetEntries();
    const SourceTraceStyle* traceStyle =
        row < entries.size() ? SourceTraceStyles::Find(entries[row].component, entries[row].hint) : nullptr;
    if (!traceStyle)
        return;
    painter->save();
    const int r = narrowed.rect.right();
    // 26 px wide, from 4 to 29 px right of the text area, and row height minus 18 tall: 6 px in a
    // 24 px row, with antenna B's swatch 10 px lower, leaving a 4 px gap.
    const QRect swatch(QPoint(r + 4, narrowed.rect.top() + 4), QPoint(r + 29, narrowed.rect.bottom() - 14));
    painter->setBrush(traceStyle->colorA);
    painter->drawRect(swatch);
    painter->setBrush(traceStyle->colorB);
    painter->drawRect(swatch.translated(0, 10));
    painter->restore();
}

void CTunableListBoxItemDelegate::drawCheck(QPainter* painter, const QStyleOptionViewItem& option,
                                            const QRect& rect, Qt::CheckState state) const
{
    if (m_bPainting || rect.isEmpty())
        return;
    // The option carries no index, so the row is found from the centre of its rect.
    const int row = m_pList->indexAt(option.rect.center()).row();
    const QVector<TunableListEntry>& entries = m_pList->GetEntries();
    const bool locked = row >= 0 && row < entries.size() && entries[row].locked;
    QStyleOptionButton button;
    button.rect = rect;
    button.state = QStyle::State_None;
    // A locked entry is drawn without State_Enabled, so it appears greyed.
    if (!locked)
        button.state |= QStyle::State_Enabled;
    button.state |= state == Qt::Checked ? QStyle::State_On
                  : state == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                  : QStyle::State_Off;
    m_pList->style()->drawControl(QStyle::CE_CheckBox, &button, painter, m_pList);
}
