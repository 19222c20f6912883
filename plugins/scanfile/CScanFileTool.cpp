/*
 * Turns a scan file into a read-only scanner, or a connected scanner into a scan file, through
 * three interface objects that all forward to the tool's own state. Loading reads into a separate
 * record on a file thread, and only a valid file is moved in by TakeOver, which sorts a copy of
 * the channel indices and advances the change count. Saving holds one counted reference to a
 * source scanner taken in ConnectTo, gathers its data on the calling thread and writes it on a
 * file thread. m_bFileBusy keeps a second Load or Save out while a file thread runs.
 */
#include "CScanFileTool.h"

#include "CScanFileLoadThread.h"
#include "CScanFileSaveThread.h"
#include "CScanFileWriter.h"
#include "FileThreadWait.h"
#include "InterfaceIds.h"
#include "ZarvoPrompt.h"

#include <QDebug>
#include <QDir>

#include <algorithm>
#include <utility>

namespace
{
// A modal warning with no parent window and only an OK button.
void WarnError(const QString& text)
{
    ZarvoPrompt::Warning(nullptr, QObject::tr("Error"), text, QMessageBox::Ok);
}
}

// The size is fixed at 200 by 100, as hint, minimum and maximum are equal. The scanner is both
// provided and accepted, so the tool can serve scans and also take a scanner to save.
CScanFileTool::CScanFileTool()
{
    m_description.m_classId = CLSID_ScanFileTool;
    m_description.m_nSizeHintWidth = m_description.m_nMinWidth = m_description.m_nMaxWidth = 200;
    m_description.m_nSizeHintHeight = m_description.m_nMinHeight = m_description.m_nMaxHeight = 100;
    m_description.m_placement[CComponentDescription::PlacementLocation] = 2;

    m_providedInterfaces.insert(IID_IScanner, &m_xScanner);
    m_providedInterfaces.insert(IID_IBandManager, &m_xBandManager);
    m_providedInterfaces.insert(IID_IFileObject, &m_xFileObject);
    m_acceptedInterfaces.insert(IID_IScanner, &m_xScanner);
}

CScanFileTool::~CScanFileTool()
{
    ReleaseSource();
}

bool CScanFileTool::Initialize(const QString& name)
{
    // A scene brings a file back by its path; an empty name makes a writer.
    if (name.isEmpty())
        return true;
    // Goes through DoLoad, so a file that fails to load also fails the initialization.
    return m_xFileObject.Load(name);
}

// Only the scanner and the file object are handed out here, each with its count raised for the
// client. Any other id, the band manager included, gives null and leaves every count as it was.
IZarvoInterface* CScanFileTool::Connect(IZarvoComponent*, GUID iid, const QString&)
{
    IZarvoInterface* object = nullptr;
    if (iid == IID_IScanner)
        object = &m_xScanner;
    else if (iid == IID_IFileObject)
        object = &m_xFileObject;
    if (object)
        ++object->m_nRefCount;
    return object;
}

// At most one source is held: the old one is released before the provider is asked. When the
// provider answers with something that is not a scanner, the count the provider raised is given
// back, and the tool ends with no source. A null provider also ends with no source.
IZarvoInterface* CScanFileTool::ConnectTo(IZarvoComponent* provider, GUID iid, const QString& hint)
{
    if (iid != IID_IScanner)
        return nullptr;
    ReleaseSource();
    IZarvoInterface* object = provider ? provider->Connect(GetComponentInterface(), iid, hint) : nullptr;
    m_pSource = dynamic_cast<IScanner*>(object);
    if (object && !m_pSource)
        --object->m_nRefCount;
    return m_pSource;
}

// Drops the counted reference when the removed component provides the source, so m_pSource never
// points into a component that is gone.
void CScanFileTool::ComponentRemoved(IZarvoComponent* component)
{
    if (IsInterfaceOf(component, m_pSource))
        ReleaseSource();
}

// Offers the tool as a scanner only for kind 1 and only while a file is loaded. The hint is the
// full native path, the same name that Initialize can load again.
QList<CConnectionCandidate> CScanFileTool::GetConnectionCandidates(GUID iid, int kind)
{
    if (kind != 1 || iid != IID_IScanner || !m_bFileLoaded)
        return {};
    CConnectionCandidate candidate;
    candidate.m_strName = m_strDisplayName;
    candidate.m_pComponent = GetComponentInterface();
    candidate.m_strHint = m_strName;
    return {candidate};
}

// Can be called any number of times: after the first call there is no source left to count down.
void CScanFileTool::ReleaseSource()
{
    if (m_pSource)
        --m_pSource->m_nRefCount;
    m_pSource = nullptr;
}

