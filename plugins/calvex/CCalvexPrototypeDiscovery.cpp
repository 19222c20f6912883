// Discovery: KT7 devices the network link finds are asked for their hardware
// id and band, then bound to the tool that stands for them, or to a new one.
#include "CCalvexGlobals.h"
#include "CCalvexPrototype.h"
#include "CCalvexTool.h"
#include "ICalvexTool.h"
#include "IRavikSender.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"
#include "TextConversions.h"

#include <QtDebug>

#include <algorithm>

namespace
{
// Sizes the per-id count tables in SyncPass; hardware ids outside 0..255 are never counted there
// and so never match a tool in that pass.
constexpr int HardwareIds = 256;

// Casting to unsigned turns negative ids into huge values, so one compare rejects both ends: -1
// becomes 4294967295 and fails, 255 passes, 256 fails.
bool InHardwareRange(int id)
{
    return static_cast<unsigned>(id) < unsigned(HardwareIds);
}
}

// Only KT7S and KT7D devices are taken. The version must be exactly two dot-separated integers
// with a non-negative major, and a major of 0 also needs a non-negative minor. For example "2.1"
// is taken, while "2.1.0", "-1.3" and "0.-1" return ACTIVATE_OBSOLETE without starting discovery.
int CCalvexPrototype::Activate(quint32 clientId, const QString& model, const QString& version)
{
    // Model names are data keys, compared as the device sends them.
    if (model != QLatin1String("KT7S") && model != QLatin1String("KT7D"))
        return IRavikActivator::ACTIVATE_NOT_MINE;
    const QStringList parts = version.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    int major = 0;
    int minor = 0;
    if (parts.size() != 2 || !ParseInt(parts.at(0), &major) || !ParseInt(parts.at(1), &minor) || major < 0
        || (major == 0 && minor < 0))
        return IRavikActivator::ACTIVATE_OBSOLETE;

    // The questions go out before the mutex is taken, so the sender is never called under the
    // lock. If no sender is set yet, nothing is sent and TimerTick asks again once RetransmitMs
    // has passed.
    SendDiscoveryQuestions(clientId);
    CCalvexDiscoveryRecord record;
    record.clientId = clientId;
    record.model = model;
    record.firstSeen = CTimeStamp::Now();
    record.lastRequest = record.firstSeen;
    QMutexLocker locker(&m_discoveryMutex);
    // A new appearance makes earlier answers stale, pending ones too: one
    // device never waits twice to be bound.
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [clientId](const CCalvexDiscoveryRecord& old) { return old.clientId == clientId; }),
                    m_pending.end());
    // QMap::insert replaces any record already held for this client, so a device that appears
    // again restarts discovery with no answers kept.
    m_discovery.insert(clientId, record);
    // Kept equal to the map size under the lock, so OnMessage can read it without locking.
    m_nDiscoveryCount = int(m_discovery.size());
    return IRavikActivator::ACTIVATE_TAKEN;
}

// Loads the sender atomically because this runs on both the link's timer thread and the GUI
// thread. It is a no-op while the pointer is null.
void CCalvexPrototype::SendDiscoveryQuestions(quint32 clientId)
{
    IRavikSender* sender = m_pSender.load();
    if (!sender)
        return;
    sender->Send(clientId, QStringLiteral("* GET HARDWARE_ID *"));
    sender->Send(clientId, QStringLiteral("* GET FREQ_BAND *"));
}

