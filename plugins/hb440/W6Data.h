#pragma once

#include "CFrequencyLabel.h"
#include "CHistoryAnnotation.h"
#include "CTimeStamp.h"
#include "W6SampleQueue.h"

#include <QList>
#include <QString>
#include <QVector>

#include <array>
#include <vector>

class CHB440Data;
class IBandManager;
class IZarvoComponent;

// One pass of a receiver scan: when it began and one level (dB) per position.
struct W6ScanSweep
{
    CTimeStamp time;
    QVector<float> levels;
};

// The record of one W6 receiver behind a hub channel: its 22 numbered
// parameters as the hub reports them, the times that decide whether it counts
// as present, its RF history and its receiver scan. Owned by the hub engine,
// which feeds every report into SetParameter. GUI thread only.
class W6Data
{
public:
    // Parameter numbers.
    enum
    {
        AudioLevel = 0,
        RfLevelA = 1,
        RfLevelB = 2,
        AntennaA = 3,
        AntennaB = 4,
        Battery = 5,
        Group = 15,
        Channel = 16,
        Setting = 17,
        Squelch = 18,
        Unlocked = 19,
        Name = 20,
        Band = 21,
        ParameterCount = 22
    };
    // Values of parameters 21, 15 and 16 that were never received.
    enum
    {
        NoBand = 236,
        NoGroup = 237,
        NoChannel = 238
    };
    static constexpr int NameLength = 8;

    W6Data(CHB440Data* engine, int channel);
    ~W6Data();
    W6Data(const W6Data&) = delete;
    W6Data& operator=(const W6Data&) = delete;

    // out takes 8 bytes for the name (20), one byte for the others; numbers
    // outside 0-21 leave it alone.
    void GetParameter(void* out, int n);
    // quiet only for the values the engine sets when it creates the record.
    void SetParameter(const void* value, int n, bool quiet);
    // GetParameter of a one-byte parameter.
    int GetValue(int n);
    // The 8 name bytes as stored.
    QByteArray GetNameBytes() const;

    bool IsChanged() const { return m_bChanged; }
    void SetChanged(bool changed) { m_bChanged = changed; }
    bool IsInUse() const { return m_bInUse; }
    void SetInUse(bool inUse);
    void SetBadCountry(int code);
    bool HasBadCountry(int* code) const;
    bool HasValidTuning();
    bool IsScanning() const { return m_bScanning; }
    void ClearScanStep() { m_bWaiting = false; }
    int GetScanGroup() const { return m_nScanGroup; }
    int GetScanStepIndex() const { return m_nScanStepIndex; }
    int GetScanPosition() const { return m_nScanPosition; }
    CTimeStamp GetScanStartTime() const { return m_scanStartTime; }
    // Group and channel when the scan began; the engine reports them while it runs.
    int GetSavedGroup() const { return m_nSavedGroup; }
    int GetSavedChannel() const { return m_nSavedChannel; }
    void SetSchedule(CTimeStamp start, CTimeStamp stop, bool single);
    void GetSchedule(CTimeStamp* start, CTimeStamp* stop, bool* single) const;
    int GetScanChangeCount() const { return m_nScanChangeCount; }
    int GetHistoryChangeCount() const { return m_nHistoryChangeCount; }
    void SetSortKey(const QString& key);
    QString GetSortKey() const { return m_strSortKey; }
    void SetSelected(bool selected);
    bool IsSelected() const { return m_bSelected; }
    // Switching on starts a new recording with empty queues.
    void SetRecording(bool on);
    bool IsRecording() const { return m_bRecording; }
    void SetRfAutoLogging(bool on);
    void SetChannelFlag(bool flag);
    bool GetChannelFlag() const { return m_bChannelFlag; }
    void SetTimeWindow(CTimeStamp start, CTimeStamp stop, int durationSeconds);
    void GetTimeWindow(CTimeStamp* start, CTimeStamp* stop, int* durationSeconds) const;
    void SetAnnotations(const QList<CHistoryAnnotation>& annotations) { m_annotations = annotations; }
    QList<CHistoryAnnotation> GetAnnotations() const { return m_annotations; }
    void SetFrequencyLabels(const QList<CFrequencyLabel>& labels);
    QList<CFrequencyLabel> GetFrequencyLabels() const { return m_frequencyLabels; }
    W6SampleQueue* GetSampleQueue(bool antennaB) { return &m_queues[antennaB ? 1 : 0]; }

