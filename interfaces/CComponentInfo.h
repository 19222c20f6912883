#pragma once

#include "ZarvoVersion.h"

#include <QString>
#include <QVector>

// A plug-in's entry in the About list and in scene files, built by its
// prototype's IZarvoPrototype::GetComponentInfo.
class CComponentInfo
{
public:
    QString m_strName;
    QString m_strBuildDate;
    ZarvoVersion m_version;
    int m_nSortOrder = 0;
    // Parallel lists a prototype may fill with its tool kinds, such as
    // "Frequency Plot" / "frequency".
    QVector<QString> m_itemTexts;
    QVector<QString> m_itemKeys;
};
