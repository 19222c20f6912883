/*
 * Implements the scripted scanner: every call goes through Log, which records an entry in m_calls
 * and then hands m_onCall the bare operation name, and only afterwards does the method read its
 * answer from public members. Calls with parameters log them in parentheses, so tests can check
 * arguments as well as order, while Calls counts entries by operation name alone. Setters store
 * where the getters read, and scans added through AddScan feed HasScanData, GetScanTimes,
 * GetScanLevels and the change count.
 */
#include "FakeScanner.h"

#include "IBandManager.h"
#include "InterfaceIds.h"

FakeScanner::FakeScanner(IZarvoComponent* owner, const QString& name)
    : m_pOwner(owner)
    , m_strName(name)
{
}

GUID FakeScanner::GetInterfaceId()
{
    return IID_IScanner;
}

// Times and levels are appended together, so scan i has its time and its levels at the same index;
// the last scan time becomes ticks even when it is earlier than stored ones.
void FakeScanner::AddScan(qint64 ticks, const QVector<float>& levels)
{
    m_scanTimes.append(ticks);
    m_scanLevels.append(levels);
    m_nLastScanTime = ticks;
    ++m_nChangeCount;
}

int FakeScanner::Calls(const QString& operation) const
{
    int count = 0;
    for (const QString& entry : m_calls)
        if (entry == operation || entry.startsWith(operation + QLatin1Char('(')))
            ++count;
    return count;
}

void FakeScanner::Log(const QString& entry)
{
    m_calls.append(entry);
    // m_onCall gets only the part before "(", e.g. "SetAttenuator" for "SetAttenuator(1)". Each
    // method reads its answer after this returns, so the callback can change the answer of the
    // call in progress.
    if (m_onCall)
        m_onCall(entry.section(QLatin1Char('('), 0, 0));
}

IBandManager* FakeScanner::GetBandManager()
{
    Log(QStringLiteral("GetBandManager"));
    // The count is raised only when a band manager is set and m_bRaiseBandManagerCount is on; with
    // no manager, null is returned.
    if (m_pBandManager && m_bRaiseBandManagerCount)
        ++m_pBandManager->m_nRefCount;
    return m_pBandManager;
}

bool FakeScanner::IsBandChoiceFree()
{
    Log(QStringLiteral("IsBandChoiceFree"));
    return m_bBandChoiceFree;
}

bool FakeScanner::IsScanBusy()
{
    Log(QStringLiteral("IsScanBusy"));
    return m_bBusy;
}

bool FakeScanner::CanStartScan()
{
    Log(QStringLiteral("CanStartScan"));
    return m_bCanStart;
}

bool FakeScanner::CanStopScan()
{
    Log(QStringLiteral("CanStopScan"));
    return m_bCanStop;
}

bool FakeScanner::HasScanData()
{
    Log(QStringLiteral("HasScanData"));
    // Whether there is data depends on the scan times only, not on m_scanLevels.
    return !m_scanTimes.isEmpty();
}

int FakeScanner::GetFreeRangeInfo(int* usableOffline, double* minMHz, double* maxMHz)
{
    Log(QStringLiteral("GetFreeRangeInfo"));
    if (usableOffline)
        *usableOffline = m_nUsableOffline;
    if (minMHz)
        *minMHz = m_dFreeMinMHz;
    if (maxMHz)
        *maxMHz = m_dFreeMaxMHz;
    return m_nFreeRangeResult;
}

bool FakeScanner::StartScan()
{
    Log(QStringLiteral("StartScan"));
    return m_bStartResult;
}

bool FakeScanner::StopScan()
{
    Log(QStringLiteral("StopScan"));
    return m_bStopResult;
}

int FakeScanner::SetBandScan(int band, int group, int stepIndex, int fromChannel, int toChannel)
{
    Log(QStringLiteral("SetBandScan(%1,%2,%3,%4,%5)").arg(band).arg(group).arg(stepIndex).arg(fromChannel).arg(toChannel));
    // A non-zero scripted result leaves the earlier setup untouched. On success the band setup is
    // marked channelized, and the free range limits keep their old values.
    if (m_nSetBandScanResult == 0) {
        m_nBand = band;
        m_nGroup = group;
        m_nStepIndex = stepIndex;
        m_nFromChannel = fromChannel;
        m_nToChannel = toChannel;
        m_nChannelized = 1;
    }
    return m_nSetBandScanResult;
}

int FakeScanner::SetFreeScan(double minMHz, double maxMHz, int stepIndex)
{
    Log(QStringLiteral("SetFreeScan(%1,%2,%3)").arg(minMHz).arg(maxMHz).arg(stepIndex));
    if (m_nSetFreeScanResult == 0) {
        // A free scan sets band and group to -1 and marks the setup as not channelized; the from
        // and to channels keep their old values.
        m_nBand = -1;
        m_nGroup = -1;
        m_nStepIndex = stepIndex;
        m_dMinMHz = minMHz;
        m_dMaxMHz = maxMHz;
        m_nChannelized = 0;
    }
    return m_nSetFreeScanResult;
}

void FakeScanner::SetSchedule(CTimeStamp start, CTimeStamp stop, bool single)
{
    // The stamps are logged as tick counts and single as 1 or 0, e.g. "SetSchedule(100,200,1)".
    Log(QStringLiteral("SetSchedule(%1,%2,%3)").arg(start.GetTicks()).arg(stop.GetTicks()).arg(single ? 1 : 0));
    m_scheduleStart = start;
    m_scheduleStop = stop;
    m_bSingle = single;
}

