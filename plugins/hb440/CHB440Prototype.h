#pragma once

#include "CPrototypeControl.h"
#include "IAlertMaster.h"
#include "IAlertSource.h"

#include <QList>
#include <QMap>
#include <QObject>

#include <memory>
#include <vector>

class CConnectionCandidate;
class CHB440Data;
class CHB440Tool;
class CZarvoLinkConnection;
class IBandManager;
class QAction;
class QActionGroup;
class QMenu;

// "HB440 Control": owns the discovery engine polling all hubs on the serial
// links, the W6 alert types, the display options every hub tool shares, the
// Devices menu for hubs, and creates and removes hub tools.
class CHB440Prototype : public QObject, public CPrototypeControl
{
    Q_OBJECT

public:
    // The free hub addresses of one serial-link connection.
    struct FreeAddresses
    {
        CConnectionCandidate connection;
        QList<int> addresses;
    };

    CHB440Prototype();
    ~CHB440Prototype() override;

    static std::vector<CAlertDefinition> AlertDefinitions();
    // One record per serial-link connection the framework offers, in its order.
    static QList<FreeAddresses> ListFreeAddresses(IZarvoFramework* framework);

    IZarvoComponent* CreateTool(const QString& name, int location) override;
    bool Start() override;
    void Shutdown() override;
    void SetMode(bool live) override;
    bool CanFinishDesignSwitch() override;
    bool SetOption(int option, int value, int reserved) override;
    void ComponentAdded(IZarvoComponent* component) override;
    void ComponentRemoved(IZarvoComponent* component) override;
    IZarvoInterface* Connect(IZarvoComponent* client, GUID iid, const QString& hint) override;
    void DetachComponent(IZarvoComponent* client) override;
    bool RemoveInactiveDevices() override;
    bool LoadSettings(const QList<QPair<QString, QString>>& settings, int mode) override;
    bool SaveSettings(QList<QPair<QString, QString>>* settings, int mode) override;

    // Enables and checks the menu actions as the scene now is.
    void RefreshActions();
    CHB440Data* GetDiscoveryEngine() const { return m_pDiscovery.get(); }
    IBandManager* GetBandManager() const { return m_pBandManager; }
    bool IsEditingAllowed() const { return m_bEditingAllowed; }
    // A request was seen on the link during the last poll interval.
    bool WasRequestSeen() const { return m_bPreviousRequestSeen; }
    void SetRequestSeen() { m_bRequestSeen = true; }
    // A poll interval ends: the flag moves to its previous value.
    void AdvanceRequestSeen();
    void ForgetConnection(CZarvoLinkConnection* connection);
    // The link pollers handed out and still held.
    int GetConnectionCount() const { return int(m_connections.size() + m_replacedConnections.size()); }
    QList<CAlertInfo> GetAlerts();

    QAction* GetAddAction() const { return m_pAddAction; }
    QAction* GetConfigureMultipleAction() const { return m_pConfigureMultipleAction; }
    QAction* GetBatteryAction() const { return m_pBatteryAction; }
    // Sort off, hardware id, name, band/group/channel, frequency.
    QList<QAction*> GetSortActions() const { return m_sortActions; }

    class XAlertSource : public IAlertSource
    {
    public:
        explicit XAlertSource(CHB440Prototype* owner)
            : m_pOwner(owner)
        {
        }
        IZarvoComponent* GetComponent() override;
        QString GetName() override;
        GUID GetInterfaceId() override;
        QList<CAlertInfo> GetAlerts() override;
        CHB440Prototype* m_pOwner;
    };

    class XAlertMaster : public IAlertMaster
    {
    public:
        explicit XAlertMaster(CHB440Prototype* owner)
            : m_pOwner(owner)
        {
        }
        IZarvoComponent* GetComponent() override;
        QString GetName() override;
        GUID GetInterfaceId() override;
        std::vector<CAlertDefinition> GetAlertDefinitions() override;
        void SetThreshold(GUID type, bool off, int value) override;
        void GetThreshold(GUID type, bool* off, int* value) override;
        CHB440Prototype* m_pOwner;
    };

public slots:
    void slotAddNewHB440();
    void slotConfigureMultipleW6();
    void slotCheckBatteryLevels();
    void slotSortReceiverOffToggled(bool checked);
    void slotSortReceiverHardwareIDToggled(bool checked);
    void slotSortReceiverNameToggled(bool checked);
    void slotSortReceiverBandGroupChannelToggled(bool checked);
    void slotSortReceiverFrequencyToggled(bool checked);

private:
    void SetSortOrder(int order);
    void SetBatteryMeters(bool on);
    QList<IZarvoComponent*> HubToolComponents() const;
    void DropBandManager();

    XAlertSource m_xAlertSource{this};
    XAlertMaster m_xAlertMaster{this};
    QMap<IZarvoComponent*, CZarvoLinkConnection*> m_connections;
    // Pollers whose client connected again: still its until it drops them.
    QList<CZarvoLinkConnection*> m_replacedConnections;
    std::vector<CAlertDefinition> m_alertDefinitions;
    IBandManager* m_pBandManager = nullptr;
    std::unique_ptr<CHB440Data> m_pDiscovery;
    bool m_bEditingAllowed = true;
    bool m_bRequestSeen = false;
    bool m_bPreviousRequestSeen = false;
    QAction* m_pAddAction = nullptr;
    QAction* m_pConfigureMultipleAction = nullptr;
    QAction* m_pBatteryAction = nullptr;
    QMenu* m_pSortMenu = nullptr;
    QActionGroup* m_pSortGroup = nullptr;
    QList<QAction*> m_sortActions;
};
