// The tool's channels as other components see them: the per-channel
// adapters, the RF sample store and the spectrum scans.
#include "CBandManagerConnection.h"
#include "CCalvexChannelAdapters.h"
#include "CCalvexGlobals.h"
#include "CCalvexTool.h"
#include "CSceneChangeCheck.h"
#include "IBandManager.h"
#include "InterfaceIds.h"
#include "TextConversions.h"

#include <QElapsedTimer>
#include <QtDebug>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
// Serves CCalvexTool's two receiver channels to the rest of the program: interface adapters, an RF
// level store, readiness and silence checks, channel snapshots and tuning, and spectrum scans.
// Methods call one another while already holding m_mutex, so nested calls take it again.
// StoreSample throttles and ages the per-channel vaults, and readers use changeCount to notice
// changes. A scan begins when StartScan feeds a made-up *START line into HandleScanMessage, which
// reserves the receiver, sends batches on each DONE and files RFLEVEL answers. ScanTimerEvents
// drives scheduled starts and stops, plus a watchdog that turns into *TIMEOUT and a SCAN INQUIRY.
const QString ScanVerb = QStringLiteral("SCAN");
// The leading asterisk keeps these locally made events apart from receiver verbs;
// HandleScanMessage reads the channel from their second token, as it does for RFLEVEL.
const QString StartEvent = QStringLiteral("*START");
const QString TimeoutEvent = QStringLiteral("*TIMEOUT");
// Each handled event that touches the state moves the deadline this far ahead. IsSilent also adds
// it to the silence limit while a scan runs.
constexpr int WatchdogMs = 10000;
// Bound on channels in range times stored scans. With 100 channels, up to 2400 scans are kept
// before ThinScans removes any.
constexpr int ThinLimit = 240000;

// MHz to kHz, rounded half away from zero.
int MHzToKHz(double mhz)
{
    // Only the upper side is clamped, which keeps the product within int. The 0.5 rounds on the
    // magnitude and the sign is put back after, so 470.0255 gives 470026 and -470.0255 gives
    // -470026; 518.2, stored as 518199.99..., still gives 518200.
    const int kHz = static_cast<int>(std::fabs(std::min(mhz, 1000000.0) * 1000.0) + 0.5);
    return mhz < 0.0 ? -kHz : kHz;
}

CTimeStamp After(int ms)
{
    // Deadline ms from now, in the clock's ticks.
    return CTimeStamp(CTimeStamp::Now().GetTicks() + CTimeStamp::MsToTicks(ms));
}

bool IsPast(const CTimeStamp& stamp)
{
    // Zero ticks means not set, so an unset deadline or schedule is never past.
    return stamp.GetTicks() != 0 && CTimeStamp::Now().GetTicks() > stamp.GetTicks();
}

CCalvexScan NewScan(const CCalvexScanData& data)
{
    CCalvexScan scan;
    // One slot per channel from `from` to `to`; std::max turns an inverted range into an empty
    // vector. A 0.0 slot counts as not yet measured, and only such slots are filled by RFLEVEL
    // answers.
    scan.levels.fill(0.0f, std::max(0, data.to - data.from + 1));
    scan.begun = CTimeStamp::Now();
    return scan;
}

// Before a new scan is added: past the limit of stored levels, every fourth
// older scan goes from the second on; the newest always stays.
void ThinScans(CCalvexScanData& data, int deviceId, int channel)
{
    // Thinning only starts once channels × stored scans exceed ThinLimit, and each call removes
    // about a quarter, so a store far over the limit shrinks over several calls.
    const int channels = data.to - data.from + 1;
    // The product is taken in 64 bits so many scans of a wide range cannot overflow.
    if (qint64(channels) * qint64(data.scans.size()) <= ThinLimit)
        return;
    const int before = int(data.scans.size());
    // Starting k at 3 makes the first erase fall on the second scan. With 10 scans, original
    // indexes 1 and 5 go; index 9 would be next but is the newest and the loop stops before it,
    // leaving 8.
    int k = 3;
    for (auto it = data.scans.begin(); it != data.scans.end() && std::next(it) != data.scans.end();) {
        if (k % 4 == 0)
            it = data.scans.erase(it);
        else
            ++it;
        ++k;
    }
    // The channel is logged 1-based, as on the wire.
    qDebug("  KT7 (%08x) ch %d: reduced %d scans to %d", static_cast<unsigned>(deviceId), channel + 1, before,
           int(data.scans.size()));
}

// What HandleScanMessage makes of a line; EventNone lines are dropped before any state is looked
// up.
enum ScanEvent
{
    EventNone,
    EventReleased,
    EventReserved,
    EventReserveAck,
    EventReserveNack,
    EventIdle,
    EventStarted,
    EventDone,
    EventLevels,
    EventStart,
    EventTimeout
};
}

// Returns a non-owning pointer into the tool's adapter members. Channels other than 0 and 1 and
// unknown interface ids give nullptr.
IZarvoInterface* CCalvexTool::ChannelAdapter(GUID iid, int channel)
{
    if (channel < 0 || channel > 1)
        return nullptr;
    if (iid == IID_ICalvexChannel)
        return m_channelConnections[channel].get();
    if (iid == IID_IHistorySource)
        return m_historyConnections[channel].get();
    if (iid == IID_IScanner)
        return m_scannerConnections[channel].get();
    if (iid == IID_ITunable)
        return m_tunerConnections[channel].get();
    return nullptr;
}

// ---- Sample store ----

CSampleVault& CCalvexTool::FindVault(int channel)
{
    // The lock covers only the lookup; the caller uses the returned reference after it is
    // released.
    QMutexLocker locker(&m_mutex);
    return m_vaults[channel];
}

