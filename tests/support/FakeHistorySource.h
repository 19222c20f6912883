#pragma once

#include "IHistorySource.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// A history source for tests: every answer is a public member the test sets,
// the setters store where the getters read, and every call is logged by name
// in order ("GetRecordingState", "StartRecording", ...). StartRecording and
// StopRecording move m_nState to 1 and 2 unless it is 3 or 4, as a receiver
// channel and a file do.
class FakeHistorySource : public IHistorySource
{
public:
    struct Series
    {
        QString label;
        QVector<qint64> times;
        QVector<float> values;
    };

    explicit FakeHistorySource(IZarvoComponent* owner = nullptr, const QString& name = QString());

    // How often the operation was called.
    int Calls(const QString& operation) const { return m_calls.count(operation); }

    IZarvoComponent* GetComponent() override { return m_pOwner; }
    QString GetName() override { return m_strName; }
    GUID GetInterfaceId() override;

    int GetRecordingState() override;
    void StartRecording() override;
    void StopRecording() override;
    void SetTimeWindow(const CTimeStamp* start, const CTimeStamp* stop, int durationSeconds) override;
    bool GetTimeWindow(CTimeStamp* start, CTimeStamp* stop, int* durationSeconds) override;
    QList<CHistoryTraceInfo> GetTraces() override;
    // Serves trace 0 from m_series within the bounds; anything else is left alone.
    void GetSamples(int trace, int series, qint64 from, qint64 to, QVector<qint64>* times, QVector<float>* values,
                    QString* seriesLabel) override;
    void GetNames(QString* sourceName, QString* fileName) override;
    int GetChangeCount() override;
    bool IsSelected() override;
    void SetChannelFlag(bool flag) override;
    bool GetChannelFlag() override;
    void SetAnnotations(const QList<CHistoryAnnotation>& annotations) override;
    QList<CHistoryAnnotation> GetAnnotations() override;

    IZarvoComponent* m_pOwner;
    QString m_strName;
    QStringList m_calls;
    int m_nState = HistoryStopped;
    bool m_bHasWindow = true;
    CTimeStamp m_windowStart;
    CTimeStamp m_windowStop;
    int m_nWindowDuration = 0;
    // Antenna A and antenna B unless the test says otherwise.
    QVector<Series> m_series;
    QString m_strSourceName;
    QString m_strFileName;
    int m_nChangeCount = 0;
    bool m_bSelected = false;
    bool m_bChannelFlag = false;
    QList<CHistoryAnnotation> m_annotations;
};