void CCalvexPrototype::OnMessage(quint32 clientId, const QString& text)
{
    // Lets lines pass without taking the mutex while no device awaits answers.
    if (m_nDiscoveryCount.load() == 0)
        return;
    QMutexLocker locker(&m_discoveryMutex);
    const auto found = m_discovery.find(clientId);
    if (found == m_discovery.end())
        return;
    // Only lines of the form "REPORT <key> <value>" are used, e.g. "REPORT HARDWARE_ID 12" or
    // "REPORT FREQ_BAND <name>". Any other line, or a client not in discovery, is ignored.
    const QStringList words = SplitBySpace(text);
    if (words.size() < 3 || words.at(0) != QLatin1String("REPORT"))
        return;
    CCalvexDiscoveryRecord& record = found.value();
    if (words.at(1) == QLatin1String("HARDWARE_ID")) {
        int id = 0;
        // An id that does not parse leaves the record unchanged, so the device stays in discovery
        // and is asked again.
        if (!ParseInt(words.at(2), &id))
            return;
        record.hardwareId = id;
        qDebug("CalvexPrototype: %08X reported Hardware ID %d", clientId, id);
    } else if (words.at(1) == QLatin1String("FREQ_BAND")) {
        record.band = words.at(2);
        qDebug("CalvexPrototype: %08X reported Band \"%s\"", clientId, qPrintable(record.band));
    } else {
        return;
    }
    // The two answers may arrive in either order. A hardware id of -1 or an empty band counts as
    // not yet reported.
    if (record.hardwareId != -1 && !record.band.isEmpty()) {
        qDebug("CalvexPrototype: Moving %08X to pending list", clientId);
        m_pending.append(record);
        // Leaving the map stops retransmits for this client. The pending copy waits for the next
        // SyncPass or FindPass on the GUI thread.
        m_discovery.erase(found);
        m_nDiscoveryCount = int(m_discovery.size());
    }
}

void CCalvexPrototype::ClientLost(quint32 clientId)
{
    // The tools are told on the GUI thread, which alone walks the tool list.
    QMutexLocker locker(&m_discoveryMutex);
    // Only queues the id; the tool list is never walked on this thread.
    m_lostClients.append(clientId);
}

void CCalvexPrototype::NotifyLostClients()
{
    QList<quint32> lost;
    {
        QMutexLocker locker(&m_discoveryMutex);
        // Swapping empties the shared list under the lock, so each loss is handled once and no
        // tool is called while the mutex is held.
        lost.swap(m_lostClients);
    }
    for (quint32 clientId : std::as_const(lost)) {
        // Iterates a copy of the tool list, so changes a tool makes to the global list inside
        // DeviceLost do not disturb this loop.
        for (ICalvexTool* tool : QList<ICalvexTool*>(CCalvexGlobals::Instance().tools)) {
            if (!tool->IsAttached() || tool->GetRavikId() != static_cast<int>(clientId))
                continue;
            qDebug("LOST (%08X): Notifying existing tool", clientId);
            tool->DeviceLost();
        }
    }
}

void CCalvexPrototype::TimerTick()
{
    // Losses are handled first, so tools freed in this tick can be matched by the passes below.
    NotifyLostClients();

    QList<quint32> retransmit;
    {
        QMutexLocker locker(&m_discoveryMutex);
        for (CCalvexDiscoveryRecord& record : m_discovery) {
            // A record is asked again once its last request is more than 5000 ms old. Its
            // timestamp is reset under the lock, and the sends happen after the lock is released.
            if (record.lastRequest.ElapsedMs() <= RetransmitMs)
                continue;
            record.lastRequest = CTimeStamp::Now();
            retransmit.append(record.clientId);
        }
    }
    for (quint32 clientId : std::as_const(retransmit)) {
        qDebug("KT7 (%08X): Retransmitting discovery messages\n", clientId);
        SendDiscoveryQuestions(clientId);
    }

    // The one-time SyncPass waits until liveSince is more than SyncDelayMs (2500 ms) old, so
    // pending devices collect until then. After it, FindPass runs on every tick, including the
    // tick that ran SyncPass.
    if (!m_bSyncDone && CCalvexGlobals::Instance().liveSince.ElapsedMs() > SyncDelayMs)
        SyncPass();
    if (m_bSyncDone)
        FindPass();
}

