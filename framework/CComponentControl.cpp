/*
 * Gives every component its framework-facing IZarvoComponent object. The nested XZarvoComponent
 * holds a pointer back to its owner. It answers each call from the owner's fields (names,
 * description, menus, interface maps) or forwards it to a virtual operation of the same name,
 * whose defaults here do almost nothing, so a component overrides only what it needs. Until
 * SetFramework attaches a framework, IsLive is false, the timer multiplier is 100 and both
 * component lookups return null. Destroy runs Shutdown and then deletes the owner, which also
 * destroys the nested object.
 */
#include "CComponentControl.h"

#include "IZarvoFramework.h"
#include "InterfaceIds.h"

CComponentControl::CComponentControl()
{
    // Registered in the base constructor, so GetInterface and SupportsInterface with kind bit 0
    // find the component interface before any derived constructor adds its own entries.
    m_providedInterfaces.insert(IID_IZarvoComponent, &m_xZarvoComponent);
}

CComponentControl::~CComponentControl() = default;

void CComponentControl::PreparePrinting(const QRect& paper, double xScale, double yScale, int* pageCount)
{
    // Passes the address of paper, so printing through the printable base and through
    // IZarvoComponent both end in the pointer overload, the one components override.
    PreparePrinting(&paper, xScale, yScale, pageCount);
}

// Defaults: nothing happens, and queries report success (true), zero steps, no candidates or null;
// QueryOption, RemoveInactiveDevices and IsHardwareLink report false.
void CComponentControl::PreparePrinting(const QRect*, double, double, int*) {}
bool CComponentControl::PrintPage(QPainter*, int) { return true; }
void CComponentControl::EndPrinting(QPrinter*, QPainter*) {}
QWidget* CComponentControl::GetWidget() { return nullptr; }
void CComponentControl::Shutdown() {}
bool CComponentControl::SetOption(int, int, int) { return true; }
bool CComponentControl::Initialize(const QString&) { return true; }
int CComponentControl::GetInitializationSteps(const QString&) { return 0; }
void CComponentControl::ComponentAdded(IZarvoComponent*) {}
void CComponentControl::ComponentRemoved(IZarvoComponent*) {}
void CComponentControl::InterfaceReleased(IZarvoInterface*) {}
void CComponentControl::ResetScene() {}
void CComponentControl::SceneLoaded() {}
void CComponentControl::ComponentChanged(IZarvoComponent*) {}
bool CComponentControl::QueryOption(int) { return false; }
void CComponentControl::TimerTick() {}
void CComponentControl::ReportMemoryUsage() {}
bool CComponentControl::RemoveInactiveDevices() { return false; }
bool CComponentControl::IsHardwareLink() { return false; }
void CComponentControl::SetMode(bool) {}
bool CComponentControl::CanFinishDesignSwitch() { return true; }
bool CComponentControl::CanSwitchWithoutPrompt() { return true; }
void CComponentControl::GetConnections(QList<IZarvoInterface*>&) {}
QList<CConnectionCandidate> CComponentControl::GetConnectionCandidates(GUID, int) { return {}; }
IZarvoInterface* CComponentControl::Connect(IZarvoComponent*, GUID, const QString&) { return nullptr; }
IZarvoInterface* CComponentControl::ConnectTo(IZarvoComponent*, GUID, const QString&) { return nullptr; }
void CComponentControl::DetachComponent(IZarvoComponent*) {}
bool CComponentControl::LoadSettings(const QList<QPair<QString, QString>>&, int) { return true; }
bool CComponentControl::SaveSettings(QList<QPair<QString, QString>>*, int) { return true; }

bool CComponentControl::IsLive() const
{
    // False without a framework, so a component that was never attached is treated as not live.
    return m_pFramework && m_pFramework->IsLive();
}

int CComponentControl::GetHardwareTimerMultiplier() const
{
    // Percent; unscaled until a framework is attached.
    return m_pFramework ? m_pFramework->GetHardwareTimerMultiplier() : 100;
}

