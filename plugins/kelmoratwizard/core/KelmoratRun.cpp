/*
 * Runs the external coordination engine once per start and turns its text output into conflict
 * groups and solutions. setDevices and the country, user group and TV fields describe the request;
 * start builds the argument list and launches a QProcess whose signals report start, progress,
 * failure and completion back through the run's own signals. Standard output accumulates in
 * m_output while a KelmoratProgressReader counts progress lines; after a clean exit the whole
 * output is parsed twice, once by parseConflicts and once by parseSolutions. m_nGeneration rises
 * on every start and kill, so the finish handler can tell, after yielding to the event loop,
 * whether the run it was finishing is still current.
 */
#include "KelmoratRun.h"

#include "CKelmoratWizardPrototype.h"
#include "FCSeriesInfo.h"
#include "KelmorProgram.h"
#include "KelmoratCore.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QtDebug>

#include <algorithm>

namespace
{
// A channel description of the conflict report: series, band, MHz, power.
const QString Channel = QStringLiteral("(\\S+)\\s(\\S+)\\s\\-\\s(\\d+\\.\\d+),(\\S+)");
// Channel without capture groups: because it is repeated inside WithPattern, the group numbers
// there stay fixed, with 1 holding the whole list and 2 to 5 the last channel's series, band, MHz
// and power.
const QString PlainChannel = QStringLiteral("\\S+\\s\\S+\\s\\-\\s\\d+\\.\\d+,\\S+");

const QRegularExpression& ChannelPattern()
{
    // A function-local static is compiled once, on first use, and reused by every later match.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(Channel));
    return pattern;
}

// Anywhere in a text: walks the channels of a list.
const QRegularExpression& ChannelSearch()
{
    static const QRegularExpression pattern(Channel);
    return pattern;
}

// "list with channel": captures the list, then the last channel.
const QRegularExpression& WithPattern()
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("(") + PlainChannel + QStringLiteral("(?:\\sand\\s") + PlainChannel
        + QStringLiteral(")*)\\swith\\s") + Channel));
    return pattern;
}

// "channel with TV channel name, CH n - start to end".
const QRegularExpression& TVPattern()
{
    // Groups 1 to 4 are the channel; 5 is the TV channel name, 6 the whole "CH n - start to end"
    // text and 7 the number n alone.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        Channel + QStringLiteral("\\swith\\sTV\\schannel\\s(\\S+),\\s(CH\\s(\\S+)\\s\\-\\s\\S+\\sto\\s\\S+)")));
    return pattern;
}

const QRegularExpression& ResultPattern()
{
    // Groups: 1 series, 2 band, 3 rule, 4 power, 5 the count found, 6 the count requested, 7 the
    // rest of the line (the kHz list).
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        "\\-\\-\\-\\>\\s(\\S+)\\s(\\S+)\\s(\\S+)\\s(\\S+)\\s(\\d+)\\sof\\s(\\d+)\\srequested\\:([^\\n]*)")));
    return pattern;
}

// Matched as a prefix of a heading, so a heading that carries extra text after it still counts.
const QString IdenticalHeading = QStringLiteral("Multiple Channels at Identical Frequency");
const QString IntermodSeries = QStringLiteral("Intermod");
const QString ChannelSeries = QStringLiteral("MCW");
const QString And = QStringLiteral(" and ");

int KHzOfMHzText(const QString& mhz)
{
    return MHzToKHz(mhz.toDouble());
}

QString Parenthesised(const QString& text)
{
    return QLatin1Char('(') + text + QLatin1Char(')');
}

// The TV channels: digital and public-safety channels, the first repeated (the
// engine reads a group of one number only as the last group), then analog.
void TVChannelNumbers(const QList<KelmoratTVChannel>& channels, QStringList* digital, QStringList* analog)
{
    // For example, active digital 30 and 32 plus active analog 5 give digital {30, 32, 30} and
    // analog {5}; inactive channels are left out entirely.
    for (const KelmoratTVChannel& channel : channels) {
        if (!channel.active)
            continue;
        (channel.type == KelmoratTVChannel::Analog ? analog : digital)->append(QString::number(channel.number));
    }
    if (!digital->isEmpty())
        digital->append(digital->first());
}

QStringList KHzTexts(const QList<KelmoratFrequency>& frequencies)
{
    QStringList texts;
    for (const KelmoratFrequency& f : frequencies)
        texts << f.toKHzString();
    return texts;
}

QString UserGroupText(const QString& group)
{
    // "-" keeps the user-group slot filled; argumentList drops empty texts, so an empty group
    // would otherwise shift every following argument by one position.
    return group.isEmpty() ? QStringLiteral("-") : group;
}
}

