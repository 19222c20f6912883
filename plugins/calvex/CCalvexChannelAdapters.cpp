/*
 * Exposes one channel of a CCalvexTool through four framework interfaces: channel info, history
 * source, scanner and tuner. Each adapter holds only the tool and a channel index. The state it
 * reads or changes lives in the tool: the channel's sample vault for history and the channel's
 * scan data for scanning. Where an adapter touches that state itself, it holds the tool's mutex.
 * History changes and frequency labels bump a change count, so readers polling GetChangeCount can
 * see updates. Starting, stopping or setting a scan broadcasts a component change afterwards.
 */
#include "CCalvexChannelAdapters.h"

#include "CBandManagerConnection.h"
#include "CCalvexTool.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"

#include <QMutexLocker>

#include <algorithm>

namespace {
// "KT7 <device>" with " (<name>)" when the channel has a display name.
QString ScannerName(CCalvexTool* tool, int channel)
{
    // For device text "Rx 2" and title "Stage" this gives "KT7 Rx 2 (Stage)"; with an empty title
    // it gives just "KT7 Rx 2".
    QString name = CCalvexTool::tr("KT7 ") + tool->GetChannelDeviceText(channel);
    const QString title = tool->GetChannelTitle(channel);
    if (!title.isEmpty())
        name += CCalvexTool::tr(" (%1)").arg(title);
    return name;
}
}

// ---- ICalvexChannel ----

CCalvexConnection::CCalvexConnection(CCalvexTool* tool, int channel)
    : m_pTool(tool)
    , m_nChannel(channel)
{
}

IZarvoComponent* CCalvexConnection::GetComponent()
{
    return m_pTool->GetComponentInterface();
}

GUID CCalvexConnection::GetInterfaceId()
{
    return IID_ICalvexChannel;
}

CCalvexChannelInfo CCalvexConnection::GetChannelInfo()
{
    return m_pTool->GetChannelInfo(m_nChannel);
}

void CCalvexConnection::ShowProperties()
{
    m_pTool->ShowChannelProperties(m_nChannel);
}

bool CCalvexConnection::CanShowProperties()
{
    return m_pTool->CanShowProperties();
}

// ---- IHistorySource ----

CHistoryConnection::CHistoryConnection(CCalvexTool* tool, int channel)
    : m_pTool(tool)
    , m_nChannel(channel)
{
}

IZarvoComponent* CHistoryConnection::GetComponent()
{
    return m_pTool->GetComponentInterface();
}

GUID CHistoryConnection::GetInterfaceId()
{
    return IID_IHistorySource;
}

int CHistoryConnection::GetRecordingState()
{
    QMutexLocker locker(m_pTool->GetMutex());
    // RF auto logging overrides the vault's own flag, so the state is auto logging even when the
    // vault is not recording.
    if (m_pTool->IsRfAutoLogging())
        return HistoryAutoLogging;
    return m_pTool->FindVault(m_nChannel).recording ? HistoryRecording : HistoryStopped;
}

void CHistoryConnection::StartRecording()
{
    QMutexLocker locker(m_pTool->GetMutex());
    CSampleVault& vault = m_pTool->FindVault(m_nChannel);
    // Starting throws away earlier samples and annotations, so each recording begins empty. The
    // change-count bump tells readers their copies are out of date.
    vault.samples.clear();
    vault.annotations.clear();
    vault.recording = true;
    ++vault.changeCount;
}

void CHistoryConnection::StopRecording()
{
    QMutexLocker locker(m_pTool->GetMutex());
    CSampleVault& vault = m_pTool->FindVault(m_nChannel);
    vault.recording = false;
    ++vault.changeCount;
}

void CHistoryConnection::SetTimeWindow(const CTimeStamp* start, const CTimeStamp* stop, int durationSeconds)
{
    QMutexLocker locker(m_pTool->GetMutex());
    CSampleVault& vault = m_pTool->FindVault(m_nChannel);
    // A null start or stop sets that end to a default CTimeStamp rather than keeping the old
    // value.
    vault.windowStart = start ? *start : CTimeStamp();
    vault.windowStop = stop ? *stop : CTimeStamp();
    vault.recordSeconds = durationSeconds;
    ++vault.changeCount;
}

bool CHistoryConnection::GetTimeWindow(CTimeStamp* start, CTimeStamp* stop, int* durationSeconds)
{
    QMutexLocker locker(m_pTool->GetMutex());
    const CSampleVault& vault = m_pTool->FindVault(m_nChannel);
    // Null outputs are skipped, and the result is true in every case.
    if (start)
        *start = vault.windowStart;
    if (stop)
        *stop = vault.windowStop;
    if (durationSeconds)
        *durationSeconds = vault.recordSeconds;
    return true;
}