bool CComponentControl::IsInterfaceOf(IZarvoComponent* component, IZarvoInterface* iface)
{
    // A null iface never counts as belonging, even to a null component.
    return iface && iface->GetComponent() == component;
}

IZarvoInterface* CComponentControl::ConnectToComponent(const GUID& iid)
{
    if (!m_pFramework)
        return nullptr;
    // Connects only when exactly one component is returned; this component's own IZarvoComponent
    // object is passed as the client and the hint is empty.
    const QList<IZarvoComponent*> providers = m_pFramework->GetComponents(iid, 1);
    if (providers.size() != 1)
        return nullptr;
    return providers.first()->Connect(&m_xZarvoComponent, iid, QString());
}

IZarvoComponent* CComponentControl::FindComponentOfClass(const GUID& classId)
{
    if (!m_pFramework)
        return nullptr;
    const QList<IZarvoComponent*> components = m_pFramework->GetComponents(classId, 3);
    // Of several matches, the first in the framework's list is returned.
    return components.isEmpty() ? nullptr : components.first();
}

// The component's own interface: answered from the members, or forwarded to
// the virtual operation of the same name.

QString CComponentControl::XZarvoComponent::GetName() { return m_pOwner->m_strName; }
GUID CComponentControl::XZarvoComponent::GetInterfaceId() { return IID_IZarvoComponent; }

void CComponentControl::XZarvoComponent::SetFramework(IZarvoFramework* framework)
{
    // Demo mode is read once, here; attaching null clears it, and a later change in the framework
    // is not seen until SetFramework runs again.
    m_pOwner->m_pFramework = framework;
    m_pOwner->m_bDemoMode = framework && framework->IsDemoMode();
}

IZarvoInterface* CComponentControl::XZarvoComponent::GetInterface(GUID iid)
{
    // An unknown iid yields null; QMap::value does not add the key.
    return m_pOwner->m_providedInterfaces.value(iid, nullptr);
}

void CComponentControl::XZarvoComponent::Destroy()
{
    // The owner is copied to a local because deleting it also destroys this nested object, so
    // nothing may touch members after the delete; Shutdown runs first, while the whole object
    // still exists.
    CComponentControl* owner = m_pOwner;
    owner->Shutdown();
    delete owner;
}

// The description is returned as a pointer into the owner, valid only as long as the component
// lives.
QString CComponentControl::XZarvoComponent::GetDisplayName() { return m_pOwner->m_strDisplayName; }
const CComponentDescription* CComponentControl::XZarvoComponent::GetDescription() { return &m_pOwner->m_description; }
QList<CMenuInfo> CComponentControl::XZarvoComponent::GetMenuInfo() { return m_pOwner->m_menuInfo; }

bool CComponentControl::XZarvoComponent::SupportsInterface(GUID iid, int kind)
{
    // Bit 0 set means "provides"; every other kind (2 accepts, 3 class id) asks the accepted map.
    if (kind & 1)
        return m_pOwner->m_providedInterfaces.contains(iid);
    return m_pOwner->m_acceptedInterfaces.contains(iid);
}

QList<IZarvoInterface*> CComponentControl::XZarvoComponent::GetConnections()
{
    // A fresh list each call; the virtual GetConnections fills it, and the default leaves it
    // empty.
    QList<IZarvoInterface*> connections;
    m_pOwner->GetConnections(connections);
    return connections;
}

void CComponentControl::XZarvoComponent::PreparePrinting(const QRect* page, double xScale, double yScale,
                                                         int* pageCount)
{
    // Zeroed before forwarding, so a component whose PreparePrinting does nothing reports zero
    // pages.
    if (pageCount)
        *pageCount = 0;
    m_pOwner->PreparePrinting(page, xScale, yScale, pageCount);
}

bool CComponentControl::XZarvoComponent::PrintPage(QPainter* painter, int page)
{
    // A null painter fails the page without reaching the component.
    return painter ? m_pOwner->PrintPage(painter, page) : false;
}

