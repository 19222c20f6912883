/*
 * Turns one claimed receiver into a scanner and an alert source. Initialize claims a registry
 * entry in CWinRadioApi by model name and creates the matching series object; XScanner's setup
 * calls then fix the frequency range, step and point count. StartScan opens the receiver and
 * starts a sweep under a framework timer, and each TimerTick adds levels to the newest scan row,
 * starting a new row once one is full. Every change the plots should redraw raises m_nChangeCount.
 * ReleaseReceiver hands the registry entry back only while the registry generation still matches
 * the one seen at claim time.
 */
#include "CWinRadioTool.h"

#include "CWinRadio.h"
#include "CWinRadioApi.h"
#include "CWinRadioPrototype.h"
#include "IBandManager.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"
#include "WinRadioIds.h"
#include "ZarvoPrompt.h"

#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace
{
// Step sizes in MHz, indexed by m_nStepIndex; StepCount must equal this array's length because
// SetBandScan and SetFreeScan accept any stepIndex below it.
const float StepSizes[] = {0.025f, 0.05f, 0.125f};
constexpr int StepCount = 3;
// Free-scan limits, both reported by GetFreeRangeInfo and enforced by SetFreeScan.
constexpr double FreeRangeMinMHz = 150.0;
constexpr double FreeRangeMaxMHz = 1000.0;
const QString DebugTimeFormat = QStringLiteral("hh:mm:ss");

// Rounds MHz to whole kHz: a non-finite input gives 0, and the clamp to ±1e6 MHz keeps the product
// at most 1e9, well inside qint64. The magnitude is rounded so that negative values round like
// positive ones; 0.025 gives 25 and -0.0125 gives -13.
qint64 ToKHz(double mhz)
{
    if (!std::isfinite(mhz))
        return 0;
    const double limited = std::clamp(mhz, -1000000.0, 1000000.0);
    const qint64 magnitude = std::llround(std::fabs(limited) * 1000.0);
    return limited < 0 ? -magnitude : magnitude;
}
}

CWinRadioTool::CWinRadioTool()
{
    m_description.m_classId = CLSID_WinRadioTool;
    m_description.m_nSizeHintWidth = 200;
    m_description.m_nSizeHintHeight = 100;
    m_providedInterfaces.insert(IID_IScanner, &m_xScanner);
    m_providedInterfaces.insert(IID_IAlertSource, &m_xAlertSource);
}

// Drops the band-manager reference that Initialize took.
CWinRadioTool::~CWinRadioTool()
{
    if (m_pBandManager)
        --m_pBandManager->m_nRefCount;
    // A receiver whose thread is still inside the library lives on until it returns.
    if (m_pReceiver && m_pReceiver->IsDead() && !m_pReceiver->HasThreadReturned())
        CWinRadioApi::Instance().Bury(m_pReceiver.release());
}

// Going through kHz puts every sweep frequency on a 1 kHz grid; 150.0125 MHz becomes 150013 kHz,
// then 150013000 Hz.
qint64 CWinRadioTool::ToHz(double mhz)
{
    return ToKHz(mhz) * 1000;
}

// Counts points including both ends: 150 to 151 MHz at 0.025 gives (151000 - 150000) / 25 + 1 =
// 41. A step that rounds to 0 kHz gives 0 points.
qint64 CWinRadioTool::PointCount(double minMHz, double maxMHz, double stepMHz)
{
    const qint64 step = ToKHz(stepMHz);
    if (step <= 0)
        return 0;
    return (ToKHz(maxMHz) - ToKHz(minMHz)) / step + 1;
}