void CCalvexTool::StoreSample(int channel, int levelA, int levelB)
{
    QMutexLocker locker(&m_mutex);
    CSampleVault& vault = m_vaults[channel];
    const CTimeStamp now = CTimeStamp::Now();
    // With auto logging on, every sample goes on to the interval check; otherwise only samples
    // inside an active recording window are kept.
    if (!m_bRfAutoLogging) {
        if (!vault.recording)
            return;
        // A window that has not opened yet drops the sample without ending the recording.
        if (vault.windowStart.GetTicks() != 0 && now.GetTicks() < vault.windowStart.GetTicks())
            return;
        // The first accepted sample marks the start from which recordSeconds is counted.
        if (vault.recordStart.GetTicks() == 0)
            vault.recordStart = now;
        // A set recordSeconds wins over windowStop. With recordSeconds 30, samples up to 30 s
        // after the first are kept; a zero end means no limit.
        const CTimeStamp end = vault.recordSeconds != 0
                                   ? CTimeStamp(vault.recordStart.GetTicks() +
                                                CTimeStamp::MsToTicks(qint64(vault.recordSeconds) * 1000))
                                   : vault.windowStop;
        // The first sample past the end closes the recording and is itself dropped; changeCount
        // tells readers the state moved.
        if (end.GetTicks() != 0 && end.GetTicks() < now.GetTicks()) {
            vault.recordStart = CTimeStamp();
            vault.recording = false;
            ++vault.changeCount;
            return;
        }
    }
    // A level above 255 would wrap to a strong one: hold it at the weakest.
    CSampleVault::Sample sample;
    sample.ticks = now.GetTicks();
    // Levels are clamped to one byte each.
    sample.levelA = static_cast<quint8>(std::clamp(levelA, 0, 255));
    sample.levelB = static_cast<quint8>(std::clamp(levelB, 0, 255));
    // An empty vault counts as newest at tick 0, so the first sample passes the interval check.
    const qint64 newest = vault.samples.empty() ? 0 : vault.samples.back().ticks;
    // Ticks are compared to m_nHistoryInterval directly. A sample is stored only when more than
    // that many ticks have passed since the newest stored one; closer ones are dropped and
    // changeCount stays.
    if (now.GetTicks() - newest <= m_nHistoryInterval)
        return;
    vault.samples.push_back(sample);

    // Pruning runs at most once a minute. lastPrune starts unset, so the first stored sample
    // triggers a prune.
    if (now.GetTicks() - vault.lastPrune.GetTicks() > CTimeStamp::MsToTicks(60000)) {
        const QString format = QStringLiteral("MM/dd/yy hh:mm:ss");
        qDebug("KT7 SCAN: Checking vault at %s", qPrintable(now.ToString(format)));
        qDebug("KT7 SCAN: starting with %d samples, oldest at %s", int(vault.samples.size()),
               qPrintable(vault.samples.front().Time().ToString(format)));
        QElapsedTimer timer;
        timer.start();
        const qint64 lifetime = CCalvexGlobals::Instance().vaultLifetimeMinutes;
        const qint64 minuteTicks = CTimeStamp::MsToTicks(60000);
        // One pass in place: a stepped clock can leave the order unsorted.
        vault.samples.erase(std::remove_if(vault.samples.begin(), vault.samples.end(),
                                           [&](const CSampleVault::Sample& stored) {
                                               // Age is counted in whole minutes by integer
                                               // division. With a lifetime of 60, a sample 60 min
                                               // 59 s old stays and one 61 minutes old goes.
                                               return (now.GetTicks() - stored.ticks) / minuteTicks > lifetime;
                                           }),
                            vault.samples.end());
        vault.lastPrune = now;
        qDebug("KT7 SCAN: scan took %d ms", int(timer.elapsed()));
        qDebug("KT7 SCAN: now %d samples, oldest at %s", int(vault.samples.size()),
               qPrintable(vault.samples.front().Time().ToString(format)));
    }
    // Bumped for each stored sample, so readers polling changeCount see every addition.
    ++vault.changeCount;
}

bool CCalvexTool::IsRfAutoLogging()
{
    QMutexLocker locker(&m_mutex);
    // Reads the global setting under the lock; StoreSample tests the m_bRfAutoLogging member
    // instead.
    return CCalvexGlobals::ReadRfAutoLogging();
}

void CCalvexTool::StopRecording()
{
    QMutexLocker locker(&m_mutex);
    // changeCount moves only for a channel that was actually recording.
    for (int channel = 0; channel < 2; ++channel) {
        CSampleVault& vault = m_vaults[channel];
        if (vault.recording) {
            vault.recording = false;
            ++vault.changeCount;
        }
    }
}

// ---- Readiness ----

bool CCalvexTool::IsDeviceReady()
{
    QMutexLocker locker(&m_mutex);
    // One that sent nothing for as long as makes it silent, ping or none, is
    // not ready either.
    return IsDeviceReadyByPing() && !(IsLive() && IsSilent());
}

bool CCalvexTool::IsDeviceReadyByPing()
{
    QMutexLocker locker(&m_mutex);
    // A design receiver is ready as soon as it has a model.
    if (IsLive()) {
        // A live device needs an id, an attachment, a hardware id and the ready flag before the
        // model counts.
        if (m_nRavikId.load() == -1 || !m_bAttached || m_reported.GetHardwareId() == -1 || !m_bReady)
            return false;
        // A device that stopped answering the ping is not ready.
        const int ping = CCalvexGlobals::Instance().pingInterval.load();
        // The age of the last MODEL_NAME report stands for the time since the ping was answered.
        // With a ping of 5000 ms, more than 10 s without it means not ready; a ping of 0 skips
        // this test.
        if (ping != 0 && m_reported.GetTimestamp(QStringLiteral("MODEL_NAME"), -1).ElapsedMs() > 2 * ping)
            return false;
    }
    // Both modes need a nonzero model name.
    return m_reported.GetModelName() != 0;
}

namespace
{
// How long a device may send nothing before it counts as gone quiet: twice
// the ping, or without it twice the longer of the meter interval and the
// property persistence.
int SilenceLimitMs()
{
    // Example: no ping, meter interval 2000, persistence 5000 gives 2 × 5000 = 10000 ms.
    const CCalvexGlobals& globals = CCalvexGlobals::Instance();
    const int ping = globals.pingInterval.load();
    if (ping != 0)
        return 2 * ping;
    return 2 * std::max(globals.meterInterval.load(), globals.propertyPersistence.load());
}
}

CTimeStamp CCalvexTool::LastHeard() const
{
    // A device that never sent anything is timed from its attachment.
    return m_lastHeard.GetTicks() != 0 ? m_lastHeard : m_attachTime;
}

bool CCalvexTool::IsSilent()
{
    QMutexLocker locker(&m_mutex);
    // A device not attached or not ready fails readiness in other ways, so it is never also called
    // silent.
    if (!m_bAttached || !m_bReady)
        return false;
    const CCalvexGlobals& globals = CCalvexGlobals::Instance();
    int limit = SilenceLimitMs();
    if (globals.pingInterval.load() == 0) {
        // Without the ping, a metered device sends its samples on its own. It
        // may stop metering while it scans, but a scan's answers come at
        // least once a watchdog time, the answer to its inquiry at the latest;
        // one taking new firmware may say nothing.
        const bool scanning = IsScanBusy(0) || IsScanBusy(1);
        // Without the ping, only a scanning device, or a metered one with a nonzero meter
        // interval, can be judged silent; a device taking firmware never is.
        if (m_bUpgrading || (!scanning && (!m_bMetered || globals.meterInterval.load() == 0)))
            return false;
        if (scanning)
            limit += WatchdogMs;
    }
    const CTimeStamp heard = LastHeard();
    return heard.GetTicks() != 0 && heard.ElapsedMs() > limit;
}

bool CCalvexTool::IsStillReporting()
{
    QMutexLocker locker(&m_mutex);
    // True only for a live, attached device that is not ready yet but was heard within the silence
    // limit.
    if (!IsLive() || !m_bAttached || m_bReady)
        return false;
    const CTimeStamp heard = LastHeard();
    return heard.GetTicks() != 0 && heard.ElapsedMs() <= SilenceLimitMs();
}

bool CCalvexTool::IsBandKnown()
{
    QMutexLocker locker(&m_mutex);
    const QString band = m_reported.GetFreqBand();
    // The reported band name must also be found in the generic band manager.
    return !band.isEmpty() && m_piGenericBandManager && m_piGenericBandManager->FindBand(band) != -1;
}

// ---- Snapshot and tuning ----

int CCalvexTool::LevelToSegments(int level)
{
    // Smaller levels map to more segments: -1 stays -1 for unknown, values outside 0..90 give 0,
    // 0..20 give 6, 21..70 give 5, and so on down to 1 for 86..90. For example, 73 gives 4.
    if (level == -1)
        return -1;
    if (level < 0 || level > 90)
        return 0;
    if (level <= 20)
        return 6;
    if (level <= 70)
        return 5;
    if (level <= 75)
        return 4;
    if (level <= 80)
        return 3;
    if (level <= 85)
        return 2;
    return 1;
}

