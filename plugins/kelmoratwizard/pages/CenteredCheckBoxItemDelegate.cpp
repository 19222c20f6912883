/*
 * Centres a view item's check indicator in its cell by moving the rectangle QItemDelegate works
 * with. drawCheck draws the indicator at the moved place. editorEvent takes clicks on the moved
 * box and moves them back to where the base class looks for them. Both rely on CenteredIn keeping
 * the box's size and only moving its centre onto the cell's centre.
 */
#include "CenteredCheckBoxItemDelegate.h"

#include <QApplication>
#include <QDebug>
#include <QMouseEvent>
#include <QStyle>

namespace
{
// The size is kept; only the centre moves, onto the centre of the cell.
QRect CenteredIn(QRect rect, const QRect& cell)
{
    rect.moveCenter(cell.center());
    return rect;
}
}

CenteredCheckBoxItemDelegate::CenteredCheckBoxItemDelegate(QObject* parent)
    : QItemDelegate(parent)
{
}

bool CenteredCheckBoxItemDelegate::eventFilter(QObject* object, QEvent* event)
{
    qDebug() << "eventFilter" << int(event->type());
    return QItemDelegate::eventFilter(object, event);
}

bool CenteredCheckBoxItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                               const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Only a release or a double click can toggle the check, so every other event goes to the base
    // unchanged.
    if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonDblClick)
        return QItemDelegate::editorEvent(event, model, option, index);

    // The base only accepts clicks inside the box where it would draw it
    // unaligned, so a click on the centred box is handed on at that place.
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // This rebuilds the box the base tests clicks against: a margin one pixel wider than the focus
    // frame's, and a box aligned left and centred vertically within that margin.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect checkSize = doCheck(option, option.rect, Qt::Checked);
    const QRect uncentred = QStyle::alignedRect(
        option.direction, Qt::AlignLeft | Qt::AlignVCenter, checkSize.size(),
        QRect(option.rect.x() + margin, option.rect.y(), option.rect.width() - 2 * margin, option.rect.height()));
    const QRect centred = CenteredIn(uncentred, option.rect);

    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF position = mouse->position();
    if (centred.contains(position.toPoint())) {
        // The copy keeps the original's buttons and modifiers but sits at the centre of the
        // uncentred box, so the base sees a hit and toggles the check.
        QMouseEvent moved(event->type(), QPointF(uncentred.center()), mouse->scenePosition(),
                          mouse->globalPosition(), mouse->button(), mouse->buttons(), mouse->modifiers());
        return QItemDelegate::editorEvent(&moved, model, option, index);
    }
    // A click where the unmoved box would stand, but outside the centred one, is swallowed so that
    // it toggles nothing.
    if (uncentred.contains(position.toPoint()))
        return false;
    return QItemDelegate::editorEvent(event, model, option, index);
}

void CenteredCheckBoxItemDelegate::drawCheck(QPainter* painter, const QStyleOptionViewItem& option,
                                             const QRect& rect, Qt::CheckState state) const
{
    // rect is where the base would draw; only its position changes.
    QItemDelegate::drawCheck(painter, option, CenteredIn(rect, option.rect), state);
}
