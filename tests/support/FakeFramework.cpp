/*
 * Runs a test framework by hand over a list of components and a list of timer clients.
 * AddComponent appends a component and gives it this framework. CreateComponent builds a component
 * through the m_createTool callback, initializes it and tells every component, the new one
 * included, that it was added. RemoveComponent drops a component, notifies the rest and destroys
 * it. The broadcasts loop over a copy of the list, so handlers may add or remove components while
 * they run.
 */
#include "FakeFramework.h"

#include "CComponentDescription.h"
#include "IZarvoComponent.h"
#include "ZarvoVersion.h"

void FakeFramework::AddComponent(IZarvoComponent* component)
{
    m_components.append(component);
    component->SetFramework(this);
}

void FakeFramework::TickTimerClients()
{
    // A client may leave the list while it ticks.
    const QList<TimerClient> clients = m_timerClients;
    // Each entry in the copy is checked against the live list before it ticks, so a client removed
    // by an earlier tick is skipped; a client added during the pass waits for the next call.
    for (const TimerClient& entry : clients)
        if (FindTimerClient(entry.client).client)
            entry.client->TimerTick();
}

FakeFramework::TimerClient FakeFramework::FindTimerClient(IZarvoComponent* client) const
{
    for (const TimerClient& entry : m_timerClients)
        if (entry.client == client)
            return entry;
    // A null client in the returned entry means the client was not found.
    return {nullptr, 0, 0};
}

void FakeFramework::SetMode(bool live)
{
    m_bLive = live;
    for (IZarvoComponent* component : QList<IZarvoComponent*>(m_components))
        component->SetMode(live);
}

IZarvoComponent* FakeFramework::CreateComponent(GUID classId, const QString& name, int location)
{
    IZarvoComponent* component = m_createTool ? m_createTool(classId, name, location) : nullptr;
    if (!component)
        return nullptr;
    AddComponent(component);
    // Initialize runs after AddComponent, so the component already has its framework. On failure
    // RemoveComponent notifies the others and destroys it, and null is returned.
    if (!component->Initialize(name)) {
        RemoveComponent(component);
        return nullptr;
    }
    for (IZarvoComponent* other : QList<IZarvoComponent*>(m_components))
        other->ComponentAdded(component);
    return component;
}

void FakeFramework::RemoveComponent(IZarvoComponent* component)
{
    // Null or unknown components are ignored, so a second removal of the same component does
    // nothing.
    if (!component || !m_components.contains(component))
        return;
    m_components.removeAll(component);
    for (IZarvoComponent* other : QList<IZarvoComponent*>(m_components))
        other->ComponentRemoved(component);
    component->Destroy();
}

QList<IZarvoComponent*> FakeFramework::GetComponents(GUID id, int kind)
{
    QList<IZarvoComponent*> found;
    for (IZarvoComponent* component : m_components) {
        // Kind 3 matches by class id, kinds 1 and 2 ask the component whether it supports the
        // interface under that kind, and any other kind matches nothing.
        const bool match = kind == 3 ? component->GetDescription()->m_classId == id
                                     : (kind == 1 || kind == 2) && component->SupportsInterface(id, kind);
        if (match)
            found.append(component);
    }
    return found;
}

void FakeFramework::BroadcastComponentChanged(IZarvoComponent* component)
{
    for (IZarvoComponent* other : QList<IZarvoComponent*>(m_components))
        other->ComponentChanged(component);
}

void FakeFramework::BroadcastInterfaceReleased(IZarvoInterface* iface)
{
    for (IZarvoComponent* other : QList<IZarvoComponent*>(m_components))
        other->InterfaceReleased(iface);
}

IZarvoComponent* FakeFramework::FindComponent(GUID classId, const QString& name, bool anyName)
{
    for (IZarvoComponent* component : m_components)
        if (component->GetDescription()->m_classId == classId && (anyName || component->GetName() == name))
            return component;
    return nullptr;
}

QList<CConnectionCandidate> FakeFramework::GetConnectionCandidates(GUID iid, int kind)
{
    QList<CConnectionCandidate> candidates;
    for (IZarvoComponent* component : m_components)
        candidates += component->GetConnectionCandidates(iid, kind);
    return candidates;
}

QWidget* FakeFramework::FindComponentWidget(GUID classId, const QString& name)
{
    IZarvoComponent* component = FindComponent(classId, name, false);
    return component ? component->GetWidget() : nullptr;
}

void FakeFramework::SetTimerClient(IZarvoComponent* client, int intervalMs, int kind)
{
    for (int i = 0; i < m_timerClients.size(); ++i) {
        if (m_timerClients[i].client != client)
            continue;
        // Interval 0 unregisters the client and drops the reference taken when it was registered.
        // A nonzero interval only updates the interval and keeps the kind from registration.
        if (intervalMs == 0) {
            --client->m_nRefCount;
            m_timerClients.removeAt(i);
        } else {
            m_timerClients[i].intervalMs = intervalMs;
        }
        return;
    }
    // A new client is registered only with a nonzero interval, which raises its reference count;
    // unregistering an unknown client does nothing.
    if (intervalMs != 0) {
        ++client->m_nRefCount;
        m_timerClients.append({client, intervalMs, kind});
    }
}

QString FakeFramework::GetVersionString()
{
    return ZarvoVersion().ToString();
}
