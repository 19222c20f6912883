/*
 * Keeps the process-wide active and suppressed alert sets and the owner of each source. Suppress
 * and restore move alerts between the two sets. Update reconciles both sets with one collection,
 * and PurgeComponent drops everything a removed component's sources reported. The sets are ordered
 * by source, type and code, so a moved or refreshed entry keeps its place.
 */
#include "CAlertRecord.h"

#include <iterator>

CAlertRecord& CAlertRecord::Instance()
{
    // Built on first use and kept for the whole run.
    static CAlertRecord record;
    return record;
}

void CAlertRecord::Move(AlertSet& from, AlertSet& to, const UniqueAlert& alert)
{
    const auto found = from.find(alert);
    // An alert that is not in the source set is left alone, even when it is in the target.
    if (found == from.end())
        return;
    from.erase(found);
    // The caller's copy goes over; the next collection brings its text up to date.
    to.erase(alert);
    to.insert(alert);
}

void CAlertRecord::MoveAll(AlertSet& from, AlertSet& to)
{
    // merge moves only the nodes the target lacks; for an alert in both sets, the target's copy is
    // kept and the other goes with the clear.
    to.merge(from);
    // Nothing stays behind: an alert is in one set only.
    from.clear();
}

void CAlertRecord::SuppressAlert(const UniqueAlert& alert)
{
    Move(m_active, m_suppressed, alert);
}

void CAlertRecord::RestoreAlert(const UniqueAlert& alert)
{
    Move(m_suppressed, m_active, alert);
}

void CAlertRecord::SuppressAllAlerts()
{
    MoveAll(m_active, m_suppressed);
}

void CAlertRecord::RestoreAllAlerts()
{
    MoveAll(m_suppressed, m_active);
}

bool CAlertRecord::IsAlertSuppressed(const UniqueAlert& alert) const
{
    return m_suppressed.count(alert) != 0;
}

void CAlertRecord::TakeOver(AlertSet& stored, const AlertSet& current)
{
    for (auto it = stored.begin(); it != stored.end();) {
        const auto now = current.find(*it);
        if (now == current.end()) {
            // No longer reported, so it is dropped from this set.
            it = stored.erase(it);
            continue;
        }
        if (now->m_alert.m_strText != it->m_alert.m_strText) {
            // The text takes no part in the order: the node goes back where it was.
            const auto next = std::next(it);
            auto node = stored.extract(it);
            node.value().m_alert.m_strText = now->m_alert.m_strText;
            // Inserting with the next node as the hint puts the node back in its place; moving on
            // to next skips the node just reinserted.
            stored.insert(next, std::move(node));
            it = next;
            continue;
        }
        ++it;
    }
}

void CAlertRecord::Update(const AlertSet& current)
{
    TakeOver(m_active, current);
    TakeOver(m_suppressed, current);
    for (const UniqueAlert& alert : current)
        if (m_suppressed.count(alert) == 0)
            m_active.insert(alert);
}

void CAlertRecord::NoteSource(IAlertSource* source, IZarvoComponent* component)
{
    // A source seen again under another component takes the new owner.
    m_sourceOwners[source] = component;
}

void CAlertRecord::PurgeComponent(IZarvoComponent* component)
{
    std::set<IAlertSource*> sources;
    for (auto it = m_sourceOwners.begin(); it != m_sourceOwners.end();) {
        if (it->second == component) {
            sources.insert(it->first);
            it = m_sourceOwners.erase(it);
        } else {
            ++it;
        }
    }
    if (sources.empty())
        return;
    for (AlertSet* set : {&m_active, &m_suppressed})
        for (auto it = set->begin(); it != set->end();)
            it = sources.count(it->m_pSource) ? set->erase(it) : std::next(it);
}
