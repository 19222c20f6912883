#pragma once

#include "CSummaryRowInfo.h"
#include "IZarvoInterface.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class QColor;
class QPainter;
class QPoint;

// A component's rows in the Device Manager list. Row ids run from 0 to the
// row count minus 1 and stay fixed for the life of the source (unused ones
// are hidden through m_bVisible). All calls arrive on the GUI thread; a source
// whose data device threads write locks inside each call.
class ISummarySource : public IZarvoInterface
{
public:
    // Asked once, when the source is added; it must not change.
    virtual int GetRowCount() = 0;
    virtual CSummaryRowInfo GetRowInfo(int row) = 0;
    // Whether the row's look changed since the last call; the list never asks.
    virtual bool NeedsRepaint(int row) = 0;
    // The painter's origin lies 13 px right of the row's left edge, at the top
    // of its content; background is the colour the list filled it with.
    // 0 when drawn, -1 for an unknown id.
    virtual int PaintRow(int row, QPainter* painter, const QColor* background) = 0;
    // Right button pressed on the row: the context menu at that screen position.
    virtual int MousePress(int row, const QPoint* globalPos) = 0;
    // Double click, Return or Enter on the row.
    virtual bool RowDoubleClicked(int row) = 0;
    // One printed entry; a negative result leaves the row out of the report.
    virtual int GetReportEntry(int row, QString* title, QString* subtitle, QStringList* labels,
                               QStringList* values) = 0;
    // The Delete key on the selected row.
    virtual int RemoveRow(int row) = 0;
    virtual int RowDroppedOnWorkspace(int row) = 0;
    // Headings with their x positions and the separator lines' x positions, in
    // the coordinates of PaintRow; -1 for a source without columns.
    virtual int GetColumnTexts(int row, QStringList* headings, QVector<int>* headingX,
                               QVector<int>* separatorX) = 0;
    // After a drag-and-drop reorder inside a category.
    virtual int SetUserSortKey(int row, const QString& key) = 0;
    // A click on the row's flyout handle.
    virtual int RowClicked(int row) = 0;
    virtual int SetSelected(int row, bool selected) = 0;
    // Appends the object the row stands for; the list never asks.
    virtual int CollectRowObjects(int row, QList<void*>* out) = 0;
};
