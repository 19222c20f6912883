#pragma once

#include "AlertRecords.h"

#include <map>
#include <set>

class IZarvoComponent;

// The program's one record of the alerts that apply now: the active and the
// suppressed ones (an alert is in at most one of the two sets), and how many
// Alert Manager windows exist. Not saved and not cleared with the scene:
// suppression lasts while an alert lasts.
class CAlertRecord
{
public:
    using AlertSet = std::set<UniqueAlert>;

    static CAlertRecord& Instance();

    // Lookups compare source, type and code only.
    void SuppressAlert(const UniqueAlert& alert);
    void RestoreAlert(const UniqueAlert& alert);
    void SuppressAllAlerts();
    void RestoreAllAlerts();
    bool IsAlertSuppressed(const UniqueAlert& alert) const;

    // Takes over one collection: current holds every alert reported now.
    // Alerts no longer reported leave their set, changed texts are taken over
    // (the rest of the stored alert stays), new alerts become active.
    void Update(const AlertSet& current);

    // Remembers whose source it is, so that the alerts can be purged with the
    // component without touching the source again.
    void NoteSource(IAlertSource* source, IZarvoComponent* component);
    // Forgets every alert of the component's sources: the next component at
    // the same address must not inherit a suppression.
    void PurgeComponent(IZarvoComponent* component);

    const AlertSet& ActiveAlerts() const { return m_active; }
    const AlertSet& SuppressedAlerts() const { return m_suppressed; }

    // Alert Manager windows alive; collection only runs while there is one.
    int ToolCount() const { return m_nToolCount; }
    void AddTool() { ++m_nToolCount; }
    void RemoveTool() { --m_nToolCount; }

private:
    CAlertRecord() = default;

    static void Move(AlertSet& from, AlertSet& to, const UniqueAlert& alert);
    static void MoveAll(AlertSet& from, AlertSet& to);
    static void TakeOver(AlertSet& stored, const AlertSet& current);

    AlertSet m_active;
    AlertSet m_suppressed;
    std::map<IAlertSource*, IZarvoComponent*> m_sourceOwners;
    int m_nToolCount = 0;
};