KelmoratRun::KelmoratRun(KelmoratCore* core, const QString& directory, QObject* parent)
    : QObject(parent)
    , m_strDirectory(directory)
    , m_pCore(core)
{
}

KelmoratRun::~KelmoratRun()
{
    // Kills the engine if it is still running, and frees or detaches the process before the run
    // goes away.
    if (m_pProcess)
        dropProcess();
}

void KelmoratRun::setDevices(const QList<KelmoratDevice>& devices)
{
    m_devices = devices;
    m_nTotalChannels = 0;
    m_nFixedChannels = 0;
    for (const KelmoratDevice& device : devices) {
        // Requested counts and fixed frequencies are kept apart; start adds them together as the
        // channel count one experiment reaches.
        m_nTotalChannels += device.requested;
        // The engine takes every existing frequency but 0 kHz as a fixed one.
        m_nFixedChannels += int(std::count_if(device.existing.cbegin(), device.existing.cend(),
                                              [](const KelmoratFrequency& f) { return f.kHz != 0; }));
    }
}

void KelmoratRun::clear()
{
    // Only the counts and the seed are reset; devices, country and TV channels keep their values.
    m_nExperimentCount = 0;
    m_nResultCount = 0;
    m_nSeed = 0;
}

QString KelmoratRun::arguments() const
{
    // A single display text of the command, used only in error reports. It quotes series, band,
    // country and user group, while argumentList passes each piece as a separate argument.
    QStringList devices;
    for (const KelmoratDevice& device : m_devices)
        devices << QStringLiteral("\"%1\" \"%2\" %3 %4 %5 %6")
                       .arg(device.series, device.band, CompatibilityLevelKey(device.level),
                            QString::number(device.requested), KHzTexts(device.existing).join(QLatin1Char(' ')),
                            device.txPower);
    QStringList digital;
    QStringList analog;
    TVChannelNumbers(m_tvChannels, &digital, &analog);
    QString tv;
    if (!digital.isEmpty())
        tv = QStringLiteral("Digital ") + digital.join(QLatin1Char(' '));
    if (!analog.isEmpty())
        tv += QStringLiteral(" Analog ") + analog.join(QLatin1Char(' '));
    // The experiment count is raised to at least the result count, so the engine is never asked to
    // keep more results than it runs experiments.
    return QStringLiteral("%1 %2 %3 \"%4\" \"%5\" %6 %7")
        .arg(QString::number(std::max(m_nExperimentCount, m_nResultCount)), QString::number(m_nResultCount),
             QString::number(m_nSeed), m_strCountry, UserGroupText(m_strUserGroup), devices.join(QLatin1Char(' ')),
             tv);
}

QStringList KelmoratRun::argumentList() const
{
    // Same order as arguments(): experiments, results, seed, country and user group, then series,
    // band, rule key, count, existing kHz values and power for each device, then the TV groups.
    QStringList list{QString::number(std::max(m_nExperimentCount, m_nResultCount)), QString::number(m_nResultCount),
                     QString::number(m_nSeed), m_strCountry, UserGroupText(m_strUserGroup)};
    for (const KelmoratDevice& device : m_devices) {
        list << device.series << device.band << CompatibilityLevelKey(device.level)
             << QString::number(device.requested);
        list << KHzTexts(device.existing) << device.txPower;
    }
    QStringList digital;
    QStringList analog;
    TVChannelNumbers(m_tvChannels, &digital, &analog);
    if (!digital.isEmpty())
        list << QStringLiteral("Digital") << digital;
    if (!analog.isEmpty())
        list << QStringLiteral("Analog") << analog;
    // A text that is empty is no argument (as it was when the command was one
    // text split at blanks).
    list.removeAll(QString());
    return list;
}

bool KelmoratRun::start()
{
    // A second start while running is refused. A finished, failed or killed run is reset to Idle
    // directly, without stateChanged, so the next setState(Running) always emits.
    if (m_state == Running)
        return false;
    m_output.clear();
    m_state = Idle;
    // An experiment's channel count holds the fixed frequencies too.
    m_progress.reset(m_nTotalChannels + m_nFixedChannels);
    // Invalidates any processFinished call that is still waiting in processEvents for the previous
    // process.
    ++m_nGeneration;
    if (m_pProcess)
        dropProcess();

    // All handlers are connected before start, so a start failure reaches processError.
    m_pProcess = new QProcess(this);
    connect(m_pProcess, &QProcess::finished, this, &KelmoratRun::processFinished);
    connect(m_pProcess, &QProcess::errorOccurred, this, &KelmoratRun::processError);
    connect(m_pProcess, &QProcess::started, this, &KelmoratRun::processStarted);
    connect(m_pProcess, &QProcess::readyReadStandardOutput, this, &KelmoratRun::processStandardOutputReady);
    SetUpKelmorProcess(*m_pProcess, m_strDirectory);
    m_pProcess->setArguments(argumentList());
    m_pProcess->start(QIODevice::ReadWrite);
    return true;
}

