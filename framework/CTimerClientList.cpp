#include "CTimerClientList.h"

#include "IZarvoComponent.h"

#include <QDebug>

#include <algorithm>

CTimerClientList::CTimerClientList(int softwareMultiplier, int hardwareMultiplier)
    : m_nSoftwareMultiplier(softwareMultiplier)
    , m_nHardwareMultiplier(hardwareMultiplier)
{
}

CTimerClientList::~CTimerClientList() = default;

void CTimerClientList::SetTimerClient(IZarvoComponent* client, int intervalMs, int kind)
{
    if (!client)
        return;
    QMutexLocker locker(&m_lock);
    Record* record = m_byClient.value(client, nullptr);
    if (intervalMs == 0) {
        if (record) {
            --client->m_nRefCount;
            Remove(record);
        }
        return;
    }
    if (record) {
        record->intervalMs = intervalMs;
        record->scheduled = false;
        return;
    }
    ++client->m_nRefCount;
    auto added = std::make_unique<Record>();
    added->client = client;
    added->intervalMs = intervalMs;
    added->kind = kind;
    m_byClient.insert(client, added.get());
    m_records.push_back(std::move(added));
    qDebug("Added timerclient");
}

void CTimerClientList::Forget(IZarvoComponent* client)
{
    QMutexLocker locker(&m_lock);
    if (Record* record = m_byClient.value(client, nullptr))
        Remove(record);
}

void CTimerClientList::Clear()
{
    QMutexLocker locker(&m_lock);
    // Marked first and dropped once: dropping inside the walk would free the
    // records the walk still visits.
    for (const auto& record : m_records)
        record->removed = true;
    m_byClient.clear();
    if (m_nPassDepth == 0)
        DropRemoved();
}

bool CTimerClientList::Contains(IZarvoComponent* client) const
{
    QMutexLocker locker(&m_lock);
    return m_byClient.contains(client);
}

int CTimerClientList::Count() const
{
    QMutexLocker locker(&m_lock);
    return m_byClient.size();
}

void CTimerClientList::Remove(Record* record)
{
    record->removed = true;
    m_byClient.remove(record->client);
    if (m_nPassDepth == 0)
        DropRemoved();
}

void CTimerClientList::DropRemoved()
{
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                   [](const std::unique_ptr<Record>& record) { return record->removed; }),
                    m_records.end());
}

void CTimerClientList::RunPass(qint64 nowMs)
{
    // The whole pass holds the list's lock: a removal on another thread
    // returns only once the removed client's tick is over, and a client
    // re-timed or registered from there meanwhile takes effect after the pass.
    // The lock is recursive, so clients may change the list from their ticks.
    QMutexLocker locker(&m_lock);
    struct DepthGuard
    {
        CTimerClientList* list;
        ~DepthGuard()
        {
            if (--list->m_nPassDepth == 0)
                list->DropRemoved();
        }
    } guard{this};
    ++m_nPassDepth;

    // By index: records appended meanwhile are reached in this walk, and no
    // record is freed while a pass runs.
    for (size_t i = 0; i < m_records.size(); ++i) {
        Record* record = m_records[i].get();
        if (record->removed || (record->scheduled && record->nextDueMs >= nowMs))
            continue;
        record->client->TimerTick();
        if (record->removed)
            continue;
        record->effectiveMs = EffectiveInterval(record->intervalMs, record->kind);
        // From the start of the pass, so a slow pass does not shift the schedule.
        record->nextDueMs = nowMs + record->effectiveMs;
        record->scheduled = true;
    }
}

qint64 CTimerClientList::EffectiveInterval(int intervalMs, int kind) const
{
    switch (kind) {
    case 0:
        return intervalMs;
    case 1:
        return qint64(intervalMs) * m_nSoftwareMultiplier / 100;
    case 2:
        return qint64(intervalMs) * m_nHardwareMultiplier / 100;
    default:
        return 0;
    }
}
