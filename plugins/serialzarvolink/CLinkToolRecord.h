#pragma once

#include "GUID.h"

#include <QString>

// One remembered serial connection: the tool's class id and its name, which
// is the port name.
class CLinkToolRecord
{
public:
    GUID m_classId{};
    QString m_strToolName;

    bool operator==(const CLinkToolRecord& other) const
    {
        return m_classId == other.m_classId && m_strToolName == other.m_strToolName;
    }
};