void KelmoratRun::kill()
{
    m_output.clear();
    m_state = Idle;
    // m_state is set to Idle first so that setState(Killed) still emits when the run was already
    // Killed.
    m_progress.reset(m_nTotalChannels + m_nFixedChannels);
    ++m_nGeneration;
    if (m_pProcess)
        dropProcess();
    setState(Killed);
    emit killed();
}

void KelmoratRun::dropProcess()
{
    // m_pProcess is cleared first, so any handler reached during the kill sees null and returns.
    QProcess* process = m_pProcess;
    m_pProcess = nullptr;
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
        // A killed engine ends at once; reaping it here frees the process
        // object with the run, even when no event loop runs afterwards.
        process->kill();
        if (!process->waitForFinished(ReapWaitMs)) {
            // Still not gone: it is reaped after the run has let go of it,
            // even after the run is gone.
            process->setParent(nullptr);
            // The lambda's context is the process itself, so its connection ends when the process
            // is deleted and it cannot outlive it.
            connect(process, &QProcess::finished, process, &QObject::deleteLater);
            connect(process, &QProcess::errorOccurred, process, [process] {
                if (process->state() == QProcess::NotRunning)
                    process->deleteLater();
            });
            return;
        }
    }
    // A child of the run: freed with it at the latest. Not deleted here, as
    // one of its own signals may have led to this call.
    process->deleteLater();
}

void KelmoratRun::setState(State state)
{
    // stateChanged is emitted only on an actual change; repeated states are ignored.
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void KelmoratRun::processStarted()
{
    setState(Running);
    emit started();
}

void KelmoratRun::processError(QProcess::ProcessError error)
{
    // A crash also ends in processFinished; only a failed start needs an end here.
    if (error != QProcess::FailedToStart || !m_pProcess)
        return;
    // The error text is read before the process is scheduled for deletion.
    const QString reason = m_pProcess->errorString();
    m_pProcess->disconnect(this);
    m_pProcess->deleteLater();
    m_pProcess = nullptr;
    setState(Failed);
    // Exit code -1 and empty output mark a start that never happened; the reason is the QProcess
    // error text.
    emit this->error(-1, arguments(), QString(), reason);
}

void KelmoratRun::processStandardOutputReady()
{
    if (!m_pProcess)
        return;
    const QByteArray piece = m_pProcess->readAllStandardOutput();
    m_output += piece;
    // Pieces may end in mid-line; the reader holds the partial line, while m_output keeps the raw
    // bytes for parsing.
    if (m_progress.feed(piece))
        emit experimentsCompleted(m_progress.passes(), m_progress.completeCount());
}

void KelmoratRun::processFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    if (!m_pProcess)
        return;
    // Whatever output remains must be read now, before the process is released; standard error is
    // read only here, at the end.
    const QByteArray rest = m_pProcess->readAllStandardOutput();
    m_output += rest;
    const QByteArray errorOutput = m_pProcess->readAllStandardError();
    m_pProcess->disconnect(this);
    m_pProcess->deleteLater();
    m_pProcess = nullptr;
    // The last line of the output may lack its line feed.
    const bool progressed = m_progress.feed(rest);
    if (m_progress.finish() || progressed)
        emit experimentsCompleted(m_progress.passes(), m_progress.completeCount());

    // A non-zero exit or a crash skips parsing and hands out the raw output and standard error
    // instead.
    if (exitCode != 0 || exitStatus == QProcess::CrashExit) {
        setState(Failed);
        emit error(exitCode, arguments(), QString::fromUtf8(m_output), QString::fromUtf8(errorOutput));
        return;
    }
    // Parsing happens before processEvents: a start or kill during that pass clears m_output, and
    // the results are computed from this run's output either way.
    const QList<KelmoratConflict> conflicts = parseConflicts(m_output);
    const QList<KelmoratResult> solutions = parseSolutions(m_output);
    // Pending events get one pass before the end is reported; a kill or the
    // run's destruction in that pass ends the run without results.
    const QPointer<KelmoratRun> alive(this);
    const quint64 generation = m_nGeneration;
    QCoreApplication::processEvents();
    if (!alive || generation != m_nGeneration)
        return;
    // Finished is set before the results are emitted, so receivers already see the final state.
    setState(Finished);
    emit results(conflicts, solutions);
}

