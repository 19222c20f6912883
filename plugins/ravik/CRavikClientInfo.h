#pragma once

#include "CTimeStamp.h"

#include <QString>
#include <QtGlobal>

// One device of the daemon's last client list.
class CRavikClientInfo
{
public:
    // From the device's identity reply; empty until it answers.
    QString m_strModel;
    QString m_strVersion;
    bool m_bOffered = false;
    // An activator called its version obsolete and none took it.
    bool m_bObsolete = false;
    // No activator took it.
    bool m_bUnknown = false;
    CTimeStamp m_listed;
    CTimeStamp m_lastIdentifyRequest;
    // Tells this appearance of the id from a later one, so that the answers of
    // an offer land on the appearance that was offered.
    quint64 m_nAppearance = 0;
};
