#pragma once

#include "CHistoryAnnotation.h"
#include "CTimeStamp.h"
#include "IZarvoInterface.h"

#include <QList>
#include <QString>
#include <QVector>

// The recording states GetRecordingState reports.
enum HistoryRecordingState
{
    // Started by the user and running, or waiting for its start time.
    HistoryRecording = 1,
    HistoryStopped = 2,
    // "RF Auto Logging" is on: the source logs by itself, nobody starts or stops it.
    HistoryAutoLogging = 3,
    // Fixed data of a history file.
    HistoryFileData = 4
};

// One measured quantity of a history source and the y range to plot it on.
class CHistoryTraceInfo
{
public:
    CHistoryTraceInfo() = default;
    CHistoryTraceInfo(const QString& traceName, const QString& traceUnit, float low, float high, int series)
        : name(traceName)
        , unit(traceUnit)
        , minimum(low)
        , maximum(high)
        , seriesCount(series)
    {
    }

    bool operator==(const CHistoryTraceInfo& other) const
    {
        return name == other.name && unit == other.unit && minimum == other.minimum && maximum == other.maximum &&
               seriesCount == other.seriesCount;
    }
    bool operator!=(const CHistoryTraceInfo& other) const { return !(*this == other); }

    QString name;
    QString unit;
    float minimum = 0.0f;
    float maximum = 0.0f;
    // A receiver channel has two: antenna A and antenna B.
    int seriesCount = 0;
};

// A source of RF history: a receiver channel, a history file, or several
// sources shown as one. Registered under IID_IHistorySource. Called on the GUI
// thread only, by the history views on their ticks and on user actions.
//
// Times are CTimeStamp ticks; a series is two equally long vectors, times
// ascending, values in the trace's unit. The slots keep this order.
class IHistorySource : public IZarvoInterface
{
public:
    // A HistoryRecordingState.
    virtual int GetRecordingState() = 0;
    virtual void StartRecording() = 0;
    virtual void StopRecording() = 0;
    // Zero start: at once; zero stop: never; a duration in seconds, when not
    // 0, ends the recording that long after it began and overrides the stop.
    virtual void SetTimeWindow(const CTimeStamp* start, const CTimeStamp* stop, int durationSeconds) = 0;
    // False, with the outputs left alone, for a source without a window.
    virtual bool GetTimeWindow(CTimeStamp* start, CTimeStamp* stop, int* durationSeconds) = 0;
    // The plot uses the first trace only.
    virtual QList<CHistoryTraceInfo> GetTraces() = 0;
    // Replaces both vectors with the samples of that trace and series at
    // from <= t <= to (a 0 bound is no bound) and sets the series' label.
    virtual void GetSamples(int trace, int series, qint64 from, qint64 to, QVector<qint64>* times,
                            QVector<float>* values, QString* seriesLabel) = 0;
    // The display name and, for a loaded file, its file name.
    virtual void GetNames(QString* sourceName, QString* fileName) = 0;
    virtual int GetChangeCount() = 0;
    // Selected in the Device Manager.
    virtual bool IsSelected() = 0;
    virtual void SetChannelFlag(bool flag) = 0;
    virtual bool GetChannelFlag() = 0;
    // Consumers edit annotations read-modify-write, addressing them by index.
    virtual void SetAnnotations(const QList<CHistoryAnnotation>& annotations) = 0;
    virtual QList<CHistoryAnnotation> GetAnnotations() = 0;
};
