#pragma once

#include <QTextEdit>

class QMenu;

// The note's text box: holds at most MaxLength characters, cutting what goes
// beyond just before the cursor, and offers a shorter context menu.
class NotesTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit NotesTextEdit(QWidget* parent = nullptr);

    int MaxLength() const { return m_nMaxLength; }
    // Applies from the next change of the text on.
    void SetMaxLength(int length) { m_nMaxLength = length; }

    // The standard menu without its second entry and its last two; the caller owns it.
    QMenu* CreateContextMenu();

public slots:
    void slotTextChanged();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int m_nMaxLength = 32767;
};
