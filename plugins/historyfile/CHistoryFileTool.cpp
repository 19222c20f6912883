/*
 * A window-less component that is either a history source over a loaded file or a writer that
 * saves another history source's data to a file. Load and Save do the file I/O on a file thread
 * through RunFileThread, with m_bFileBusy guarding against overlapping calls. The file image is
 * parsed or built with CHistoryFileFormat on the calling thread. XHistorySource and XFileObject
 * are the two interfaces handed to other components, and both reach the tool's state through
 * m_pTool. A parsed file replaces m_data only through TakeOver, which also raises the change count
 * that GetChangeCount reports.
 */
#include "CHistoryFileTool.h"

#include "CHistoryFileFormat.h"
#include "FileReaderThread.h"
#include "FileThreadWait.h"
#include "FileWriterThread.h"
#include "InterfaceIds.h"
#include "ZarvoPrompt.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace
{
void WarnError(const QString& text)
{
    ZarvoPrompt::Warning(nullptr, QObject::tr("Error"), text, QMessageBox::Ok);
}

// Thrown when the tool was removed while its file thread ran: the caller
// returns at once without touching it.
class ToolGone
{
};
}

CHistoryFileTool::CHistoryFileTool()
{
    m_description.m_classId = CLSID_HistoryFileTool;
    m_description.m_nSizeHintWidth = 200;
    m_description.m_nSizeHintHeight = 100;
    m_description.m_placement[CComponentDescription::PlacementLocation] = 2;

    // Both interfaces are provided. Only the history source is accepted, which matches ConnectTo
    // taking nothing else.
    m_providedInterfaces.insert(IID_IHistorySource, &m_xHistorySource);
    m_providedInterfaces.insert(IID_IFileObject, &m_xFileObject);
    m_acceptedInterfaces.insert(IID_IHistorySource, &m_xHistorySource);
}

CHistoryFileTool::~CHistoryFileTool()
{
    // Gives back the reference held on the export source.
    ReleaseSource();
}

bool CHistoryFileTool::Initialize(const QString& name)
{
    // A scene brings a file back by its path; an empty name makes a writer.
    if (name.isEmpty())
        return true;
    // The name is taken as a path, and a failed load makes initialization fail.
    return Load(name);
}

IZarvoInterface* CHistoryFileTool::Connect(IZarvoComponent*, GUID iid, const QString&)
{
    IZarvoInterface* object = nullptr;
    if (iid == IID_IHistorySource)
        object = &m_xHistorySource;
    else if (iid == IID_IFileObject)
        object = &m_xFileObject;
    // Every interface handed out raises its reference count. An unknown iid returns null and
    // changes no count.
    if (object)
        ++object->m_nRefCount;
    return object;
}

IZarvoInterface* CHistoryFileTool::ConnectTo(IZarvoComponent* provider, GUID iid, const QString& hint)
{
    if (iid != IID_IHistorySource)
        return nullptr;
    // Any earlier source is released first, so the tool holds at most one source at a time.
    ReleaseSource();
    IZarvoInterface* object = provider ? provider->Connect(nullptr, iid, hint) : nullptr;
    m_pExportSource = dynamic_cast<IHistorySource*>(object);
    // The provider answered with something that is not a history source. The count that Connect
    // raised is given back, and null is returned.
    if (object && !m_pExportSource)
        --object->m_nRefCount;
    return m_pExportSource;
}

void CHistoryFileTool::ComponentRemoved(IZarvoComponent* component)
{
    // Only the removal of the component behind the export source matters here.
    if (IsInterfaceOf(component, m_pExportSource))
        ReleaseSource();
}

