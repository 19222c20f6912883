#pragma once

#include "KelmoratProgressReader.h"
#include "KelmoratRecords.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

class KelmoratCore;

// One run of the engine program as a child process: its settings, the
// engine's argument list, progress as the output arrives, and the conflicts
// and solutions of the finished output. Nothing waits for the engine: the
// process reports through the event loop.
//
// Signals, in the order the pages rely on: after start, stateChanged(Running)
// then started(); any number of experimentsCompleted; then either
// stateChanged(Finished) and results, or stateChanged(Failed) and error (also
// when the engine cannot be started); kill gives stateChanged(Killed) and
// killed() in every state, and nothing follows it.
class KelmoratRun : public QObject
{
    Q_OBJECT

public:
    enum State
    {
        Idle = 0,
        Running = 1,
        Failed = 2,
        Finished = 3,
        Killed = 4
    };
    Q_ENUM(State)

    // directory: the compatibility directory, which holds the engine and its
    // data files and is the engine's working directory. core gives the TV
    // channels the conflict report names; it may be null.
    KelmoratRun(KelmoratCore* core, const QString& directory, QObject* parent = nullptr);
    // A running engine is killed.
    ~KelmoratRun() override;

    void setExperimentCount(int count) { m_nExperimentCount = count; }
    int experimentCount() const { return m_nExperimentCount; }
    void setResultCount(int count) { m_nResultCount = count; }
    int resultCount() const { return m_nResultCount; }
    void setSeed(int seed) { m_nSeed = seed; }
    void setCountry(const QString& country) { m_strCountry = country; }
    void setUserGroup(const QString& group) { m_strUserGroup = group; }
    void setTVChannels(const QList<KelmoratTVChannel>& channels) { m_tvChannels = channels; }
    // Also counts the channels a complete experiment places: the requested
    // ones and the fixed existing frequencies.
    void setDevices(const QList<KelmoratDevice>& devices);
    QList<KelmoratDevice> devices() const { return m_devices; }
    // An analysis run: experiments, results and seed 0.
    void clear();

    State state() const { return m_state; }
    // The engine's arguments as one text, for display (quoted names).
    QString arguments() const;
    // The arguments the engine gets: one per item, none of them empty.
    QStringList argumentList() const;

    // Starts the engine; false (and nothing else) while it runs.
    bool start();
    // Stops the run at once.
    void kill();

    // The conflict report of an engine output.
    QList<KelmoratConflict> parseConflicts(const QByteArray& output) const;
    // The solutions of an engine output: resultCount of them at least.
    QList<KelmoratResult> parseSolutions(const QByteArray& output) const;

signals:
    void stateChanged(KelmoratRun::State state);
    void started();
    void killed();
    void error(int exitCode, const QString& arguments, const QString& output, const QString& errorOutput);
    void results(const QList<KelmoratConflict>& conflicts, const QList<KelmoratResult>& solutions);
    void experimentsCompleted(int passes, int completeCount);

private slots:
    void processFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void processError(QProcess::ProcessError error);
    void processStarted();
    void processStandardOutputReady();

private:
    void setState(State state);
    // Disconnects, kills and reaps the engine, then lets go of the process
    // object; an engine not reaped within ReapWaitMs deletes its object once
    // it has ended.
    void dropProcess();
    static constexpr int ReapWaitMs = 2000;
    QString describeChannel(const QString& series, const QString& band, const QString& mhz,
                            const QString& power) const;
    // "(description)" of every existing frequency of every request at kHz,
    // joined by " and "; requestPower: the request's power text instead of the
    // frequency's.
    QString existingAt(int kHz, bool requestPower) const;

    QString m_strDirectory;
    int m_nExperimentCount = -1;
    int m_nResultCount = -1;
    int m_nSeed = -1;
    // Requested channels, and the existing frequencies the engine holds fixed.
    int m_nTotalChannels = 0;
    int m_nFixedChannels = 0;
    QByteArray m_output;
    KelmoratProgressReader m_progress;
    QString m_strCountry;
    QString m_strUserGroup;
    QList<KelmoratDevice> m_devices;
    QProcess* m_pProcess = nullptr;
    State m_state = Idle;
    // Counts starts and kills, so a pass over pending events can tell that one happened.
    quint64 m_nGeneration = 0;
    QList<KelmoratTVChannel> m_tvChannels;
    KelmoratCore* m_pCore;
};

Q_DECLARE_METATYPE(KelmoratRun::State)