QList<CHistoryTraceInfo> CHistoryConnection::GetTraces()
{
    // One trace, index 0, which GetSamples serves as two series, one per antenna.
    return {CHistoryTraceInfo(CCalvexTool::tr("RF Level"), CCalvexTool::tr("dB"), -100.0f, -40.0f, 2)};
}

void CHistoryConnection::GetSamples(int trace, int series, qint64 from, qint64 to, QVector<qint64>* times,
                                    QVector<float>* values, QString* seriesLabel)
{
    // Only trace 0 with series 0 (antenna A) or 1 (antenna B) is served. Anything else returns
    // before locking and leaves every output untouched.
    if (trace != 0 || (series != 0 && series != 1))
        return;
    QMutexLocker locker(m_pTool->GetMutex());
    const CSampleVault& vault = m_pTool->FindVault(m_nChannel);
    QVector<qint64> takenTimes;
    QVector<float> takenValues;
    for (const CSampleVault::Sample& sample : vault.samples) {
        // A bound of zero means that side has no limit, and both bounds are inclusive: from 100
        // with to 0 takes every sample at tick 100 or later.
        if ((from != 0 && sample.ticks < from) || (to != 0 && sample.ticks > to))
            continue;
        takenTimes.append(sample.ticks);
        // Stored levels are returned negated: 65 becomes -65, inside the trace's -100 to -40
        // range.
        takenValues.append(-float(series == 0 ? sample.levelA : sample.levelB));
    }
    if (times)
        *times = takenTimes;
    if (values)
        *values = takenValues;
    if (seriesLabel)
        *seriesLabel = series == 0 ? CCalvexTool::tr("Antenna A") : CCalvexTool::tr("Antenna B");
}

void CHistoryConnection::GetNames(QString* sourceName, QString* fileName)
{
    QMutexLocker locker(m_pTool->GetMutex());
    if (sourceName)
        *sourceName = ScannerName(m_pTool, m_nChannel);
    // There is no file name, so a name that was passed in is cleared.
    if (fileName)
        fileName->clear();
}

int CHistoryConnection::GetChangeCount()
{
    QMutexLocker locker(m_pTool->GetMutex());
    return m_pTool->FindVault(m_nChannel).changeCount;
}

bool CHistoryConnection::IsSelected()
{
    QMutexLocker locker(m_pTool->GetMutex());
    return m_pTool->FindVault(m_nChannel).selected;
}

void CHistoryConnection::SetChannelFlag(bool flag)
{
    QMutexLocker locker(m_pTool->GetMutex());
    CSampleVault& vault = m_pTool->FindVault(m_nChannel);
    vault.channelFlag = flag;
    ++vault.changeCount;
}

bool CHistoryConnection::GetChannelFlag()
{
    QMutexLocker locker(m_pTool->GetMutex());
    return m_pTool->FindVault(m_nChannel).channelFlag;
}

void CHistoryConnection::SetAnnotations(const QList<CHistoryAnnotation>& annotations)
{
    QMutexLocker locker(m_pTool->GetMutex());
    CSampleVault& vault = m_pTool->FindVault(m_nChannel);
    vault.annotations = annotations;
    ++vault.changeCount;
}

QList<CHistoryAnnotation> CHistoryConnection::GetAnnotations()
{
    QMutexLocker locker(m_pTool->GetMutex());
    return m_pTool->FindVault(m_nChannel).annotations;
}

// ---- IScanner ----

CScannerConnection::CScannerConnection(CCalvexTool* tool, int channel)
    : m_pTool(tool)
    , m_nChannel(channel)
{
}

IZarvoComponent* CScannerConnection::GetComponent()
{
    return m_pTool->GetComponentInterface();
}

GUID CScannerConnection::GetInterfaceId()
{
    return IID_IScanner;
}

IBandManager* CScannerConnection::GetBandManager()
{
    QMutexLocker locker(m_pTool->GetMutex());
    // Each call adds one reference to the tool's band-manager connection, so each non-null result
    // stands for one reference. The result is null when the tool has none.
    CBandManagerConnection* forwarder = m_pTool->GetBandManagerConnection();
    if (forwarder)
        ++forwarder->m_nRefCount;
    return forwarder;
}

bool CScannerConnection::IsScanBusy()
{
    return m_pTool->IsScanBusy(m_nChannel);
}

bool CScannerConnection::CanStartScan()
{
    return m_pTool->CanStartScan(m_nChannel);
}

bool CScannerConnection::CanStopScan()
{
    return m_pTool->CanStopScan(m_nChannel);
}

bool CScannerConnection::HasScanData()
{
    return m_pTool->HasScanData(m_nChannel);
}

int CScannerConnection::GetFreeRangeInfo(int* usableOffline, double* minMHz, double* maxMHz)
{
    // Free-range info is not offered: every output is zeroed and -1 is returned.
    if (usableOffline)
        *usableOffline = 0;
    if (minMHz)
        *minMHz = 0.0;
    if (maxMHz)
        *maxMHz = 0.0;
    return -1;
}

