/*
 * Reads and writes the text catalogue of receiver series: each "series=" line opens a series, its
 * "band={...}" lines add bands, and each "rules={...}" line attaches to the latest band read in
 * that series. The catalogue keeps records in a map by name beside a list that fixes their order,
 * and only names in both are listed, returned by allSeries or saved. A band answers which
 * frequencies it holds, from an explicit list or from its ranges, and picks rules by name and
 * power. save writes a form load reads back: rule lines without power text, and a step of 0 ahead
 * of a frequency list. Four file-scope slots hold copies of series and bands being edited.
 */
#include "FCSeriesInfo.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtDebug>

#include <algorithm>

namespace
{
// Stands for a rule without power text; PowerNumber reads it as 0.
const QString NotApplicable = QStringLiteral("N/A");

// Integers of the series files; blanks around them are allowed.
bool ToInt(const QString& text, int* value)
{
    // On failure *value keeps what it held, so a caller's preset 0 stands; " 25 " gives 25, "2.5"
    // fails.
    bool ok = false;
    const int number = text.trimmed().toInt(&ok, 10);
    if (ok)
        *value = number;
    return ok;
}

// Lines end at LF, CR LF or a lone CR.
QStringList SplitLines(const QString& text)
{
    QString unified = text;
    // CR LF is replaced first so it stays one break; the other order would turn it into two and
    // add an empty line.
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return unified.split(QLatin1Char('\n'));
}

// The value between the braces of a band or rule line, in fields.
QStringList Fields(const QString& value)
{
    // Drops the first and last characters without checking that they are braces, and keeps empty
    // parts so each field stays at its index: "{W;25;T;;;;;;;470000 608000}" gives ten fields, the
    // last "470000 608000".
    return value.mid(1, value.size() - 2).split(QLatin1Char(';'), Qt::KeepEmptyParts);
}

// "470000 510000,480000 490000": every part of exactly two numbers is a range;
// false when such a part holds something that is not a number.
bool ReadRanges(const QString& field, QList<KelmoratFrequencyRange>* ranges)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& part : field.split(QLatin1Char(','))) {
        const QStringList numbers = part.trimmed().split(blanks, Qt::SkipEmptyParts);
        // A part with other than two numbers, such as an empty field or a lone "480000", is
        // skipped, so an empty field gives no ranges and still true.
        if (numbers.size() != 2)
            continue;
        int low = 0;
        int high = 0;
        // One unreadable number rejects the whole field, and with it the band.
        if (!ToInt(numbers[0], &low) || !ToInt(numbers[1], &high))
            return false;
        ranges->append(KelmoratFrequencyRange(KelmoratFrequency(low), KelmoratFrequency(high)));
    }
    return true;
}

bool ReadFrequencies(const QString& field, QList<KelmoratFrequency>* frequencies)
{
    // Comma-separated values go through fromKHz; empty parts are skipped, and one that does not
    // read rejects the list and the band.
    for (const QString& part : field.split(QLatin1Char(','))) {
        const QString text = part.trimmed();
        if (text.isEmpty())
            continue;
        bool ok = false;
        const KelmoratFrequency f = KelmoratFrequency::fromKHz(text, &ok);
        if (!ok)
            return false;
        frequencies->append(f);
    }
    return true;
}

bool ReadBand(const QString& value, FCSeriesInfo::Band* band)
{
    const QStringList fields = Fields(value);
    // Name, step, tracking flag, six spur lists and the ranges make the ten fields a band needs;
    // an explicit frequency list at index 10 is optional.
    if (fields.size() < 10)
        return false;
    band->setName(fields[0].trimmed());
    int step = 0;
    if (!ToInt(fields[1], &step))
        return false;
    band->setStepSize(step);
    // Any text but exactly "F", an empty field included, counts as tracking.
    band->setTracking(fields[2] != QLatin1String("F"));
    // The six spur lists (fields 4 to 9) are the engine's alone.
    QList<KelmoratFrequencyRange> ranges;
    if (!ReadRanges(fields[9], &ranges))
        return false;
    band->setRanges(ranges);
    QList<KelmoratFrequency> frequencies;
    if (fields.size() >= 11 && !ReadFrequencies(fields[10], &frequencies))
        return false;
    band->setFrequencies(frequencies);
    return true;
}

