/*
 * Four thin adapters expose one channel of a CCalvexTool through the host's channel,
 * history-source, scanner and tunable interfaces. Each holds only the tool pointer and the channel
 * number given at construction, and every method that is not defined inline works against that
 * tool. All four name themselves by the channel number alone, so channel 0 is listed as "0" and
 * channel 1 as "1". The inline overrides give fixed answers that never depend on the tool's state.
 */
#pragma once

#include "ICalvexChannel.h"
#include "IHistorySource.h"
#include "IScanner.h"
#include "ITunable.h"

// Only declared here: the adapters hold a pointer to it and never need its layout in this header.
class CCalvexTool;

// The four views of one KT7 channel that the tool hands out. They keep no
// data: every call reads or changes the tool's store, vault or scan record
// under the tool's mutex.

class CCalvexConnection : public ICalvexChannel
{
public:
    CCalvexConnection(CCalvexTool* tool, int channel);
    IZarvoComponent* GetComponent() override;
    QString GetName() override { return QString::number(m_nChannel); }
    GUID GetInterfaceId() override;
    CCalvexChannelInfo GetChannelInfo() override;
    void ShowProperties() override;
    bool CanShowProperties() override;

private:
    // Set once by the constructor; no destructor is declared here, so this view never deletes the
    // tool.
    CCalvexTool* m_pTool;
    // Channel index handed to the tool; GetName prints it as a plain decimal number.
    int m_nChannel;
};

class CHistoryConnection : public IHistorySource
{
public:
    CHistoryConnection(CCalvexTool* tool, int channel);
    IZarvoComponent* GetComponent() override;
    QString GetName() override { return QString::number(m_nChannel); }
    GUID GetInterfaceId() override;
    int GetRecordingState() override;
    void StartRecording() override;
    void StopRecording() override;
    void SetTimeWindow(const CTimeStamp* start, const CTimeStamp* stop, int durationSeconds) override;
    bool GetTimeWindow(CTimeStamp* start, CTimeStamp* stop, int* durationSeconds) override;
    QList<CHistoryTraceInfo> GetTraces() override;
    void GetSamples(int trace, int series, qint64 from, qint64 to, QVector<qint64>* times, QVector<float>* values,
                    QString* seriesLabel) override;
    void GetNames(QString* sourceName, QString* fileName) override;
    int GetChangeCount() override;
    bool IsSelected() override;
    void SetChannelFlag(bool flag) override;
    bool GetChannelFlag() override;
    void SetAnnotations(const QList<CHistoryAnnotation>& annotations) override;
    QList<CHistoryAnnotation> GetAnnotations() override;

private:
    CCalvexTool* m_pTool;
    int m_nChannel;
};

class CScannerConnection : public IScanner
{
public:
    CScannerConnection(CCalvexTool* tool, int channel);
    IZarvoComponent* GetComponent() override;
    QString GetName() override { return QString::number(m_nChannel); }
    GUID GetInterfaceId() override;
    IBandManager* GetBandManager() override;
    // Always false, whatever the tool's state; ranges are set through SetBandScan, since
    // SetFreeScan below does nothing but return -1.
    bool IsBandChoiceFree() override { return false; }
    bool IsScanBusy() override;
    bool CanStartScan() override;
    bool CanStopScan() override;
    bool HasScanData() override;
    int GetFreeRangeInfo(int* usableOffline, double* minMHz, double* maxMHz) override;
    bool StartScan() override;
    bool StopScan() override;
    int SetBandScan(int band, int group, int stepIndex, int fromChannel, int toChannel) override;
    // Ignores its range and step arguments and returns -1 on every call.
    int SetFreeScan(double, double, int) override { return -1; }
    void SetSchedule(CTimeStamp start, CTimeStamp stop, bool single) override;
    int GetAttenuator(bool* on, bool* available) override;
    // The argument is ignored and -1 is returned, while GetAttenuator is still answered by the
    // tool.
    int SetAttenuator(bool) override { return -1; }
    int GetScanSetup(int* band, int* group, int* stepIndex, QVector<int>* channels, double* minMHz, double* maxMHz,
                     double* progress, int* channelized) override;
    void GetSchedule(CTimeStamp* start, CTimeStamp* stop, bool* single) override;
    qint64 GetLastScanTime() override;
    QVector<qint64> GetScanTimes() override;
    QVector<float> GetScanLevels(int scan) override;
    int GetScanLevelCount(int scan) override;
    void GetNames(QString* scannerName, QString* fileName) override;
    int GetChangeCount() override;
    void SetSavePending(bool pending) override;
    bool IsSavePending() override;
    QVector<float> GetStepSizes() override;
    bool IsSelected() override;
    // Always exactly one target per scanner view.
    int GetTargetCount() override { return 1; }
    void GetTarget(int index, QString* series, QString* band, QString* channelName, QString* deviceName,
                   int* bandIndex) override;
    void SetFrequencyLabels(const QList<CFrequencyLabel>& labels) override;
    QList<CFrequencyLabel> GetFrequencyLabels() override;

private:
    // Announces a change of the tool after a scan command.
    void Broadcast();

    CCalvexTool* m_pTool;
    int m_nChannel;
};

class CTunerConnection : public ITunable
{
public:
    CTunerConnection(CCalvexTool* tool, int channel);
    IZarvoComponent* GetComponent() override;
    QString GetName() override { return QString::number(m_nChannel); }
    GUID GetInterfaceId() override;
    QString GetChannelName() override;
    double GetFrequency() override;
    // Constant for every channel and frequency; it is not read from the tool.
    double GetBandwidth() override { return 0.125; }
    bool IsSelected() override;
    // Constant series name, the same for every channel of every tool.
    QString GetSeriesName() override { return QStringLiteral("QMVN"); }
    QString GetBandName() override;
    void GetGroupChannel(QString* group, QString* channel) override;
    void Tune(int kHz, const QString& group, const QString& channel) override;
    void SetTransmitterPower(int level) override;
    QString GetDeviceName() override;
    QString GetSortKey() override;

private:
    CCalvexTool* m_pTool;
    int m_nChannel;
};
