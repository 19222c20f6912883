#pragma once

#include "NoteData.h"

#include <QList>
#include <QVector>
#include <QWidget>

class NotesListViewItem;

// The list of notes: rows stacked top to bottom, with its own selection by
// click, Ctrl-click, Shift-click and dragging from an anchor row.
class NotesListView : public QWidget
{
    Q_OBJECT

public:
    explicit NotesListView(QWidget* parent = nullptr);

    // Inserts at index when it is a row position, else appends; returns the position used.
    int InsertItem(const NoteData& note, int index);
    void RemoveItem(int index);
    NoteData& GetNote(int index);
    // Ascending positions.
    QList<int> GetSelectedIndexes() const;
    int count() const { return int(m_rows.size()); }
    NotesListViewItem* Item(int index) const { return m_rows.value(index, nullptr); }

    QSize sizeHint() const override;

signals:
    void selectionChanged();
    void deletePressed();
    void insertPressed();
    void returnPressed();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Places the rows from position `from` on; the rows above it stay where they are.
    void LayoutRows(int from = 0);
    NotesListViewItem* RowAt(const QPoint& pos) const;
    void SelectOnly(NotesListViewItem* row);
    void SelectRange(NotesListViewItem* from, NotesListViewItem* to);

    QVector<NotesListViewItem*> m_rows;
    NotesListViewItem* m_pAnchor = nullptr;
};
