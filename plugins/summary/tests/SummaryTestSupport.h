#pragma once

#include "CSummaryList.h"
#include "FakeSummarySource.h"

#include <QApplication>
#include <QDrag>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// A list whose drags do not run on the platform: the test decides how each
// one ends and may act while it "runs" (send drag events, paint).
class TestSummaryList : public CSummaryList
{
public:
    using CSummaryList::CSummaryList;

    struct DragRecord
    {
        QMap<QString, QByteArray> data;
    };

    // Run while the drag runs; returns the drop action and sets the target.
    std::function<Qt::DropAction(QDrag* drag, QObject** target)> m_onDrag;
    std::vector<DragRecord> m_drags;

protected:
    Qt::DropAction ExecDrag(QDrag* drag, QObject** target) override
    {
        DragRecord record;
        for (const QString& format : drag->mimeData()->formats())
            record.data.insert(format, drag->mimeData()->data(format));
        m_drags.push_back(record);
        *target = nullptr;
        return m_onDrag ? m_onDrag(drag, target) : Qt::IgnoreAction;
    }
};

// A list of fake summary sources, each a tool named by a letter so that rows
// read as "A0" (tool A, row 0) and headers as "#Category".
class SummaryListTest : public ::testing::Test
{
protected:
    SummaryListTest()
    {
        m_list.resize(300, 400);
        m_list.show();
    }

    // A tool with the rows given, added to the list.
    FakeSummaryTool* AddTool(const QVector<CSummaryRowInfo>& rows, bool add = true)
    {
        auto tool = std::make_unique<FakeSummaryTool>();
        tool->SetName(QString(QChar('A' + int(m_tools.size()))));
        tool->m_source.m_rows = rows;
        FakeSummaryTool* raw = tool.get();
        m_tools.push_back(std::move(tool));
        if (add)
            m_list.AddSource(raw->Component());
        return raw;
    }
    static CSummaryRowInfo Row(const QString& category, int order, const QString& key, int height = 20)
    {
        return FakeSummarySource::Row(category, order, key, height);
    }
    static CSummaryRowInfo Sortable(const QString& category, const QString& key, int height = 20)
    {
        CSummaryRowInfo info = FakeSummarySource::Row(category, 300, key, height);
        info.m_bUserSortable = true;
        info.m_bDraggable = true;
        return info;
    }

    static QString Describe(const CSummaryRow* row)
    {
        if (row->IsHeader())
            return QLatin1Char('#') + row->m_strCategory;
        return row->m_pSource->GetComponent()->GetName() + QString::number(row->m_nRowId);
    }
    // The list in display order.
    QStringList Layout() const
    {
        QStringList names;
        for (const CSummaryRow* row : m_list.Rows())
            names << Describe(row);
        return names;
    }
    CSummaryRow* Find(const QString& name) const
    {
        for (CSummaryRow* row : m_list.Rows())
            if (Describe(row) == name)
                return row;
        return nullptr;
    }
    // A point inside the named row, a little right of its left edge.
    QPoint PointOf(const QString& name, int dx = 20) const
    {
        const QRect rect = m_list.RowRect(Find(name));
        return QPoint(rect.left() + dx, rect.center().y());
    }
    QString Selected() const
    {
        for (const CSummaryRow* row : m_list.Rows())
            if (row->m_bSelected)
                return Describe(row);
        return QString();
    }

    void Mouse(QEvent::Type type, const QPoint& point, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(point), QPointF(m_list.mapToGlobal(point)), button, held, modifiers);
        QApplication::sendEvent(&m_list, &event);
    }
    void Click(const QPoint& point, Qt::MouseButton button = Qt::LeftButton)
    {
        Mouse(QEvent::MouseButtonPress, point, button);
        Mouse(QEvent::MouseButtonRelease, point, button);
    }
    // Press on the row, then move far enough to start a drag.
    void DragFrom(const QPoint& point)
    {
        Mouse(QEvent::MouseButtonPress, point);
        Mouse(QEvent::MouseMove, point + QPoint(0, QApplication::startDragDistance() + 5));
        Mouse(QEvent::MouseButtonRelease, point);
    }
    QImage Render()
    {
        QImage image(m_list.size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        m_list.render(&image);
        return image;
    }

    std::vector<std::unique_ptr<FakeSummaryTool>> m_tools;
    // Declared after the tools: destroyed first, while its sources still live.
    TestSummaryList m_list;
};