void CScannerConnection::Broadcast()
{
    // Without a framework no change is announced. The callers below broadcast whether or not the
    // tool accepted their request.
    if (IZarvoFramework* framework = m_pTool->GetFramework())
        framework->BroadcastComponentChanged(m_pTool->GetComponentInterface());
}

bool CScannerConnection::StartScan()
{
    const bool started = m_pTool->StartScan(m_nChannel);
    Broadcast();
    return started;
}

bool CScannerConnection::StopScan()
{
    const bool stopped = m_pTool->StopScan(m_nChannel);
    Broadcast();
    return stopped;
}

int CScannerConnection::SetBandScan(int band, int group, int stepIndex, int fromChannel, int toChannel)
{
    const bool accepted = m_pTool->SetBandScan(band, m_nChannel, group, stepIndex, fromChannel, toChannel);
    Broadcast();
    // 0 reports acceptance and 1 refusal.
    return accepted ? 0 : 1;
}

void CScannerConnection::SetSchedule(CTimeStamp start, CTimeStamp stop, bool single)
{
    QMutexLocker locker(m_pTool->GetMutex());
    // Without scan data for the channel the schedule is dropped. No change count is bumped here.
    if (CCalvexScanData* data = m_pTool->FindScanData(m_nChannel)) {
        data->scheduledStart = start;
        data->scheduledStop = stop;
        data->single = single;
    }
}

int CScannerConnection::GetAttenuator(bool* on, bool* available)
{
    // No attenuator is offered: both flags are false and -1 is returned.
    if (on)
        *on = false;
    if (available)
        *available = false;
    return -1;
}

int CScannerConnection::GetScanSetup(int* band, int* group, int* stepIndex, QVector<int>* channels, double* minMHz,
                                     double* maxMHz, double* progress, int* channelized)
{
    QMutexLocker locker(m_pTool->GetMutex());
    const CCalvexScanData* data = m_pTool->FindScanData(m_nChannel);
    // Without scan data every output stays as the caller left it.
    if (!data)
        return -1;
    if (band)
        *band = data->band;
    if (group)
        *group = data->group;
    if (stepIndex)
        *stepIndex = data->stepIndex;
    if (channels)
        *channels = data->channelIndexes;
    if (minMHz)
        *minMHz = data->minMHz;
    if (maxMHz)
        *maxMHz = data->maxMHz;
    if (progress) {
        *progress = 0.0;
        if (m_pTool->IsScanBusy(m_nChannel) && data->lastPosition >= 0)
            *progress = data->from == data->to ? 1.0 : double(data->lastPosition) / (data->to - data->from);
    }
    if (channelized)
        *channelized = 1;
    return -1;
}

void CScannerConnection::GetSchedule(CTimeStamp* start, CTimeStamp* stop, bool* single)
{
    QMutexLocker locker(m_pTool->GetMutex());
    const CCalvexScanData* data = m_pTool->FindScanData(m_nChannel);
    if (!data)
        return;
    if (start)
        *start = data->scheduledStart;
    if (stop)
        *stop = data->scheduledStop;
    if (single)
        *single = data->single;
}

qint64 CScannerConnection::GetLastScanTime()
{
    QMutexLocker locker(m_pTool->GetMutex());
    const CCalvexScanData* data = m_pTool->FindScanData(m_nChannel);
    // Returns 0 when the channel has no scan data.
    return data ? data->lastScanTime.GetTicks() : 0;
}

QVector<qint64> CScannerConnection::GetScanTimes()
{
    QMutexLocker locker(m_pTool->GetMutex());
    QVector<qint64> times;
    if (const CCalvexScanData* data = m_pTool->FindScanData(m_nChannel)) {
        // Gives one time per stored scan, in list order: the tick at which that scan began.
        for (const CCalvexScan& scan : data->scans)
            times.append(scan.begun.GetTicks());
    }
    return times;
}

QVector<float> CScannerConnection::GetScanLevels(int scan)
{
    QMutexLocker locker(m_pTool->GetMutex());
    const CCalvexScanData* data = m_pTool->FindScanData(m_nChannel);
    if (!data || data->scans.empty() || scan < 0)
        return {};
    // An index past the last scan is clamped to it: with 3 scans, scan 7 returns the levels of
    // scan 2. A negative index or an empty list gives an empty vector.
    return data->scans.at(std::min<size_t>(size_t(scan), data->scans.size() - 1)).levels;
}

int CScannerConnection::GetScanLevelCount(int scan)
{
    // Counts a full copy of the levels, so the same clamping and locking as in GetScanLevels
    // apply.
    return int(GetScanLevels(scan).size());
}