bool ReadRule(const QString& value, FCSeriesInfo::Rule* rule)
{
    QStringList fields = Fields(value);
    // The user-defined file's rules have no power text.
    if (fields.size() == 15)
        fields.insert(1, QString());
    // A powered rule has 16 fields: name, power, two edges, channel spacing, five more spacings
    // and six tolerance lists; any other count rejects it.
    if (fields.size() != 16)
        return false;
    rule->setName(fields[0].trimmed());
    rule->setPower(fields[1].trimmed());
    int low = 0;
    int high = 0;
    int channelSpacing = 0;
    // Edges and channel spacing must read as numbers; the channel spacing goes under order 1 with
    // 1 transmitter. For "median;10mW;-20000;20000;300;..." the edges are -20000 and 20000 and
    // spacing(1,1) is 300.
    if (!ToInt(fields[2], &low) || !ToInt(fields[3], &high) || !ToInt(fields[4], &channelSpacing))
        return false;
    rule->setEdgeLow(low);
    rule->setEdgeHigh(high);
    rule->setSpacing(channelSpacing, 1, 1);
    // The tolerance lists (fields 11 to 16) are the engine's alone.
    const int keys[][2] = {{3, 2}, {5, 2}, {7, 2}, {9, 2}, {3, 3}};
    // Fields 5 to 9 fill the keys in order, so "...;300;100;50;25;0;50;..." gives (3,2)=100,
    // (5,2)=50, (7,2)=25, (9,2)=0 and (3,3)=50; a field that does not read, an empty one included,
    // stores 0 and does not reject the rule.
    for (int i = 0; i < 5; ++i) {
        int spacing = 0;
        ToInt(fields[5 + i], &spacing);
        rule->setSpacing(spacing, keys[i][0], keys[i][1]);
    }
    return true;
}

// A name the engine reads back as written: not empty, no white space and
// none of its separators.
bool IsWritableName(const QString& name)
{
    if (name.isEmpty())
        return false;
    // These are the characters the writer puts between names, fields and ranges, so any of them
    // would split the name when it is read back.
    for (const QChar c : name)
        if (c.isSpace() || c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('{')
            || c == QLatin1Char('}'))
            return false;
    return true;
}

int PowerNumber(const QString& power)
{
    bool ok = false;
    // Drops the last two characters, the unit, and reads the rest: "10mW" gives 10, and text that
    // does not read, such as "N/A", gives 0.
    const int number = power.left(power.size() - 2).toInt(&ok);
    return ok ? number : 0;
}

// One slot each, shared by every caller of the Set and Edited functions at the end: each setter
// overwrites its slot and each getter returns it by value.
FCSeriesInfo::Series g_editedSeries1;
FCSeriesInfo::Series g_editedSeries2;
FCSeriesInfo::Band g_editedBand1;
FCSeriesInfo::Band g_editedBand2;
}

QString FCSeriesInfo::Rule::txPower() const
{
    // An empty power reads as "N/A", which is also what every rule read back from a saved file
    // reports.
    return m_strPower.isEmpty() ? NotApplicable : m_strPower;
}

int FCSeriesInfo::Rule::spacing(int order, int transmitters) const
{
    // A key never set gives 0.
    return m_spacings.value(qMakePair(order, transmitters), 0);
}

void FCSeriesInfo::Rule::setSpacing(int kHz, int order, int transmitters)
{
    // Setting a key again replaces its value.
    m_spacings.insert(qMakePair(order, transmitters), kHz);
}

QString FCSeriesInfo::Rule::toText() const
{
    // Writes name, edges and the six spacings in the key order ReadRule fills, with no power text:
    // the line has 15 fields, and ReadRule puts an empty power back at index 1.
    QStringList fields{m_strName, QString::number(m_nEdgeLow), QString::number(m_nEdgeHigh)};
    for (const auto& key : {qMakePair(1, 1), qMakePair(3, 2), qMakePair(5, 2), qMakePair(7, 2), qMakePair(9, 2),
                            qMakePair(3, 3)})
        fields.append(QString::number(spacing(key.first, key.second)));
    // The six tolerance lists stay empty.
    return QStringLiteral("rules={") + fields.join(QLatin1Char(';')) + QStringLiteral("; ; ; ; ; ; }\n");
}

KelmoratFrequency FCSeriesInfo::Band::lowestFrequency() const
{
    // Takes the first range's low and the last range's high in stored order, so these are the
    // band's extremes only when ranges ascend; a band without ranges gives a default frequency.
    return m_ranges.isEmpty() ? KelmoratFrequency() : m_ranges.first().low;
}

KelmoratFrequency FCSeriesInfo::Band::highestFrequency() const
{
    return m_ranges.isEmpty() ? KelmoratFrequency() : m_ranges.last().high;
}