bool CCalvexTool::IsExternalPowerPhase()
{
    // One static cycle shared by every tool and channel, so all external power marks blink
    // together. The first call sees cycleStart 0, a huge elapsed time, and starts a cycle.
    static std::atomic<qint64> cycleStart{0};
    const qint64 now = CTimeStamp::Now().GetTicks();
    const qint64 elapsed = now - cycleStart.load();
    // A clock set back starts a new cycle too: waiting for it to catch up
    // would stop the blinking for as long as it was set back.
    if (elapsed > CTimeStamp::MsToTicks(20000) || elapsed < 0) {
        cycleStart.store(now);
        return true;
    }
    return elapsed < CTimeStamp::MsToTicks(15000);
}

QString CCalvexTool::GetGroupName(int channel)
{
    QMutexLocker locker(&m_mutex);
    // The hardware group code is turned into a plan index through the band connection; each
    // failure on the way logs and gives "--".
    const int code = m_reported.GetGroup(channel);
    if (code == -1)
        return tr("--");
    if (m_nBandIndex < 0) {
        qDebug("GetGroupName: KT7 has no band");
        return tr("--");
    }
    if (!m_pBandConnection) {
        qDebug("GetGroupName: KT7 has no band manager");
        return tr("--");
    }
    const int group = m_pBandConnection->FindGroupByCode(m_nBandIndex, code);
    if (group == -1) {
        qDebug("GetGroupName: bad group hardware code %d in band \"%s\"", code, qPrintable(m_reported.GetFreqBand()));
        return tr("--");
    }
    const QString name = m_pBandConnection->GetGroupName(m_nBandIndex, group);
    if (name.isEmpty()) {
        qDebug("Warning: GetGroupName: group index %d in band \"%s\" has no name", group,
               qPrintable(m_reported.GetFreqBand()));
        return tr("--");
    }
    return name;
}

void CCalvexTool::LastReportedLevels(int channel, CCalvexChannelInfo* info) const
{
    // Read from a copy stamped now: the store's readers count them as gone
    // once they are older than the persistence.
    CCalvexPropertyStore last;
    last.SetModelNameText(m_reported.GetModelNameText());
    // Only the RSSI and TX_BAT tokens are copied, so the fresh stamps cover just these two
    // readings.
    for (const char* name : {"RSSI", "TX_BAT"}) {
        const QString property = QLatin1String(name);
        const QStringList tokens = m_reported.GetTokens(property, channel);
        if (!tokens.isEmpty())
            last.SetTokens(property, channel, tokens);
    }
    // Levels go through LevelToSegments just as in GetChannelInfo.
    info->rssiA = LevelToSegments(last.GetRssi(channel, 0));
    info->rssiB = LevelToSegments(last.GetRssi(channel, 1));
    info->txBat = last.GetTxBat(channel);
}

CCalvexChannelInfo CCalvexTool::GetChannelInfo(int channel)
{
    QMutexLocker locker(&m_mutex);
    CCalvexChannelInfo info;
    // The live readings below are read only when monitoring; otherwise those fields keep their
    // defaults.
    const bool monitoring = IsLive() && m_nRavikId.load() != -1 && m_bAttached;
    info.name = GetChannelTitle(channel);
    info.mute = m_reported.GetMute(channel);
    info.band = m_reported.GetFreqBand();
    info.group = GetGroupName(channel);
    int limits[4] = {};
    // The four limits are compared to the band plan's range below.
    const bool haveLimits = m_reported.GetBandLimits(limits);
    if (monitoring) {
        info.antenna = m_reported.GetAntenna(channel);
        info.audioLevel = m_reported.GetAudioIndicator(channel);
        info.rssiA = LevelToSegments(m_reported.GetRssi(channel, 0));
        info.rssiB = LevelToSegments(m_reported.GetRssi(channel, 1));
        info.txBat = m_reported.GetTxBat(channel);
        info.txBatMins = m_reported.GetTxBatMins(channel);
        info.txType = m_reported.GetTxType(channel);
        info.txExtDc = m_reported.GetTxExtDc(channel);
        if (info.txExtDc == 1)
            info.txExtDcPhase = IsExternalPowerPhase();
    }

    info.channelNumber = tr("--");
    int bandIndex = -1;
    int group = -1;
    int index = -1;
    if (m_pBandConnection) {
        bandIndex = m_pBandConnection->FindBand(info.band);
        if (bandIndex != -1) {
            int low = -1;
            int high = -1;
            m_pBandConnection->GetBandRange(bandIndex, &low, &high);
            // A range of -1 on both ends means the plan gave none, and bandLimitState stays at its
            // default.
            if (haveLimits && !(low == -1 && high == -1)) {
                const int first = limits[0], second = limits[1], third = limits[2], fourth = limits[3];
                // State 1 is the full band with the inner pair folded onto one edge. With a band
                // of 470000..608000, limits {470000, 470000, 470000, 608000} give 1; ordered
                // limits inside the band, such as {480000, 500000, 520000, 600000}, give 2.
                if (first == low && fourth == high &&
                    ((second == low && third == low) || (second == high && third == high)))
                    info.bandLimitState = 1;
                else if (low <= first && first <= second && second <= third && third <= fourth && fourth <= high)
                    info.bandLimitState = 2;
            }
            try {
                // Looks up info.group, the display name from GetGroupName, within the band.
                group = m_pBandConnection->FindGroup(bandIndex, info.group);
                if (group != -1) {
                    const int code = m_reported.GetChannel(channel);
                    index = m_pBandConnection->FindChannelByCode(bandIndex, group, code);
                    // The channel number and name come from the plan only when the device reported
                    // a code and the plan holds it.
                    if (code != -1 && index != -1) {
                        info.channelNumber = m_pBandConnection->GetChannelNumber(bandIndex, group, index);
                        info.channelName = m_pBandConnection->GetChannelName(bandIndex, group, index);
                    }
                }
            } catch (const NoSuchChannelException&) {
                // A missing channel leaves index -1, so the frequency below stays the reported
                // one.
                index = -1;
            }
        }
    }
    // A reported -1 or other negative value shows as 0.
    info.frequency = std::max(0, m_reported.GetFrequency(channel));
    if (index >= 0) {
        try {
            // Plan frequencies win over reported ones and are rounded to kHz as MHzToKHz does, but
            // without its clamp.
            info.frequency =
                static_cast<int>(m_pBandConnection->GetFrequency(bandIndex, group, index) * 1000.0 + 0.5);
        } catch (const BandManagerException&) {
        }
    }
    info.squelch = m_reported.GetSquelch(channel);
    info.frontPanelLock = m_reported.GetFrontPanelLock(channel);
    info.txGain = m_reported.GetTxGain(channel);
    info.txTrim = m_reported.GetTxTrim(channel);
    info.txPower = m_reported.GetTxPower(channel);
    info.txLock = m_reported.GetTxLock(channel);
    info.userSortKey = m_reported.GetUserSortKey(channel);
    // Set again outside the monitoring block, so the value is filled in both modes; txExtDcPhase
    // is set only while monitoring.
    info.txExtDc = m_reported.GetTxExtDc(channel);
    info.txChangeBat = m_reported.GetTxChangeBat(channel);
    info.txBatType = m_reported.GetTxBatType(channel);
    return info;
}

void CCalvexTool::SendStoreChanges(const CCalvexPropertyStore& wanted)
{
    // Only the differences between what the device reported and the wanted store are sent.
    for (const QString& line : GenerateProgrammingCommands(m_reported, wanted, false))
        SendCommand(line, true);
}

