/*
 * Implements the test history source: each interface call first appends its operation name to
 * m_calls, then answers from public members, so tests can check both the answers and the order of
 * calls. Setters write the members the getters read, so a SetTimeWindow followed by GetTimeWindow
 * gives back what was stored while m_bHasWindow stays true. Recording state moves only between
 * HistoryRecording and HistoryStopped, and sources in HistoryAutoLogging or HistoryFileData keep
 * their state. Samples come from m_series, which starts as two labelled series with no data.
 */
#include "FakeHistorySource.h"

#include "InterfaceIds.h"

// Both default series have labels only; tests fill their times and values before asking for
// samples.
FakeHistorySource::FakeHistorySource(IZarvoComponent* owner, const QString& name)
    : m_pOwner(owner)
    , m_strName(name)
    , m_series({{QStringLiteral("Antenna A"), {}, {}}, {QStringLiteral("Antenna B"), {}, {}}})
{
}

GUID FakeHistorySource::GetInterfaceId()
{
    return IID_IHistorySource;
}

int FakeHistorySource::GetRecordingState()
{
    m_calls << QStringLiteral("GetRecordingState");
    return m_nState;
}

void FakeHistorySource::StartRecording()
{
    m_calls << QStringLiteral("StartRecording");
    // In HistoryAutoLogging or HistoryFileData the state is left as it is, but the call is still
    // logged.
    if (m_nState != HistoryAutoLogging && m_nState != HistoryFileData)
        m_nState = HistoryRecording;
}

void FakeHistorySource::StopRecording()
{
    m_calls << QStringLiteral("StopRecording");
    if (m_nState != HistoryAutoLogging && m_nState != HistoryFileData)
        m_nState = HistoryStopped;
}

void FakeHistorySource::SetTimeWindow(const CTimeStamp* start, const CTimeStamp* stop, int durationSeconds)
{
    m_calls << QStringLiteral("SetTimeWindow");
    // A null bound is stored as a default CTimeStamp, so a later GetTimeWindow returns a default
    // stamp, not the earlier value.
    m_windowStart = start ? *start : CTimeStamp();
    m_windowStop = stop ? *stop : CTimeStamp();
    m_nWindowDuration = durationSeconds;
}

bool FakeHistorySource::GetTimeWindow(CTimeStamp* start, CTimeStamp* stop, int* durationSeconds)
{
    m_calls << QStringLiteral("GetTimeWindow");
    // With m_bHasWindow false, the outputs are left alone and false is returned, even after
    // SetTimeWindow stored a window.
    if (!m_bHasWindow)
        return false;
    if (start)
        *start = m_windowStart;
    if (stop)
        *stop = m_windowStop;
    if (durationSeconds)
        *durationSeconds = m_nWindowDuration;
    return true;
}

QList<CHistoryTraceInfo> FakeHistorySource::GetTraces()
{
    m_calls << QStringLiteral("GetTraces");
    // The single trace reports m_series.size() as its series count, so a test that changes
    // m_series changes how many series clients will ask for.
    return {CHistoryTraceInfo(QStringLiteral("RF Level"), QStringLiteral("dB"), -100.0f, -40.0f,
                              static_cast<int>(m_series.size()))};
}

void FakeHistorySource::GetSamples(int trace, int series, qint64 from, qint64 to, QVector<qint64>* times,
                                   QVector<float>* values, QString* seriesLabel)
{
    m_calls << QStringLiteral("GetSamples");
    // A wrong trace or series index returns before the clear, so the caller's vectors keep what
    // they held.
    if (trace != 0 || series < 0 || series >= m_series.size())
        return;
    const Series& data = m_series.at(series);
    // times and values are written without a null check and must be given; seriesLabel may be
    // null.
    times->clear();
    values->clear();
    for (int i = 0; i < data.times.size(); ++i) {
        const qint64 t = data.times.at(i);
        // Bounds are inclusive and 0 leaves that side open: with times 10, 20, 30, from 0 and to
        // 20 keep 10 and 20.
        if ((from == 0 || t >= from) && (to == 0 || t <= to)) {
            times->append(t);
            // value(i) gives 0.0 when values is shorter than times.
            values->append(data.values.value(i));
        }
    }
    if (seriesLabel)
        *seriesLabel = data.label;
}

void FakeHistorySource::GetNames(QString* sourceName, QString* fileName)
{
    m_calls << QStringLiteral("GetNames");
    if (sourceName)
        *sourceName = m_strSourceName;
    if (fileName)
        *fileName = m_strFileName;
}

int FakeHistorySource::GetChangeCount()
{
    m_calls << QStringLiteral("GetChangeCount");
    return m_nChangeCount;
}

bool FakeHistorySource::IsSelected()
{
    m_calls << QStringLiteral("IsSelected");
    return m_bSelected;
}

void FakeHistorySource::SetChannelFlag(bool flag)
{
    m_calls << QStringLiteral("SetChannelFlag");
    m_bChannelFlag = flag;
}

bool FakeHistorySource::GetChannelFlag()
{
    m_calls << QStringLiteral("GetChannelFlag");
    return m_bChannelFlag;
}

void FakeHistorySource::SetAnnotations(const QList<CHistoryAnnotation>& annotations)
{
    m_calls << QStringLiteral("SetAnnotations");
    m_annotations = annotations;
}

QList<CHistoryAnnotation> FakeHistorySource::GetAnnotations()
{
    m_calls << QStringLiteral("GetAnnotations");
    return m_annotations;
}
