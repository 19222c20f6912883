/*
 * Interprets a spectrum scan in two ways. run writes the samples to a temporary file and starts
 * the engine on it with the thresholds and country. It waits in a nested event loop, first up to a
 * start limit and then up to an end limit, and parses the engine's standard output into on-air
 * frequencies and TV channels. groupScan uses no engine. It takes a band plan (the chosen
 * scanner's, else a system plan of the series) and collects the occupied frequencies: samples
 * above the intermod threshold plus simulated ones from the settings. It keeps each group's
 * channels that lie at least half a bandwidth from every occupied frequency and that the user
 * group allows. Settings are read again on every call.
 */
#include "ScanAnalyzer.h"

#include "FCSeriesInfo.h"
#include "IBandManager.h"
#include "IScanner.h"
#include "IZarvoComponent.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"
#include "KelmorProgram.h"
#include "KelmoratCore.h"
#include "KelmoratCountryData.h"
#include "ZarvoClock.h"
#include "ZarvoPrompt.h"

#include <QDir>
#include <QEventLoop>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryFile>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <iterator>

namespace
{
// Each value is read through a new QSettings at the time of use, so a change takes effect at the
// next run or group scan.
const QString PeakThresholdKey = QStringLiteral("Compatibility Peak Threshold");
const QString IntermodThresholdKey = QStringLiteral("Compatibility Intermod Threshold");
const QString SimulatedScanKey = QStringLiteral("Compatibility Simulated Group Scan");
const QString BandwidthMultiplierKey = QStringLiteral("Group Scan Bandwidth Multiplier");

// How often the wait for the engine looks at the clock.
constexpr int PollMs = 50;
// How long a killed engine is given to end.
constexpr int KilledLimitMs = 5000;

// Built once, on first use. Anchored, so the whole trimmed line must have this form: "freq=470125
// mag=-62 x" matches, but the same line with more words after "x" does not.
const QRegularExpression& FrequencyPattern()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("freq=(\\d+) mag=(\\-?\\d+) (\\S+)")));
    return pattern;
}

// The same form for TV channel lines. Capture 3 is the type word, which parseEngineOutput accepts
// only as Analog or Digital.
const QRegularExpression& ChannelPattern()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("channel=(\\d+) strength=(\\-?\\d+) (\\S+)")));
    return pattern;
}

// A missing key gives defaultValue, but a stored value that is not a number reads as 0.
int IntSetting(const QString& key, int defaultValue)
{
    return QSettings().value(key, defaultValue).toInt();
}

// Lowers the count of a band plan a scanner handed out.
class BandManagerReference
{
public:
    BandManagerReference() = default;
    BandManagerReference(const BandManagerReference&) = delete;
    BandManagerReference& operator=(const BandManagerReference&) = delete;
    // Lowers the count once, and only for a plan handed to own. Copying is deleted so that two
    // objects can never lower the same count.
    ~BandManagerReference()
    {
        if (m_pOwned)
            --m_pOwned->m_nRefCount;
    }

    void own(IBandManager* manager) { m_pOwned = manager; }

private:
    IBandManager* m_pOwned = nullptr;
};
}

ScanAnalyzer::ScanAnalyzer(KelmoratCore* core, QObject* parent)
    : QObject(parent)
    , m_pCore(core)
{
}

// Builds the whole text in memory and writes it with one call; true only when that call took every
// byte. For example, kHz 470125 with level -62 gives "470125 62\n". The negation is done in qint64
// so the lowest int cannot overflow.
bool ScanAnalyzer::writeSamples(const QVector<KelmoratScanSample>& samples, QIODevice& file)
{
    QByteArray text;
    text.reserve(samples.size() * 12);
    for (const KelmoratScanSample& sample : samples) {
        text += QByteArray::number(sample.kHz);
        text += ' ';
        text += QByteArray::number(-qint64(sample.level));
        text += '\n';
    }
    return file.write(text) == text.size();
}

// If open fails, fileName can be empty, so the log falls back to the template. The file is closed
// before it is returned so the engine can open it by name; it is removed only when the returned
// object is destroyed.
std::unique_ptr<QTemporaryFile> ScanAnalyzer::createSamplesFile(const QVector<KelmoratScanSample>& samples) const
{
    auto file = std::make_unique<QTemporaryFile>(
        QDir(QDir::tempPath()).filePath(QStringLiteral("ZarvoFcwSamples-XXXXXX.tmp")));
    if (!file->open() || !writeSamples(samples, *file) || !file->flush()) {
        const QString path = file->fileName().isEmpty() ? file->fileTemplate() : file->fileName();
        qCritical("Scan analysis: Couldn't write samples to %s", qPrintable(path));
        return nullptr;
    }
    file->close();
    return file;
}