void CCalvexTool::Tune(int channel, int kHz, const QString& groupText, const QString& channelText)
{
    QMutexLocker locker(&m_mutex);
    const bool live = IsLive();
    // Empty text and text starting with '-', such as the "--" placeholder, do not count as a group
    // or channel.
    const auto named = [](const QString& text) { return !text.isEmpty() && !text.startsWith(QLatin1Char('-')); };
    if (named(groupText) && named(channelText) && m_pBandConnection) {
        const int band = m_nBandIndex;
        int group = -1;
        int index = -1;
        try {
            group = m_pBandConnection->FindGroup(band, groupText);
            if (group != -1)
                index = m_pBandConnection->FindChannel(band, group, channelText);
        } catch (const NoSuchChannelException&) {
            index = -1;
        }
        if (group != -1 && index != -1) {
            int channelKHz = 0;
            try {
                // A frequency that cannot be read becomes 0, which never equals a real kHz and
                // leads to a plain frequency tune.
                channelKHz = MHzToKHz(m_pBandConnection->GetFrequency(band, group, index));
            } catch (const BandManagerException&) {
                channelKHz = 0;
            }
            // Group and channel are used only when the plan puts that channel exactly on the
            // requested frequency. With channel 5 at 518.200 MHz, 518200 tunes by group and
            // channel; 518225 falls through to a frequency tune.
            if (channelKHz == kHz) {
                const int groupCode = m_pBandConnection->GetGroupCode(band, group);
                const int channelCode = m_pBandConnection->GetChannelCode(band, group, index);
                ChangeChannelSettings([&](CCalvexPropertyStore& store) {
                    // Live, the device is sent the group and channel alone; in
                    // design mode the store keeps the frequency beside them.
                    if (!live)
                        store.SetFrequency(channel, kHz);
                    store.SetGroupChan(channel, groupCode, channelCode);
                });
                // Each tune is followed by SET FLASH, sent at once through SendNow.
                SendNow(QStringLiteral("SET FLASH"));
                qDebug("KT7 ITunable: Set Receiver \"%s\" to Group %s (HC %d), Channel %s (HC %d) @ %d KHz\n",
                       qPrintable(GetChannelTitle(channel)), qPrintable(groupText), groupCode,
                       qPrintable(channelText), channelCode, kHz);
                return;
            }
        }
    }
    // Fallback for unnamed, unknown or mismatched group and channel text: tune by frequency alone.
    ChangeChannelSettings([&](CCalvexPropertyStore& store) { store.SetFrequency(channel, kHz); });
    SendNow(QStringLiteral("SET FLASH"));
    qDebug("KT7 ITunable: Set Receiver \"%s\" to %d KHz\n", qPrintable(GetChannelTitle(channel)), kHz);
}

void CCalvexTool::SetTransmitterPower(int channel, int level)
{
    QMutexLocker locker(&m_mutex);
    // Any level other than 1 is sent as 0.
    const int code = level == 1 ? 1 : 0;
    ChangeChannelSettings([&](CCalvexPropertyStore& store) { store.SetTxIrPower(channel, code); });
}

void CCalvexTool::ChangeChannelSettings(const std::function<void(CCalvexPropertyStore&)>& change)
{
    QMutexLocker locker(&m_mutex);
    // Design mode edits m_reported directly; the scene change check marks the scene only when the
    // edit changed it.
    if (!IsLive()) {
        // In design mode the store is what the scene saves.
        CSceneChangeCheck check(m_pFramework, {GetComponentInterface()});
        change(m_reported);
        check.MarkIfChanged();
        return;
    }
    // What the user set, alone: it takes the place of what the receiver was
    // still to be sent, or never took, also when the receiver holds it now.
    CCalvexPropertyStore changed;
    // Applied to an empty store, the change leaves just the properties the user set.
    change(changed);
    // A custom group's channel chosen before the device reported the group
    // is the scene's: the device would tune it as its own group holds it.
    bool unreportedGroup = false;
    for (const auto& entry : changed.GetEntries()) {
        // Every property the user set drops its pending unsent values first.
        ForgetUnsentValues(entry.first.name, entry.first.channel);
        int groupCode = -1;
        int channelCode = -1;
        // Only GROUP_CHAN entries whose two codes parse are checked for a custom group.
        if (entry.first.name != QLatin1String("GROUP_CHAN") || !ReadGroupChan(entry.second, &groupCode, &channelCode))
            continue;
        const QString group = CBandManagerConnection::CustomGroupProperty(groupCode);
        // CustomGroupProperty gives an empty name for a non-custom code; such codes never count as
        // unreported.
        unreportedGroup = unreportedGroup || (!group.isEmpty() && !m_reported.Has(group, -1));
    }
    if (!m_bAttached || unreportedGroup) {
        // The receiver is away, or its group unknown: the programming pass
        // sends it once the receiver is back, however long that takes, and
        // its group and channel once it holds the scene's group.
        AgreeTunings(changed);
        // The frequencies added by AgreeTunings go into m_target along with the change.
        m_target.OverlayFrom(changed);
        return;
    }
    // Attached with a known group: the change is laid over the expected store, and only its
    // differences from the reported store are sent.
    CCalvexPropertyStore wanted = ExpectedStore();
    change(wanted);
    SendStoreChanges(wanted);
}

bool CCalvexTool::ReadGroupChan(const QStringList& tokens, int* groupCode, int* channelCode)
{
    // Joining and splitting accepts both {"3", "12"} and {"3 12"}. More tokens, or a doubled
    // space, which leaves an empty part, give a count other than 2 and fail.
    const QStringList codes = tokens.join(QLatin1Char(' ')).split(QLatin1Char(' '));
    return codes.size() == 2 && ParseInt(codes.at(0), groupCode) && ParseInt(codes.at(1), channelCode);
}

void CCalvexTool::AgreeTunings(CCalvexPropertyStore& store) const
{
    const QString frequency = QStringLiteral("FREQUENCY");
    for (const auto& entry : store.GetEntries()) {
        const int channel = entry.first.channel;
        if (entry.first.name != QLatin1String("GROUP_CHAN"))
            continue;
        int groupCode = -1;
        int channelCode = -1;
        if (!ReadGroupChan(entry.second, &groupCode, &channelCode))
            continue;
        // A custom group's channel is tuned as the custom group beside it
        // holds it, which the device may not have taken.
        const int custom = CBandManagerConnection::CustomFrequency(store, groupCode, channelCode);
        const QString group = CBandManagerConnection::CustomGroupProperty(groupCode);
        // The device's tuning of the codes counts only when the group is not custom, or when the
        // device's custom group tokens match the store's.
        const bool devicesGroup = custom < 0 || m_reported.GetTokens(group, -1) == store.GetTokens(group, -1);
        // Attached and already at the same frequency and group and channel, with the same group
        // definition: nothing is added.
        if (m_bAttached && devicesGroup && m_reported.Has(frequency, channel)
            && m_reported.GetTokens(frequency, channel) == store.GetTokens(frequency, channel)
            && m_reported.GetTokens(entry.first.name, channel) == entry.second)
            continue;
        // A custom group gives its own frequency; otherwise the band plan is used. A result of 0
        // from an unresolved code writes nothing.
        const int kHz = custom >= 0 ? custom : FrequencyOfCodes(groupCode, channelCode);
        if (kHz > 0)
            store.SetTokens(frequency, channel, {QStringLiteral("%1").arg(kHz, 6, 10, QLatin1Char('0'))});
    }
}

