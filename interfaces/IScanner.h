#pragma once

#include "CFrequencyLabel.h"
#include "CTimeStamp.h"
#include "IZarvoInterface.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVector>

class IBandManager;

// A source of RF spectrum scans: a receiver channel, a scan file or a PC
// scanner. Registered under IID_IScanner.
//
// Frequencies are MHz (double), step sizes MHz (float), levels dBm (float) in
// ascending frequency order, time stamps 100 ns ticks since 1601. Band and
// group numbers index the plan of GetBandManager; -1 means a free range or the
// whole band. The slots keep this order.
class IScanner : public IZarvoInterface
{
public:
    // The plan the band, group and channel numbers refer to, or null, with
    // its count raised; a caller lowers it once when done (bookkeeping only).
    virtual IBandManager* GetBandManager() = 0;
    // True only where the band choice stays free with a single band (PC scanner).
    virtual bool IsBandChoiceFree() = 0;
    // A scan runs, or the scanner is reserved by this host or another.
    virtual bool IsScanBusy() = 0;
    // StartScan would start now.
    virtual bool CanStartScan() = 0;
    // A scan started from here runs.
    virtual bool CanStopScan() = 0;
    virtual bool HasScanData() = 0;
    // usableOffline 1 for scanners that work in design mode, 0 for receiver
    // channels; the limits of a free-range scan. Result 0 (-1 from some).
    virtual int GetFreeRangeInfo(int* usableOffline, double* minMHz, double* maxMHz) = 0;
    // Both broadcast a component change afterwards.
    virtual bool StartScan() = 0;
    virtual bool StopScan() = 0;
    // 0 when accepted. Group -1: the whole band; channels -1, -1: all of them.
    virtual int SetBandScan(int band, int group, int stepIndex, int fromChannel, int toChannel) = 0;
    // 0 when accepted.
    virtual int SetFreeScan(double minMHz, double maxMHz, int stepIndex) = 0;
    // Zero times with single set: one sweep, begun by StartScan.
    virtual void SetSchedule(CTimeStamp start, CTimeStamp stop, bool single) = 0;
    virtual int GetAttenuator(bool* on, bool* available) = 0;
    virtual int SetAttenuator(bool on) = 0;
    // The current or stored scan's setup; progress 0 to 1 of a running sweep;
    // channelized 1 for a channel-by-channel scan on a band plan. Callers
    // ignore the result.
    virtual int GetScanSetup(int* band, int* group, int* stepIndex, QVector<int>* channels, double* minMHz,
                             double* maxMHz, double* progress, int* channelized) = 0;
    virtual void GetSchedule(CTimeStamp* start, CTimeStamp* stop, bool* single) = 0;
    // 0 when there is none.
    virtual qint64 GetLastScanTime() = 0;
    // Oldest first; index i here is scan i below.
    virtual QVector<qint64> GetScanTimes() = 0;
    virtual QVector<float> GetScanLevels(int scan) = 0;
    virtual int GetScanLevelCount(int scan) = 0;
    // The texts shown as "Scanner" and "File".
    virtual void GetNames(QString* scannerName, QString* fileName) = 0;
    // Changes whenever the stored scans or labels change.
    virtual int GetChangeCount() = 0;
    virtual void SetSavePending(bool pending) = 0;
    virtual bool IsSavePending() = 0;
    // May be empty while the device has not reported them yet.
    virtual QVector<float> GetStepSizes() = 0;
    // Selected in the Device Manager.
    virtual bool IsSelected() = 0;
    // Receiver targets the scan data applies to (1 for a receiver channel).
    virtual int GetTargetCount() = 0;
    // Series as the coordination files name it, band, channel and device
    // names and the band's index in GetBandManager's plan.
    virtual void GetTarget(int index, QString* series, QString* band, QString* channelName, QString* deviceName,
                           int* bandIndex) = 0;
    virtual void SetFrequencyLabels(const QList<CFrequencyLabel>& labels) = 0;
    virtual QList<CFrequencyLabel> GetFrequencyLabels() = 0;
};

// Scanners travel as combo-box item data.
Q_DECLARE_METATYPE(IScanner*)