// Binds the devices gathered at start-up to the loaded tools by hardware id. An id is used only
// when exactly one tool and exactly one device carry it. For example, if two tools have id 5, each
// device reporting 5 gets a new tool.
void CCalvexPrototype::SyncPass()
{
    QList<CCalvexDiscoveryRecord> records;
    {
        QMutexLocker locker(&m_discoveryMutex);
        records.swap(m_pending);
    }
    const QList<ICalvexTool*> tools = CCalvexGlobals::Instance().tools;
    int toolCounts[HardwareIds] = {};
    int recordCounts[HardwareIds] = {};
    for (ICalvexTool* tool : tools) {
        const int id = tool->GetHardwareId();
        if (InHardwareRange(id))
            ++toolCounts[id];
    }
    for (const CCalvexDiscoveryRecord& record : std::as_const(records))
        if (InHardwareRange(record.hardwareId))
            ++recordCounts[record.hardwareId];

    for (const CCalvexDiscoveryRecord& record : std::as_const(records)) {
        const int id = record.hardwareId;
        // When both counts are 1, the loop below always finds the tool, so tool is never null
        // afterwards.
        if (InHardwareRange(id) && recordCounts[id] == 1 && toolCounts[id] == 1) {
            ICalvexTool* tool = nullptr;
            for (ICalvexTool* candidate : tools) {
                if (candidate->GetHardwareId() == id) {
                    tool = candidate;
                    break;
                }
            }
            bool compatible = true;
            const QString model = tool->GetModelName();
            const QString band = tool->GetBandName();
            // Flag 1 records a model mismatch and flag 2 a band mismatch; both can be added to the
            // same tool. Any mismatch falls through to creating a new tool for the device.
            if (model != record.model) {
                qDebug("SYNC (%08X, HWID %d): Existing tool with matching HWID has model \"%s\", device has \"%s\"\n",
                       record.clientId, id, qPrintable(model), qPrintable(record.model));
                tool->AddIncompatibility(1);
                compatible = false;
            }
            if (band != record.band) {
                qDebug("SYNC (%08X, HWID %d): Existing tool with matching HWID has band \"%s\", device has \"%s\"\n",
                       record.clientId, id, qPrintable(band), qPrintable(record.band));
                tool->AddIncompatibility(2);
            } else if (compatible) {
                qDebug("SYNC (%08X, HWID %d): Associating with existing compatible tool\n", record.clientId, id);
                tool->SetRavikId(static_cast<int>(record.clientId));
                tool->SetAttached(true);
                continue;
            }
        }
        qDebug("SYNC (%08X, HWID %d): Creating new tool for device\n", record.clientId, id);
        CreateToolForDevice(record);
    }
    qDebug("SYNC Complete\n");
    // Set only here, so the start-up pass runs once.
    m_bSyncDone = true;
}