QString KelmoratRun::describeChannel(const QString& series, const QString& band, const QString& mhz,
                                     const QString& power) const
{
    const FCSeriesInfo* catalogue = FCSeriesInfo::instance();
    // ruleKey comes from the first device only, and the power is shown only when the band plan
    // offers more than one transmit power for that rule.
    const FCSeriesInfo::Series entry = catalogue->series(series);
    const FCSeriesInfo::Band plan = entry.band(band);
    const QString ruleKey = m_devices.isEmpty() ? QString() : CompatibilityLevelKey(m_devices.first().level);
    QString name = band;
    // MCW channels are named by their step from the band's low end: E 012,
    // F 012 for step 1012. No name without a known band and step.
    if (series == ChannelSeries && catalogue->hasSeries(series) && entry.hasBand(band) && plan.stepSize() != 0) {
        // For example, with the band's lowest frequency at 470000 kHz, a step of 25 kHz and a
        // channel at 495300 kHz, n = 25300 / 25 = 1012.
        const qint64 n = (qint64(KHzOfMHzText(mhz)) - plan.lowestFrequency().kHz) / plan.stepSize();
        // n / 1000 picks the letter counting from E: 0 to 999 give E and 1000 to 1999 give F; n %
        // 1000 becomes the three digits.
        const QChar letter(char16_t(QLatin1Char('E').unicode() + n / 1000));
        name += QStringLiteral(", %1 %2").arg(letter).arg(n % 1000, 3, 10, QLatin1Char('0'));
    }
    if (plan.transmitPowers(ruleKey).size() > 1)
        return QStringLiteral("%1 %2 - %3,%4").arg(series, name, mhz, power);
    return QStringLiteral("%1 %2 - %3").arg(series, name, mhz);
}

QString KelmoratRun::existingAt(int kHz, bool requestPower) const
{
    QStringList parts;
    // Collects every device's existing frequencies at exactly this kHz, each described and put in
    // parentheses, joined with " and ". With requestPower the device's power is shown, otherwise
    // the frequency's own power.
    for (const KelmoratDevice& device : m_devices)
        for (const KelmoratFrequency& f : device.existing)
            if (f.kHz == kHz)
                parts << Parenthesised(describeChannel(device.series, device.band, f.toMHzString(),
                                                       requestPower ? device.txPower : f.txPower()));
    return parts.join(And);
}

