/*
 * Declares the per-channel adapters. One class template keeps the tool pointer and channel index
 * and gives the shared helpers for the engine, the record and the source name. Four subclasses
 * implement the channel, history, scanner and tuner interfaces on top of it. Attach must run
 * before any other call, because the tool pointer starts null and every method dereferences it.
 */
#pragma once

#include "IHistorySource.h"
#include "IScanner.h"
#include "ITunable.h"
#include "IW6Channel.h"

// Forward declarations are enough here, since the header holds only pointers to these types.
class CHB440Data;
class CHB440Tool;
class W6Data;

// The four interface objects through which a hub tool offers one of its hub
// channels. Each holds only its channel and its tool and answers from the
// channel's receiver record; they live as long as the tool.
template <typename Interface>
class CHB440ChannelAdapter : public Interface
{
public:
    // Only stores the two values; calling it again repoints the adapter, and no other state needs
    // resetting.
    void Attach(CHB440Tool* tool, int channel)
    {
        m_pTool = tool;
        m_nChannel = channel;
    }
    IZarvoComponent* GetComponent() override;
    // The decimal channel index, so channel 3 answers "3".
    QString GetName() override { return QString::number(m_nChannel); }
    int GetChannel() const { return m_nChannel; }

protected:
    // Fetched from the tool on each call.
    CHB440Data* Engine() const;
    // The channel's record; never null while the tool is initialized.
    W6Data* Record() const;
    // "W6 <hardware id>", with " (<title>)" when the channel has a title.
    QString SourceName() const;

    // Not owned by the adapter.
    CHB440Tool* m_pTool = nullptr;
    // Defaults to channel 0 before Attach runs.
    int m_nChannel = 0;
};

class CW6Connection : public CHB440ChannelAdapter<IW6Channel>
{
public:
    GUID GetInterfaceId() override;
    void GetChannelInfo(CW6ChannelInfo* out) override;
    void ShowProperties() override;
    QString GetExtraText(int index) override;
};

class CHB440HistoryConnection : public CHB440ChannelAdapter<IHistorySource>
{
public:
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
};

// Several members answer fixed values, because the receiver scans only its own band, has no
// free-range scan and no attenuator.
class CHB440ScannerConnection : public CHB440ChannelAdapter<IScanner>
{
public:
    GUID GetInterfaceId() override;
    IBandManager* GetBandManager() override;
    bool IsBandChoiceFree() override;
    bool IsScanBusy() override;
    bool CanStartScan() override;
    bool CanStopScan() override;
    bool HasScanData() override;
    int GetFreeRangeInfo(int* usableOffline, double* minMHz, double* maxMHz) override;
    bool StartScan() override;
    bool StopScan() override;
    int SetBandScan(int band, int group, int stepIndex, int fromChannel, int toChannel) override;
    int SetFreeScan(double minMHz, double maxMHz, int stepIndex) override;
    void SetSchedule(CTimeStamp start, CTimeStamp stop, bool single) override;
    int GetAttenuator(bool* on, bool* available) override;
    int SetAttenuator(bool on) override;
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
    int GetTargetCount() override;
    void GetTarget(int index, QString* series, QString* band, QString* channelName, QString* deviceName,
                   int* bandIndex) override;
    void SetFrequencyLabels(const QList<CFrequencyLabel>& labels) override;
    QList<CFrequencyLabel> GetFrequencyLabels() override;

private:
    // Broadcasts the tool's component as changed when a framework exists; StartScan, StopScan and
    // SetBandScan call it.
    void AnnounceChange();
};

class CHB440TunerConnection : public CHB440ChannelAdapter<ITunable>
{
public:
    GUID GetInterfaceId() override;
    QString GetChannelName() override;
    double GetFrequency() override;
    double GetBandwidth() override;
    bool IsSelected() override;
    QString GetSeriesName() override;
    QString GetBandName() override;
    void GetGroupChannel(QString* group, QString* channel) override;
    // kHz is used only when the group and channel names cannot be found in the receiver's band.
    void Tune(int kHz, const QString& group, const QString& channel) override;
    void SetTransmitterPower(int level) override;
    QString GetDeviceName() override;
    QString GetSortKey() override;
};
