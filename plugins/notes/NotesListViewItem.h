#pragma once

#include "NoteData.h"

#include <QWidget>

// One row of the notes list: its own copy of the note and a selected flag.
class NotesListViewItem : public QWidget
{
    Q_OBJECT

public:
    NotesListViewItem(const NoteData& note, QWidget* parent);

    NoteData& GetNote() { return m_note; }
    const NoteData& GetNote() const { return m_note; }
    bool IsSelected() const { return m_bSelected; }
    // Emits selectionChanged() when the flag changes; always repaints.
    void SetSelected(bool selected);

    QSize sizeHint() const override;

    // Colour of a selected row.
    static QColor SelectedColor() { return QColor(254, 255, 222); }

signals:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    NoteData m_note;
    bool m_bSelected = false;
};
