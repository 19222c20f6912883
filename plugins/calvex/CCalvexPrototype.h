#pragma once

#include "AlertRecords.h"
#include "CCalvexDiscoveryRecord.h"
#include "CPrototypeControl.h"
#include "IAlertMaster.h"
#include "IAlertSource.h"
#include "IRavikActivator.h"
#include "IRavikListener.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <vector>

inline constexpr GUID CLSID_CalvexPrototype = {
    0x57AA4642, 0x54C4, 0x41E5, {0xA0, 0xE1, 0x0A, 0x15, 0x43, 0xA5, 0xCE, 0x43}};

class CCalvexGlobals;
class IBandManager;
class ICalvexTool;
class IRavikSender;
class QAction;
class QMenu;

// The KT7 plug-in's prototype: it describes the plug-in, keeps the view and
// sort settings of the KT7 rows and the KT7 alert types, reads the timing
// settings when going live, takes over the KT7 devices the network link finds
// and matches them to tools, and adds and renumbers receivers.
//
// Threads: the activator and listener calls arrive on the link's timer
// thread; they only touch the discovery map, the pending list and the lost
// list, all under one mutex that is never held while a tool is called. The
// matching passes, the tool list and everything else run on the GUI thread.
class CCalvexPrototype : public QObject, public CPrototypeControl
{
    Q_OBJECT

public:
    static constexpr int RetransmitMs = 5000;
    static constexpr int SyncDelayMs = 2500;
    static constexpr int DiscoveryAlertMs = 2500;

    CCalvexPrototype();
    ~CCalvexPrototype() override;

    // Component operations.
    void Shutdown() override;
    bool SetOption(int option, int value, int reserved) override;
    bool Initialize(const QString& name) override;
    void ComponentRemoved(IZarvoComponent* component) override;
    void TimerTick() override;
    bool RemoveInactiveDevices() override;
    void SetMode(bool live) override;
    IZarvoInterface* Connect(IZarvoComponent* client, GUID iid, const QString& hint) override;
    bool LoadSettings(const QList<QPair<QString, QString>>& settings, int mode) override;
    bool SaveSettings(QList<QPair<QString, QString>>* settings, int mode) override;
    bool Start() override;

    // Discovery (link timer thread).
    int Activate(quint32 clientId, const QString& model, const QString& version);
    void ClientLost(quint32 clientId);
    void OnMessage(quint32 clientId, const QString& text);

    QList<CAlertInfo> GetAlerts();
    void UpdateSortChecks();

    // Seams and read-outs for tests.
    QList<CCalvexDiscoveryRecord> GetDiscoveryRecords() const;
    QList<CCalvexDiscoveryRecord> GetPendingRecords() const;
    bool IsSyncDone() const { return m_bSyncDone; }
    int GetDiscoveryTimerInterval() const { return m_nDiscoveryTimerInterval; }
    QAction* GetAddAction() const { return m_pAddAction; }
    QAction* GetAssignAction() const { return m_pAssignAction; }
    QList<QAction*> GetReceiverSortActions() const { return m_receiverSortActions; }
    QList<QAction*> GetBoxSortActions() const { return m_boxSortActions; }
    const std::vector<CAlertDefinition>& GetAlertDefinitions() const { return m_alertDefinitions; }

private slots:
    void slotAssignDeviceIDs();
    void slotInsertMultiCalvexs();
    void slotSortReceiverOff();
    void slotSortReceiverHardwareID();
    void slotSortReceiverName();
    void slotSortReceiverBandGroupChannel();
    void slotSortReceiverFrequency();
    void slotSortBoxesOff();
    void slotSortBoxesHardwareID();
    void slotSortBoxesBandGroupChannel();

private:
    void SetSortOrder(int CCalvexGlobals::*order, int value);
    class XRavikActivator : public IRavikActivator
    {
    public:
        explicit XRavikActivator(CCalvexPrototype* owner)
            : m_pOwner(owner)
        {
        }
        IZarvoComponent* GetComponent() override { return m_pOwner->GetComponentInterface(); }
        QString GetName() override { return QString(); }
        GUID GetInterfaceId() override;
        int Activate(quint32 clientId, const QString& model, const QString& version) override
        {
            return m_pOwner->Activate(clientId, model, version);
        }
        void ClientLost(quint32 clientId) override { m_pOwner->ClientLost(clientId); }

