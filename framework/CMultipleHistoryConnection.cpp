/*
 * Merges several history sources into one. Recording commands and the channel flag go to every
 * member, and the recording state is read from the members. Sample requests are routed to a member
 * by series number, and annotations go only to the current member. Each member's reference count
 * is raised on AddSource and lowered on RemoveSource or destruction.
 */
#include "CMultipleHistoryConnection.h"

#include "InterfaceIds.h"

CMultipleHistoryConnection::~CMultipleHistoryConnection()
{
    // Only the counts are lowered; the members themselves are not deleted here.
    for (IHistorySource* source : m_sources)
        --source->m_nRefCount;
}

void CMultipleHistoryConnection::AddSource(IHistorySource* source)
{
    // Skipping a member already present keeps each member counted exactly once.
    if (!source || m_sources.contains(source))
        return;
    ++source->m_nRefCount;
    m_sources.append(source);
}

void CMultipleHistoryConnection::RemoveSource(IHistorySource* source)
{
    if (!source || !m_sources.contains(source))
        return;
    // Clears the current member, so annotations are not routed to a source that has left.
    if (m_pCurrent == source)
        m_pCurrent = nullptr;
    --source->m_nRefCount;
    m_sources.removeOne(source);
    if (m_sources.isEmpty())
        m_nState = HistoryStopped;
}

IHistorySource* CMultipleHistoryConnection::FindSource(IZarvoComponent* component, const QString& name) const
{
    for (IHistorySource* source : m_sources)
        if (source->GetComponent() == component && source->GetName() == name)
            return source;
    return nullptr;
}

QString CMultipleHistoryConnection::GetName()
{
    return QStringLiteral("Multiple Source");
}

GUID CMultipleHistoryConnection::GetInterfaceId()
{
    return IID_IHistorySource;
}

int CMultipleHistoryConnection::GetRecordingState()
{
    if (m_nState == HistoryAutoLogging)
        return m_nState;
    // Members are asked in order and the first recording or auto-logging state wins; for example,
    // stopped, recording, auto-logging gives recording.
    for (IHistorySource* source : m_sources) {
        m_nState = source->GetRecordingState();
        if (m_nState == HistoryRecording || m_nState == HistoryAutoLogging)
            return m_nState;
    }
    m_nState = HistoryStopped;
    return m_nState;
}

void CMultipleHistoryConnection::StartRecording()
{
    for (IHistorySource* source : m_sources) {
        const int state = source->GetRecordingState();
        // Members already recording or auto-logging are not restarted.
        if (state != HistoryRecording && state != HistoryAutoLogging)
            source->StartRecording();
    }
    m_nState = HistoryRecording;
}

void CMultipleHistoryConnection::StopRecording()
{
    // While auto-logging, stopping leaves every member running.
    if (m_nState == HistoryAutoLogging)
        return;
    for (IHistorySource* source : m_sources)
        source->StopRecording();
    m_nState = HistoryStopped;
}

QList<CHistoryTraceInfo> CMultipleHistoryConnection::GetTraces()
{
    // One trace with two series per member: three members give series 0 to 5.
    return {CHistoryTraceInfo(QStringLiteral("RF Level"), QStringLiteral("dB"), -100.0f, -40.0f,
                              2 * static_cast<int>(m_sources.size()))};
}

void CMultipleHistoryConnection::GetSamples(int trace, int series, qint64 from, qint64 to, QVector<qint64>* times,
                                            QVector<float>* values, QString* seriesLabel)
{
    // Callers keep to the series GetTraces reported; anything else is left alone.
    if (trace != 0 || series < 0 || series / 2 >= m_sources.size())
        return;
    // Series 5 reaches member 2 as its series 1, antenna B, of trace 0.
    m_sources.at(series / 2)->GetSamples(0, series % 2, from, to, times, values, seriesLabel);
}

void CMultipleHistoryConnection::SetChannelFlag(bool flag)
{
    for (IHistorySource* source : m_sources)
        source->SetChannelFlag(flag);
}

bool CMultipleHistoryConnection::GetChannelFlag()
{
    // True when any member is set; false with no members.
    for (IHistorySource* source : m_sources)
        if (source->GetChannelFlag())
            return true;
    return false;
}

void CMultipleHistoryConnection::SetAnnotations(const QList<CHistoryAnnotation>& annotations)
{
    if (m_pCurrent)
        m_pCurrent->SetAnnotations(annotations);
}

QList<CHistoryAnnotation> CMultipleHistoryConnection::GetAnnotations()
{
    return m_pCurrent ? m_pCurrent->GetAnnotations() : QList<CHistoryAnnotation>();
}
