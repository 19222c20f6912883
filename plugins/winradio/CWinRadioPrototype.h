#pragma once

#include "CPrototypeControl.h"
#include "IAlertMaster.h"
#include "IBandManager.h"
#include "WRUSBAgentWin.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <vector>

// Makes WiNRADiO receivers available as scanners: loads the two driver
// libraries, detects receivers (at every scene reset and load and at every
// USB device change), creates one scanner tool per receiver, offers the bands
// of every receiver family as one plan and defines the three alert types.
class CWinRadioPrototype : public QObject, public CPrototypeControl
{
    Q_OBJECT

public:
    // The process-wide prototype (null before it was made).
    static CWinRadioPrototype* Instance();
    static std::vector<CAlertDefinition> AlertDefinitions();

    CWinRadioPrototype();
    ~CWinRadioPrototype() override;

    bool Start() override;
    void ResetScene() override;
    void SceneLoaded() override;
    void Shutdown() override;
    void ComponentRemoved(IZarvoComponent* component) override;
    bool LoadSettings(const QList<QPair<QString, QString>>& settings, int mode) override;
    bool SaveSettings(QList<QPair<QString, QString>>* settings, int mode) override;
    IZarvoComponent* CreateTool(const QString& name, int location) override;

    IBandManager* GetBandManager() { return &m_xBandManager; }
    WRUSBAgentWin* GetUsbAgent() { return &m_usbAgent; }
    // Detection: one tool for every receiver not yet in the registry.
    void DetectDevices();

    class XAlertMaster : public IAlertMaster
    {
    public:
        explicit XAlertMaster(CWinRadioPrototype* owner)
            : m_pOwner(owner)
        {
        }

        IZarvoComponent* GetComponent() override;
        QString GetName() override;
        GUID GetInterfaceId() override;
        std::vector<CAlertDefinition> GetAlertDefinitions() override;
        void SetThreshold(GUID type, bool off, int value) override;
        void GetThreshold(GUID type, bool* off, int* value) override;

        CWinRadioPrototype* m_pOwner;
    };

    // The bands of every receiver family. A band argument indexes this list
    // and is forwarded to the band's own plan; an index outside the list
    // answers as a plan without that band would.
    class XBandManager : public IBandManager
    {
    public:
        struct Entry
        {
            QString name;
            IBandManager* source = nullptr;
            int band = 0;
        };

        explicit XBandManager(CWinRadioPrototype* owner)
            : m_pOwner(owner)
        {
        }

        void Build(IZarvoFramework* framework);
        // Lowers the counts of the plans it holds.
        void Clear();
        // Drops the bands of a plan whose component goes.
        void Forget(IZarvoComponent* component);
        const QVector<Entry>& Entries() const { return m_entries; }

        IZarvoComponent* GetComponent() override;
        QString GetName() override;
        GUID GetInterfaceId() override;
        bool IsSystemBandManager() override { return false; }
        int GetFamily() override { return FamilyPCScanner; }
        QStringList GetSeriesNames() override { return {}; }
        void FindGroupChannel(const QString&, const QString&, int, QString*, QString*) override {}
        QStringList GetBandNames() override;
        QVector<int> GetBandIds() override;
        QStringList GetGroupNames(int band) override;
        QVector<float> GetFrequencies(int band, int group) override;
        void GetBandRange(int, int*, int*) override {}
        QStringList GetChannelNumbers(int band, int group) override;
        QStringList GetChannelNames(int band, int group) override;
        int GetBandCount() override { return m_entries.size(); }
        int GetGroupCount(int band) override;
        int GetChannelCount(int band, int group) override;
        QString GetBandName(int band) override;
        QString GetBandDescription(int band) override;
        QString GetGroupName(int band, int group) override;
        double GetFrequency(int band, int group, int channel) override;
        QString GetChannelNumber(int band, int group, int channel) override;
        QString GetChannelName(int band, int group, int channel) override;
        int GetFamilyId() override { return FamilyPCScanner; }
        QString GetFamilyName() override { return QStringLiteral("WiNRADiO"); }
        bool MapIndex(int band, int group, int n, int* outGroup, int* outChannel) override;
        QVector<float> GetStepSizes(int band) override;
        int GetGroupCode(int band, int group) override;
        int FindGroupByCode(int band, int code) override;
        int GetGroupKind(int band, int group) override;
        int GetChannelCode(int band, int group, int channel) override;
        int FindChannelByCode(int band, int group, int code) override;
        int FindBand(const QString& name) override;
        int FindGroup(int band, const QString& name) override;
        int FindChannel(int band, int group, const QString& number) override;
        int GetUpgradeIndex(int band) override;
        bool NeedsFirmwareUpgrade(int band) override;

    private:
        const Entry* At(int band) const;

        CWinRadioPrototype* m_pOwner;
        QVector<Entry> m_entries;
    };

public slots:
    void slotAddDevice();

private:
    bool CreateDeviceTool(const QString& name);

    XAlertMaster m_xAlertMaster{this};
    XBandManager m_xBandManager{this};
    WRUSBAgentWin m_usbAgent;
    std::vector<CAlertDefinition> m_alertDefinitions;
};