void CScannerConnection::GetNames(QString* scannerName, QString* fileName)
{
    QMutexLocker locker(m_pTool->GetMutex());
    if (scannerName)
        *scannerName = ScannerName(m_pTool, m_nChannel);
    if (fileName)
        fileName->clear();
}

int CScannerConnection::GetChangeCount()
{
    QMutexLocker locker(m_pTool->GetMutex());
    const CCalvexScanData* data = m_pTool->FindScanData(m_nChannel);
    return data ? data->changeCount : 0;
}

void CScannerConnection::SetSavePending(bool pending)
{
    QMutexLocker locker(m_pTool->GetMutex());
    // Ignored without scan data; this flag does not bump the change count.
    if (CCalvexScanData* data = m_pTool->FindScanData(m_nChannel))
        data->savePending = pending;
}

bool CScannerConnection::IsSavePending()
{
    QMutexLocker locker(m_pTool->GetMutex());
    const CCalvexScanData* data = m_pTool->FindScanData(m_nChannel);
    return data && data->savePending;
}

QVector<float> CScannerConnection::GetStepSizes()
{
    return m_pTool->GetStepSizes();
}

bool CScannerConnection::IsSelected()
{
    QMutexLocker locker(m_pTool->GetMutex());
    const CCalvexScanData* data = m_pTool->FindScanData(m_nChannel);
    return data && data->selected;
}

void CScannerConnection::GetTarget(int index, QString* series, QString* band, QString* channelName,
                                   QString* deviceName, int* bandIndex)
{
    // Only target 0 exists; any other index leaves every output untouched.
    if (index != 0)
        return;
    QMutexLocker locker(m_pTool->GetMutex());
    if (series)
        *series = QStringLiteral("QMVN");
    if (band)
        *band = m_pTool->GetReportedStore().GetFreqBand();
    if (channelName)
        *channelName = m_pTool->GetChannelTitle(m_nChannel);
    if (deviceName)
        *deviceName = m_pTool->GetChannelDeviceText(m_nChannel);
    if (bandIndex)
        *bandIndex = m_pTool->GetBandIndex();
}

void CScannerConnection::SetFrequencyLabels(const QList<CFrequencyLabel>& labels)
{
    QMutexLocker locker(m_pTool->GetMutex());
    if (CCalvexScanData* data = m_pTool->FindScanData(m_nChannel)) {
        data->frequencyLabels = labels;
        // Unlike SetSchedule, setting labels bumps the change count.
        ++data->changeCount;
    }
}

QList<CFrequencyLabel> CScannerConnection::GetFrequencyLabels()
{
    QMutexLocker locker(m_pTool->GetMutex());
    const CCalvexScanData* data = m_pTool->FindScanData(m_nChannel);
    return data ? data->frequencyLabels : QList<CFrequencyLabel>();
}

// ---- ITunable ----

CTunerConnection::CTunerConnection(CCalvexTool* tool, int channel)
    : m_pTool(tool)
    , m_nChannel(channel)
{
}

IZarvoComponent* CTunerConnection::GetComponent()
{
    return m_pTool->GetComponentInterface();
}

GUID CTunerConnection::GetInterfaceId()
{
    return IID_ITunable;
}

QString CTunerConnection::GetChannelName()
{
    return m_pTool->GetChannelInfo(m_nChannel).name;
}

double CTunerConnection::GetFrequency()
{
    // Multiplies by 0.001, so 470125 gives 470.125, the MHz form of the kHz that Tune takes.
    return m_pTool->GetChannelInfo(m_nChannel).frequency * 0.001;
}

bool CTunerConnection::IsSelected()
{
    QMutexLocker locker(m_pTool->GetMutex());
    // Selection is read from the history vault, the same flag that CHistoryConnection::IsSelected
    // reads.
    return m_pTool->FindVault(m_nChannel).selected;
}

QString CTunerConnection::GetBandName()
{
    return m_pTool->GetChannelInfo(m_nChannel).band;
}

void CTunerConnection::GetGroupChannel(QString* group, QString* channel)
{
    // One info snapshot fills both outputs, so group and channel come from the same read.
    const CCalvexChannelInfo info = m_pTool->GetChannelInfo(m_nChannel);
    if (group)
        *group = info.group;
    if (channel)
        *channel = info.channelNumber;
}

void CTunerConnection::Tune(int kHz, const QString& group, const QString& channel)
{
    m_pTool->Tune(m_nChannel, kHz, group, channel);
}

void CTunerConnection::SetTransmitterPower(int level)
{
    m_pTool->SetTransmitterPower(m_nChannel, level);
}

QString CTunerConnection::GetDeviceName()
{
    QMutexLocker locker(m_pTool->GetMutex());
    return m_pTool->GetChannelDeviceText(m_nChannel);
}

QString CTunerConnection::GetSortKey()
{
    return m_pTool->GetSortKey(m_nChannel);
}
