/*
 * Implements the per-channel objects through which a hub tool offers one channel as channel info,
 * RF history, scanner and tuner. Each method forwards to the tool, to its engine, or to the
 * channel's receiver record, found from the channel index set by Attach. Starting a scan, stopping
 * one and setting the band scan each tell the framework that the tool's component changed.
 * Features the hub does not offer, such as free-range scans, the attenuator and transmitter power,
 * answer with fixed zeros or false.
 */
#include "CHB440Adapters.h"

#include "CHB440Data.h"
#include "CHB440SharedState.h"
#include "CHB440Tool.h"
#include "IBandManager.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"
#include "W6Data.h"

#include <QtDebug>

namespace
{
// W6 RF level codes in dB.
float LevelDb(unsigned char code)
{
    // Linear scale: code 0 gives -120.5 dB and code 50 gives 61 - 120.5 = -59.5 dB.
    return float(code) * 1.22f - 120.5f;
}
}

template <typename Interface>
IZarvoComponent* CHB440ChannelAdapter<Interface>::GetComponent()
{
    return m_pTool->GetComponentInterface();
}

template <typename Interface>
CHB440Data* CHB440ChannelAdapter<Interface>::Engine() const
{
    return m_pTool->GetEngine();
}

template <typename Interface>
W6Data* CHB440ChannelAdapter<Interface>::Record() const
{
    // The record is looked up again on each call from the engine and the channel index; nothing is
    // cached.
    return Engine()->GetReceiver(m_nChannel);
}

template <typename Interface>
QString CHB440ChannelAdapter<Interface>::SourceName() const
{
    const QString title = m_pTool->GetChannelTitle(m_nChannel);
    // isEmpty is true for both a null and an empty title, so either one drops the parenthesised
    // part.
    return QStringLiteral("W6 %1%2").arg(m_pTool->GetHardwareId(m_nChannel),
                                         title.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(title));
}

// The template's members are defined in this file, so these four explicit instantiations are what
// the four adapter classes link against.
template class CHB440ChannelAdapter<IW6Channel>;
template class CHB440ChannelAdapter<IHistorySource>;
template class CHB440ChannelAdapter<IScanner>;
template class CHB440ChannelAdapter<ITunable>;

// ------------------------------------------------------------ IW6Channel

GUID CW6Connection::GetInterfaceId() { return IID_IW6Channel; }

void CW6Connection::GetChannelInfo(CW6ChannelInfo* out)
{
    *out = m_pTool->GetChannelInfo(m_nChannel);
}

void CW6Connection::ShowProperties()
{
    m_pTool->EditReceiver(m_nChannel);
}

// No extra text is offered for any index.
QString CW6Connection::GetExtraText(int)
{
    return QString();
}

// ------------------------------------------------------------ IHistorySource

GUID CHB440HistoryConnection::GetInterfaceId() { return IID_IHistorySource; }

int CHB440HistoryConnection::GetRecordingState()
{
    // Engine-wide RF auto-logging outranks the channel's own recording flag.
    if (Engine()->IsRfAutoLogging())
        return HistoryAutoLogging;
    return Record()->IsRecording() ? HistoryRecording : HistoryStopped;
}

void CHB440HistoryConnection::StartRecording() { Record()->SetRecording(true); }
void CHB440HistoryConnection::StopRecording() { Record()->SetRecording(false); }

void CHB440HistoryConnection::SetTimeWindow(const CTimeStamp* start, const CTimeStamp* stop, int durationSeconds)
{
    // A null start or stop is passed on as a default CTimeStamp.
    Record()->SetTimeWindow(start ? *start : CTimeStamp(), stop ? *stop : CTimeStamp(), durationSeconds);
}

bool CHB440HistoryConnection::GetTimeWindow(CTimeStamp* start, CTimeStamp* stop, int* durationSeconds)
{
    Record()->GetTimeWindow(start, stop, durationSeconds);
    // The record always fills the window, so this always reports success.
    return true;
}