int CCalvexTool::FrequencyOfCodes(int groupCode, int channelCode) const
{
    // 0 stands for no frequency known, as for codes the plan does not hold.
    if (!m_pBandConnection || m_nBandIndex < 0)
        return 0;
    try {
        const int group = m_pBandConnection->FindGroupByCode(m_nBandIndex, groupCode);
        const int index = group == -1 ? -1 : m_pBandConnection->FindChannelByCode(m_nBandIndex, group, channelCode);
        return index == -1 ? 0 : MHzToKHz(m_pBandConnection->GetFrequency(m_nBandIndex, group, index));
    } catch (const BandManagerException&) {
        return 0;
    }
}

// ---- Scans ----

CCalvexScanState* CCalvexTool::FindScanState(int channel)
{
    QMutexLocker locker(&m_mutex);
    // The pointer refers into m_scanStates; after RemoveScanStates clears it, no pointer taken
    // before may be used.
    const auto found = m_scanStates.find(channel);
    return found == m_scanStates.end() ? nullptr : &found->second;
}

CCalvexScanData* CCalvexTool::FindScanData(int channel)
{
    QMutexLocker locker(&m_mutex);
    const auto found = m_scanData.find(channel);
    return found == m_scanData.end() ? nullptr : &found->second;
}

bool CCalvexTool::IsScanBusy(int channel)
{
    QMutexLocker locker(&m_mutex);
    const CCalvexScanState* state = FindScanState(channel);
    if (!state)
        return false;
    // A pending scheduled start or a peer's scan counts as busy even after a stop request.
    if (state->startPending || state->owner == CCalvexScanState::OwnerPeer)
        return true;
    // Once a stop was requested, the remaining cases count as free.
    if (state->stopRequested)
        return false;
    // Unowned while idle or inquiring is free; a pending reserve or release and every other owned
    // state count as busy.
    if (state->owner == CCalvexScanState::OwnerNone &&
        (state->hostState == CCalvexScanState::HostIdle || state->hostState == CCalvexScanState::HostInquiry))
        return false;
    return true;
}

bool CCalvexTool::CanStartScan(int channel)
{
    QMutexLocker locker(&m_mutex);
    const CCalvexScanState* state = FindScanState(channel);
    // The state must exist and have no owner, so a foreign reservation blocks a start even where
    // IsScanBusy is false.
    return IsDeviceReady() && IsBandKnown() && !IsScanBusy(channel) && state &&
           state->owner == CCalvexScanState::OwnerNone;
}

bool CCalvexTool::CanStopScan(int channel)
{
    QMutexLocker locker(&m_mutex);
    const CCalvexScanState* state = FindScanState(channel);
    // Only our own scans and pending scheduled starts can be stopped from here.
    return IsScanBusy(channel) && state &&
           (state->startPending || state->owner == CCalvexScanState::OwnerLocal);
}

bool CCalvexTool::HasScanData(int channel)
{
    QMutexLocker locker(&m_mutex);
    const CCalvexScanData* data = FindScanData(channel);
    return data && !data->scans.empty();
}

QVector<float> CCalvexTool::GetStepSizes()
{
    QMutexLocker locker(&m_mutex);
    if (m_nBandIndex < 0 || !m_piGenericBandManager)
        return {};
    return m_piGenericBandManager->GetStepSizes(m_nBandIndex);
}

bool CCalvexTool::StartScan(int channel)
{
    QMutexLocker locker(&m_mutex);
    CCalvexScanState* state = FindScanState(channel);
    CCalvexScanData* data = FindScanData(channel);
    if (!IsDeviceReady() || !IsBandKnown() || !state || !data)
        return false;
    state->stopRequested = false;
    data->lastPosition = -1;
    // With a schedule set, the first call only marks the start pending. ScanTimerEvents calls
    // again once the time has passed, and startPending then lets it go on.
    if (!state->startPending && data->scheduledStart.GetTicks() != 0) {
        state->startPending = true;
        return true;
    }
    state->batchStart = 0;
    state->batchSize = 0;
    state->startPending = false;
    // The wire channel is 1-based; HandleScanMessage subtracts one again.
    const QString line = QStringLiteral("%1 %2").arg(StartEvent).arg(channel + 1);
    // The made-up line goes through the same state machine as the receiver's lines, reaching the
    // HostIdle case as EventStart.
    HandleScanMessage(line, line.split(QLatin1Char(' ')));
    return true;
}

bool CCalvexTool::StopScan(int channel)
{
    QMutexLocker locker(&m_mutex);
    if (!IsScanBusy(channel))
        return false;
    CCalvexScanState* state = FindScanState(channel);
    // A stop also cancels a scheduled start that has not fired.
    state->startPending = false;
    if (!state->stopRequested) {
        state->stopRequested = true;
        // Only our own scans get SCAN STOP. For a peer's scan the flag alone makes later RFLEVEL
        // answers be ignored.
        if (state->owner == CCalvexScanState::OwnerLocal)
            SendCommand(QStringLiteral("SCAN STOP %1").arg(channel + 1), false);
    }
    return true;
}

bool CCalvexTool::SetBandScan(int band, int channel, int group, int stepIndex, int fromIndex, int toIndex)
{
    QMutexLocker locker(&m_mutex);
    CCalvexScanData* data = FindScanData(channel);
    // The range cannot change while a scan on the channel is busy.
    if (!data || IsScanBusy(channel))
        return false;
    // Every value below -1 means the whole band, as -1 does.
    if (group < -1)
        group = -1;
    if (band < 0 || !m_pBandConnection)
        return false;
    if (band != m_nBandIndex) {
        // Scanning another band needs firmware 1.147 or later.
        const QStringList version = m_reported.GetSwVersion().split(QLatin1Char('.'));
        int major = 0;
        int minor = 0;
        // Minor is compared as a number: "1.147" and "2.0" pass, "1.146" and "1.15", read as minor
        // 15, fail, as does a version without a dot.
        if (version.size() < 2 || !ParseInt(version.at(0), &major) || !ParseInt(version.at(1), &minor) ||
            major < 1 || (major == 1 && minor < 147))
            return false;
    }
    data->band = band;
    // A group index outside the band falls back to the whole band.
    if (group != -1 && (group < 0 || group >= m_pBandConnection->GetGroupCount(band)))
        group = -1;
    int count = m_pBandConnection->GetChannelCount(band, group);
    // A group without channels also falls back to the whole band; an empty band fails.
    if (count <= 0) {
        group = -1;
        count = m_pBandConnection->GetChannelCount(band, -1);
    }
    if (count <= 0)
        return false;
    // Either index negative means the full range; otherwise both are clamped. With 40 channels,
    // 5..99 becomes 5..39.
    if (fromIndex < 0 || toIndex < 0) {
        fromIndex = 0;
        toIndex = count - 1;
    } else {
        fromIndex = std::clamp(fromIndex, 0, count - 1);
        toIndex = std::clamp(toIndex, 0, count - 1);
    }
    data->group = group;
    data->from = fromIndex;
    data->to = toIndex;
    data->channelIndexes.clear();
    data->frequenciesKHz.clear();
    data->positions.clear();
    data->minMHz = 0.0;
    data->maxMHz = 0.0;
    bool first = true;
    // channelIndexes gets every index. A channel whose frequency cannot be found is left out of
    // frequenciesKHz and positions, so those lists can be shorter; positions pair each kHz with
    // its slot, the offset from fromIndex.
    for (int index = fromIndex; index <= toIndex; ++index) {
        data->channelIndexes.append(index);
        double mhz = 0.0;
        try {
            mhz = m_pBandConnection->GetFrequency(band, group, index);
        } catch (const NoSuchChannelException&) {
            continue;
        }
        const int kHz = MHzToKHz(mhz);
        data->frequenciesKHz.append(kHz);
        data->positions.append({kHz, index - fromIndex});
        // minMHz and maxMHz come from the first and last channel resolved, in plan order.
        if (first)
            data->minMHz = mhz;
        first = false;
        data->maxMHz = mhz;
    }
    data->stepIndex = stepIndex;
    // Old scans are dropped, since their slots belong to the former range.
    data->scans.clear();
    data->frequencyLabels.clear();
    ++data->changeCount;
    return true;
}

