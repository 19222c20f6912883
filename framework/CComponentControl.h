#pragma once

#include "CComponentDescription.h"
#include "CConnectionCandidate.h"
#include "CMenuInfo.h"
#include "GUID.h"
#include "IZarvoComponent.h"
#include "ZarvoPrintable.h"

#include <QList>
#include <QMap>
#include <QMenu>
#include <QObject>
#include <QPair>
#include <QString>

class IZarvoFramework;

// The component side of the component model, implemented once: interface
// lookup, the description, menus, the framework pointer, and the forwarding of
// IZarvoComponent to the virtual operations below, which components override.
class CComponentControl : public ZarvoPrintable
{
public:
    CComponentControl();
    ~CComponentControl() override;
    CComponentControl(const CComponentControl&) = delete;
    CComponentControl& operator=(const CComponentControl&) = delete;

    // Printing through the printable base reaches the component's own
    // PreparePrinting below.
    void PreparePrinting(const QRect& paper, double xScale, double yScale, int* pageCount) override;

    virtual void PreparePrinting(const QRect* page, double xScale, double yScale, int* pageCount);
    bool PrintPage(QPainter* painter, int page) override;
    void EndPrinting(QPrinter* printer, QPainter* painter) override;
    virtual QWidget* GetWidget();
    // Runs before the destructor: leave timer-client and global lists here.
    virtual void Shutdown();
    virtual bool SetOption(int option, int value, int reserved);
    virtual bool Initialize(const QString& name);
    virtual int GetInitializationSteps(const QString& name);
    virtual void ComponentAdded(IZarvoComponent* component);
    virtual void ComponentRemoved(IZarvoComponent* component);
    virtual void InterfaceReleased(IZarvoInterface* iface);
    virtual void ResetScene();
    virtual void SceneLoaded();
    virtual void ComponentChanged(IZarvoComponent* component);
    virtual bool QueryOption(int option);
    virtual void TimerTick();
    virtual void ReportMemoryUsage();
    virtual bool RemoveInactiveDevices();
    virtual bool IsHardwareLink();
    virtual void SetMode(bool live);
    virtual bool CanFinishDesignSwitch();
    virtual bool CanSwitchWithoutPrompt();
    virtual void GetConnections(QList<IZarvoInterface*>& connections);
    virtual QList<CConnectionCandidate> GetConnectionCandidates(GUID iid, int kind);
    virtual IZarvoInterface* Connect(IZarvoComponent* client, GUID iid, const QString& hint);
    virtual IZarvoInterface* ConnectTo(IZarvoComponent* provider, GUID iid, const QString& hint);
    virtual void DetachComponent(IZarvoComponent* component);
    virtual bool LoadSettings(const QList<QPair<QString, QString>>& settings, int mode);
    virtual bool SaveSettings(QList<QPair<QString, QString>>* settings, int mode);

    IZarvoFramework* GetFramework() const { return m_pFramework; }
    IZarvoComponent* GetComponentInterface() { return &m_xZarvoComponent; }
    // Components send to hardware only while this is true.
    bool IsLive() const;
    int GetHardwareTimerMultiplier() const;
    bool IsDemoMode() const { return m_bDemoMode; }
    QString GetName() const { return m_strName; }
    void SetName(const QString& name) { m_strName = name; }
    // The component's own context menu; its window shows it on a right click
    // in the title bar when it is not empty.
    QMenu* GetContextMenu() { return &m_contextMenu; }

    // Whether iface belongs to component; a holder asks it in ComponentRemoved.
    static bool IsInterfaceOf(IZarvoComponent* component, IZarvoInterface* iface);
    // The object of the one component providing iid; null when none or several do.
    IZarvoInterface* ConnectToComponent(const GUID& iid);
    // The first component of that class, or null.
    IZarvoComponent* FindComponentOfClass(const GUID& classId);

    class XZarvoComponent : public IZarvoComponent
    {
    public:
        explicit XZarvoComponent(CComponentControl* owner)
            : m_pOwner(owner)
        {
        }

        IZarvoComponent* GetComponent() override { return this; }
        QString GetName() override;
        GUID GetInterfaceId() override;
        void SetFramework(IZarvoFramework* framework) override;
        IZarvoInterface* GetInterface(GUID iid) override;
        QWidget* GetWidget() override;
        void Destroy() override;
        bool SetOption(int option, int value, int reserved) override;
        bool IsHardwareLink() override;
        void SetMode(bool live) override;
        bool CanFinishDesignSwitch() override;
        bool CanSwitchWithoutPrompt() override;
        bool Initialize(const QString& name) override;
        int GetInitializationSteps(const QString& name) override;
        QString GetDisplayName() override;
        const CComponentDescription* GetDescription() override;
        QList<CMenuInfo> GetMenuInfo() override;
        bool SupportsInterface(GUID iid, int kind) override;
        QList<CConnectionCandidate> GetConnectionCandidates(GUID iid, int kind) override;
        QList<IZarvoInterface*> GetConnections() override;
        IZarvoInterface* Connect(IZarvoComponent* client, GUID iid, const QString& hint) override;
        IZarvoInterface* ConnectTo(IZarvoComponent* provider, GUID iid, const QString& hint) override;
        void DetachComponent(IZarvoComponent* component) override;
        void ComponentAdded(IZarvoComponent* component) override;
        void ComponentRemoved(IZarvoComponent* component) override;
        void InterfaceReleased(IZarvoInterface* iface) override;
        void ResetScene() override;
        void SceneLoaded() override;
        bool LoadSettings(const QList<QPair<QString, QString>>& settings, int mode) override;
        bool SaveSettings(QList<QPair<QString, QString>>* settings, int mode) override;
        void ComponentChanged(IZarvoComponent* component) override;
        bool QueryOption(int option) override;
        void PreparePrinting(const QRect* page, double xScale, double yScale, int* pageCount) override;
        bool PrintPage(QPainter* painter, int page) override;
        void EndPrinting(QPrinter* printer, QPainter* painter) override;
        void TimerTick() override;
        void ReportMemoryUsage() override;
        bool RemoveInactiveDevices() override;

        CComponentControl* m_pOwner;
    };

protected:
    XZarvoComponent m_xZarvoComponent{this};
    IZarvoFramework* m_pFramework = nullptr;
    QString m_strDisplayName;
    QString m_strName;
    CComponentDescription m_description;
    // Ordered by GUID; the constructor enters IID_IZarvoComponent.
    QMap<GUID, IZarvoInterface*> m_providedInterfaces;
    // Only the keys are used.
    QMap<GUID, IZarvoInterface*> m_acceptedInterfaces;
    QList<CMenuInfo> m_menuInfo;
    QMenu m_contextMenu;
    bool m_bDemoMode = false;
};

// Lets a tool widget be cast to its component part with qobject_cast: moc
// answers the name of a tool's second base with that part.
Q_DECLARE_INTERFACE(CComponentControl, "CComponentControl")