QList<CHistoryTraceInfo> CHB440HistoryConnection::GetTraces()
{
    // One trace; GetSamples serves it as series 0 for antenna A and series 1 for antenna B.
    return {CHistoryTraceInfo(QStringLiteral("RF Level"), QStringLiteral("dB"), -100.0f, -40.0f, 2)};
}

void CHB440HistoryConnection::GetSamples(int trace, int series, qint64 from, qint64 to, QVector<qint64>* times,
                                         QVector<float>* values, QString* seriesLabel)
{
    // For any other trace or series, it returns before clearing, so the caller's vectors and label
    // keep what they held.
    if (trace != 0 || (series != 0 && series != 1))
        return;
    const bool antennaB = series == 1;
    times->clear();
    values->clear();
    for (const W6Sample& sample : Record()->GetSampleQueue(antennaB)->GetSamples()) {
        // A bound of 0 leaves that end open, and both bounds are inclusive: from = 0 and to = T
        // keep every sample up to and including T.
        if ((from == 0 || sample.time >= from) && (to == 0 || sample.time <= to)) {
            times->append(sample.time);
            values->append(LevelDb(sample.level));
        }
    }
    if (seriesLabel)
        *seriesLabel = antennaB ? CHB440Tool::tr("Antenna B") : CHB440Tool::tr("Antenna A");
}

void CHB440HistoryConnection::GetNames(QString* sourceName, QString* fileName)
{
    if (sourceName)
        *sourceName = SourceName();
    if (fileName)
        *fileName = QString();
}

int CHB440HistoryConnection::GetChangeCount() { return Record()->GetHistoryChangeCount(); }
bool CHB440HistoryConnection::IsSelected() { return Record()->IsSelected(); }
void CHB440HistoryConnection::SetChannelFlag(bool flag) { Record()->SetChannelFlag(flag); }
bool CHB440HistoryConnection::GetChannelFlag() { return Record()->GetChannelFlag(); }

void CHB440HistoryConnection::SetAnnotations(const QList<CHistoryAnnotation>& annotations)
{
    Record()->SetAnnotations(annotations);
}

QList<CHistoryAnnotation> CHB440HistoryConnection::GetAnnotations() { return Record()->GetAnnotations(); }

// ------------------------------------------------------------ IScanner

GUID CHB440ScannerConnection::GetInterfaceId() { return IID_IScanner; }

void CHB440ScannerConnection::AnnounceChange()
{
    if (IZarvoFramework* framework = m_pTool->GetFramework())
        framework->BroadcastComponentChanged(m_pTool->GetComponentInterface());
}

IBandManager* CHB440ScannerConnection::GetBandManager()
{
    // With a reference for the caller, who releases it once.
    IBandManager* plan = m_pTool->GetBandManager();
    // The count is raised only when a plan exists; a null plan is returned as it is.
    if (plan)
        ++plan->m_nRefCount;
    return plan;
}
bool CHB440ScannerConnection::IsBandChoiceFree() { return false; }
bool CHB440ScannerConnection::IsScanBusy() { return Record()->IsScanning(); }

bool CHB440ScannerConnection::CanStartScan()
{
    // No scan can start until the shared state records a live start time and while a design switch
    // time is set; after that the receiver record decides.
    if (CHB440SharedState::Instance().m_liveSince.GetTicks() == 0 || Engine()->GetDesignSwitchTime().GetTicks() != 0)
        return false;
    return Record()->CanStartScan();
}

bool CHB440ScannerConnection::CanStopScan() { return Record()->IsScanning(); }
bool CHB440ScannerConnection::HasScanData() { return Record()->GetSweepCount() > 0; }

// No free-range scanning: every output is zero, as is the result.
int CHB440ScannerConnection::GetFreeRangeInfo(int* usableOffline, double* minMHz, double* maxMHz)
{
    *usableOffline = 0;
    *minMHz = 0.0;
    *maxMHz = 0.0;
    return 0;
}