// The tag holds station id, family, band, group name, first and last channel numbers and step
// index, separated by colons; ParseScanTag reads the same layout.
bool CCalvexTool::BuildScanTag(QString* tag, int group, int stepIndex, int fromIndex, int toIndex)
{
    QMutexLocker locker(&m_mutex);
    if (!m_piGenericBandManager || !m_pBandConnection)
        return false;
    const QString family = m_piGenericBandManager->GetFamilyName();
    const QString bandName = m_piGenericBandManager->GetBandName(m_nBandIndex);
    QString groupName = QStringLiteral("-");
    QString first = QStringLiteral("-");
    QString last = QStringLiteral("-");
    try {
        // Without a group, or without both indexes, the fields stay "-", which ParseScanTag reads
        // as the whole band or range.
        if (group >= 0) {
            groupName = m_pBandConnection->GetGroupName(m_nBandIndex, group);
            if (fromIndex >= 0 && toIndex >= 0) {
                first = m_pBandConnection->GetChannelNumber(m_nBandIndex, group, fromIndex);
                last = m_pBandConnection->GetChannelNumber(m_nBandIndex, group, toIndex);
            }
        }
    } catch (const BandManagerException&) {
        return false;
    }
    // Any empty name would leave an empty field, so no tag is built.
    if (family.isEmpty() || bandName.isEmpty() || groupName.isEmpty() || first.isEmpty() || last.isEmpty())
        return false;
    *tag = QString::asprintf("ZVT4:%s:%s:%s:%s:%s:%s:%d", qPrintable(CCalvexGlobals::Instance().stationId),
                             qPrintable(family), qPrintable(bandName), qPrintable(groupName), qPrintable(first),
                             qPrintable(last), stepIndex);
    return true;
}

bool CCalvexTool::ParseScanTag(const QString& tag, QString* stationId, int* group, int* stepIndex, int* fromIndex,
                               int* toIndex)
{
    QMutexLocker locker(&m_mutex);
    // Tags longer than 100 characters are refused before splitting.
    if (tag.isEmpty() || tag.size() > 100) {
        qDebug("SCAN: Illegal tag length");
        return false;
    }
    // Empty fields are kept, so "ZVT4:st:fam:band:-:-:-:2" splits into exactly 8; a colon inside a
    // name changes the count and fails.
    const QStringList fields = tag.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (!tag.startsWith(QLatin1String("ZVT4:")) || fields.size() != 8) {
        qDebug("SCAN: Unparsable tag \"%s\"", qPrintable(tag));
        return false;
    }
    // An empty station id is only logged; such a tag still parses.
    if (fields.at(1).isEmpty())
        qDebug("SCAN: Bogus ID (tag \"%s\")", qPrintable(tag));
    if (!m_piGenericBandManager || !m_pBandConnection)
        return false;
    const QString family = m_piGenericBandManager->GetFamilyName();
    if (fields.at(2) != family) {
        qDebug("SCAN: Family mismatch (tag \"%s\", local \"%s\")", qPrintable(fields.at(2)), qPrintable(family));
        return false;
    }
    const QString bandName = m_piGenericBandManager->GetBandName(m_nBandIndex);
    if (fields.at(3) != bandName) {
        qDebug("SCAN: Band mismatch (tag \"%s\", local \"%s\")", qPrintable(fields.at(3)), qPrintable(bandName));
        return false;
    }
    // A name the plan does not hold is refused: taken as the whole band it
    // would never complete a pass of the peer's scan.
    int groupIndex = -1;
    if (fields.at(4) != QLatin1String("-")) {
        groupIndex = m_pBandConnection->FindGroup(m_nBandIndex, fields.at(4));
        if (groupIndex < 0) {
            qDebug("SCAN: Bad group (tag \"%s\")", qPrintable(fields.at(4)));
            return false;
        }
    }
    int first = -1;
    int last = -1;
    // Channels are looked up only within a group; for the whole band both stay -1, which
    // SetBandScan takes as the full range.
    if (groupIndex != -1) {
        bool bad = false;
        try {
            if (fields.at(5) != QLatin1String("-"))
                first = m_pBandConnection->FindChannel(m_nBandIndex, groupIndex, fields.at(5));
            if (fields.at(6) != QLatin1String("-"))
                last = m_pBandConnection->FindChannel(m_nBandIndex, groupIndex, fields.at(6));
            bad = (fields.at(5) != QLatin1String("-") && first < 0) ||
                  (fields.at(6) != QLatin1String("-") && last < 0);
        } catch (const BandManagerException&) {
            bad = true;
        }
        if (bad) {
            qDebug("SCAN: Bad channels (tag min \"%s\", max \"%s\")", qPrintable(fields.at(5)),
                   qPrintable(fields.at(6)));
            return false;
        }
    }
    bool ok = false;
    // The step index must be a decimal integer; it is not checked against the step list here.
    const int step = fields.at(7).toInt(&ok, 10);
    if (!ok) {
        qDebug("SCAN: Bad step size (tag \"%s\"", qPrintable(fields.at(7)));
        return false;
    }
    // Outputs are written only on success, and null pointers are skipped.
    if (stationId)
        *stationId = fields.at(1);
    if (group)
        *group = groupIndex;
    if (stepIndex)
        *stepIndex = step;
    if (fromIndex)
        *fromIndex = first;
    if (toIndex)
        *toIndex = last;
    return true;
}

