#pragma once

#include "KelmoratBandScanners.h"
#include "KelmoratRecords.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class KelmoratCore;
class QIODevice;
class QTemporaryFile;

// What a scan of the environment shows: the engine interprets the samples
// (on-air frequencies and active TV channels), and the group scan finds the
// channels of a band's groups that are still free. Made for one call of the
// model's scan processing.
class ScanAnalyzer : public QObject
{
    Q_OBJECT

public:
    // How long the interpretation waits for the engine to start, then to end.
    static constexpr int StartLimitMs = 30000;
    static constexpr int EndLimitMs = 30000;

    explicit ScanAnalyzer(KelmoratCore* core, QObject* parent = nullptr);

    // Empties both lists, then fills them from the engine's interpretation of
    // the samples for the model's country. The wait for the engine lets events
    // other than user input run; the samples file is removed afterwards.
    void run(const QVector<KelmoratScanSample>& samples, QList<KelmoratTVChannel>& tvChannels,
             QList<KelmoratOnAirFrequency>& onAirFrequencies);

    // An owner-only temporary file "ZarvoFcwSamples-XXXXXX.tmp" in the
    // temporary folder holding the samples, removed when it is let go; null
    // when it cannot be written.
    std::unique_ptr<QTemporaryFile> createSamplesFile(const QVector<KelmoratScanSample>& samples) const;
    // "kHz level" lines, the level negated (dB below 0 dBm).
    static bool writeSamples(const QVector<KelmoratScanSample>& samples, QIODevice& file);
    // The engine's scan-interpretation arguments.
    QStringList engineArguments(const QString& samplesPath) const;
    // Appends what the engine's output names; TV channels get the frequency
    // of the country's plan.
    void parseEngineOutput(const QByteArray& output, const QString& country, QList<KelmoratTVChannel>& tvChannels,
                           QList<KelmoratOnAirFrequency>& onAirFrequencies) const;

    // The groups of the entry's band that keep at least one channel clear of
    // the occupied frequencies of the scan (and allowed to the model's user
    // group), in group order.
    QVector<KelmoratGroupResult> groupScan(const QVector<KelmoratScanSample>& samples,
                                           KelmoratBandScanners entry) const;

private:
    KelmoratCore* m_pCore;
};