bool CScanFileTool::DoLoad(const QString& path)
{
    // A busy tool refuses without touching anything, so the file thread keeps working on state
    // that has not changed.
    if (m_bFileBusy)
        return false;
    ReleaseSource();
    // A failed load ends unloaded, so the old data can go at once; what is
    // read goes into a record of its own until the whole file proved valid.
    m_bFileLoaded = false;
    m_data = CScanFileData();
    m_sortedChannelIndices.clear();

    // The display name is what follows the last native separator, e.g. "C:\scans\a.sca" gives
    // "a.sca". A path ending in a separator gives an empty name and the tool stays unloaded.
    const QString nativePath = QDir::toNativeSeparators(path);
    const QString fileName = nativePath.mid(nativePath.lastIndexOf(QDir::separator()) + 1);
    if (fileName.isEmpty())
        return false;
    m_strDisplayName = fileName;
    m_strName = nativePath;

    CScanFileData data;
    bool loaded = false;
    QString problem;
    bool notValid = false;
    {
        // The reader's results are copied out inside this scope, before the reader goes.
        CScanFileLoadThread reader(nativePath, &data, &loaded);
        m_bFileBusy = true;
        if (!RunFileThread(reader, this))
            return false;   // removed while reading: nothing of this is left to touch
        m_bFileBusy = false;
        // Contents that are not a valid scan file get the logged problem and their own message.
        // Any other failure to read only gets the generic message.
        notValid = reader.NotValid();
        problem = reader.Problem();
    }
    if (notValid) {
        qDebug().noquote() << "CScanFileTool::DoLoad: not a valid scan file:" << problem << "-" << nativePath;
        WarnError(tr("The file \"%1\" does not appear to be a valid Scan File.").arg(nativePath));
        return false;
    }
    if (!loaded) {
        WarnError(tr("The scan file \"%1\" could not be read.").arg(fileName));
        return false;
    }
    // Reached only when the whole file read as valid, so the tool never holds part of a file.
    TakeOver(std::move(data));
    return true;
}

// m_data keeps the channel indices in file order for GetScanSetup, while the sorted copy serves
// WasScanned's binary search. The change count rises on each takeover, so a client that compares
// counts sees new data even from the same path.
void CScanFileTool::TakeOver(CScanFileData&& data)
{
    m_data = std::move(data);
    m_sortedChannelIndices = m_data.m_vnChannelIndices;
    std::sort(m_sortedChannelIndices.begin(), m_sortedChannelIndices.end());
    m_bFileLoaded = true;
    ++m_nChangeCount;
}

// False only when nothing was tried: there is no source, the path is empty, or a file thread is
// running. Once collecting starts, any failure is shown to the user and the result is true.
bool CScanFileTool::DoSave(const QString& path)
{
    if (!m_pSource || path.isEmpty() || m_bFileBusy)
        return false;
    const QString failed = tr("The specified file could not be written to file %1.").arg(path);
    // Everything is gathered here, on the scanner's thread; the file thread
    // only writes it out.
    CScanFileData data;
    QString problem;
    // Collect calls into the scanner, so it runs here on the calling thread. The file thread gets
    // only the finished record.
    if (!CScanFileWriter::Collect(m_pSource, &data, &problem)) {
        qDebug().noquote() << "CScanFileTool::DoSave: cannot write the source:" << problem;
        WarnError(failed);
        return true;
    }
    bool written = false;
    // data and written are locals that outlive writer, which is declared after them and so is
    // destroyed first, and its destructor waits for Work.
    CScanFileSaveThread writer(path, &data, &written);
    m_bFileBusy = true;
    const bool stillHere = RunFileThread(writer, this);
    // When RunFileThread reports the tool removed, the busy flag is not touched.
    if (stillHere)
        m_bFileBusy = false;
    if (!written)
        WarnError(failed);
    // The failure, if any, has been reported.
    return true;
}

// An empty sorted list, as after a failed load, makes every channel unscanned.
bool CScanFileTool::WasScanned(int channel) const
{
    return std::binary_search(m_sortedChannelIndices.cbegin(), m_sortedChannelIndices.cend(), channel);
}

// E.g. channel indices {5, 2} sort to {2, 5}. Channel 3 gives notScanned. Channel 5 with a stored
// list of 4 entries throws, and with 6 entries it gives entry 5. The scanned check comes first, so
// a negative channel that is not listed never throws.
template <class T>
T CScanFileTool::ScannedAt(const QVector<T>& list, int channel, const T& notScanned) const
{
    if (!WasScanned(channel))
        return notScanned;
    if (channel < 0 || channel >= list.size())
        throw NoSuchChannelException();
    return list.at(channel);
}

