#pragma once

#include "CTimeStamp.h"

#include <QString>
#include <QtGlobal>

// One device under discovery: asked for its hardware id and band.
struct CCalvexDiscoveryRecord
{
    quint32 clientId = 0;
    // -1 until reported.
    int hardwareId = -1;
    QString model;
    // Empty until reported.
    QString band;
    CTimeStamp firstSeen;
    // When the two questions were last sent.
    CTimeStamp lastRequest;
};