    bool IsPresent();
    // False while the receiver is lost (below).
    bool IsReporting();
    bool HasBatteryReading();
    // Both antennas' RF levels were read in this trip to live mode.
    bool HasRfReading() const { return m_rfRead[0] && m_rfRead[1]; }
    // The hub reported parameter n of its receivers without this one: an RF
    // level (1, 2) it has none of counts as a reading of 0, until a battery
    // report gives the receiver a level again after one left it out; its
    // battery reading (5) is no longer the hub's latest.
    void SetUnreported(int n);
    // A new trip to live mode: no level read so far counts.
    void ForgetLevels();
    bool IsVersionUnsupported();
    bool ScanEndedRecently();
    // Scanning, and no report of the hub about the receiver for a presence
    // window since the scan began.
    bool HasScanGoneQuiet();
    // The receiver went quiet in its scan: the sweep it was making is dropped
    // unfinished, and it counts as not reporting until the hub reports it again.
    void MarkLost();
    bool IsLost() const { return m_bLost; }

    // Group -1 is the whole band; first and last below 0 the whole group.
    void SetScanRange(int group, int stepIndex, int first, int last);
    bool CanStartScan();
    bool BeginScan();
    bool EndScan();
    void GetScanSetup(int* band, int* group, QVector<int>* channels, double* lowMHz, double* highMHz,
                      double* progress);
    // Sweep i, the newest when i is beyond it; empty without sweeps.
    QVector<float> GetScanLevels(int sweep) const;
    QVector<qint64> GetScanTimes() const;
    int GetSweepCount() const { return static_cast<int>(m_sweeps.size()); }
    QVector<float> GetStepSizes();

private:
    void RecordSample(int n, unsigned char level);
    void ScanStep();
    // The presence window: 4 s, 8 s while any receiver scans.
    int PresenceWindowMs() const;
    // Outside the start-up grace with the battery meters off or just switched on.
    bool PresenceFollowsUse() const;
    // A battery level read within the presence window, or live the hub's
    // latest for the receiver.
    bool IsBatteryCurrent();
    IBandManager* BandManager() const;
    IZarvoComponent* Link() const;
    double Frequency(int band, int group, int channel) const;
    unsigned char Stored(int n) const { return m_parameters[n][0]; }

    std::array<std::array<unsigned char, 8>, ParameterCount> m_parameters{};
    bool m_bChanged = false;
    CHB440Data* m_pEngine;
    int m_nChannel;
    bool m_bInUse = false;
    int m_nBadCountry = -1;
    CTimeStamp m_lastBattery;
    CTimeStamp m_lastUnsupportedVersion;
    // An RF level of antenna A, B was read in this trip.
    bool m_rfRead[2] = {};
    // The hub's latest battery report of this trip gave the receiver a battery level.
    bool m_bInLatestBatteryReport = false;
    // A battery report of this trip left the receiver out after one gave it
    // a level, and none gave it one since.
    bool m_bLeftOut = false;
    // The RF level of antenna A, B is the 0 of a report that left the receiver out.
    bool m_rfFromLeftOut[2] = {};
    CTimeStamp m_scanEnd;
    W6SampleQueue m_queues[2];
    int m_nHistoryChangeCount = 0;
    bool m_bRecording = false;
    bool m_bChannelFlag = false;
    CTimeStamp m_windowStart;
    CTimeStamp m_windowStop;
    int m_nWindowDuration = 0;
    CTimeStamp m_recordingReference;
    QList<CHistoryAnnotation> m_annotations;
    bool m_bSelected = false;
    QString m_strSortKey;
    bool m_bScanning = false;
    int m_nScanGroup = NoGroup;
    int m_nScanStepIndex = 0;
    int m_nScanFirst = NoChannel;
    int m_nScanLast = NoChannel;
    QVector<int> m_scanChannels;
    double m_dScanLowMHz = 0.0;
    double m_dScanHighMHz = 0.0;
    CTimeStamp m_scanStart;
    CTimeStamp m_scanStop;
    bool m_bSingleScan = false;
    CTimeStamp m_scanStartTime;
    int m_nScanPosition = 0;
    bool m_bWaiting = false;
    int m_nSettleCount = 0;
    float m_fLastLevel = -120.5f;
    std::vector<W6ScanSweep> m_sweeps;
    int m_nScanChangeCount = 0;
    QList<CFrequencyLabel> m_frequencyLabels;
    int m_nSavedGroup = NoGroup;
    int m_nSavedChannel = NoChannel;
    // When the scan began or the hub last reported the scanning receiver.
    CTimeStamp m_scanHeard;
    bool m_bLost = false;
};