bool CHB440ScannerConnection::StartScan()
{
    // The change is announced whether or not the scan started, and only after the engine has
    // acted.
    const bool result = Engine()->StartReceiverScan(m_nChannel);
    AnnounceChange();
    return result;
}

bool CHB440ScannerConnection::StopScan()
{
    const bool result = Engine()->EndReceiverScan(m_nChannel);
    AnnounceChange();
    return result;
}

int CHB440ScannerConnection::SetBandScan(int, int group, int stepIndex, int fromChannel, int toChannel)
{
    // The receiver scans its own band whatever band is asked for.
    Record()->SetScanRange(group, stepIndex, fromChannel, toChannel);
    AnnounceChange();
    return 0;
}

int CHB440ScannerConnection::SetFreeScan(double, double, int) { return 0; }

void CHB440ScannerConnection::SetSchedule(CTimeStamp start, CTimeStamp stop, bool single)
{
    Record()->SetSchedule(start, stop, single);
}

int CHB440ScannerConnection::GetAttenuator(bool*, bool* available)
{
    if (available)
        *available = false;
    return 0;
}

int CHB440ScannerConnection::SetAttenuator(bool) { return 0; }

int CHB440ScannerConnection::GetScanSetup(int* band, int* group, int* stepIndex, QVector<int>* channels, double* minMHz,
                                          double* maxMHz, double* progress, int* channelized)
{
    // stepIndex and channelized are written without a null check, unlike the optional outputs
    // elsewhere, so callers must pass both.
    Record()->GetScanSetup(band, group, channels, minMHz, maxMHz, progress);
    *stepIndex = Record()->GetScanStepIndex();
    *channelized = 1;
    return 0;
}

void CHB440ScannerConnection::GetSchedule(CTimeStamp* start, CTimeStamp* stop, bool* single)
{
    Record()->GetSchedule(start, stop, single);
}

qint64 CHB440ScannerConnection::GetLastScanTime() { return Record()->GetScanStartTime().GetTicks(); }
QVector<qint64> CHB440ScannerConnection::GetScanTimes() { return Record()->GetScanTimes(); }
QVector<float> CHB440ScannerConnection::GetScanLevels(int scan) { return Record()->GetScanLevels(scan); }
// The count comes from a fresh copy of the levels for that scan.
int CHB440ScannerConnection::GetScanLevelCount(int scan) { return Record()->GetScanLevels(scan).size(); }

void CHB440ScannerConnection::GetNames(QString* scannerName, QString* fileName)
{
    if (scannerName)
        *scannerName = SourceName();
    if (fileName)
        *fileName = QString();
}

int CHB440ScannerConnection::GetChangeCount() { return Record()->GetScanChangeCount(); }
void CHB440ScannerConnection::SetSavePending(bool pending) { Engine()->SetScanStarted(m_nChannel, pending); }
bool CHB440ScannerConnection::IsSavePending() { return Engine()->IsScanStarted(m_nChannel); }
QVector<float> CHB440ScannerConnection::GetStepSizes() { return Record()->GetStepSizes(); }
bool CHB440ScannerConnection::IsSelected() { return Record()->IsSelected(); }
// Always one target, matching GetTarget, which answers only index 0.
int CHB440ScannerConnection::GetTargetCount() { return 1; }

void CHB440ScannerConnection::GetTarget(int index, QString* series, QString* band, QString* channelName,
                                        QString* deviceName, int* bandIndex)
{
    IBandManager* plan = m_pTool->GetBandManager();
    const int code = Engine()->GetBandCode(m_nChannel);
    // During the engine's startup grace, for any index but 0, with no plan, or with a negative
    // band code, it returns and leaves every output untouched.
    if (Engine()->IsInStartupGrace() || index != 0 || !plan || code < 0)
        return;
    // A data key of the coordination's series, never translated.
    *series = QStringLiteral("QMV");
    *band = plan->GetBandName(code);
    *channelName = m_pTool->GetChannelTitle(m_nChannel);
    *deviceName = m_pTool->GetHardwareId(m_nChannel);
    *bandIndex = code;
}