QList<CConnectionCandidate> CHistoryFileTool::GetConnectionCandidates(GUID iid, int kind)
{
    // A candidate is offered only for kind 1 requests for a history source, and only once a file
    // is loaded. Its hint is the file's cleaned path.
    if (kind != 1 || iid != IID_IHistorySource || !m_bFileLoaded)
        return {};
    CConnectionCandidate candidate;
    candidate.m_strName = m_strDisplayName;
    candidate.m_pComponent = GetComponentInterface();
    candidate.m_strHint = m_strName;
    return {candidate};
}

void CHistoryFileTool::ReleaseSource()
{
    if (m_pExportSource)
        --m_pExportSource->m_nRefCount;
    m_pExportSource = nullptr;
}

void CHistoryFileTool::TakeOver(CHistoryFileData&& data)
{
    m_data = std::move(data);
    m_bFileLoaded = true;
    // Raised so that anything reading GetChangeCount can tell the data has changed.
    ++m_nChangeCount;
}

bool CHistoryFileTool::Save(const QString& path)
{
    // There is nothing to write without a connected source, and a running file thread refuses a
    // second save.
    if (m_bFileBusy || !m_pExportSource || path.isEmpty())
        return false;
    try {
        DoSave(path);
    } catch (const ToolGone&) {
        // The tool is gone, so nothing of it may be touched, not even to show a warning.
        return false;
    } catch (const CFileException&) {
        WarnError(tr("The history file could not be written to file %1.").arg(path));
    }
    // The failure, if any, has been reported.
    return true;
}

bool CHistoryFileTool::Load(const QString& path)
{
    if (m_bFileBusy)
        return false;
    // A tool that loads a file stops exporting another source, because it becomes a source itself.
    ReleaseSource();
    const QString cleaned = QDir::cleanPath(path);
    const QString fileName = QFileInfo(cleaned).fileName();
    // An empty path, or one that cleans to a root such as "/", has no file name. It is refused
    // before the tool's names or data change.
    if (fileName.isEmpty())
        return false;
    // The names are set before the read, so even after a failed load the tool shows the file it
    // tried to load.
    m_strDisplayName = fileName;
    m_strName = cleaned;
    // Cleared first, so the source answers nothing while the file thread runs and after a failed
    // load.
    m_bFileLoaded = false;
    m_data.traces.clear();
    try {
        DoLoad(cleaned);
    } catch (const ToolGone&) {
        return false;
    } catch (const CFileException&) {
        WarnError(tr("The history file %1 could not be read.").arg(fileName));
        return false;
    } catch (const std::exception&) {
        WarnError(tr("The file %1 does not appear to be a valid History File.").arg(fileName));
        return false;
    }
    return true;
}

bool CHistoryFileTool::DoSave(const QString& path)
{
    // The image is built here, on the GUI thread that owns the source; the
    // file thread only writes it out.
    const QByteArray bytes = CHistoryFileFormat::Write(m_pExportSource);
    bool written = false;
    FileWriterThread writer(path, &bytes, &written);
    // Set only around the thread run. If the tool is gone the flag stays set, because nothing may
    // touch the tool then.
    m_bFileBusy = true;
    if (!RunFileThread(writer, this))
        throw ToolGone();
    m_bFileBusy = false;
    if (!written)
        throw CFileException();
    return true;
}

bool CHistoryFileTool::DoLoad(const QString& path)
{
    QByteArray bytes;
    bool read = false;
    {
        // The reader lives in its own scope, so the thread object is destroyed before the bytes
        // are parsed.
        FileReaderThread reader(path, &bytes, &read);
        m_bFileBusy = true;
        if (!RunFileThread(reader, this))
            throw ToolGone();
        m_bFileBusy = false;
    }
    if (!read)
        throw CFileException();
    // Parsed aside: only a whole valid file replaces what the tool holds.
    CHistoryFileData data;
    QString problem;
    const bool valid = CHistoryFileFormat::Read(bytes, &data, &problem);
    // The file image is freed before the parsed data moves into the tool.
    bytes.clear();
    if (!valid) {
        qDebug().noquote() << "CHistoryFileTool::DoLoad: not a valid history file:" << problem << "-" << path;
        throw CHistoryFileInvalid();
    }
    TakeOver(std::move(data));
    return true;
}