// Accepts only the two model names, each only when its library is available; a negative claim
// index leaves no receiver and the call returns false with nothing held.
bool CWinRadioTool::Initialize(const QString& name)
{
    CWinRadioApi& api = CWinRadioApi::Instance();
    int index = -1;
    if (name == QLatin1String("WR1000") && api.IsWrApiAvailable()) {
        index = api.ClaimPresentDevice(QStringLiteral("WR1000"));
        if (index >= 0)
            m_pReceiver = std::make_unique<CWR1000Series>(index);
    } else if (name == QLatin1String("WRG305") && api.IsG3Available()) {
        index = api.ClaimPresentDevice(QStringLiteral("WRG305"));
        if (index >= 0)
            m_pReceiver = std::make_unique<CWRG3Series>(index);
    }
    if (!m_pReceiver)
        return false;
    m_bHoldsEntry = true;
    // Kept so that ReleaseReceiver can tell whether the claimed entry is still this tool's.
    m_nRegistryGeneration = api.Generation();
    // The model is the instance name: scenes make the tool again by it.
    SetName(name);
    // Without a prototype there is no plan, and the SetBandScan below then returns -1 and leaves
    // the range unset.
    if (CWinRadioPrototype* prototype = CWinRadioPrototype::Instance()) {
        m_pBandManager = prototype->GetBandManager();
        ++m_pBandManager->m_nRefCount;
    }
    // Default setup: band 0, all groups, the first step and every channel.
    m_xScanner.SetBandScan(0, -1, 0, -1, -1);
    // TimerTick ignores a start or stop bound whose ticks are 0.
    m_start = CTimeStamp();
    m_stop = CTimeStamp();
    m_bSingle = false;
    return true;
}

// Replaces the receiver without claiming a registry entry or changing m_bHoldsEntry.
void CWinRadioTool::AdoptReceiver(std::unique_ptr<CWinRadio> receiver)
{
    m_pReceiver = std::move(receiver);
}

void CWinRadioTool::Shutdown()
{
    ReleaseReceiver();
}

// Stops a running scan first so that the receiver is closed. m_bHoldsEntry is cleared on every
// path, so a second call releases nothing.
void CWinRadioTool::ReleaseReceiver()
{
    if (m_bScanning)
        StopScan();
    // Released on removal, the entry may be another tool's by the time the
    // framework destroys this one; so may every entry of an emptied registry.
    CWinRadioApi& api = CWinRadioApi::Instance();
    if (m_bHoldsEntry && m_pReceiver && api.Generation() == m_nRegistryGeneration)
        api.ReleaseDevice(m_pReceiver->GetDeviceIndex());
    m_bHoldsEntry = false;
}

// Hands out one of the two interface objects with its count raised; any other iid gets null and no
// count changes.
IZarvoInterface* CWinRadioTool::Connect(IZarvoComponent*, GUID iid, const QString&)
{
    IZarvoInterface* object = nullptr;
    if (iid == IID_IScanner)
        object = &m_xScanner;
    else if (iid == IID_IAlertSource)
        object = &m_xAlertSource;
    if (object)
        ++object->m_nRefCount;
    return object;
}

// Only kind 1 requests for a scanner are answered, and only while the receiver is present. The
// hint is the tool name, which XScanner::GetName also returns.
QList<CConnectionCandidate> CWinRadioTool::GetConnectionCandidates(GUID iid, int kind)
{
    if (kind != 1 || iid != IID_IScanner || !m_pReceiver || !m_pReceiver->IsPresent())
        return {};
    CConnectionCandidate candidate;
    candidate.m_strName = m_pReceiver->GetName();
    candidate.m_pComponent = GetComponentInterface();
    candidate.m_strHint = m_strName;
    return {candidate};
}

// Each raised flag becomes one alert unless the shared filter blocks its type; a stall and a
// missing response share one alert type, with codes 0 to 2 in table order.
QList<CAlertInfo> CWinRadioTool::GetAlerts()
{
    const struct
    {
        bool set;
        GUID type;
        int code;
        const char* text;
    } alerts[] = {
        {m_bNotAvailable, ALERT_WinRadioNotAvailable, 0, QT_TR_NOOP("WiNRADiO: Not available")},
        {m_bNotResponding || m_bStalled, ALERT_WinRadioNotResponding, 1, QT_TR_NOOP("WiNRADiO: Not responding")},
        {m_bInitFailed, ALERT_WinRadioInitFailed, 2, QT_TR_NOOP("WiNRADiO: Initialization failed")},
    };
    CAlertFilterMap& filter = CWinRadioApi::Instance().AlertFilter();
    QList<CAlertInfo> result;
    for (const auto& alert : alerts) {
        if (!alert.set || !filter.Passes(alert.type, 0))
            continue;
        CAlertInfo info(alert.code, tr(alert.text));
        info.m_guidType = alert.type;
        result.append(info);
    }
    return result;
}