// The scanner: the file's scans, answering nothing while no file is loaded.

IZarvoComponent* CScanFileTool::XScanner::GetComponent() { return m_pTool->GetComponentInterface(); }
QString CScanFileTool::XScanner::GetName() { return m_pTool->m_strName; }
GUID CScanFileTool::XScanner::GetInterfaceId() { return IID_IScanner; }

IBandManager* CScanFileTool::XScanner::GetBandManager()
{
    // With a reference for the caller, who releases it once.
    auto* plan = dynamic_cast<IBandManager*>(GetComponent()->GetInterface(IID_IBandManager));
    if (plan)
        ++plan->m_nRefCount;
    return plan;
}

// A loaded file with no scan times counts as having no scan data.
bool CScanFileTool::XScanner::HasScanData()
{
    return m_pTool->m_bFileLoaded && !m_pTool->m_data.m_scanTimes.isEmpty();
}

// Reports the tool as usable offline, with an empty 0 to 0 MHz range.
int CScanFileTool::XScanner::GetFreeRangeInfo(int* usableOffline, double* minMHz, double* maxMHz)
{
    if (usableOffline)
        *usableOffline = 1;
    if (minMHz)
        *minMHz = 0.0;
    if (maxMHz)
        *maxMHz = 0.0;
    return 0;
}

// The file's attenuation shows as on, but the attenuator is never available to switch.
int CScanFileTool::XScanner::GetAttenuator(bool* on, bool* available)
{
    if (on)
        *on = m_pTool->m_bFileLoaded && m_pTool->m_data.m_nAttenuation != 0;
    if (available)
        *available = false;
    return 0;
}

// Every output pointer may be null. Unloaded, band and group are -1, the channel list is empty and
// the numbers are 0. Progress is always 0.
int CScanFileTool::XScanner::GetScanSetup(int* band, int* group, int* stepIndex, QVector<int>* channels,
                                          double* minMHz, double* maxMHz, double* progress, int* channelized)
{
    const bool loaded = m_pTool->m_bFileLoaded;
    const CScanFileData& data = m_pTool->m_data;
    // The excerpt is band 0 with group 0 of the file's own plan.
    if (band)
        *band = loaded && data.m_nBand != -1 ? 0 : -1;
    if (group)
        *group = loaded && data.m_nGroup != -1 ? 0 : -1;
    if (stepIndex)
        *stepIndex = 0;
    if (channels)
        *channels = loaded ? data.m_vnChannelIndices : QVector<int>();
    if (minMHz)
        *minMHz = loaded ? data.m_dMinFrequency : 0.0;
    if (maxMHz)
        *maxMHz = loaded ? data.m_dMaxFrequency : 0.0;
    if (progress)
        *progress = 0.0;
    if (channelized)
        *channelized = loaded ? data.m_nChannelizedData : 0;
    return 0;
}

// The file has no schedule: default time stamps and no single run.
void CScanFileTool::XScanner::GetSchedule(CTimeStamp* start, CTimeStamp* stop, bool* single)
{
    if (start)
        *start = CTimeStamp();
    if (stop)
        *stop = CTimeStamp();
    if (single)
        *single = false;
}

QVector<qint64> CScanFileTool::XScanner::GetScanTimes()
{
    return m_pTool->m_bFileLoaded ? m_pTool->m_data.m_scanTimes : QVector<qint64>();
}

QVector<float> CScanFileTool::XScanner::GetScanLevels(int scan)
{
    const QVector<QVector<float>>& levels = m_pTool->m_data.m_scanLevels;
    return m_pTool->m_bFileLoaded && scan >= 0 && scan < levels.size() ? levels.at(scan) : QVector<float>();
}

int CScanFileTool::XScanner::GetScanLevelCount(int scan)
{
    const QVector<QVector<float>>& levels = m_pTool->m_data.m_scanLevels;
    return m_pTool->m_bFileLoaded && scan >= 0 && scan < levels.size() ? int(levels.at(scan).size()) : 0;
}

// The scanner name comes from the file's contents, and the file name is the short display name,
// not the full path.
void CScanFileTool::XScanner::GetNames(QString* scannerName, QString* fileName)
{
    const bool loaded = m_pTool->m_bFileLoaded;
    if (scannerName)
        *scannerName = loaded ? m_pTool->m_data.m_sSourceName : QString();
    if (fileName)
        *fileName = loaded ? m_pTool->m_strDisplayName : QString();
}

// Readable while unloaded, so a failed load does not lower it.
int CScanFileTool::XScanner::GetChangeCount() { return m_pTool->m_nChangeCount; }

