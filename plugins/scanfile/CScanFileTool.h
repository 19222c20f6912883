#pragma once

#include "CScanFileData.h"
#include "CToolControl.h"
#include "GUID.h"
#include "IBandManager.h"
#include "IFileObject.h"
#include "IScanner.h"

#include <QVector>

// {57AA4642-942C-428B-A3DC-FC64073A0C99}
inline constexpr GUID CLSID_ScanFileTool = {0x57AA4642, 0x942C, 0x428B, {0xA3, 0xDC, 0xFC, 0x64, 0x07, 0x3A, 0x0C, 0x99}};

// One scan file, or one save of a scanner to a file. Loaded from a file it is
// a read-only scanner whose band plan is the file's one-band excerpt;
// connected to another scanner it writes that scanner's scans to a file.
// A window-less tool: the widget has no content.
class CScanFileTool : public CToolControl
{
    Q_OBJECT

public:
    CScanFileTool();
    ~CScanFileTool() override;

    // The contents of a valid file become the tool's: it is loaded, and its
    // change count advances.
    void TakeOver(CScanFileData&& data);

    class XScanner : public IScanner
    {
    public:
        explicit XScanner(CScanFileTool* tool)
            : m_pTool(tool)
        {
        }

        IZarvoComponent* GetComponent() override;
        QString GetName() override;
        GUID GetInterfaceId() override;
        IBandManager* GetBandManager() override;
        bool IsBandChoiceFree() override { return false; }
        bool IsScanBusy() override { return false; }
        bool CanStartScan() override { return false; }
        bool CanStopScan() override { return false; }
        bool HasScanData() override;
        int GetFreeRangeInfo(int* usableOffline, double* minMHz, double* maxMHz) override;
        bool StartScan() override { return false; }
        bool StopScan() override { return false; }
        int SetBandScan(int, int, int, int, int) override { return -1; }
        int SetFreeScan(double, double, int) override { return -1; }
        void SetSchedule(CTimeStamp, CTimeStamp, bool) override {}
        int GetAttenuator(bool* on, bool* available) override;
        int SetAttenuator(bool) override { return 0; }
        int GetScanSetup(int* band, int* group, int* stepIndex, QVector<int>* channels, double* minMHz,
                         double* maxMHz, double* progress, int* channelized) override;
        void GetSchedule(CTimeStamp* start, CTimeStamp* stop, bool* single) override;
        qint64 GetLastScanTime() override { return 0; }
        QVector<qint64> GetScanTimes() override;
        // Empty beyond the stored scans.
        QVector<float> GetScanLevels(int scan) override;
        int GetScanLevelCount(int scan) override;
        void GetNames(QString* scannerName, QString* fileName) override;
        int GetChangeCount() override;
        void SetSavePending(bool) override {}
        bool IsSavePending() override { return false; }
        QVector<float> GetStepSizes() override;
        bool IsSelected() override { return false; }
        int GetTargetCount() override { return 0; }
        void GetTarget(int, QString*, QString*, QString*, QString*, int*) override {}
        void SetFrequencyLabels(const QList<CFrequencyLabel>&) override {}
        QList<CFrequencyLabel> GetFrequencyLabels() override;

        CScanFileTool* m_pTool;
    };

    // The file's excerpt as a plan of one band with one group.
    class XBandManager : public IBandManager
    {
    public:
        explicit XBandManager(CScanFileTool* tool)
            : m_pTool(tool)
        {
        }

        IZarvoComponent* GetComponent() override;
        QString GetName() override { return QString(); }
        GUID GetInterfaceId() override;
        bool IsSystemBandManager() override { return false; }
        int GetFamily() override { return FamilyScanFile; }
        QStringList GetSeriesNames() override { return {}; }
        void FindGroupChannel(const QString&, const QString&, int, QString*, QString*) override {}
        QStringList GetBandNames() override;
        QVector<int> GetBandIds() override { return {0}; }
        QStringList GetGroupNames(int band) override;
        QVector<float> GetFrequencies(int band, int group) override;
        void GetBandRange(int, int*, int*) override {}
        QStringList GetChannelNumbers(int band, int group) override;
        QStringList GetChannelNames(int band, int group) override;
        int GetBandCount() override { return 1; }
        int GetGroupCount(int) override { return 1; }
        int GetChannelCount(int band, int group) override;
        QString GetBandName(int band) override;
        QString GetBandDescription(int band) override;
        QString GetGroupName(int band, int group) override;
        // -1.0 for a channel that was not scanned; a scanned position beyond
        // the stored list throws NoSuchChannelException.
        double GetFrequency(int band, int group, int channel) override;
        QString GetChannelNumber(int band, int group, int channel) override;
        QString GetChannelName(int band, int group, int channel) override;
        int GetFamilyId() override { return FamilyScanFile; }
        QString GetFamilyName() override { return QString(); }
        bool MapIndex(int band, int group, int n, int* outGroup, int* outChannel) override;
        QVector<float> GetStepSizes(int band) override;
        int GetGroupCode(int, int) override { return -1; }
        int FindGroupByCode(int, int) override { return -1; }
        int GetGroupKind(int, int) override { return -1; }
        int GetChannelCode(int, int, int) override { return -1; }
        int FindChannelByCode(int, int, int) override { return -1; }
        int FindBand(const QString& name) override;
        int FindGroup(int band, const QString& name) override;
        int FindChannel(int band, int group, const QString& number) override;
        int GetUpgradeIndex(int) override { return -1; }
        bool NeedsFirmwareUpgrade(int) override { return false; }

        CScanFileTool* m_pTool;
    };

    class XFileObject : public IFileObject
    {
    public:
        explicit XFileObject(CScanFileTool* tool)
            : m_pTool(tool)
        {
        }

        IZarvoComponent* GetComponent() override;
        QString GetName() override;
        GUID GetInterfaceId() override;
        bool Save(const QString& path) override;
        bool Load(const QString& path) override;
        QString GetFileName() override;

        CScanFileTool* m_pTool;
    };

protected:
    bool Initialize(const QString& name) override;
    IZarvoInterface* Connect(IZarvoComponent* client, GUID iid, const QString& hint) override;
    IZarvoInterface* ConnectTo(IZarvoComponent* provider, GUID iid, const QString& hint) override;
    void ComponentRemoved(IZarvoComponent* component) override;
    QList<CConnectionCandidate> GetConnectionCandidates(GUID iid, int kind) override;

private:
    bool DoLoad(const QString& path);
    bool DoSave(const QString& path);
    void ReleaseSource();
    // Whether position channel of the stored list was scanned.
    bool WasScanned(int channel) const;
    // The stored answer at a scanned position; throws beyond the stored list.
    template <class T>
    T ScannedAt(const QVector<T>& list, int channel, const T& notScanned) const;

    XScanner m_xScanner{this};
    XBandManager m_xBandManager{this};
    XFileObject m_xFileObject{this};

    bool m_bFileLoaded = false;
    // Set while the file thread runs: a second Load or Save must not run on
    // the data the first one is replacing.
    bool m_bFileBusy = false;
    // The scanner to save, count raised while held.
    IScanner* m_pSource = nullptr;
    CScanFileData m_data;
    // m_data's channel indices, sorted for lookups.
    QVector<int> m_sortedChannelIndices;
    int m_nChangeCount = 0;
};