void CHB440ScannerConnection::SetFrequencyLabels(const QList<CFrequencyLabel>& labels)
{
    Record()->SetFrequencyLabels(labels);
}

QList<CFrequencyLabel> CHB440ScannerConnection::GetFrequencyLabels() { return Record()->GetFrequencyLabels(); }

// ------------------------------------------------------------ ITunable

GUID CHB440TunerConnection::GetInterfaceId() { return IID_ITunable; }
// Each tuner getter builds the channel info again from the tool; nothing is kept between calls.
QString CHB440TunerConnection::GetChannelName() { return m_pTool->GetChannelInfo(m_nChannel).m_strName; }
double CHB440TunerConnection::GetFrequency() { return m_pTool->GetChannelInfo(m_nChannel).m_fFrequency; }
double CHB440TunerConnection::GetBandwidth() { return 0.125; }
bool CHB440TunerConnection::IsSelected() { return Record()->IsSelected(); }
QString CHB440TunerConnection::GetSeriesName() { return QStringLiteral("QMV"); }
QString CHB440TunerConnection::GetBandName() { return m_pTool->GetChannelInfo(m_nChannel).m_strBandName; }

void CHB440TunerConnection::GetGroupChannel(QString* group, QString* channel)
{
    const CW6ChannelInfo info = m_pTool->GetChannelInfo(m_nChannel);
    *group = info.m_strGroupName;
    *channel = info.m_strChannelNumber;
}

// Looks up the group and channel names in the receiver's current band first. If either is missing,
// it finds names by frequency within that band's name and looks them up again. Only when both
// indices are found does it program the receiver.
void CHB440TunerConnection::Tune(int kHz, const QString& groupName, const QString& channelName)
{
    IBandManager* plan = m_pTool->GetBandManager();
    CHB440Data* engine = Engine();
    if (!plan)
        return;
    const int band = engine->GetBandCode(m_nChannel);
    int group = plan->FindGroup(band, groupName);
    // The channel is searched only once a group is found; otherwise it stays -1.
    int channel = group >= 0 ? plan->FindChannel(band, group, channelName) : -1;
    if (group < 0 || channel < 0) {
        const QString bandName = plan->GetBandName(band);
        // A band with no name cannot be searched by frequency, so nothing is tuned.
        if (bandName.isEmpty())
            return;
        QString foundGroup;
        QString foundChannel;
        plan->FindGroupChannel(QString(), bandName, kHz, &foundGroup, &foundChannel);
        // The two outputs start null, so a null one after the call means the search set nothing.
        if (foundGroup.isNull() || foundChannel.isNull())
            return;
        group = plan->FindGroup(band, foundGroup);
        channel = group >= 0 ? plan->FindChannel(band, group, foundChannel) : -1;
        // The plan's "not found" answer is no place to tune to.
        if (group < 0 || channel < 0)
            return;
    }
    const QString name = engine->GetReceiverName(m_nChannel);
    // Only band, group and channel change; the receiver keeps its name, squelch and lock state.
    m_pTool->ProgramReceiver(m_nChannel,
                             {name, band, group, channel, engine->GetSquelch(m_nChannel), engine->IsLocked(m_nChannel)});
    qDebug("HB440 ITunable: Set Receiver \"%s\" to group %d, channel %d", name.toLocal8Bit().constData(), group,
           channel);
}

void CHB440TunerConnection::SetTransmitterPower(int) {}
QString CHB440TunerConnection::GetDeviceName() { return m_pTool->GetHardwareId(m_nChannel); }
QString CHB440TunerConnection::GetSortKey() { return m_pTool->GetSortKey(m_nChannel); }
