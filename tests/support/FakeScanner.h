#pragma once

#include "IScanner.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// A scanner for tests: every answer is a public member the test scripts, and
// every call is logged in order ("StartScan", "SetBandScan(2,-1,0,-1,-1)",
// "GetStepSizes", ...). m_onCall runs at the start of each call, so a test can
// change answers, fill levels step by step or remove the owner from inside.
// The setters store what they are given where the getters read it.
class FakeScanner : public IScanner
{
public:
    struct Target
    {
        QString series;
        QString band;
        QString channelName;
        QString deviceName;
        int bandIndex = 0;
    };

    explicit FakeScanner(IZarvoComponent* owner = nullptr, const QString& name = QString());

    // Appends a stored scan taken at ticks and raises the change count.
    void AddScan(qint64 ticks, const QVector<float>& levels);
    // How often the operation was called (log entries with that name).
    int Calls(const QString& operation) const;

    IZarvoComponent* GetComponent() override { return m_pOwner; }
    QString GetName() override { return m_strName; }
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
    // Stores the setup when the scripted result is 0.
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
    // An index out of range gives an empty list.
    QVector<float> GetScanLevels(int scan) override;
    int GetScanLevelCount(int scan) override;
    void GetNames(QString* scannerName, QString* fileName) override;
    int GetChangeCount() override;
    void SetSavePending(bool pending) override;
    bool IsSavePending() override;
    // The first of m_stepSizeAnswers when there is one (taken off), else m_stepSizes.
    QVector<float> GetStepSizes() override;
    bool IsSelected() override;
    int GetTargetCount() override;
    // An index out of range leaves the outputs alone.
    void GetTarget(int index, QString* series, QString* band, QString* channelName, QString* deviceName,
                   int* bandIndex) override;
    void SetFrequencyLabels(const QList<CFrequencyLabel>& labels) override;
    QList<CFrequencyLabel> GetFrequencyLabels() override;

    IZarvoComponent* m_pOwner;
    QString m_strName;
    QStringList m_calls;
    std::function<void(const QString& operation)> m_onCall;

    IBandManager* m_pBandManager = nullptr;
    // GetBandManager raises the plan's count, as the networked receiver channel does.
    bool m_bRaiseBandManagerCount = false;
    bool m_bBandChoiceFree = false;
    bool m_bBusy = false;
    bool m_bCanStart = true;
    bool m_bCanStop = false;
    int m_nUsableOffline = 0;
    double m_dFreeMinMHz = 0.0;
    double m_dFreeMaxMHz = 0.0;
    int m_nFreeRangeResult = 0;
    bool m_bStartResult = true;
    bool m_bStopResult = true;
    int m_nSetBandScanResult = 0;
    int m_nSetFreeScanResult = 0;
    // The scan setup.
    int m_nBand = -1;
    int m_nGroup = -1;
    int m_nStepIndex = 0;
    int m_nFromChannel = -1;
    int m_nToChannel = -1;
    QVector<int> m_channels;
    double m_dMinMHz = 0.0;
    double m_dMaxMHz = 0.0;
    double m_dProgress = 0.0;
    int m_nChannelized = 1;
    int m_nScanSetupResult = 0;
    CTimeStamp m_scheduleStart;
    CTimeStamp m_scheduleStop;
    bool m_bSingle = false;
    bool m_bAttenuatorOn = false;
    bool m_bAttenuatorAvailable = false;
    qint64 m_nLastScanTime = 0;
    QVector<qint64> m_scanTimes;
    QVector<QVector<float>> m_scanLevels;
    QString m_strScannerName;
    QString m_strFileName;
    int m_nChangeCount = 0;
    bool m_bSavePending = false;
    QVector<float> m_stepSizes;
    QList<QVector<float>> m_stepSizeAnswers;
    bool m_bSelected = false;
    QVector<Target> m_targets;
    QList<CFrequencyLabel> m_labels;

private:
    void Log(const QString& entry);
};