void CWinRadioTool::DropScans()
{
    m_scans.clear();
    m_labels.clear();
}

bool CWinRadioTool::StartScan()
{
    // A second start would open the receiver again and set up a new sweep
    // under the thread that runs the first.
    if (m_bScanning)
        return false;
    // Flags are cleared before any check, so GetAlerts reports only the outcome of this attempt.
    m_bNotAvailable = m_bNotResponding = m_bInitFailed = m_bStalled = false;
    if (!m_pReceiver)
        return false;
    m_pReceiver->Revive();
    if (m_pReceiver->IsDead()) {
        m_bNotResponding = true;
        return false;
    }

    if (m_pFramework) {
        m_pFramework->BeginLongOperation();
        m_pFramework->SetStatusText(tr("Connecting to WiNRADiO\u00AE..."));
    }
    const bool opened = m_pReceiver->Open();
    if (m_pFramework)
        m_pFramework->EndLongOperation();
    if (!opened) {
        m_bNotAvailable = true;
        return false;
    }
    // From here on, each failure closes the receiver that Open succeeded on.
    if (!m_pReceiver->Initialize()) {
        m_bInitFailed = true;
        m_pReceiver->Close();
        ZarvoPrompt::Warning(m_pFramework ? m_pFramework->GetMainWindow() : nullptr, tr("WiNRADiO"),
                             tr("The WiNRADiO could not be initialized."), QMessageBox::Ok);
        return false;
    }
    m_pReceiver->SetSweep(ToHz(m_dMin), ToHz(m_dMax), ToHz(StepSizes[m_nStepIndex]));
    m_bScanning = true;
    if (!m_pReceiver->StartSweep()) {
        m_bNotResponding = true;
        m_pReceiver->Close();
        m_bScanning = false;
        return false;
    }
    // Old rows go only once the sweep really runs, so a failed start keeps the previous scans.
    // m_nIndex -1 makes the first tick open a new row.
    m_bSavePending = true;
    DropScans();
    m_nFirstDataTime = 0;
    m_nIndex = -1;
    if (m_pFramework)
        m_pFramework->SetTimerClient(GetComponentInterface(), TimerIntervalMs, 2);
    return true;
}

// Safe to call while idle: the timer is still unregistered and the receiver closed, but no change
// is counted.
void CWinRadioTool::StopScan()
{
    const bool wasScanning = m_bScanning;
    m_bScanning = false;
    if (m_pFramework)
        m_pFramework->SetTimerClient(GetComponentInterface(), 0, 2);
    if (m_pReceiver) {
        m_pReceiver->StopSweep();
        // A stall seen by the last tick is reported as not responding after the stop.
        if (m_pReceiver->IsDead() || m_bStalled)
            m_bNotResponding = true;
        m_pReceiver->Close();
    }
    m_bStalled = false;
    // The scan in progress ends here; stopping an idle tool changes nothing.
    if (wasScanning)
        ++m_nChangeCount;
    m_nIndex = -1;
}

void CWinRadioTool::SetPoints()
{
    m_nPoints = PointCount(m_dMin, m_dMax, StepSizes[m_nStepIndex]);
}

// Each tick records the stall state, waits while before the start time, stops once past the stop
// time, opens a row when none is open or the last is full, and reads whatever levels are ready. A
// finished row ends a single scan, or else triggers thinning.
void CWinRadioTool::TimerTick()
{
    if (!m_bScanning || !m_pReceiver)
        return;
    m_bStalled = m_pReceiver->IsStalled();
    const CTimeStamp now = CTimeStamp::Now();
    if (m_start.GetTicks() != 0 && m_start.GetTicks() > now.GetTicks()) {
        qDebug("Waiting, Current time: %s; Start time: %s\n", qPrintable(now.ToString(DebugTimeFormat)),
               qPrintable(m_start.ToString(DebugTimeFormat)));
        return;
    }
    if (m_stop.GetTicks() != 0 && m_stop.GetTicks() < now.GetTicks()) {
        qDebug("Waiting, Current time: %s; Stop time: %s\n", qPrintable(now.ToString(DebugTimeFormat)),
               qPrintable(m_stop.ToString(DebugTimeFormat)));
        StopScan();
        return;
    }
    if (m_nFirstDataTime == 0)
        m_nFirstDataTime = now.GetTicks();
    bool changed = false;
    // -1 right after a start, m_nPoints after a completed row; either way a new zero-filled row
    // stamped with this tick's time is added.
    if (m_nIndex == -1 || m_nIndex == m_nPoints) {
        m_scans.append({now.GetTicks(), QVector<float>(static_cast<int>(m_nPoints), 0.0f)});
        m_nIndex = 0;
        changed = true;
    }
    // The index before reading, compared afterwards to see whether any level arrived.
    const qint64 read = m_nIndex;
    if (!ReadPoints()) {
        StopScan();
        m_bNotResponding = true;
        return;
    }
    // Nothing new: the plots have nothing to draw again.
    if (!changed && m_nIndex == read)
        return;
    if (m_nIndex == m_nPoints) {
        if (m_bSingle) {
            StopScan();
            return;
        }
        ThinScans();
    }
    ++m_nChangeCount;
}