bool CCalvexTool::SendScanBatch(int channel)
{
    QMutexLocker locker(&m_mutex);
    CCalvexScanState* state = FindScanState(channel);
    CCalvexScanData* data = FindScanData(channel);
    // False tells the caller to release the receiver.
    if (!state || !data || state->stopRequested)
        return false;
    // While lastPosition + 1 is below the current batch size, a DONE sends nothing and the scan
    // goes on as it is.
    if (data->lastPosition >= 0 && data->lastPosition + 1 < state->batchSize)
        return true;
    // A Done while the next batch has not even left the queue is none of ours.
    const QString batch = QStringLiteral("SCAN BATCH %1").arg(channel + 1);
    // The third argument of SendCommand is the key that IsQueued looks up here.
    if (state->batchSize != 0 && IsQueued(batch))
        return true;
    const int next = state->batchStart + state->batchSize;
    // The first batch, or one past the range end, starts a new sweep at `from`, thinning and
    // adding an empty scan; a single-pass scan instead ends after its last batch.
    if (state->batchSize == 0 || next > data->to) {
        if (next > data->to && state->batchSize != 0 && data->single)
            return false;
        state->batchStart = data->from;
        ThinScans(*data, m_nRavikId.load(), channel);
        data->scans.push_back(NewScan(*data));
    } else {
        state->batchStart = next;
    }

    const int p = state->batchStart - data->from;
    // Bounded both by the range end and by the frequency list, which can be shorter than the
    // range.
    const int remaining = std::min(data->to - state->batchStart + 1, int(data->frequenciesKHz.size()) - p);
    if (p < 0 || remaining <= 0)
        return false;
    const QList<int>& frequencies = data->frequenciesKHz;
    if (remaining > 1) {
        const int spacing = frequencies.at(p + 1) - frequencies.at(p);
        const QVector<float> steps = GetStepSizes();
        // A step index outside the list has no step: the batch goes as a list.
        if (data->stepIndex >= 0 && data->stepIndex < steps.size() &&
            spacing == MHzToKHz(steps.at(data->stepIndex))) {
            int run = 1;
            while (run < remaining && frequencies.at(p + run) - frequencies.at(p + run - 1) == spacing)
                ++run;
            // Example: steps of 25 kHz from 470000 for 60 channels give a run of 60 and "SCAN
            // RANGE 1 25 470000 471475". Runs shorter than 20 that leave channels after them go as
            // a list instead.
            if (run >= 20 || run == remaining) {
                SendCommand(QStringLiteral("SCAN RANGE %1 %2 %3 %4")
                                .arg(channel + 1)
                                .arg(spacing)
                                .arg(frequencies.at(p))
                                .arg(frequencies.at(p + run - 1)),
                            false, batch);
                // batchSize records how many slots this batch covers, so the next starts right
                // after them.
                state->batchSize = run;
                return true;
            }
        }
    }
    // At most 50 frequencies per list; uneven spacing, for example, gives "SCAN LIST 1 7" followed
    // by the 7 kHz values.
    const int count = std::min(remaining, 50);
    QString line = QStringLiteral("SCAN LIST %1 %2").arg(channel + 1).arg(count);
    for (int i = 0; i < count; ++i)
        line += QStringLiteral(" %1").arg(frequencies.at(p + i));
    SendCommand(line, false, batch);
    state->batchSize = count;
    return true;
}

void CCalvexTool::HandleScanMessage(const QString&, const QStringList& tokens)
{
    QMutexLocker locker(&m_mutex);
    if (tokens.isEmpty())
        return;
    ScanEvent event = EventNone;
    // Receiver lines carry the channel as "SCAN DONE 2"; RFLEVEL and the made-up events carry it
    // as the second token, as in "RFLEVEL 2 <count> <kHz> <level> ...".
    int channelToken = 1;
    const QString& verb = tokens.first();
    if (verb == ScanVerb) {
        channelToken = 2;
        const QString kind = tokens.value(1);
        if (kind == QLatin1String("RELEASED"))
            event = EventReleased;
        else if (kind == QLatin1String("RESERVED"))
            event = EventReserved;
        else if (kind == QLatin1String("RESERVE") && tokens.size() >= 4 && tokens.at(3) == QLatin1String("ACK"))
            event = EventReserveAck;
        else if (kind == QLatin1String("RESERVE") && tokens.size() >= 4 && tokens.at(3) == QLatin1String("NACK"))
            event = EventReserveNack;
        else if (kind == QLatin1String("IDLE"))
            event = EventIdle;
        else if (kind == QLatin1String("STARTED"))
            event = EventStarted;
        else if (kind == QLatin1String("DONE"))
            event = EventDone;
    } else if (verb == QLatin1String("RFLEVEL")) {
        event = EventLevels;
    } else if (verb == StartEvent) {
        event = EventStart;
    } else if (verb == TimeoutEvent) {
        event = EventTimeout;
    }
    if (event == EventNone || tokens.size() <= channelToken)
        return;
    int wireChannel = 0;
    if (!ParseInt(tokens.at(channelToken), &wireChannel))
        return;
    // Channels outside the stored states are dropped by the lookups below.
    const int channel = wireChannel - 1;
    CCalvexScanState* state = FindScanState(channel);
    CCalvexScanData* data = FindScanData(channel);
    if (!state || !data)
        return;

    // Only a RESERVED line with a valid tag is ours or a peer's. The rest, including tags from
    // another band or family, count as foreign.
    int readOwner = CCalvexScanState::OwnerForeign;
    int tagGroup = -1, tagStep = 0, tagFrom = -1, tagTo = -1;
    if (event == EventReserved && tokens.size() == 4) {
        QString station;
        // A peer's tag also fills tagGroup, tagStep, tagFrom and tagTo, which join uses to take
        // over the peer's range.
        if (ParseScanTag(tokens.at(3), &station, &tagGroup, &tagStep, &tagFrom, &tagTo))
            readOwner = station == CCalvexGlobals::Instance().stationId ? CCalvexScanState::OwnerLocal
                                                                        : CCalvexScanState::OwnerPeer;
    }

    // Changes are made on copies and written back at the end; touch says whether the watchdog
    // deadline moves.
    int owner = state->owner;
    int hostState = state->hostState;
    bool touch = true;
    const QString number = QString::number(wireChannel);
    // The same text twice in the queue tells the receiver nothing new.
    const auto answer = [this](const QString& text) { SendAnswer(text, text); };
    const auto inquire = [&] {
        answer(QStringLiteral("SCAN INQUIRY %1").arg(number));
        hostState = CCalvexScanState::HostInquiry;
    };
    const auto join = [&] {
        // The local range is set to the peer's on the current band, so its RFLEVEL answers land in
        // matching slots.
        SetBandScan(m_nBandIndex, channel, tagGroup, tagStep, tagFrom, tagTo);
        answer(QStringLiteral("SCAN ADD %1").arg(number));
        owner = CCalvexScanState::OwnerPeer;
        hostState = CCalvexScanState::HostReserved;
    };
    const auto doneLocal = [&] {
        // Either the next batch goes out and the reservation holds, or the sweep is over and the
        // receiver is released.
        if (SendScanBatch(channel)) {
            hostState = CCalvexScanState::HostReserved;
        } else {
            answer(QStringLiteral("SCAN RELEASE %1").arg(number));
            hostState = CCalvexScanState::HostRelPending;
        }
    };

    if (event == EventTimeout) {
        // A second timeout while already inquiring marks the state as unknown; the inquiry is sent
        // again either way.
        if (hostState == CCalvexScanState::HostInquiry)
            state->indeterminate = true;
        inquire();
    } else {
        switch (hostState) {
        case CCalvexScanState::HostIdle:
            if (event == EventReserved && readOwner == CCalvexScanState::OwnerPeer) {
                state->stopRequested = false;
                join();
            } else if (event == EventReserved && readOwner == CCalvexScanState::OwnerForeign) {
                owner = CCalvexScanState::OwnerForeign;
                hostState = CCalvexScanState::HostReserved;
            } else if (event == EventStart) {
                QString tag;
                if (!BuildScanTag(&tag, data->group, data->stepIndex, data->from, data->to))
                    tag.clear();
                // A tag that cannot be built is sent empty, which a peer reading it treats as
                // foreign.
                SendCommand(QStringLiteral("SCAN RESERVE %1 %2").arg(number, tag), false);
                hostState = CCalvexScanState::HostResPending;
            } else {
                // Unrelated events while idle leave the deadline where it was.
                touch = false;
            }
            break;
        case CCalvexScanState::HostInquiry:
            // Any answer to an inquiry clears the unknown mark.
            state->indeterminate = false;
            if (event == EventIdle) {
                owner = CCalvexScanState::OwnerNone;
                hostState = CCalvexScanState::HostIdle;
            } else if (event == EventReserved && readOwner == CCalvexScanState::OwnerLocal) {
                answer(QStringLiteral("SCAN RELEASE %1").arg(number));
                hostState = CCalvexScanState::HostRelPending;
            } else if (event == EventReserved && readOwner == CCalvexScanState::OwnerPeer) {
                join();
            } else if (event == EventReserved) {
                owner = CCalvexScanState::OwnerForeign;
                hostState = CCalvexScanState::HostReserved;
            } else {
                inquire();
            }
            break;
        case CCalvexScanState::HostReserved:
            if (event == EventReserved) {
                // A repeated reservation by the same owner changes nothing; a different owner
                // calls for an inquiry.
                if (readOwner == owner)
                    touch = false;
                else
                    inquire();
            } else if (event == EventStarted) {
                touch = false;
            } else if (event == EventIdle) {
                // Another party's scan ending frees the receiver; our own going idle without a
                // release is checked by inquiring.
                if (owner == CCalvexScanState::OwnerPeer || owner == CCalvexScanState::OwnerForeign) {
                    owner = CCalvexScanState::OwnerNone;
                    hostState = CCalvexScanState::HostIdle;
                } else {
                    inquire();
                }
            } else if (event == EventDone) {
                // DONE moves our own sweep to its next batch; for anyone else's it is unexpected.
                if (owner == CCalvexScanState::OwnerLocal)
                    doneLocal();
                else
                    inquire();
            } else if (event == EventLevels) {
                // Answers after a stop request, and answers to a foreign scan, are dropped without
                // moving the deadline.
                if (state->stopRequested || owner == CCalvexScanState::OwnerForeign) {
                    touch = false;
                } else {
                    int count = 0;
                    if (ParseInt(tokens.value(2), &count)) {
                        // Only the pairs present are read, whatever the count claims.
                        for (qint64 i = 0; i < count && 4 + 2 * i < tokens.size(); ++i) {
                            int kHz = 0;
                            int level = 0;
                            if (!ParseInt(tokens.at(3 + 2 * i), &kHz) || !ParseInt(tokens.at(4 + 2 * i), &level))
                                continue;
                            const int positions = int(data->positions.size());
                            // A peer's sweep has no batches of ours, so a new scan begins when
                            // none exists or the last slot was just filled.
                            if (owner == CCalvexScanState::OwnerPeer &&
                                (data->scans.empty() || data->lastPosition + 1 == positions)) {
                                // A peer's sweep runs as long as the peer likes.
                                ThinScans(*data, m_nRavikId.load(), channel);
                                data->scans.push_back(NewScan(*data));
                                data->lastPosition = -1;
                            }
                            if (data->scans.empty())
                                continue;
                            QVector<float>& levels = data->scans.back().levels;
                            for (const QPair<int, int>& position : data->positions) {
                                // Each answer fills the first slot with its frequency that is
                                // still empty, so repeated frequencies fill successive slots.
                                // Levels are stored negated, 55 as -55.0.
                                if (position.first == kHz && position.second < levels.size() &&
                                    levels.at(position.second) == 0.0f) {
                                    levels[position.second] = -float(level);
                                    data->lastPosition = position.second;
                                    // Set by the first level after data was cleared, and not moved
                                    // by later ones.
                                    if (data->lastScanTime.GetTicks() == 0)
                                        data->lastScanTime = CTimeStamp::Now();
                                    break;
                                }
                            }
                        }
                    }
                    // Bumped for every RFLEVEL line handled, even when no pair matched a slot.
                    ++data->changeCount;
                }
            } else {
                inquire();
            }
            break;
        case CCalvexScanState::HostResPending:
            if (event == EventReserved && readOwner == CCalvexScanState::OwnerLocal) {
                touch = false;
            } else if (event == EventReserveAck) {
                // Our reservation was granted: old results are dropped and, with batchSize 0,
                // doneLocal starts a new sweep at `from`.
                owner = CCalvexScanState::OwnerLocal;
                data->scans.clear();
                data->frequencyLabels.clear();
                data->lastScanTime = CTimeStamp();
                data->lastPosition = -1;
                ++data->changeCount;
                state->stopRequested = false;
                state->batchSize = 0;
                doneLocal();
            } else {
                inquire();
            }
            break;
        case CCalvexScanState::HostRelPending:
            // Only the release answer frees the receiver; anything else while waiting for it is
            // checked by inquiring.
            if (event == EventReleased) {
                owner = CCalvexScanState::OwnerNone;
                hostState = CCalvexScanState::HostIdle;
            } else {
                inquire();
            }
            break;
        // Unknown host states fall back to an inquiry.
        default:
            inquire();
            break;
        }
    }
    state->owner = owner;
    state->hostState = hostState;
    // Touching events, timeouts included, put the next watchdog WatchdogMs ahead.
    if (touch)
        state->deadline = After(WatchdogMs);
}

