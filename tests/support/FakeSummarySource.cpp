/*
 * Implements the test summary source and its tool: each call builds a log entry with its row and
 * other arguments, shows it to m_onCall, then appends it to m_calls before answering. Row data
 * comes from m_rows for rows Known accepts, and report entries and column texts only for rows with
 * an entry in their maps; otherwise the answer is -1 or a default row info. PaintRow records the
 * background per row and passes on to m_paint. The tool provides its embedded source as its
 * ISummarySource when it is constructed.
 */
#include "FakeSummarySource.h"

#include "InterfaceIds.h"

FakeSummarySource::FakeSummarySource(IZarvoComponent* owner)
    : m_pOwner(owner)
{
}

// Gives a visible row that is not draggable or user-sortable, with flyout state 0, for tests to
// put into m_rows.
CSummaryRowInfo FakeSummarySource::Row(const QString& category, int categoryOrder, const QString& sortKey,
                                       int height, int width)
{
    CSummaryRowInfo info;
    info.m_bVisible = true;
    info.m_nWidth = width;
    info.m_nHeight = height;
    info.m_strCategory = category;
    info.m_nCategoryOrder = categoryOrder;
    info.m_strSortKey = sortKey;
    info.m_bDraggable = false;
    info.m_nFlyoutState = 0;
    info.m_bUserSortable = false;
    return info;
}

int FakeSummarySource::Calls(const QString& prefix) const
{
    int n = 0;
    // Matching is by prefix, so "GetRowInfo" counts every row and "PaintRow(1" also counts
    // "PaintRow(10)"; "PaintRow(1)" counts row 1 only.
    for (const QString& call : m_calls)
        if (call.startsWith(prefix))
            ++n;
    return n;
}

GUID FakeSummarySource::GetInterfaceId()
{
    return IID_ISummarySource;
}

void FakeSummarySource::Log(const QString& call)
{
    // m_onCall runs before the entry is appended, so inside the callback m_calls does not yet hold
    // the current call.
    if (m_onCall)
        m_onCall(call);
    m_calls.append(call);
}

int FakeSummarySource::GetRowCount()
{
    Log(QStringLiteral("GetRowCount"));
    return m_rows.size();
}

CSummaryRowInfo FakeSummarySource::GetRowInfo(int row)
{
    Log(QStringLiteral("GetRowInfo(%1)").arg(row));
    return Known(row) ? m_rows.at(row) : CSummaryRowInfo();
}

bool FakeSummarySource::NeedsRepaint(int row)
{
    Log(QStringLiteral("NeedsRepaint(%1)").arg(row));
    return false;
}

int FakeSummarySource::PaintRow(int row, QPainter* painter, const QColor* background)
{
    Log(QStringLiteral("PaintRow(%1)").arg(row));
    if (!Known(row))
        return -1;
    const QColor colour = background ? *background : QColor();
    // A null background is recorded as a default, invalid QColor; it is stored before m_paint
    // runs.
    m_paintBackgrounds[row] = colour;
    if (m_paint)
        m_paint(row, painter, colour);
    return 0;
}

int FakeSummarySource::MousePress(int row, const QPoint* globalPos)
{
    Log(QStringLiteral("MousePress(%1)").arg(row));
    Q_UNUSED(globalPos);
    return 0;
}

bool FakeSummarySource::RowDoubleClicked(int row)
{
    Log(QStringLiteral("RowDoubleClicked(%1)").arg(row));
    return true;
}

int FakeSummarySource::GetReportEntry(int row, QString* title, QString* subtitle, QStringList* labels,
                                      QStringList* values)
{
    Log(QStringLiteral("GetReportEntry(%1)").arg(row));
    // A row without an entry returns -1 with the outputs untouched; otherwise all four outputs are
    // written unchecked and must be given.
    if (!m_reportEntries.contains(row))
        return -1;
    const ReportEntry& entry = m_reportEntries[row];
    *title = entry.title;
    *subtitle = entry.subtitle;
    *labels = entry.labels;
    *values = entry.values;
    return entry.result;
}

int FakeSummarySource::RemoveRow(int row)
{
    Log(QStringLiteral("RemoveRow(%1)").arg(row));
    return 0;
}

int FakeSummarySource::RowDroppedOnWorkspace(int row)
{
    Log(QStringLiteral("RowDroppedOnWorkspace(%1)").arg(row));
    return 0;
}

int FakeSummarySource::GetColumnTexts(int row, QStringList* headings, QVector<int>* headingX,
                                      QVector<int>* separatorX)
{
    Log(QStringLiteral("GetColumnTexts(%1)").arg(row));
    if (!m_columns.contains(row))
        return -1;
    const Columns& columns = m_columns[row];
    *headings = columns.headings;
    *headingX = columns.headingX;
    *separatorX = columns.separatorX;
    // The result is the one scripted for that row, with the outputs already written.
    return columns.result;
}

int FakeSummarySource::SetUserSortKey(int row, const QString& key)
{
    Log(QStringLiteral("SetUserSortKey(%1,%2)").arg(row).arg(key));
    if (!Known(row))
        return -1;
    // The key is written into m_rows, so a later GetRowInfo for that row shows it.
    m_rows[row].m_strSortKey = key;
    return 0;
}

int FakeSummarySource::RowClicked(int row)
{
    Log(QStringLiteral("RowClicked(%1)").arg(row));
    return 0;
}

int FakeSummarySource::SetSelected(int row, bool selected)
{
    Log(QStringLiteral("SetSelected(%1,%2)").arg(row).arg(selected ? QStringLiteral("true") : QStringLiteral("false")));
    // Recorded for any row, including rows Known would reject.
    m_selected[row] = selected;
    return 0;
}

int FakeSummarySource::CollectRowObjects(int row, QList<void*>* out)
{
    Log(QStringLiteral("CollectRowObjects(%1)").arg(row));
    Q_UNUSED(out);
    return 0;
}

FakeSummaryTool::FakeSummaryTool()
{
    // The source is a member of the tool, so it is provided from construction and lives exactly as
    // long as the tool.
    Provide(IID_ISummarySource, &m_source);
}
