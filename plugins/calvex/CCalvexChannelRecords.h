#pragma once

#include "CFrequencyLabel.h"
#include "CHistoryAnnotation.h"
#include "CTimeStamp.h"

#include <QList>
#include <QPair>
#include <QVector>

#include <deque>

// One channel's RF samples and its history recording state.
class CSampleVault
{
public:
    // Packed to ten bytes: a day of samples per channel is kept in memory.
#pragma pack(push, 1)
    struct Sample
    {
        qint64 ticks;
        quint8 levelA;
        quint8 levelB;
        CTimeStamp Time() const { return CTimeStamp(ticks); }
    };
#pragma pack(pop)

    std::deque<Sample> samples;
    CTimeStamp lastPrune = CTimeStamp::Now();
    int changeCount = 0;
    bool channelFlag = false;
    CTimeStamp windowStart;
    CTimeStamp windowStop;
    CTimeStamp recordStart;
    int recordSeconds = 0;
    bool recording = false;
    QList<CHistoryAnnotation> annotations;
    bool selected = false;
};

// One stored spectrum scan: a level in dBm per position of the channel list,
// 0.0 while not reported.
struct CCalvexScan
{
    QVector<float> levels;
    CTimeStamp begun;
};

// A channel's scan setup and stored scans.
struct CCalvexScanData
{
    std::deque<CCalvexScan> scans;
    int band = -1;
    int group = -1;
    int stepIndex = 0;
    int from = 0;
    // Empty range until the first setup.
    int to = -1;
    double minMHz = 0.0;
    double maxMHz = 0.0;
    // (kHz, position) of each channel whose frequency is known, in channel order.
    QList<QPair<int, int>> positions;
    int lastPosition = -1;
    QVector<int> channelIndexes;
    QList<int> frequenciesKHz;
    int changeCount = 0;
    bool savePending = false;
    bool selected = false;
    CTimeStamp lastScanTime;
    CTimeStamp scheduledStart;
    CTimeStamp scheduledStop;
    bool single = false;
    QList<CFrequencyLabel> frequencyLabels;
};

// Who holds a receiver's scanner, and where this tool is in its exchange.
struct CCalvexScanState
{
    enum Owner
    {
        OwnerNone = 100,
        OwnerForeign = 101,
        OwnerLocal = 102,
        OwnerPeer = 103
    };
    enum HostState
    {
        HostIdle = 200,
        HostInquiry = 201,
        HostReserved = 202,
        HostResPending = 203,
        HostRelPending = 204
    };

    int owner = OwnerNone;
    bool indeterminate = false;
    bool startPending = false;
    int hostState = HostIdle;
    CTimeStamp deadline;
    bool stopRequested = false;
    int batchStart = 0;
    int batchSize = 0;
};