void CComponentControl::XZarvoComponent::EndPrinting(QPrinter* printer, QPainter* painter)
{
    // Skipped unless both are given, so overrides may use them without checking.
    if (printer && painter)
        m_pOwner->EndPrinting(printer, painter);
}

QWidget* CComponentControl::XZarvoComponent::GetWidget() { return m_pOwner->GetWidget(); }
bool CComponentControl::XZarvoComponent::SetOption(int option, int value, int reserved)
{
    return m_pOwner->SetOption(option, value, reserved);
}
bool CComponentControl::XZarvoComponent::IsHardwareLink() { return m_pOwner->IsHardwareLink(); }
void CComponentControl::XZarvoComponent::SetMode(bool live) { m_pOwner->SetMode(live); }
bool CComponentControl::XZarvoComponent::CanFinishDesignSwitch() { return m_pOwner->CanFinishDesignSwitch(); }
bool CComponentControl::XZarvoComponent::CanSwitchWithoutPrompt() { return m_pOwner->CanSwitchWithoutPrompt(); }
bool CComponentControl::XZarvoComponent::Initialize(const QString& name) { return m_pOwner->Initialize(name); }
int CComponentControl::XZarvoComponent::GetInitializationSteps(const QString& name)
{
    return m_pOwner->GetInitializationSteps(name);
}
QList<CConnectionCandidate> CComponentControl::XZarvoComponent::GetConnectionCandidates(GUID iid, int kind)
{
    return m_pOwner->GetConnectionCandidates(iid, kind);
}
IZarvoInterface* CComponentControl::XZarvoComponent::Connect(IZarvoComponent* client, GUID iid, const QString& hint)
{
    return m_pOwner->Connect(client, iid, hint);
}
IZarvoInterface* CComponentControl::XZarvoComponent::ConnectTo(IZarvoComponent* provider, GUID iid,
                                                               const QString& hint)
{
    return m_pOwner->ConnectTo(provider, iid, hint);
}
void CComponentControl::XZarvoComponent::DetachComponent(IZarvoComponent* component)
{
    m_pOwner->DetachComponent(component);
}
void CComponentControl::XZarvoComponent::ComponentAdded(IZarvoComponent* component)
{
    m_pOwner->ComponentAdded(component);
}
void CComponentControl::XZarvoComponent::ComponentRemoved(IZarvoComponent* component)
{
    m_pOwner->ComponentRemoved(component);
}
void CComponentControl::XZarvoComponent::InterfaceReleased(IZarvoInterface* iface)
{
    m_pOwner->InterfaceReleased(iface);
}
void CComponentControl::XZarvoComponent::ResetScene() { m_pOwner->ResetScene(); }
void CComponentControl::XZarvoComponent::SceneLoaded() { m_pOwner->SceneLoaded(); }
// mode is passed through untouched; its meaning is left to the component's override.
bool CComponentControl::XZarvoComponent::LoadSettings(const QList<QPair<QString, QString>>& settings, int mode)
{
    return m_pOwner->LoadSettings(settings, mode);
}
bool CComponentControl::XZarvoComponent::SaveSettings(QList<QPair<QString, QString>>* settings, int mode)
{
    return m_pOwner->SaveSettings(settings, mode);
}
void CComponentControl::XZarvoComponent::ComponentChanged(IZarvoComponent* component)
{
    m_pOwner->ComponentChanged(component);
}
bool CComponentControl::XZarvoComponent::QueryOption(int option) { return m_pOwner->QueryOption(option); }
void CComponentControl::XZarvoComponent::TimerTick() { m_pOwner->TimerTick(); }
void CComponentControl::XZarvoComponent::ReportMemoryUsage() { m_pOwner->ReportMemoryUsage(); }
bool CComponentControl::XZarvoComponent::RemoveInactiveDevices() { return m_pOwner->RemoveInactiveDevices(); }
