#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

class ISummarySource;

// One line of the Device Manager list: a category header or a row of a source.
// The list creates, owns and deletes them.
struct CSummaryRow
{
    enum Kind
    {
        Building = -1,
        SourceRow = 0,
        Header = 1
    };

    // Heights of a category header: its title band, and with column headings below.
    static constexpr int HeaderBandHeight = 22;
    static constexpr int HeaderWithHeadingsHeight = 35;

    CSummaryRow();

    bool IsHeader() const { return m_nKind == Header; }

    int m_nKind = Building;
    // Unique in the process (headers and rows alike); names the row in drags.
    int m_nSerial = 0;
    int m_nVisible = 1;
    int m_nHeight = 0;
    int m_nWidth = 0;
    // Headers: the category is open. Rows: their header's state.
    bool m_bExpanded = true;
    bool m_bSelected = false;
    QString m_strCategory;
    int m_nCategoryOrder = 0;
    QString m_strSortKey;
    ISummarySource* m_pSource = nullptr;
    int m_nRowId = 0;
    int m_nFlyoutState = 0;
    QImage m_imgIcon;
    QImage m_imgStatus;
    bool m_bUserSortable = false;
    // Headers only: the column headings the category's rows report.
    QStringList m_headings;
    QVector<int> m_headingX;
    QVector<int> m_separatorX;
};
