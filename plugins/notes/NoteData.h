#pragma once

#include "GUID.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>

// One note about a receiver (or "General"). Two notes are the same note when
// their ids are equal; the other fields are its content.
class NoteData
{
public:
    // Whether receiver, text and date are all equal (the id is not compared).
    bool SameContent(const NoteData& other) const
    {
        return m_strReceiverName == other.m_strReceiverName && m_strText == other.m_strText
               && m_date == other.m_date;
    }

    GUID m_id{};
    QString m_strReceiverName;
    // Line breaks are line feeds.
    QString m_strText;
    // Creation time, local time.
    QDateTime m_date;
};

Q_DECLARE_METATYPE(NoteData)