int FakeScanner::GetAttenuator(bool* on, bool* available)
{
    Log(QStringLiteral("GetAttenuator"));
    if (on)
        *on = m_bAttenuatorOn;
    if (available)
        *available = m_bAttenuatorAvailable;
    // Returns 0 whether or not the attenuator is available.
    return 0;
}

int FakeScanner::SetAttenuator(bool on)
{
    Log(QStringLiteral("SetAttenuator(%1)").arg(on ? 1 : 0));
    m_bAttenuatorOn = on;
    return 0;
}

int FakeScanner::GetScanSetup(int* band, int* group, int* stepIndex, QVector<int>* channels, double* minMHz,
                              double* maxMHz, double* progress, int* channelized)
{
    Log(QStringLiteral("GetScanSetup"));
    if (band)
        *band = m_nBand;
    if (group)
        *group = m_nGroup;
    if (stepIndex)
        *stepIndex = m_nStepIndex;
    if (channels)
        *channels = m_channels;
    if (minMHz)
        *minMHz = m_dMinMHz;
    if (maxMHz)
        *maxMHz = m_dMaxMHz;
    if (progress)
        *progress = m_dProgress;
    if (channelized)
        *channelized = m_nChannelized;
    // Each output pointer may be null on its own; the result comes from m_nScanSetupResult
    // whatever was written.
    return m_nScanSetupResult;
}

void FakeScanner::GetSchedule(CTimeStamp* start, CTimeStamp* stop, bool* single)
{
    Log(QStringLiteral("GetSchedule"));
    if (start)
        *start = m_scheduleStart;
    if (stop)
        *stop = m_scheduleStop;
    if (single)
        *single = m_bSingle;
}

qint64 FakeScanner::GetLastScanTime()
{
    Log(QStringLiteral("GetLastScanTime"));
    return m_nLastScanTime;
}

QVector<qint64> FakeScanner::GetScanTimes()
{
    Log(QStringLiteral("GetScanTimes"));
    return m_scanTimes;
}

QVector<float> FakeScanner::GetScanLevels(int scan)
{
    Log(QStringLiteral("GetScanLevels(%1)").arg(scan));
    // With two stored scans, index 2 or -1 gives an empty list.
    return scan >= 0 && scan < m_scanLevels.size() ? m_scanLevels[scan] : QVector<float>();
}

int FakeScanner::GetScanLevelCount(int scan)
{
    Log(QStringLiteral("GetScanLevelCount(%1)").arg(scan));
    // The same range check as GetScanLevels, with 0 for an index out of range.
    return scan >= 0 && scan < m_scanLevels.size() ? m_scanLevels[scan].size() : 0;
}

void FakeScanner::GetNames(QString* scannerName, QString* fileName)
{
    Log(QStringLiteral("GetNames"));
    if (scannerName)
        *scannerName = m_strScannerName;
    if (fileName)
        *fileName = m_strFileName;
}

int FakeScanner::GetChangeCount()
{
    Log(QStringLiteral("GetChangeCount"));
    return m_nChangeCount;
}

void FakeScanner::SetSavePending(bool pending)
{
    Log(QStringLiteral("SetSavePending(%1)").arg(pending ? 1 : 0));
    m_bSavePending = pending;
}

bool FakeScanner::IsSavePending()
{
    Log(QStringLiteral("IsSavePending"));
    return m_bSavePending;
}

QVector<float> FakeScanner::GetStepSizes()
{
    Log(QStringLiteral("GetStepSizes"));
    // Queued answers are used once each, in order: with two queued, the third call and later ones
    // get m_stepSizes.
    if (!m_stepSizeAnswers.isEmpty())
        return m_stepSizeAnswers.takeFirst();
    return m_stepSizes;
}

bool FakeScanner::IsSelected()
{
    Log(QStringLiteral("IsSelected"));
    return m_bSelected;
}

int FakeScanner::GetTargetCount()
{
    Log(QStringLiteral("GetTargetCount"));
    // GetTarget answers exactly the indices 0 to this count minus 1.
    return m_targets.size();
}

void FakeScanner::GetTarget(int index, QString* series, QString* band, QString* channelName, QString* deviceName,
                            int* bandIndex)
{
    Log(QStringLiteral("GetTarget(%1)").arg(index));
    if (index < 0 || index >= m_targets.size())
        return;
    const Target& target = m_targets[index];
    if (series)
        *series = target.series;
    if (band)
        *band = target.band;
    if (channelName)
        *channelName = target.channelName;
    if (deviceName)
        *deviceName = target.deviceName;
    if (bandIndex)
        *bandIndex = target.bandIndex;
}

void FakeScanner::SetFrequencyLabels(const QList<CFrequencyLabel>& labels)
{
    Log(QStringLiteral("SetFrequencyLabels"));
    m_labels = labels;
    // Storing labels raises the change count as AddScan does, so a client watching the count sees
    // the change.
    ++m_nChangeCount;
}

QList<CFrequencyLabel> FakeScanner::GetFrequencyLabels()
{
    Log(QStringLiteral("GetFrequencyLabels"));
    return m_labels;
}