// A single step while loaded, even a zero one. XBandManager::GetStepSizes instead gives an empty
// list for a zero step.
QVector<float> CScanFileTool::XScanner::GetStepSizes()
{
    return m_pTool->m_bFileLoaded ? QVector<float>{m_pTool->m_data.m_fStepSize} : QVector<float>();
}

QList<CFrequencyLabel> CScanFileTool::XScanner::GetFrequencyLabels()
{
    return m_pTool->m_bFileLoaded ? m_pTool->m_data.m_labels : QList<CFrequencyLabel>();
}

// The band plan: the stored excerpt, band and group arguments unchecked.

IZarvoComponent* CScanFileTool::XBandManager::GetComponent() { return m_pTool->GetComponentInterface(); }
GUID CScanFileTool::XBandManager::GetInterfaceId() { return IID_IBandManager; }
// The plan's text and list answers read m_data without checking for a loaded file. After a failed
// load they come from the fresh record DoLoad put in place.
QStringList CScanFileTool::XBandManager::GetBandNames() { return {m_pTool->m_data.m_sBand}; }
QStringList CScanFileTool::XBandManager::GetGroupNames(int) { return {m_pTool->m_data.m_sGroup}; }
QVector<float> CScanFileTool::XBandManager::GetFrequencies(int, int) { return m_pTool->m_data.m_vfChannelFrequencies; }
QStringList CScanFileTool::XBandManager::GetChannelNumbers(int, int) { return m_pTool->m_data.m_channelNumbers; }
QStringList CScanFileTool::XBandManager::GetChannelNames(int, int) { return m_pTool->m_data.m_channelNames; }
QString CScanFileTool::XBandManager::GetBandName(int) { return m_pTool->m_data.m_sBand; }
QString CScanFileTool::XBandManager::GetBandDescription(int) { return m_pTool->m_data.m_sFlags; }
QString CScanFileTool::XBandManager::GetGroupName(int, int) { return m_pTool->m_data.m_sGroup; }

// The channel count is the length of the frequency list. Number and name lists are not checked
// against it.
int CScanFileTool::XBandManager::GetChannelCount(int, int)
{
    return int(m_pTool->m_data.m_vfChannelFrequencies.size());
}

// The float default -1.0f reaches the caller as the double -1.0.
double CScanFileTool::XBandManager::GetFrequency(int, int, int channel)
{
    return m_pTool->ScannedAt(m_pTool->m_data.m_vfChannelFrequencies, channel, -1.0f);
}

QString CScanFileTool::XBandManager::GetChannelNumber(int, int, int channel)
{
    return m_pTool->ScannedAt(m_pTool->m_data.m_channelNumbers, channel, QString());
}

QString CScanFileTool::XBandManager::GetChannelName(int, int, int channel)
{
    return m_pTool->ScannedAt(m_pTool->m_data.m_channelNames, channel, QString());
}

// Only one group exists, so band, group and position map onto themselves, and the call always
// succeeds.
bool CScanFileTool::XBandManager::MapIndex(int, int group, int n, int* outGroup, int* outChannel)
{
    if (outGroup)
        *outGroup = group;
    if (outChannel)
        *outChannel = n;
    return true;
}

// A zero step means no step sizes at all.
QVector<float> CScanFileTool::XBandManager::GetStepSizes(int)
{
    const float step = m_pTool->m_data.m_fStepSize;
    return step == 0.0f ? QVector<float>() : QVector<float>{step};
}

// Only band 0 exists, found by an exact, case-sensitive match of its name.
int CScanFileTool::XBandManager::FindBand(const QString& name)
{
    return name == m_pTool->m_data.m_sBand ? 0 : -1;
}

// Likewise for group 0, whatever band is given.
int CScanFileTool::XBandManager::FindGroup(int, const QString& name)
{
    return name == m_pTool->m_data.m_sGroup ? 0 : -1;
}

// The first channel with that number, or -1 when none has it.
int CScanFileTool::XBandManager::FindChannel(int, int, const QString& number)
{
    return int(m_pTool->m_data.m_channelNumbers.indexOf(number));
}

// The file object.

IZarvoComponent* CScanFileTool::XFileObject::GetComponent() { return m_pTool->GetComponentInterface(); }
QString CScanFileTool::XFileObject::GetName() { return m_pTool->m_strName; }
GUID CScanFileTool::XFileObject::GetInterfaceId() { return IID_IFileObject; }
// Load and Save go through DoLoad and DoSave, with their busy checks.
bool CScanFileTool::XFileObject::Save(const QString& path) { return m_pTool->DoSave(path); }
bool CScanFileTool::XFileObject::Load(const QString& path) { return m_pTool->DoLoad(path); }
QString CScanFileTool::XFileObject::GetFileName() { return m_pTool->m_strName; }