bool FCSeriesInfo::Band::containsFrequency(const KelmoratFrequency& f) const
{
    // An explicit frequency list wins: only exact matches count and the ranges are not consulted.
    if (!m_frequencies.isEmpty())
        return m_frequencies.contains(f);
    return std::any_of(m_ranges.cbegin(), m_ranges.cend(),
                       [&f](const KelmoratFrequencyRange& range) { return range.contains(f); });
}

QStringList FCSeriesInfo::Band::transmitPowers(const QString& ruleName) const
{
    QStringList powers;
    // Walks the rules from the last back, so powers come in reverse file order; an empty name or
    // no match gives just "N/A".
    if (!ruleName.isEmpty())
        for (auto it = m_rules.crbegin(); it != m_rules.crend(); ++it)
            if (it->name() == ruleName)
                powers.append(it->txPower());
    if (powers.isEmpty())
        powers.append(NotApplicable);
    return powers;
}

FCSeriesInfo::Rule FCSeriesInfo::Band::rule(const QString& ruleName, const QString& power) const
{
    const Rule* best = nullptr;
    // An exact power match returns at once; otherwise the rule with the smallest power number
    // wins, so "median" rules of 50mW then 10mW with no power asked give the 10mW one.
    for (const Rule& candidate : m_rules) {
        if (candidate.name() != ruleName)
            continue;
        if (!power.isEmpty() && candidate.txPower() == power)
            return candidate;
        // A best rule so far without power gives way to the next one.
        if (!best || best->txPower() == NotApplicable || PowerLessThan(candidate, *best))
            best = &candidate;
    }
    // No rule of that name gives a default Rule.
    return best ? *best : Rule();
}

QString FCSeriesInfo::Band::toText() const
{
    QStringList ranges;
    for (const KelmoratFrequencyRange& range : m_ranges)
        ranges.append(range.low.toKHzString() + QLatin1Char(' ') + range.high.toKHzString());
    QString frequencies;
    if (!m_frequencies.isEmpty()) {
        QStringList values;
        for (const KelmoratFrequency& f : m_frequencies)
            values.append(f.toKHzString());
        frequencies = QLatin1Char(';') + values.join(QLatin1Char(','));
    }
    // The engine reads a frequency list only after a tuning step of 0.
    const int step = m_frequencies.isEmpty() ? m_nStepSize : 0;
    // The seven semicolons after the flag leave six blank spur lists and put the ranges at index
    // 9, where ReadBand looks; a frequency list lands at index 10, and the space before the brace
    // is trimmed on reading.
    QString text = QStringLiteral("band={") + m_strName + QLatin1Char(';') + QString::number(step) + QLatin1Char(';')
                   + (m_bTracking ? QLatin1Char('T') : QLatin1Char('F')) + QStringLiteral("; ; ; ; ; ; ;")
                   + ranges.join(QLatin1Char(',')) + frequencies + QStringLiteral(" }\n");
    for (const Rule& r : m_rules)
        text += r.toText();
    return text;
}

int FCSeriesInfo::Series::indexOfBand(const QString& name) const
{
    for (int i = 0; i < m_bands.size(); ++i)
        if (m_bands[i].name() == name)
            return i;
    return -1;
}

FCSeriesInfo::Band FCSeriesInfo::Series::band(const QString& name) const
{
    const int index = indexOfBand(name);
    // An unknown name gives a default-constructed Band.
    return index < 0 ? Band() : m_bands[index];
}

bool FCSeriesInfo::Series::hasBand(const QString& name) const
{
    return indexOfBand(name) >= 0;
}

QStringList FCSeriesInfo::Series::bandNames() const
{
    QStringList names;
    for (const Band& b : m_bands)
        names.append(b.name());
    return names;
}

void FCSeriesInfo::Series::addBand(const Band& band)
{
    // Band names stay unique within a series: adding an existing name replaces that band and keeps
    // its position.
    const int index = indexOfBand(band.name());
    if (index < 0)
        m_bands.append(band);
    else
        m_bands[index] = band;
}

void FCSeriesInfo::Series::removeBand(const QString& name)
{
    const int index = indexOfBand(name);
    if (index >= 0)
        m_bands.removeAt(index);
}

void FCSeriesInfo::Series::addRule(const QString& bandName, const Rule& rule)
{
    const int index = indexOfBand(bandName);
    // A rule for a band the series lacks is dropped without notice.
    if (index >= 0)
        m_bands[index].addRule(rule);
}