// The history source: the loaded file, answering nothing while none is loaded.

IZarvoComponent* CHistoryFileTool::XHistorySource::GetComponent() { return m_pTool->GetComponentInterface(); }
QString CHistoryFileTool::XHistorySource::GetName() { return m_pTool->m_strName; }
GUID CHistoryFileTool::XHistorySource::GetInterfaceId() { return IID_IHistorySource; }

QList<CHistoryTraceInfo> CHistoryFileTool::XHistorySource::GetTraces()
{
    QList<CHistoryTraceInfo> traces;
    // Each trace is copied as its CHistoryTraceInfo part alone, leaving its series and samples
    // behind.
    if (m_pTool->m_bFileLoaded)
        for (const CHistoryFileTrace& trace : m_pTool->m_data.traces)
            traces.append(CHistoryTraceInfo(trace));
    return traces;
}

void CHistoryFileTool::XHistorySource::GetSamples(int trace, int series, qint64 from, qint64 to,
                                                   QVector<qint64>* times, QVector<float>* values,
                                                   QString* seriesLabel)
{
    // The outputs are cleared first, so every early return leaves them empty.
    if (times)
        times->clear();
    if (values)
        values->clear();
    if (seriesLabel)
        seriesLabel->clear();
    const QList<CHistoryFileTrace>& traces = m_pTool->m_data.traces;
    if (!m_pTool->m_bFileLoaded || trace < 0 || trace >= traces.size() || series < 0
        || series >= traces[trace].series.size())
        return;
    const CHistoryFileSeries& stored = traces[trace].series[series];
    if (seriesLabel)
        *seriesLabel = stored.label;
    // Stored in file order, which need not be ascending: every sample is tested.
    if (times)
        times->reserve(stored.samples.size());
    if (values)
        values->reserve(stored.samples.size());
    for (const CHistorySample& sample : stored.samples) {
        // A zero means no bound. For example, from 100 and to 0 keep every sample from time 100
        // on, and from 0 and to 0 keep them all.
        if ((from != 0 && sample.time < from) || (to != 0 && sample.time > to))
            continue;
        if (times)
            times->append(sample.time);
        if (values)
            values->append(sample.value);
    }
}

void CHistoryFileTool::XHistorySource::GetNames(QString* sourceName, QString* fileName)
{
    // Unlike GetSamples, this leaves the outputs as the caller passed them when no file is loaded.
    if (!m_pTool->m_bFileLoaded)
        return;
    if (sourceName)
        *sourceName = m_pTool->m_data.sourceName;
    if (fileName)
        *fileName = m_pTool->m_strDisplayName;
}

void CHistoryFileTool::XHistorySource::SetAnnotations(const QList<CHistoryAnnotation>& annotations)
{
    // The annotations are stored whether or not a file is loaded, and the change count does not
    // move.
    m_pTool->m_data.annotations = annotations;
}

QList<CHistoryAnnotation> CHistoryFileTool::XHistorySource::GetAnnotations()
{
    return m_pTool->m_data.annotations;
}

// The file object.

IZarvoComponent* CHistoryFileTool::XFileObject::GetComponent() { return m_pTool->GetComponentInterface(); }
QString CHistoryFileTool::XFileObject::GetName() { return m_pTool->m_strName; }
GUID CHistoryFileTool::XFileObject::GetInterfaceId() { return IID_IFileObject; }
bool CHistoryFileTool::XFileObject::Save(const QString& path) { return m_pTool->Save(path); }
bool CHistoryFileTool::XFileObject::Load(const QString& path) { return m_pTool->Load(path); }
// Gives the same cleaned path that GetName returns, as set by Load.
QString CHistoryFileTool::XFileObject::GetFileName() { return m_pTool->m_strName; }
