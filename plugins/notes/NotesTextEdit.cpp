#include "NotesTextEdit.h"

#include "CSignalBlocker.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTextCursor>

#include <algorithm>

NotesTextEdit::NotesTextEdit(QWidget* parent)
    : QTextEdit(parent)
{
    // Notes are plain text: pasted formatting would be lost on saving anyway.
    setAcceptRichText(false);
    connect(this, &QTextEdit::textChanged, this, &NotesTextEdit::slotTextChanged);
}

void NotesTextEdit::slotTextChanged()
{
    const int length = int(toPlainText().size());
    if (length <= m_nMaxLength)
        return;
    const CSignalBlocker blocker(this);
    QTextCursor cursor = textCursor();
    const int p = cursor.position();
    const int excess = length - m_nMaxLength;
    const int beforeCursor = std::min(excess, p);

    // What was just typed or pasted sits before the cursor and goes first.
    cursor.beginEditBlock();
    cursor.setPosition(p - beforeCursor);
    cursor.setPosition(p, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // A text set longer than the limit loses the rest at its end.
    const int rest = excess - beforeCursor;
    if (rest > 0) {
        const int end = int(toPlainText().size());
        cursor.setPosition(end - rest);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
    cursor.setPosition(p - beforeCursor);
    setTextCursor(cursor);
}

QMenu* NotesTextEdit::CreateContextMenu()
{
    QMenu* menu = createStandardContextMenu();
    const QList<QAction*> actions = menu->actions();
    if (actions.size() > 1)
        menu->removeAction(actions.at(1));
    for (int i = 0; i < 2 && !menu->actions().isEmpty(); ++i)
        menu->removeAction(menu->actions().constLast());
    return menu;
}

void NotesTextEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = CreateContextMenu();
    menu->exec(event->globalPos());
    delete menu;
}