// Fills the newest row from m_nIndex onward, which TimerTick guarantees exists. A negative result
// or a receiver no longer present is a failure, an unmeasured point ends the read until the next
// tick, and a result of 0 means this was the last level ready for now.
bool CWinRadioTool::ReadPoints()
{
    QVector<float>& levels = m_scans.last().levels;
    while (m_nIndex < m_nPoints) {
        int level = 0;
        bool measured = false;
        const int result = m_pReceiver->GetLevel(m_nIndex, &level, &measured);
        if (result < 0 || !m_pReceiver->IsPresent())
            return false;
        if (!measured)
            break;
        levels[static_cast<int>(m_nIndex)] = static_cast<float>(level);
        ++m_nIndex;
        if (result == 0)
            break;
    }
    return true;
}

// Does nothing until the total stored levels exceed MaximumStoredLevels with at least two rows.
void CWinRadioTool::ThinScans()
{
    if (m_nPoints * m_scans.size() <= MaximumStoredLevels || m_scans.size() < 2)
        return;
    // Positions 4, 8, ... counted before the thinning; the newest always stays.
    const int newest = m_scans.size() - 1;
    // Removing from the highest position down leaves the lower positions still to be visited
    // unshifted. With 10 rows (newest 9) rows 8 and 4 go, leaving 8; with 9 rows the newest, 8, is
    // skipped and only 4 goes. Rows 0 to 3 are never removed.
    for (int position = (newest / 4) * 4; position >= 4; position -= 4)
        if (position != newest)
            m_scans.remove(position);
}

// Scanner ------------------------------------------------------------------

IZarvoComponent* CWinRadioTool::XScanner::GetComponent()
{
    return m_pTool->GetComponentInterface();
}

// The tool's name, the hint of its candidate: the plots find their entry of
// this scanner by it.
QString CWinRadioTool::XScanner::GetName()
{
    return m_pTool->m_strName;
}

GUID CWinRadioTool::XScanner::GetInterfaceId()
{
    return IID_IScanner;
}

IBandManager* CWinRadioTool::XScanner::GetBandManager()
{
    // With a reference for the caller, who releases it once.
    IBandManager* plan = m_pTool->m_pBandManager;
    if (plan)
        ++plan->m_nRefCount;
    return plan;
}

// Always succeeds; the scanner reports itself usable offline over the fixed free range.
int CWinRadioTool::XScanner::GetFreeRangeInfo(int* usableOffline, double* minMHz, double* maxMHz)
{
    if (usableOffline)
        *usableOffline = 1;
    if (minMHz)
        *minMHz = FreeRangeMinMHz;
    if (maxMHz)
        *maxMHz = FreeRangeMaxMHz;
    return 0;
}

bool CWinRadioTool::XScanner::StartScan()
{
    const bool started = m_pTool->StartScan();
    if (IZarvoFramework* framework = m_pTool->m_pFramework)
        framework->BroadcastComponentChanged(m_pTool->GetComponentInterface());
    return started;
}

bool CWinRadioTool::XScanner::StopScan()
{
    m_pTool->StopScan();
    if (IZarvoFramework* framework = m_pTool->m_pFramework)
        framework->BroadcastComponentChanged(m_pTool->GetComponentInterface());
    return true;
}