        CCalvexPrototype* m_pOwner;
    };

    class XRavikListener : public IRavikListener
    {
    public:
        explicit XRavikListener(CCalvexPrototype* owner)
            : m_pOwner(owner)
        {
        }
        IZarvoComponent* GetComponent() override { return m_pOwner->GetComponentInterface(); }
        QString GetName() override { return QString(); }
        GUID GetInterfaceId() override;
        void OnMessage(quint32 clientId, const QString& text) override { m_pOwner->OnMessage(clientId, text); }

        CCalvexPrototype* m_pOwner;
    };

    class XAlertSource : public IAlertSource
    {
    public:
        explicit XAlertSource(CCalvexPrototype* owner)
            : m_pOwner(owner)
        {
        }
        IZarvoComponent* GetComponent() override { return m_pOwner->GetComponentInterface(); }
        QString GetName() override { return QString(); }
        GUID GetInterfaceId() override;
        QList<CAlertInfo> GetAlerts() override { return m_pOwner->GetAlerts(); }

        CCalvexPrototype* m_pOwner;
    };

    class XAlertMaster : public IAlertMaster
    {
    public:
        explicit XAlertMaster(CCalvexPrototype* owner)
            : m_pOwner(owner)
        {
        }
        IZarvoComponent* GetComponent() override { return m_pOwner->GetComponentInterface(); }
        QString GetName() override { return QString(); }
        GUID GetInterfaceId() override;
        std::vector<CAlertDefinition> GetAlertDefinitions() override { return m_pOwner->m_alertDefinitions; }
        void SetThreshold(GUID type, bool off, int value) override;
        void GetThreshold(GUID type, bool* off, int* value) override;

        CCalvexPrototype* m_pOwner;
    };

    void CreateMenus();
    void CreateAlertDefinitions();
    void UpdateActions();
    void SendDiscoveryQuestions(quint32 clientId);
    void NotifyLostClients();
    void SyncPass();
    void FindPass();
    void CreateToolForDevice(const CCalvexDiscoveryRecord& record);

    XRavikActivator m_xRavikActivator{this};
    XRavikListener m_xRavikListener{this};
    XAlertSource m_xAlertSource{this};
    XAlertMaster m_xAlertMaster{this};
    bool m_bEditingAllowed = true;
    IBandManager* m_pBandManager = nullptr;
    // Set before going live; read by the link's timer thread.
    std::atomic<IRavikSender*> m_pSender{nullptr};
    std::vector<CAlertDefinition> m_alertDefinitions;

    // Guards the discovery map, the pending list and the lost clients.
    mutable QMutex m_discoveryMutex;
    QMap<quint32, CCalvexDiscoveryRecord> m_discovery;
    QList<CCalvexDiscoveryRecord> m_pending;
    // Lost clients, told to the tools on the GUI thread.
    QList<quint32> m_lostClients;
    // Lets the link's timer thread skip lines while nobody is being discovered.
    std::atomic<int> m_nDiscoveryCount{0};

    bool m_bSyncDone = false;
    int m_nDiscoveryTimerInterval = -1;

    QAction* m_pSeparatorAction = nullptr;
    QAction* m_pAddAction = nullptr;
    QAction* m_pAssignAction = nullptr;
    QMenu* m_pReceiverSortMenu = nullptr;
    QMenu* m_pBoxSortMenu = nullptr;
    QList<QAction*> m_receiverSortActions;
    QList<QAction*> m_boxSortActions;
};