QList<KelmoratConflict> KelmoratRun::parseConflicts(const QByteArray& output) const
{
    QList<KelmoratConflict> conflicts;
    // A heading that collected no lines is dropped when the next heading begins and once more at
    // the end.
    const auto dropEmptyLast = [&conflicts] {
        if (!conflicts.isEmpty() && conflicts.last().lines.isEmpty())
            conflicts.removeLast();
    };
    // Without a core there are no TV channels, so no TV conflict can be recognised as public
    // safety.
    const QList<KelmoratTVChannel> tvChannels = m_pCore ? m_pCore->allTVChannels() : QList<KelmoratTVChannel>();
    for (QString line : QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.trimmed().isEmpty())
            continue;
        // Every channel description contains " - ", so a line without a dash is taken as the
        // heading of a new conflict group.
        if (!line.contains(QLatin1Char('-'))) {
            dropEmptyLast();
            conflicts.append(KelmoratConflict{line, {}});
            continue;
        }
        line.remove(QLatin1Char('\r'));
        // A synthesis's solution lines are no conflicts: the solution reader takes them.
        if (ResultPattern().match(line).hasMatch())
            continue;
        QString item;
        bool haveItem = false;
        if (const QRegularExpressionMatch channel = ChannelPattern().match(line); channel.hasMatch()) {
            haveItem = true;
            // Under the identical-frequency heading, the line is replaced by every existing
            // frequency at that kHz, each shown with its own power.
            if (!conflicts.isEmpty() && conflicts.last().heading.startsWith(IdenticalHeading))
                item = existingAt(KHzOfMHzText(channel.captured(3)), false);
            else
                item = describeChannel(channel.captured(1), channel.captured(2), channel.captured(3),
                                       channel.captured(4));
        } else if (const QRegularExpressionMatch with = WithPattern().match(line); with.hasMatch()) {
            const QString lastSeries = with.captured(2);
            const QString lastMHz = with.captured(4);
            QStringList kept;
            // For example, "A B - 500.000,10 and C D - 600.000,10 with A B - 500.000,10": the
            // first element has the last channel's MHz and is dropped, giving "(C D ...) with (A B
            // ...)". When nothing is kept, the line adds no item.
            auto elements = ChannelSearch().globalMatch(with.captured(1));
            while (elements.hasNext()) {
                const QRegularExpressionMatch element = elements.next();
                if (element.captured(1) == IntermodSeries && lastSeries == IntermodSeries)
                    continue;
                if (element.captured(3) == lastMHz)
                    continue;
                kept << Parenthesised(describeChannel(element.captured(1), element.captured(2), element.captured(3),
                                                      element.captured(4)));
            }
            if (!kept.isEmpty()) {
                haveItem = true;
                item = kept.join(And)
                       + QStringLiteral(" with (%1)").arg(
                           describeChannel(lastSeries, with.captured(3), lastMHz, with.captured(5)));
            }
        } else if (const QRegularExpressionMatch tv = TVPattern().match(line); tv.hasMatch()) {
            haveItem = true;
            bool numbered = false;
            // type stays -1 when the number is not numeric or matches no channel; if several
            // channels match, the last one wins.
            const int number = tv.captured(7).toInt(&numbered);
            int type = -1;
            for (const KelmoratTVChannel& channel : tvChannels)
                if (numbered && channel.number == number)
                    type = channel.type;
            const QString existing = existingAt(KHzOfMHzText(tv.captured(3)), true);
            if (type == KelmoratTVChannel::PublicSafety)
                item = QStringLiteral("%1 with Public Safety channel (%3)").arg(existing, tv.captured(6));
            else
                item = QStringLiteral("%1 with TV channel (%2, %3)").arg(existing, tv.captured(5), tv.captured(6));
        } else {
            qDebug().noquote() << "Could not parse:" << line;
            continue;
        }
        // Items found before the first heading have no group to join and are discarded.
        if (haveItem && !conflicts.isEmpty())
            conflicts.last().lines.append(item);
    }
    dropEmptyLast();
    return conflicts;
}

QList<KelmoratResult> KelmoratRun::parseSolutions(const QByteArray& output) const
{
    QList<KelmoratResult> solutions;
    // When no results are asked for, there is no solution text to read.
    if (m_nResultCount == 0)
        return solutions;
    QString text = QString::fromUtf8(output);
    static const QString Marker = QStringLiteral("the best result:");
    const int marker = text.indexOf(Marker);
    text.remove(0, marker >= 0 ? marker + Marker.size() : 15);
    text.remove(QLatin1Char('\r'));
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);

    // The engine prints one line per request and kept result; when it kept
    // fewer results than asked for, a solution is one line per request.
    int perSolution = lines.size() / m_nResultCount;
    if (perSolution == 0)
        perSolution = m_devices.size();
    if (perSolution == 0)
        perSolution = 1;

    // Without a prototype, frequencies keep no group or channel names.
    CKelmoratWizardPrototype* prototype = CKelmoratWizardPrototype::instance();
    KelmoratResult current;
    int matched = 0;
    for (const QString& line : lines) {
        const QRegularExpressionMatch result = ResultPattern().match(line);
        if (!result.hasMatch())
            continue;
        ++matched;
        const int requested = result.captured(6).toInt();
        // A line requesting 0 channels adds no entry but still counts toward matched, so solution
        // boundaries stay aligned.
        if (requested != 0) {
            KelmoratDeviceResult entry;
            entry.series = result.captured(1);
            entry.band = result.captured(2);
            entry.rule = result.captured(3);
            entry.txPower = result.captured(4);
            entry.requested = requested;
            for (const QString& piece : result.captured(7).split(QLatin1Char(' '))) {
                KelmoratFrequency f = KelmoratFrequency::fromKHz(piece);
                if (f.kHz == 0)
                    continue;
                if (prototype) {
                    const QPair<QString, QString> names = prototype->findGroupChannel(entry.series, entry.band, f);
                    f.setGroup(names.first);
                    f.setChannel(names.second);
                }
                f.setTxPower(entry.txPower);
                f.setRule(entry.rule);
                entry.frequencies.append(f);
            }
            current.append(entry);
        }
        // A solution closes after every perSolution result lines; a solution with no entries is
        // not appended.
        if (matched % perSolution == 0) {
            if (!current.isEmpty())
                solutions.append(current);
            current.clear();
        }
    }
    // Pads with empty solutions, so there are at least as many solutions as results requested.
    while (solutions.size() < m_nResultCount)
        solutions.append(KelmoratResult());
    return solutions;
}
