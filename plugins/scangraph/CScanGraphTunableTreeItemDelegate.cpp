/*
 * Paints each row of the scanner tree from the entry the tree finds for its index. It first
 * adjusts a copy of the style option: font, text indent or centring, and a dark grey highlight. It
 * then lets the base delegate draw the text and selection, and paints over that result. Scanner
 * rows get their list colour as a square in the indent gap left of the text. Unselected group rows
 * are filled with the button colour and their name is drawn again, centred. Rows that have no
 * entry are drawn by the base delegate with only the font changed.
 */
#include "CScanGraphTunableTreeItemDelegate.h"

#include "CScanGraphTunableTree.h"
#include "CScannerEntry.h"

#include <QApplication>
#include <QPainter>

namespace
{
// The floor on row height leaves room for the square with a margin: 4 + 16 = 20, which is under
// 24.
constexpr int MinRowHeight = 24;
// The indent equals SquareOffset + SquareSize + 4 (4 + 16 + 4 = 24), so scanner text starts just
// right of the colour square.
constexpr int TextIndent = 24;
constexpr int SquareOffset = 4;
constexpr int SquareSize = 16;
}

CScanGraphTunableTreeItemDelegate::CScanGraphTunableTreeItemDelegate(CScanGraphTunableTree* tree)
    : QItemDelegate(tree)
    , m_pTree(tree)
{
}

QSize CScanGraphTunableTreeItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QItemDelegate::sizeHint(option, index);
    // A taller base hint is kept as it is; a 17-pixel text row is raised to 24.
    size.setHeight(qMax(size.height(), MinRowHeight));
    return size;
}

void CScanGraphTunableTreeItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const
{
    // Invalid indexes skip the entry lookup and are painted by the base delegate with the option
    // unchanged.
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || !index.model()) {
        QItemDelegate::paint(painter, option, index);
        return;
    }
    // Null for rows that carry no entry; the font below is still applied to them.
    CScannerEntry* entry = m_pTree->EntryOfIndex(index);

    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    // Only the copy is changed, so option.rect keeps the row's own left edge for the square and
    // the group fill painted afterwards.
    QStyleOptionViewItem rowOption = option;
    const bool selected = option.state & QStyle::State_Selected;
    if (entry) {
        if (entry->IsGroup()) {
            rowOption.displayAlignment = Qt::AlignHCenter | Qt::AlignVCenter;
            font.setItalic(true);
        } else {
            rowOption.rect.setLeft(rowOption.rect.left() + TextIndent);
        }
        if (entry->m_bBusy)
            font.setWeight(QFont::Bold);
        // The same dark grey is used whether or not the tree has focus, so a selection looks the
        // same either way; white text is forced only for inactive, selected rows.
        rowOption.palette.setColor(QPalette::Active, QPalette::Highlight, Qt::darkGray);
        rowOption.palette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::darkGray);
        if (selected)
            rowOption.palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    }
    rowOption.font = font;
    QItemDelegate::paint(painter, rowOption, index);
    if (!entry)
        return;

    // save and restore keep the font and pen set for group labels from reaching later painting.
    painter->save();
    if (!entry->IsGroup()) {
        // Placed from option.rect, not from the shifted rowOption.rect, so the square lands in the
        // 24-pixel gap the indent left free.
        const QRect square(option.rect.topLeft() + QPoint(SquareOffset, SquareOffset), QSize(SquareSize, SquareSize));
        painter->fillRect(square, QBrush(entry->m_listColour));
    } else if (!selected) {
        // Disabled takes precedence, then an active window, and otherwise the inactive colours.
        const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                                   : QPalette::Inactive;
        // Overwrites what the base delegate drew for an unselected group; a selected group keeps
        // the base drawing with the dark grey highlight and centred italic text.
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Button));
        painter->setFont(font);
        painter->setPen(option.palette.color(group, QPalette::ButtonText));
        painter->drawText(option.rect, Qt::AlignHCenter | Qt::AlignVCenter, entry->m_strName);
    }
    painter->restore();
}