void CCalvexTool::CreateScanData()
{
    QMutexLocker locker(&m_mutex);
    // Both channels start over with empty scan data.
    m_scanData[0] = CCalvexScanData();
    m_scanData[1] = CCalvexScanData();
}

void CCalvexTool::ResetScanState(int channel)
{
    QMutexLocker locker(&m_mutex);
    m_scanStates[channel] = CCalvexScanState();
}

void CCalvexTool::RemoveScanStates()
{
    QMutexLocker locker(&m_mutex);
    m_scanStates.clear();
}

bool CCalvexTool::HasLocalScanState(int channel)
{
    QMutexLocker locker(&m_mutex);
    const CCalvexScanState* state = FindScanState(channel);
    // True while we own the scan or are waiting for the answer to our reserve or release.
    return state && (state->owner == CCalvexScanState::OwnerLocal ||
                     state->hostState == CCalvexScanState::HostResPending ||
                     state->hostState == CCalvexScanState::HostRelPending);
}

void CCalvexTool::ScanTimerEvents(int channel)
{
    QMutexLocker locker(&m_mutex);
    CCalvexScanState* state = FindScanState(channel);
    CCalvexScanData* data = FindScanData(channel);
    if (!state || !data)
        return;
    // startPending makes StartScan go past the schedule check this time.
    if (state->owner == CCalvexScanState::OwnerNone && state->startPending && IsPast(data->scheduledStart))
        StartScan(channel);
    // Scheduled stops apply only to our own scans.
    if (state->owner == CCalvexScanState::OwnerLocal && IsPast(data->scheduledStop))
        StopScan(channel);
    if (IsPast(state->deadline)) {
        const QString line = QStringLiteral("%1 %2").arg(TimeoutEvent).arg(channel + 1);
        // The watchdog firing leads into the EventTimeout path, which inquires and sets a new
        // deadline.
        HandleScanMessage(line, line.split(QLatin1Char(' ')));
    }
    // A ready device with no deadline gets one in 1 s, so its first inquiry goes out soon.
    if (m_bReady && state->deadline.GetTicks() == 0)
        state->deadline = After(1000);
}

void CCalvexTool::ReportMemoryUsage()
{
    QMutexLocker locker(&m_mutex);
    for (int channel = 0; channel < GetChannelCount(); ++channel) {
        const CCalvexScanData* data = FindScanData(channel);
        if (!FindScanState(channel) || !data || data->scans.empty())
            continue;
        const int scans = int(data->scans.size());
        // Every scan is taken to have as many levels as the first. 120 scans of 200 slots give
        // 24000 samples, 4 bytes each, 93 kB.
        const qint64 total = qint64(scans) * data->scans.front().levels.size();
        qDebug("  KT7 (%08x) ch %d: %d scans, %d total samples (%d kB)\n", static_cast<unsigned>(m_nRavikId.load()),
               channel + 1, scans, int(total), int(total * 4 / 1024));
    }
}
