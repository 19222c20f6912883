#pragma once

#include "FakeComponents.h"
#include "ISummarySource.h"

#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// A Device Manager row source for tests: the rows are what the test put into
// m_rows (GetRowCount reports their number), columns and report entries are
// scripted per row, and every call is logged in order ("GetRowInfo(2)",
// "PaintRow(0)", "SetUserSortKey(1,000)", "MousePress(3)", ...).
// SetUserSortKey stores the key where GetRowInfo reads it.
class FakeSummarySource : public ISummarySource
{
public:
    struct Columns
    {
        QStringList headings;
        QVector<int> headingX;
        QVector<int> separatorX;
        int result = -1;
    };
    struct ReportEntry
    {
        QString title;
        QString subtitle;
        QStringList labels;
        QStringList values;
        int result = 0;
    };

    explicit FakeSummarySource(IZarvoComponent* owner = nullptr);

    // A shown row with every field set explicitly, as producers must.
    static CSummaryRowInfo Row(const QString& category, int categoryOrder, const QString& sortKey,
                               int height = 20, int width = 200);
    // How many logged calls start with the text (an operation name, or a whole entry).
    int Calls(const QString& prefix) const;

    IZarvoComponent* GetComponent() override { return m_pOwner; }
    QString GetName() override { return QStringLiteral("FakeSummarySource"); }
    GUID GetInterfaceId() override;

    int GetRowCount() override;
    // An unknown id gives a default record.
    CSummaryRowInfo GetRowInfo(int row) override;
    bool NeedsRepaint(int row) override;
    // Runs m_paint when set; -1 for an unknown id.
    int PaintRow(int row, QPainter* painter, const QColor* background) override;
    int MousePress(int row, const QPoint* globalPos) override;
    bool RowDoubleClicked(int row) override;
    // The scripted entry (rows without one: -1, left out).
    int GetReportEntry(int row, QString* title, QString* subtitle, QStringList* labels,
                       QStringList* values) override;
    int RemoveRow(int row) override;
    int RowDroppedOnWorkspace(int row) override;
    // The scripted columns (rows without: -1 and nothing).
    int GetColumnTexts(int row, QStringList* headings, QVector<int>* headingX, QVector<int>* separatorX) override;
    int SetUserSortKey(int row, const QString& key) override;
    int RowClicked(int row) override;
    int SetSelected(int row, bool selected) override;
    int CollectRowObjects(int row, QList<void*>* out) override;

    QVector<CSummaryRowInfo> m_rows;
    QMap<int, Columns> m_columns;
    QMap<int, ReportEntry> m_reportEntries;
    QStringList m_calls;
    // Background colour the last PaintRow of each row was given.
    QMap<int, QColor> m_paintBackgrounds;
    // Rows whose source reports them selected.
    QMap<int, bool> m_selected;
    std::function<void(int row, QPainter* painter, const QColor& background)> m_paint;
    // Run at the start of each logged call: lets a test act from inside one.
    std::function<void(const QString& call)> m_onCall;

private:
    void Log(const QString& call);
    bool Known(int row) const { return row >= 0 && row < m_rows.size(); }

    IZarvoComponent* m_pOwner;
};

// A tool that provides one FakeSummarySource, as a device tool does.
class FakeSummaryTool : public FakeTool
{
public:
    FakeSummaryTool();
    IZarvoComponent* Component() { return GetComponentInterface(); }

    FakeSummarySource m_source{GetComponentInterface()};
};
