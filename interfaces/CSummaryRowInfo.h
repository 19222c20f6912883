#pragma once

#include <QImage>
#include <QString>

// One row of the Device Manager list as its source describes it. A
// default-constructed record (numbers -1, texts empty, null images, flags
// false) stands for no row; producers set every field they mean.
class CSummaryRowInfo
{
public:
    // False: the row takes no height at all.
    bool m_bVisible = false;
    // Pixels the row's content needs.
    int m_nWidth = -1;
    int m_nHeight = -1;
    // The category header the row stands under; rows with equal text share it.
    QString m_strCategory;
    // Categories stand in ascending order of this value.
    int m_nCategoryOrder = -1;
    // Ascending by UTF-16 code units inside a category; equal keys keep their order.
    QString m_strSortKey;
    bool m_bDraggable = false;
    // 0 no flyout handle, 1 shown closed, 2 shown open.
    int m_nFlyoutState = -1;
    // From the row's first alert that has an icon.
    QImage m_imgIcon;
    // When not null the list draws the row's status band with it.
    QImage m_imgStatus;
    // The row may be moved inside its category; new keys come back through
    // ISummarySource::SetUserSortKey.
    bool m_bUserSortable = false;
};