// A negative band selects the defaults. All checks run before a running scan is stopped, so a
// rejected setup leaves that scan untouched.
int CWinRadioTool::XScanner::SetBandScan(int band, int group, int stepIndex, int fromChannel, int toChannel)
{
    CWinRadioTool* tool = m_pTool;
    IBandManager* plan = tool->m_pBandManager;
    if (band < 0) {
        band = 0;
        group = -1;
        stepIndex = 0;
    }
    if (!plan || band >= plan->GetBandCount() || stepIndex < 0 || stepIndex >= StepCount)
        return -1;
    if (tool->m_bScanning)
        tool->StopScan();
    const int count = plan->GetChannelCount(band, group);
    // Either bound negative selects every channel of the group, 0 to count - 1.
    if (fromChannel < 0 || toChannel < 0) {
        fromChannel = 0;
        toChannel = count - 1;
    }
    const double first = plan->GetFrequency(band, group, fromChannel);
    const double last = plan->GetFrequency(band, group, toChannel);
    tool->m_nBand = band;
    tool->m_nGroup = group;
    tool->m_nStepIndex = stepIndex;
    tool->m_nFirst = fromChannel;
    tool->m_nLast = toChannel;
    // Ordered so that a channel range whose frequencies fall still yields min below max.
    tool->m_dMin = std::min(first, last);
    tool->m_dMax = std::max(first, last);
    tool->m_channels.clear();
    for (int channel = fromChannel; channel <= toChannel; ++channel)
        tool->m_channels.append(channel);
    tool->SetPoints();
    tool->DropScans();
    ++tool->m_nChangeCount;
    return 0;
}

// The range must lie within 150 to 1000 MHz with min not above max. Band, group and channel fields
// set to -1 mark a free scan in GetScanSetup.
int CWinRadioTool::XScanner::SetFreeScan(double minMHz, double maxMHz, int stepIndex)
{
    CWinRadioTool* tool = m_pTool;
    if (!std::isfinite(minMHz) || !std::isfinite(maxMHz) || minMHz > maxMHz || minMHz < FreeRangeMinMHz
        || maxMHz > FreeRangeMaxMHz || stepIndex < 0 || stepIndex >= StepCount)
        return -1;
    if (tool->m_bScanning)
        tool->StopScan();
    tool->m_nBand = tool->m_nGroup = tool->m_nFirst = tool->m_nLast = -1;
    tool->m_nStepIndex = stepIndex;
    tool->m_channels.clear();
    tool->m_dMin = minMHz;
    tool->m_dMax = maxMHz;
    tool->SetPoints();
    tool->DropScans();
    ++tool->m_nChangeCount;
    return 0;
}

void CWinRadioTool::XScanner::SetSchedule(CTimeStamp start, CTimeStamp stop, bool single)
{
    m_pTool->m_start = start;
    m_pTool->m_stop = stop;
    m_pTool->m_bSingle = single;
}

void CWinRadioTool::XScanner::GetSchedule(CTimeStamp* start, CTimeStamp* stop, bool* single)
{
    if (start)
        *start = m_pTool->m_start;
    if (stop)
        *stop = m_pTool->m_stop;
    if (single)
        *single = m_pTool->m_bSingle;
}

int CWinRadioTool::XScanner::GetAttenuator(bool* on, bool* available)
{
    if (on)
        *on = m_pTool->m_pReceiver && m_pTool->m_pReceiver->GetAttenuator();
    if (available)
        *available = true;
    return 0;
}

// Stored rows are dropped and a change counted only while idle; during a scan they stay.
int CWinRadioTool::XScanner::SetAttenuator(bool on)
{
    CWinRadioTool* tool = m_pTool;
    if (tool->m_pReceiver)
        tool->m_pReceiver->SetAttenuator(on);
    if (!tool->m_bScanning) {
        tool->DropScans();
        ++tool->m_nChangeCount;
    }
    return 0;
}