// The order is: mode "-1", samples path, peak threshold (default -80), intermod threshold (default
// -95), country. Without a core the country is an empty argument.
QStringList ScanAnalyzer::engineArguments(const QString& samplesPath) const
{
    return {QStringLiteral("-1"), samplesPath, QString::number(IntSetting(PeakThresholdKey, -80)),
            QString::number(IntSetting(IntermodThresholdKey, -95)), m_pCore ? m_pCore->selectedCountry() : QString()};
}

void ScanAnalyzer::run(const QVector<KelmoratScanSample>& samples, QList<KelmoratTVChannel>& tvChannels,
                       QList<KelmoratOnAirFrequency>& onAirFrequencies)
{
    // Both lists are emptied first, so every failure below leaves them empty.
    tvChannels.clear();
    onAirFrequencies.clear();
    const std::unique_ptr<QTemporaryFile> samplesFile = createSamplesFile(samples);
    if (!samplesFile)
        return;

    // Without a core or framework the directory is empty.
    const QString directory = m_pCore && m_pCore->framework() ? m_pCore->framework()->GetCompatibilityDirectory()
                                                               : QString();
    QProcess process;
    SetUpKelmorProcess(process, directory);
    process.setArguments(engineArguments(samplesFile->fileName()));
    qDebug("cmd: %s", qPrintable(process.program() + QLatin1Char(' ') + process.arguments().join(QLatin1Char(' '))));

    // The wait runs the event loop without user input, so windows keep
    // painting while the engine works; the limits are on the monotonic clock.
    QEventLoop loop;
    // These flags exist because start can report FailedToStart or the end before the loop runs. A
    // quit issued before exec does not stop a later exec, so the loop is entered only when neither
    // has happened yet.
    bool ended = false;
    bool failedToStart = false;
    // The deadline is first the start limit. Once the engine has started it moves to EndLimitMs
    // from that moment, so the whole wait can reach 60000 ms.
    qint64 deadline = ZarvoClock::Current()->MonotonicMs() + StartLimitMs;
    connect(&process, &QProcess::started, &loop,
            [&deadline] { deadline = ZarvoClock::Current()->MonotonicMs() + EndLimitMs; });
    connect(&process, &QProcess::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    // Only FailedToStart ends the wait here. A crash also emits finished; other errors wait for
    // finished or the deadline.
    connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            failedToStart = true;
            loop.quit();
        }
    });
    // The deadline is checked every PollMs, so the wait can run up to one interval past it.
    QTimer clock;
    clock.setInterval(PollMs);
    connect(&clock, &QTimer::timeout, &loop, [&] {
        if (ZarvoClock::Current()->MonotonicMs() >= deadline)
            loop.quit();
    });
    process.start(QIODevice::ReadWrite);
    if (!ended && !failedToStart) {
        clock.start();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        clock.stop();
    }

    // Output is parsed only after a normal exit with code 0. A timeout, crash or nonzero code only
    // logs.
    if (ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        parseEngineOutput(process.readAllStandardOutput(), m_pCore ? m_pCore->selectedCountry() : QString(),
                          tvChannels, onAirFrequencies);
    else
        qCritical("Scan analysis: execution failed. Exit code: %d", process.exitCode());

    // The finished handler is still connected, so an engine that ends after the kill quits this
    // wait before KilledLimitMs runs out.
    if (process.state() != QProcess::NotRunning) {
        // An engine still running after the limits is ended; it is given a
        // moment to go before the process object is.
        process.kill();
        QTimer limit;
        limit.setSingleShot(true);
        connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(KilledLimitMs);
        if (!ended)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

void ScanAnalyzer::parseEngineOutput(const QByteArray& output, const QString& country,
                                     QList<KelmoratTVChannel>& tvChannels,
                                     QList<KelmoratOnAirFrequency>& onAirFrequencies) const
{
    // Empty output leaves both lists as they are; this method only ever appends.
    if (output.isEmpty()) {
        qCritical("Scan Analyzer: run generated no output");
        return;
    }
    KelmoratCountryData* countries = KelmoratCountryData::instance();
    // Splitting on '\n' and trimming also removes a trailing '\r'.
    for (const QString& raw : QString::fromUtf8(output).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        // A line that holds both markers is handled only here and never reaches the channel
        // branch, even when the pattern rejects it.
        if (line.contains(QLatin1String("freq=")) && line.contains(QLatin1String("mag="))) {
            // Readings inside a detected TV channel.
            if (line.contains(QLatin1String("non-TV interpretation:")))
                continue;
            const QRegularExpressionMatch match = FrequencyPattern().match(line);
            if (!match.hasMatch())
                continue;
            bool kHzOk = false;
            bool magnitudeOk = false;
            const int kHz = match.captured(1).toInt(&kHzOk, 10);
            const int magnitude = match.captured(2).toInt(&magnitudeOk, 10);
            // A number too large for int fails its conversion, and the line is dropped.
            if (!kHzOk || !magnitudeOk)
                continue;
            KelmoratOnAirFrequency entry;
            entry.frequency = KelmoratFrequency(kHz);
            entry.strength = magnitude;
            // Each reading becomes a frequency to avoid, with its magnitude as the strength.
            entry.avoid = true;
            onAirFrequencies.append(entry);
        } else if (line.contains(QLatin1String("channel=")) && line.contains(QLatin1String("strength="))) {
            const QRegularExpressionMatch match = ChannelPattern().match(line);
            if (!match.hasMatch())
                continue;
            const QString type = match.captured(3);
            if (type != QLatin1String("Analog") && type != QLatin1String("Digital"))
                continue;
            KelmoratTVChannel channel;
            channel.type = type == QLatin1String("Digital") ? KelmoratTVChannel::Digital : KelmoratTVChannel::Analog;
            channel.active = true;
            // These conversions are unchecked; the pattern guarantees digits, but an overflowing
            // value becomes 0.
            channel.number = match.captured(1).toInt(nullptr, 10);
            channel.strength = match.captured(2).toInt(nullptr, 10);
            // The frequency comes from the country's TV plan for the channel number.
            channel.frequency = countries->tvChannelFrequency(country, channel.number);
            tvChannels.append(channel);
        }
    }
}

QVector<KelmoratGroupResult> ScanAnalyzer::groupScan(const QVector<KelmoratScanSample>& samples,
                                                     KelmoratBandScanners entry) const
{
    // An index out of range counts as no choice. The record is then default-built and has no
    // scanner.
    const bool chosen = entry.chosenScanner >= 0 && entry.chosenScanner < entry.scanners.size();
    const KelmoratBandScanner record = chosen ? entry.scanners[entry.chosenScanner] : KelmoratBandScanner();

    // 1. The band plan: the scanner's own, else a system plan of the series.
    BandManagerReference reference;
    IBandManager* plan = nullptr;
    if (record.scanner) {
        plan = record.scanner->GetBandManager();
        // The reference lowers the plan's count when groupScan returns, on every return path.
        reference.own(plan);
    }
    if (!plan) {
        qCritical("SSS: No scan device; looking for generic band manager");
        IZarvoFramework* framework = m_pCore ? m_pCore->framework() : nullptr;
        const QList<IZarvoComponent*> components =
            framework ? framework->GetComponents(IID_IBandManager, 1) : QList<IZarvoComponent*>();
        // The last matching system plan wins, not the first. A plan found this way is not owned,
        // so no count is lowered for it.
        for (IZarvoComponent* component : components) {
            auto* candidate = dynamic_cast<IBandManager*>(component->GetInterface(IID_IBandManager));
            if (candidate && candidate->IsSystemBandManager() && candidate->GetSeriesNames().contains(entry.series))
                plan = candidate;
        }
        if (!plan) {
            qDebug("SSS: No scan device; failed to find generic band manager");
            return {};
        }
    }

    // 2. The scan band: without a chosen scanner there is none.
    const int band = chosen ? record.bandIndex : -1;
    if (band < 0) {
        qDebug() << QStringLiteral("SSS: Failed to find band manager for scan band %1").arg(entry.band);
        return {};
    }
    qDebug() << QStringLiteral("SSS: Band %1 is band manager index %2").arg(entry.band, QString::number(band));

    // 3. and 4. The groups, and the frequencies the user group allows (none: no restriction).
    const QStringList groups = plan->GetGroupNames(band);
    const QString countryName = m_pCore ? m_pCore->selectedCountry() : QString();
    const QString userGroupName = m_pCore ? m_pCore->selectedUserGroup() : QString();
    const KelmoratCountry country = KelmoratCountryData::instance()->country(countryName);
    QSet<int> allowed;
    // An unknown user group name gives null, which leaves the set empty, meaning no restriction.
    if (const KelmoratUserGroup* userGroup = country.userGroup(userGroupName))
        for (const KelmoratFrequency& f : userGroup->frequencies)
            allowed.insert(f.kHz);
    qDebug() << QStringLiteral("SSS: %1 frequencies allowed in %2/%3 (0 = no restriction)")
                    .arg(QString::number(allowed.size()), countryName, userGroupName);

    // 5. Occupied frequencies: samples above the noise threshold, and the simulated ones.
    const int threshold = IntSetting(IntermodThresholdKey, -95);
    // Keyed by kHz and sorted, which the neighbour lookup in step 8 relies on. Only a level
    // strictly above the threshold counts: with -95, a level of -94 is occupied and -95 is not.
    // The first sample at a given kHz wins.
    QMap<int, int> occupied;
    for (const KelmoratScanSample& sample : samples)
        if (sample.level > threshold && !occupied.contains(sample.kHz))
            occupied.insert(sample.kHz, sample.level);
    const QString simulated = QSettings().value(SimulatedScanKey).toString();
    if (!simulated.isEmpty())
        for (const QString& piece : simulated.split(QLatin1Char(' '))) {
            bool ok = false;
            const int kHz = piece.toInt(&ok, 10);
            if (ok && !occupied.contains(kHz))
                occupied.insert(kHz, threshold);
        }
    qDebug("SSS: Scan found %d frequencies over %d dB noise threshold", int(occupied.size()), threshold);

    // 6. The band in the series catalogue.
    const FCSeriesInfo* catalogue = FCSeriesInfo::instance();
    const FCSeriesInfo::Series series = catalogue->series(entry.series);
    if (!catalogue->hasSeries(entry.series) || !series.hasBand(entry.matchedBand)) {
        ZarvoPrompt::Critical(nullptr, tr("Frequency Compatibility Calculator"),
                              tr("Could not find the selected series/band in the FCSeries.txt. It seems to be out of "
                                 "date."),
                              QMessageBox::Ok, QMessageBox::NoButton);
        return {};
    }

    // 7. Half bandwidth from the channel spacing of the band's second rule
    // (its only rule when it has one; none: 0).
    const QList<FCSeriesInfo::Rule> rules = series.band(entry.matchedBand).rules();
    // For example, rules whose first spacings are 400 and 300 give 300.
    const int spacing = rules.isEmpty() ? 0 : rules.value(rules.size() > 1 ? 1 : 0).spacing(1, 1);
    qDebug("Channel spacing is %d\n", spacing);
    // The multiplier is a percentage, and the product is taken in qint64. For example, spacing 300
    // at 150 gives 450; a spacing of 0 turns off every noise rejection below.
    const int halfBandwidth = int(qint64(spacing) * IntSetting(BandwidthMultiplierKey, 100) / 100);
    qDebug("Effective half bandwidth is %d", halfBandwidth);

    // 8. Per group, the channels clear of the occupied frequencies.
    QVector<KelmoratGroupResult> results;
    for (int g = 0; g < groups.size(); ++g) {
        KelmoratGroupResult result;
        result.groupIndex = g;
        result.group = groups[g];
        result.series = entry.series;
        result.band = entry.band;
        const QStringList numbers = plan->GetChannelNumbers(band, g);
        const QVector<float> frequencies = plan->GetFrequencies(band, g);
        // Channel numbers past the frequency list have no frequency to test.
        const int count = std::min<int>(numbers.size(), frequencies.size());
        for (int i = 0; i < count; ++i) {
            const int f = MHzToKHz(double(frequencies[i]));
            const QString prefix =
                QStringLiteral("SSS: Group %1, channel %2: %3 kHz").arg(groups[g], numbers[i], QString::number(f));
            if (!allowed.isEmpty() && !allowed.contains(f)) {
                qDebug() << prefix + QStringLiteral(" rejected by user group");
                continue;
            }
            // lowerBound gives the first occupied key at or above f. That key and the one before
            // it are the nearest occupied frequencies on each side, so checking these two is
            // enough. Key 0 is never treated as occupied.
            const auto above = occupied.lowerBound(f);
            // The test is strict: with half bandwidth 300 and f 470000, an occupied 470250 rejects
            // f but 470300 does not. An occupied frequency equal to f is at distance 0 and rejects
            // f whenever the half bandwidth is above 0.
            if (above != occupied.end() && above.key() != 0 && qint64(above.key()) - f < halfBandwidth) {
                qDebug() << prefix
                                + QStringLiteral(" rejected by scan noise %1 kHz at/above, at %2 kHz")
                                      .arg(qint64(above.key()) - f)
                                      .arg(above.key());
                continue;
            }
            if (above != occupied.begin()) {
                const auto below = std::prev(above);
                if (below.key() != 0 && qint64(f) - below.key() < halfBandwidth) {
                    qDebug() << prefix
                                    + QStringLiteral(" rejected by scan noise %1 kHz below, at %2 kHz")
                                          .arg(qint64(f) - below.key())
                                          .arg(below.key());
                    continue;
                }
            }
            // A frequency listed under a second channel number keeps only its first number.
            const bool duplicate = std::any_of(result.channels.cbegin(), result.channels.cend(),
                                               [f](const KelmoratChannel& kept) { return kept.kHz == f; });
            if (duplicate) {
                qDebug() << prefix + QStringLiteral(" is duplicate");
                continue;
            }
            result.channels.append(KelmoratChannel{f, numbers[i]});
            qDebug() << prefix + QStringLiteral(" is ok");
        }
        // Groups with no clear channel are left out, so a result's position is not its group;
        // groupIndex is.
        if (!result.channels.isEmpty())
            results.append(result);
    }
    return results;
}