QString FCSeriesInfo::Series::toText() const
{
    // A series without a name writes nothing, so save leaves it out.
    if (m_strName.isEmpty())
        return QString();
    QString text = QStringLiteral("series=") + m_strName + QLatin1Char('\n');
    for (const Band& b : m_bands)
        text += b.toText();
    return text;
}

FCSeriesInfo::FCSeriesInfo() = default;
FCSeriesInfo::~FCSeriesInfo() = default;

FCSeriesInfo* FCSeriesInfo::instance()
{
    // Created on the first call; every caller shares this one catalogue.
    static FCSeriesInfo* catalogue = new FCSeriesInfo;
    return catalogue;
}

QList<FCSeriesInfo::Series> FCSeriesInfo::allSeries() const
{
    QList<Series> all;
    // Follows the order of first storing, each name once.
    for (const QString& name : ownSeriesNames())
        all.append(m_series.value(name));
    return all;
}

QStringList FCSeriesInfo::seriesNames() const
{
    return ownSeriesNames();
}

FCSeriesInfo::Series FCSeriesInfo::series(const QString& name) const
{
    return ownSeries(name);
}

bool FCSeriesInfo::hasSeries(const QString& name) const
{
    return ownsSeries(name);
}

void FCSeriesInfo::clear()
{
    m_series.clear();
    m_names.clear();
}

QStringList FCSeriesInfo::ownSeriesNames() const
{
    QStringList names;
    // Keeps the order of first storing, lists a repeated name once, and lists only names that also
    // have a record in the map.
    for (const QString& name : m_names)
        if (m_series.contains(name) && !names.contains(name))
            names.append(name);
    return names;
}

bool FCSeriesInfo::ownsSeries(const QString& name) const
{
    return m_series.contains(name);
}

FCSeriesInfo::Series FCSeriesInfo::ownSeries(const QString& name) const
{
    return m_series.value(name);
}

void FCSeriesInfo::storeSeries(const Series& series)
{
    // Storing a name again replaces its record, while the order list keeps the first position.
    m_series.insert(series.name(), series);
    m_names.append(series.name());
}

void FCSeriesInfo::replaceSeries(const Series& series)
{
    // Touches only the map, so a name never stored through storeSeries is found by hasSeries and
    // series() but left out of seriesNames, allSeries and save.
    m_series.insert(series.name(), series);
}

void FCSeriesInfo::removeSeries(const QString& name)
{
    m_series.remove(name);
    // removeAll drops every repeat of the name from the order list.
    m_names.removeAll(name);
}

void FCSeriesInfo::load(const QString& fileName)
{
    QFile file(fileName);
    // A missing or unreadable file leaves the catalogue as it was; loading never clears it, so a
    // second file adds series and replaces those of the same name.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QStringList lines = SplitLines(QString::fromUtf8(file.readAll()));
    file.close();

    Series current;
    QString currentBand;
    bool haveBand = false;
    // Bands read before the first series line go into an unnamed series, which this skips, so they
    // are lost.
    const auto store = [this, &current] {
        if (!current.name().isEmpty())
            storeSeries(current);
    };
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        // Blank lines, "//" comments and the "end." mark carry no data.
        if (line.isEmpty() || line.startsWith(QLatin1String("//")) || line.startsWith(QLatin1String("end.")))
            continue;
        const int equals = line.indexOf(QLatin1Char('='));
        // Lines with no key before "=" are skipped, as are keys other than the three below.
        if (equals <= 0)
            continue;
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
        if (key == QLatin1String("series")) {
            store();
            current = Series();
            // The name is the text before the first comma: "series=Bench" gives "Bench".
            current.setName(value.section(QLatin1Char(','), 0, 0));
            haveBand = false;
        } else if (key == QLatin1String("band")) {
            Band band;
            if (ReadBand(value, &band)) {
                current.addBand(band);
                currentBand = band.name();
                haveBand = true;
            }
        } else if (key == QLatin1String("rules")) {
            Rule rule;
            // A rule is kept only when it parses and a band line of the same series came before
            // it.
            if (ReadRule(value, &rule) && haveBand)
                current.addRule(currentBand, rule);
        }
    }
    // The last series has no later series line to store it.
    store();
}

QString FCSeriesInfo::invalidName() const
{
    // Checks each series name, then its bands, then their rules, and returns the first name that
    // fails; a null string when all pass.
    for (const QString& name : ownSeriesNames()) {
        if (!IsWritableName(name))
            return name;
        for (const Band& band : ownSeries(name).bands()) {
            if (!IsWritableName(band.name()))
                return band.name();
            for (const Rule& rule : band.rules())
                if (!IsWritableName(rule.name()))
                    return rule.name();
        }
    }
    return QString();
}