// Binds each newly pending device after start-up. Candidate tools must have the same band and
// model and be unattached. A unique tool with the same RAVIK id wins, then a tool with the same
// hardware id, and otherwise a new tool is created.
void CCalvexPrototype::FindPass()
{
    QList<CCalvexDiscoveryRecord> records;
    {
        QMutexLocker locker(&m_discoveryMutex);
        records.swap(m_pending);
    }
    for (const CCalvexDiscoveryRecord& record : std::as_const(records)) {
        const quint32 client = record.clientId;
        const int hardwareId = record.hardwareId;
        // The tool list is read fresh for each record, so tools created for earlier records in
        // this pass are candidates too.
        const QList<ICalvexTool*> tools = CCalvexGlobals::Instance().tools;
        // The link offers a device once per appearance: a tool still bound to
        // this client id stands for the appearance that ended. It lets the
        // device go as on a loss, so that it is matched again as a known
        // device, by its client id, and is never bound twice.
        for (ICalvexTool* tool : tools) {
            if (!tool->IsAttached() || tool->GetRavikId() != static_cast<int>(client))
                continue;
            qDebug("FIND (%08X, HW %d): tool at %p is still bound to an earlier appearance\n", client, hardwareId,
                   static_cast<void*>(tool));
            tool->DeviceLost();
        }
        qDebug("FIND (%08X, HW %d): checking %d tools\n", client, hardwareId, int(tools.size()));
        if (tools.isEmpty()) {
            qDebug("FIND (%08X, HWID %d): Creating new tool for device\n", client, hardwareId);
            CreateToolForDevice(record);
            continue;
        }
        int byRavikId = 0;
        int byHardwareId = 0;
        ICalvexTool* ravikTool = nullptr;
        ICalvexTool* hardwareTool = nullptr;
        for (ICalvexTool* tool : tools) {
            const QString band = tool->GetBandName();
            if (band != record.band) {
                qDebug("FIND (%08X, HW %d): tool at %p is band \"%s\", need \"%s\"\n", client, hardwareId,
                       static_cast<void*>(tool), qPrintable(band), qPrintable(record.band));
                continue;
            }
            const QString model = tool->GetModelName();
            if (model != record.model) {
                qDebug("FIND (%08X, HW %d): tool at %p is model \"%s\", need \"%s\"\n", client, hardwareId,
                       static_cast<void*>(tool), qPrintable(model), qPrintable(record.model));
                continue;
            }
            if (tool->IsAttached()) {
                qDebug("FIND (%08X, HW %d): tool at %p is already assigned\n", client, hardwareId,
                       static_cast<void*>(tool));
                continue;
            }
            const int h = tool->GetHardwareId();
            const int r = tool->GetRavikId();
            // A tool can count for both the RAVIK id and the hardware id.
            if (r == static_cast<int>(client)) {
                ++byRavikId;
                ravikTool = tool;
            } else {
                qDebug("FIND (%08X, HW %d): tool at %p has RAVIK ID %08X, need %08X\n", client, hardwareId,
                       static_cast<void*>(tool), static_cast<unsigned>(r), client);
            }
            // A tool whose device was lost still stands for it, whatever
            // client id the device comes back with.
            if (h == hardwareId) {
                ++byHardwareId;
                // When several tools share the hardware id, the last one in list order is used.
                hardwareTool = tool;
            } else {
                qDebug("FIND (%08X, HW %d): tool at %p has hardware ID %d, need %d\n", client, hardwareId,
                       static_cast<void*>(tool), h, hardwareId);
            }
        }
        // More than one RAVIK match is only logged; the device then falls to the hardware-id
        // branch.
        if (byRavikId > 1)
            qDebug("FIND (%08X, HW %d): %d unassigned tools with matching RAVIK ID!?\n", client, hardwareId,
                   byRavikId);
        if (byRavikId == 1) {
            qDebug("FIND (%08X, HW %d): Associating with existing tool by RAVIK ID\n", client, hardwareId);
            const int h = ravikTool->GetHardwareId();
            // The tool keeps its client binding but takes the hardware id the device now reports.
            if (h != hardwareId) {
                qDebug("FIND (%08X, HW %d): Changing tool HWID from %d to %d\n", client, hardwareId, h, hardwareId);
                ravikTool->SetHardwareId(hardwareId, false);
            }
            ravikTool->SetAttached(true);
            ravikTool->SetBand(ravikTool->GetBandName());
        } else if (byHardwareId > 0) {
            qDebug("FIND (%08X, HW %d): Associating with existing tool by hardware ID\n", client, hardwareId);
            qDebug("FIND (%08X, HW %d): Setting tool RAVIK ID to %08X\n", client, hardwareId, client);
            hardwareTool->SetRavikId(static_cast<int>(client));
            hardwareTool->SetAttached(true);
        } else {
            qDebug("FIND (%08X, HWID %d): Creating new tool for device\n", client, hardwareId);
            CreateToolForDevice(record);
        }
    }
}

// If the component cannot be created or does not give an ICalvexTool, the function returns without
// binding. The record has already left the pending list, so the device is not retried until it
// appears again.
void CCalvexPrototype::CreateToolForDevice(const CCalvexDiscoveryRecord& record)
{
    IZarvoComponent* component = m_pFramework->CreateComponent(CLSID_CalvexTool, QString(), 0);
    if (!component)
        return;
    auto* tool =
        dynamic_cast<ICalvexTool*>(component->Connect(GetComponentInterface(), IID_ICalvexTool, QString()));
    if (!tool)
        return;
    tool->SetRavikId(static_cast<int>(record.clientId));
    tool->SetHardwareId(record.hardwareId, false);
    tool->SetBand(record.band);
    tool->SetModelName(record.model);
    tool->SetAttached(true);
    // Gives back one reference count on the tool after it is set up.
    --tool->m_nRefCount;
}

QList<CCalvexDiscoveryRecord> CCalvexPrototype::GetDiscoveryRecords() const
{
    QMutexLocker locker(&m_discoveryMutex);
    // Returns a copy made under the lock, so tests can read it from any thread.
    return m_discovery.values();
}

QList<CCalvexDiscoveryRecord> CCalvexPrototype::GetPendingRecords() const
{
    QMutexLocker locker(&m_discoveryMutex);
    return m_pending;
}
