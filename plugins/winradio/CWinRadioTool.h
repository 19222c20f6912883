#pragma once

#include "CTimeStamp.h"
#include "CToolControl.h"
#include "IAlertSource.h"
#include "IScanner.h"

#include <QList>
#include <QVector>

#include <memory>

class CWinRadio;

// The scanner of one WiNRADiO receiver: sets up free-range and band sweeps,
// drives its receiver on the hardware timer, keeps every finished sweep with
// its time and reports the plug-in's three alerts. GUI thread only.
class CWinRadioTool : public CToolControl
{
    Q_OBJECT

public:
    static constexpr int TimerIntervalMs = 1000;
    // Beyond this many stored levels every fourth scan goes.
    static constexpr qint64 MaximumStoredLevels = 8000000;

    struct Scan
    {
        qint64 time = 0;
        QVector<float> levels;
    };

    CWinRadioTool();
    ~CWinRadioTool() override;

    bool Initialize(const QString& name) override;
    void Shutdown() override;
    // Stops a running scan and gives the receiver's registry entry back (once).
    void ReleaseReceiver();
    IZarvoInterface* Connect(IZarvoComponent* client, GUID iid, const QString& hint) override;
    QList<CConnectionCandidate> GetConnectionCandidates(GUID iid, int kind) override;
    void TimerTick() override;
    bool IsHardwareLink() override { return true; }
    bool CanFinishDesignSwitch() override { return true; }
    bool CanSwitchWithoutPrompt() override { return true; }
    bool LoadSettings(const QList<QPair<QString, QString>>&, int) override { return true; }
    bool SaveSettings(QList<QPair<QString, QString>>*, int) override { return true; }

    // MHz to the library's Hz: limited to 1,000,000 MHz, rounded to whole kHz.
    static qint64 ToHz(double mhz);
    static qint64 PointCount(double minMHz, double maxMHz, double stepMHz);

    QList<CAlertInfo> GetAlerts();
    CWinRadio* GetReceiver() const { return m_pReceiver.get(); }
    // Puts a receiver of the caller's making in place (tests and benchmarks).
    void AdoptReceiver(std::unique_ptr<CWinRadio> receiver);
    const QVector<Scan>& GetScans() const { return m_scans; }
    qint64 GetPointsPerSweep() const { return m_nPoints; }
    bool IsScanning() const { return m_bScanning; }

    class XScanner : public IScanner
    {
    public:
        explicit XScanner(CWinRadioTool* tool)
            : m_pTool(tool)
        {
        }

        IZarvoComponent* GetComponent() override;
        QString GetName() override;
        GUID GetInterfaceId() override;
        IBandManager* GetBandManager() override;
        bool IsBandChoiceFree() override { return true; }
        bool IsScanBusy() override { return m_pTool->m_bScanning; }
        bool CanStartScan() override { return !m_pTool->m_bScanning; }
        bool CanStopScan() override { return m_pTool->m_bScanning; }
        bool HasScanData() override { return !m_pTool->m_scans.isEmpty(); }
        int GetFreeRangeInfo(int* usableOffline, double* minMHz, double* maxMHz) override;
        bool StartScan() override;
        bool StopScan() override;
        int SetBandScan(int band, int group, int stepIndex, int fromChannel, int toChannel) override;
        int SetFreeScan(double minMHz, double maxMHz, int stepIndex) override;
        void SetSchedule(CTimeStamp start, CTimeStamp stop, bool single) override;
        int GetAttenuator(bool* on, bool* available) override;
        int SetAttenuator(bool on) override;
        int GetScanSetup(int* band, int* group, int* stepIndex, QVector<int>* channels, double* minMHz,
                         double* maxMHz, double* progress, int* channelized) override;
        void GetSchedule(CTimeStamp* start, CTimeStamp* stop, bool* single) override;
        qint64 GetLastScanTime() override { return m_pTool->m_nFirstDataTime; }
        QVector<qint64> GetScanTimes() override;
        // Beyond the newest: the newest; empty and 0 without stored scans.
        QVector<float> GetScanLevels(int scan) override;
        int GetScanLevelCount(int scan) override;
        void GetNames(QString* scannerName, QString* fileName) override;
        int GetChangeCount() override { return m_pTool->m_nChangeCount; }
        void SetSavePending(bool pending) override { m_pTool->m_bSavePending = pending; }
        bool IsSavePending() override { return m_pTool->m_bSavePending; }
        QVector<float> GetStepSizes() override;
        bool IsSelected() override { return false; }
        int GetTargetCount() override;
        void GetTarget(int index, QString* series, QString* band, QString* channelName, QString* deviceName,
                       int* bandIndex) override;
        void SetFrequencyLabels(const QList<CFrequencyLabel>& labels) override;
        QList<CFrequencyLabel> GetFrequencyLabels() override { return m_pTool->m_labels; }

        CWinRadioTool* m_pTool;
    };

    class XAlertSource : public IAlertSource
    {
    public:
        explicit XAlertSource(CWinRadioTool* owner)
            : m_pOwner(owner)
        {
        }

        IZarvoComponent* GetComponent() override;
        QString GetName() override;
        GUID GetInterfaceId() override;
        QList<CAlertInfo> GetAlerts() override { return m_pOwner->GetAlerts(); }

        CWinRadioTool* m_pOwner;
    };

private:
    bool StartScan();
    void StopScan();
    void DropScans();
    void SetPoints();
    // Stores the points that are ready; false after a read error.
    bool ReadPoints();
    void ThinScans();

    XScanner m_xScanner{this};
    XAlertSource m_xAlertSource{this};
    std::unique_ptr<CWinRadio> m_pReceiver;
    // The receiver's registry entry is this tool's, claimed in that generation.
    bool m_bHoldsEntry = false;
    quint64 m_nRegistryGeneration = 0;
    IBandManager* m_pBandManager = nullptr;

    bool m_bNotAvailable = false;
    bool m_bNotResponding = false;
    bool m_bInitFailed = false;
    // The running sweep is stuck on one point: not responding while it lasts.
    bool m_bStalled = false;

    QVector<Scan> m_scans;
    int m_nBand = 0;
    int m_nGroup = -1;
    int m_nStepIndex = 0;
    int m_nFirst = -1;
    int m_nLast = -1;
    QVector<int> m_channels;
    double m_dMin = 0.0;
    double m_dMax = 0.0;
    qint64 m_nPoints = 0;

    CTimeStamp m_start;
    CTimeStamp m_stop;
    bool m_bSingle = false;

    bool m_bScanning = false;
    qint64 m_nFirstDataTime = 0;
    qint64 m_nIndex = -1;
    int m_nChangeCount = 0;
    bool m_bSavePending = false;
    QList<CFrequencyLabel> m_labels;
};