bool FCSeriesInfo::save(const QString& fileName) const
{
    const QString badName = invalidName();
    // One unreadable name stops the whole save, so the file on disk is not touched.
    if (!badName.isNull()) {
        qWarning().noquote() << QStringLiteral("Did not write the series file '%1': the engine could not read the name \"%2\".")
                                    .arg(fileName, badName);
        return false;
    }
    // load skips these "//" lines when the file is read back.
    QString text = QStringLiteral(
        "// This file contains user-defined Series for the Zarvo Frequency Compatability Calculator.\n"
        "// This file has a strict format and should only be changed using Zarvo software.\n\n");
    // Series follow in listed order, each with a blank line after it, and the "end." mark closes
    // the file.
    for (const QString& name : ownSeriesNames())
        text += ownSeries(name).toText() + QLatin1Char('\n');
    text += QStringLiteral("end.\n");

    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug("Could not open '%s' for writing the series file.", qPrintable(fileName));
        return false;
    }
    file.write(text.toUtf8());
    if (!file.commit()) {
        qWarning().noquote() << QStringLiteral("Could not write the series file '%1': %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

bool FCSeriesInfo::containsFrequency(const QString& series, const QString& band, const KelmoratFrequency& f) const
{
    // An unknown series or band falls back to default-constructed records.
    return this->series(series).band(band).containsFrequency(f);
}

QString FCSeriesInfo::bandFor(const QString& series, const QString& band, const KelmoratFrequency& f) const
{
    if (!hasSeries(series))
        return QString();
    // Sub-band names come from the shared catalogue, whatever object this is. When a band has
    // sub-bands they are tried in sorted order instead of the band itself: for W with W-1 and W-2
    // the answer is the first of those holding f, never W.
    QStringList candidates = SubBandNames(series, band);
    if (candidates.isEmpty())
        candidates.append(band);
    const Series record = this->series(series);
    for (const QString& name : candidates)
        if (record.band(name).containsFrequency(f))
            return name;
    // Null when no candidate holds f.
    return QString();
}

QStringList SubBandNames(const QString& series, const QString& band)
{
    // The dash keeps a band "WX" from counting as a sub-band of "W".
    const QString prefix = band + QLatin1Char('-');
    QStringList names;
    for (const QString& name : FCSeriesInfo::instance()->series(series).bandNames())
        if (name.startsWith(prefix))
            names.append(name);
    // Plain case-sensitive string order, so "W-10" comes before "W-2".
    std::sort(names.begin(), names.end());
    return names;
}

QString BaseBandName(const QString& band)
{
    // The text before the first dash: "W-1" gives "W", and a name without a dash comes back whole.
    return band.section(QLatin1Char('-'), 0, 0);
}

bool SeriesNameLessThan(const FCSeriesInfo::Series& a, const FCSeriesInfo::Series& b)
{
    // Lowercased first, so the order ignores case, and then compared in the user's locale.
    return QString::localeAwareCompare(a.name().toLower(), b.name().toLower()) < 0;
}

bool BandNameLessThan(const FCSeriesInfo::Band& a, const FCSeriesInfo::Band& b)
{
    return QString::localeAwareCompare(a.name().toLower(), b.name().toLower()) < 0;
}

bool PowerLessThan(const FCSeriesInfo::Rule& a, const FCSeriesInfo::Rule& b)
{
    // Compares the numbers PowerNumber reads, so "5mW" sorts before "10mW", which plain text order
    // would not do.
    return PowerNumber(a.txPower()) < PowerNumber(b.txPower());
}

void SetEditedSeries1(const FCSeriesInfo::Series& series)
{
    g_editedSeries1 = series;
}

FCSeriesInfo::Series EditedSeries1()
{
    return g_editedSeries1;
}

void SetEditedSeries2(const FCSeriesInfo::Series& series)
{
    g_editedSeries2 = series;
}

FCSeriesInfo::Series EditedSeries2()
{
    return g_editedSeries2;
}

void SetEditedBand1(const FCSeriesInfo::Band& band)
{
    g_editedBand1 = band;
}

FCSeriesInfo::Band EditedBand1()
{
    return g_editedBand1;
}

void SetEditedBand2(const FCSeriesInfo::Band& band)
{
    g_editedBand2 = band;
}

FCSeriesInfo::Band EditedBand2()
{
    return g_editedBand2;
}
