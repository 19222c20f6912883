#pragma once

#include <QHash>
#include <QRecursiveMutex>
#include <QtGlobal>

#include <memory>
#include <vector>

class IZarvoComponent;

// The framework's timer clients, one record per component in registration
// order, and the walk of one master pass over them. Times are milliseconds of
// the monotonic clock, so a step of the wall clock never stalls a client.
//
// Thread-safe: a client may register, re-time or remove any client, itself
// included, from inside its TimerTick; a component on another thread that does
// so while a pass runs waits for the pass to end.
class CTimerClientList
{
public:
    // Multipliers in percent.
    CTimerClientList(int softwareMultiplier, int hardwareMultiplier);
    ~CTimerClientList();
    CTimerClientList(const CTimerClientList&) = delete;
    CTimerClientList& operator=(const CTimerClientList&) = delete;

    // Registers (the client's reference count goes up by 1), re-times (due at
    // the next pass; the kind stays) or, with interval 0, removes a client
    // (the count goes down by 1). Kind 0 fixed, 1 software, 2 hardware
    // multiplier; any other kind runs in every pass.
    void SetTimerClient(IZarvoComponent* client, int intervalMs, int kind);
    // Drops the client's record without touching its reference count, for a
    // client that no longer exists.
    void Forget(IZarvoComponent* client);
    // Drops every record without touching the counts.
    void Clear();
    bool Contains(IZarvoComponent* client) const;
    int Count() const;

    // Calls TimerTick of every due client. Removed records are skipped;
    // records added during the walk are reached in the same walk.
    void RunPass(qint64 nowMs);

    // The interval a client of that kind waits after a call, worked out in
    // 64 bits so that no multiplier overflows it.
    qint64 EffectiveInterval(int intervalMs, int kind) const;

private:
    struct Record
    {
        IZarvoComponent* client = nullptr;
        int intervalMs = 0;
        int kind = 0;
        qint64 effectiveMs = 0;
        qint64 nextDueMs = 0;
        bool scheduled = false;   // false: due at the next pass
        bool removed = false;     // left the list during a pass
    };

    void Remove(Record* record);
    void DropRemoved();

    const int m_nSoftwareMultiplier;
    const int m_nHardwareMultiplier;
    mutable QRecursiveMutex m_lock;
    // Records stay in place while a pass walks them; removed ones are dropped
    // once no pass runs.
    std::vector<std::unique_ptr<Record>> m_records;
    QHash<IZarvoComponent*, Record*> m_byClient;
    int m_nPassDepth = 0;
};