int CWinRadioTool::XScanner::GetScanSetup(int* band, int* group, int* stepIndex, QVector<int>* channels,
                                          double* minMHz, double* maxMHz, double* progress, int* channelized)
{
    const CWinRadioTool* tool = m_pTool;
    if (band)
        *band = tool->m_nBand;
    if (group)
        *group = tool->m_nGroup;
    if (stepIndex)
        *stepIndex = tool->m_nStepIndex;
    if (channels)
        *channels = tool->m_channels;
    if (minMHz)
        *minMHz = tool->m_dMin;
    if (maxMHz)
        *maxMHz = tool->m_dMax;
    // m_nIndex is the next point to read: with 41 points and m_nIndex 19 this gives 20 / 41, about
    // 0.49.
    if (progress)
        *progress = tool->m_bScanning && tool->m_nIndex >= 0 && tool->m_nPoints > 0
            ? static_cast<double>(tool->m_nIndex + 1) / static_cast<double>(tool->m_nPoints)
            : 0.0;
    if (channelized)
        *channelized = 0;
    return 0;
}

QVector<qint64> CWinRadioTool::XScanner::GetScanTimes()
{
    QVector<qint64> times;
    for (const Scan& scan : std::as_const(m_pTool->m_scans))
        times.append(scan.time);
    return times;
}

QVector<float> CWinRadioTool::XScanner::GetScanLevels(int scan)
{
    const QVector<Scan>& scans = m_pTool->m_scans;
    if (scans.isEmpty())
        return {};
    // Out-of-range indexes are clamped: -1 gives the oldest row, a large index the newest; with no
    // rows the result is empty.
    return scans[std::clamp<qsizetype>(scan, 0, scans.size() - 1)].levels;
}

int CWinRadioTool::XScanner::GetScanLevelCount(int scan)
{
    return GetScanLevels(scan).size();
}

void CWinRadioTool::XScanner::GetNames(QString* scannerName, QString* fileName)
{
    if (scannerName)
        *scannerName = m_pTool->m_pReceiver ? m_pTool->m_pReceiver->GetName() : QString();
    if (fileName)
        fileName->clear();
}

QVector<float> CWinRadioTool::XScanner::GetStepSizes()
{
    return QVector<float>(std::begin(StepSizes), std::end(StepSizes));
}

int CWinRadioTool::XScanner::GetTargetCount()
{
    return m_pTool->m_pBandManager ? m_pTool->m_pBandManager->GetBandCount() : 0;
}

void CWinRadioTool::XScanner::GetTarget(int index, QString* series, QString* band, QString* channelName,
                                        QString* deviceName, int* bandIndex)
{
    IBandManager* plan = m_pTool->m_pBandManager;
    // An index outside the band list gives an empty name, since value() returns a default string.
    QString name = plan ? plan->GetBandNames().value(index) : QString();
    name.remove(QLatin1Char(':'));
    // Colons are dropped and the name split at its first blank: "W6: Air" becomes series "W6",
    // mapped to "QMV", and band "Air". Without a blank, both parts get the whole name.
    const int blank = name.indexOf(QLatin1Char(' '));
    QString seriesName = blank < 0 ? name : name.left(blank);
    const QString bandName = blank < 0 ? name : name.mid(blank + 1);
    if (seriesName == QLatin1String("KT7"))
        seriesName = QStringLiteral("QMVN");
    else if (seriesName == QLatin1String("W6"))
        seriesName = QStringLiteral("QMV");
    if (series)
        *series = seriesName;
    if (band)
        *band = bandName;
    if (channelName)
        *channelName = m_pTool->m_pReceiver ? m_pTool->m_pReceiver->GetName() : QString();
    if (deviceName)
        *deviceName = QString::number(m_pTool->m_pReceiver ? m_pTool->m_pReceiver->GetDeviceIndex() : -1);
    if (bandIndex)
        *bandIndex = index;
}

// Stored as given; the count is raised so that the plots redraw the labels.
void CWinRadioTool::XScanner::SetFrequencyLabels(const QList<CFrequencyLabel>& labels)
{
    m_pTool->m_labels = labels;
    ++m_pTool->m_nChangeCount;
}

// Alert source -------------------------------------------------------------

IZarvoComponent* CWinRadioTool::XAlertSource::GetComponent()
{
    return m_pOwner->GetComponentInterface();
}

QString CWinRadioTool::XAlertSource::GetName()
{
    return QStringLiteral("AlertSource");
}

GUID CWinRadioTool::XAlertSource::GetInterfaceId()
{
    return IID_IAlertSource;
}
