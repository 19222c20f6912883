#pragma once

#include "CTimeStamp.h"

#include <QList>

class IZarvoComponent;

// The hub plug-in's process-wide state: what every hub engine, receiver
// record and hub tool shares. GUI thread only.
class CHB440SharedState
{
public:
    static CHB440SharedState& Instance();
    // Back to the values at program start, with the battery meters switched on now.
    void Reset();

    // When live mode began; 0 in design mode.
    CTimeStamp m_liveSince;
    // When the W6 battery meters were switched on; 0 while they are off.
    CTimeStamp m_batteryCheckStart;
    // The serial links a receiver scan runs on (one scan per link).
    QList<IZarvoComponent*> m_scanningLinks;
    // Some receiver scan runs: presence windows double, the poll schedule changes.
    bool m_bScanInProgress = false;
    // Minutes the receivers' RF samples are kept.
    int m_nSampleLifetime = 720;
    // The rotating position of the hub engines' inquiries.
    int m_nInquiryCursor = 0;
    // When some hub tool last sent an inquiry.
    CTimeStamp m_lastInquiry;

private:
    CHB440SharedState();
};
