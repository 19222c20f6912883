/*
 * Reads the engine's continent file into process-wide tables of countries, their user groups and
 * TV channel plans, and answers lookups on them. loadText drops blank, "//" and "end." lines, then
 * walks the rest in order: a "TV=" entry sets the plan that later countries are tied to,
 * "country=" starts a country, and "user=" adds a group to the latest country. Entries may span
 * lines, and JoinEntry glues them up to the closing brace. The lookups are non-const because a
 * name they do not find is stored as an empty entry.
 */
#include "KelmoratCountryData.h"

#include <QFile>
#include <QRegularExpression>

namespace
{
const QRegularExpression& TVPattern()
{
    // Function-local statics, so each pattern is compiled once and then shared by every load.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("TV=\\{([^,]+),(\\d+),(\\d+);([^\\}]+)\\}")));
    return pattern;
}

const QRegularExpression& UserPattern()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("user=\\{([^,]+),([^\\}]*)\\}")));
    return pattern;
}

// An entry from lines[*index] up to the first line holding "}" (or the last
// line), joined without separator and simplified; *index is left on its last line.
QString JoinEntry(const QStringList& lines, int* index)
{
    QString text;
    // When no line holds "}", the loop ends with *index equal to the size, and the step below
    // moves it back so the caller's ++i still ends its loop.
    for (; *index < lines.size(); ++*index) {
        text += lines[*index];
        if (lines[*index].contains(QLatin1Char('}')))
            break;
    }
    if (*index == lines.size())
        --*index;
    return text.simplified();
}

bool ParseTVSystem(const QString& text, KelmoratTVSystem* plan)
{
    const QRegularExpressionMatch match = TVPattern().match(text);
    if (!match.hasMatch())
        return false;
    bool firstOk = false;
    bool lastOk = false;
    const int first = match.captured(2).toInt(&firstOk, 10);
    const int last = match.captured(3).toInt(&lastOk, 10);
    const QStringList pieces = match.captured(4).split(QLatin1Char(','), Qt::KeepEmptyParts);
    // The count must equal last - first + 1, worked in 64 bits so that extreme channel numbers
    // cannot overflow. For example, first 2, last 4 and three frequencies give 3 == 4 - 2 + 1. A
    // plan whose last channel is below its first can never match, because the split always yields
    // at least one piece.
    if (!firstOk || !lastOk || qint64(pieces.size()) != qint64(last) - first + 1)
        return false;
    QMap<int, KelmoratFrequency> frequencies;
    for (int k = 0; k < pieces.size(); ++k) {
        bool ok = false;
        const int kHz = pieces[k].toInt(&ok, 10);
        // One empty or non-numeric piece rejects the whole plan, and *plan is only written once
        // every piece has converted.
        if (!ok)
            return false;
        frequencies.insert(first + k, KelmoratFrequency(kHz));
    }
    plan->name = match.captured(1);
    plan->firstChannel = first;
    plan->lastChannel = last;
    plan->channelFrequencies = frequencies;
    return true;
}

bool ParseUserGroup(const QString& text, KelmoratUserGroup* group)
{
    const QRegularExpressionMatch match = UserPattern().match(text);
    if (!match.hasMatch())
        return false;
    group->name = match.captured(1).trimmed();
    // Unlike a plan, a group keeps its good numbers and skips the bad ones, and an empty list
    // still counts as parsed.
    for (const QString& piece : match.captured(2).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int kHz = piece.toInt(&ok, 10);
        if (ok)
            group->frequencies.append(KelmoratFrequency(kHz));
    }
    return true;
}
}

const KelmoratUserGroup* KelmoratCountry::userGroup(const QString& name) const
{
    // The pointer points into userGroups, so any later change to that list can leave it dangling.
    for (const KelmoratUserGroup& group : userGroups)
        if (group.name == name)
            return &group;
    return nullptr;
}

QStringList KelmoratCountry::userGroupNames() const
{
    QStringList names;
    for (const KelmoratUserGroup& group : userGroups)
        names << group.name;
    return names;
}

void KelmoratCountry::addUserGroup(const KelmoratUserGroup& group)
{
    for (KelmoratUserGroup& existing : userGroups)
        if (existing.name == group.name) {
            existing = group;
            return;
        }
    userGroups.append(group);
}

KelmoratCountryData* KelmoratCountryData::instance()
{
    static KelmoratCountryData data;
    return &data;
}

void KelmoratCountryData::clear()
{
    m_countryOrder.clear();
    m_countries.clear();
    m_tvSystemOrder.clear();
    m_tvSystems.clear();
    m_countryTVSystems.clear();
}

void KelmoratCountryData::load(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    loadText(file.readAll());
}

void KelmoratCountryData::loadText(const QByteArray& bytes)
{
    QStringList lines;
    for (const QString& raw : QString::fromLatin1(bytes).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        // Trimming first lets indented comment and end lines be skipped as well.
        if (line.isEmpty() || line.startsWith(QLatin1String("//")) || line.startsWith(QLatin1String("end.")))
            continue;
        lines << line;
    }

    QString currentPlan;
    QString currentCountry;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.startsWith(QLatin1String("TV="))) {
            KelmoratTVSystem plan;
            if (ParseTVSystem(JoinEntry(lines, &i), &plan) && !plan.name.isEmpty()) {
                storeTVSystem(plan.name, plan);
                // A plan that fails to parse leaves currentPlan as it was, so the countries that
                // follow keep the earlier plan.
                currentPlan = plan.name;
            }
        } else if (line.startsWith(QLatin1String("country="))) {
            const QStringList parts = line.split(QLatin1Char('='));
            // Only "country=Name" with a single "=" is accepted; any other form skips the line.
            const QString name = parts.size() == 2 ? parts[1].trimmed() : QString();
            if (name.isEmpty())
                continue;
            KelmoratCountry country;
            country.name = name;
            // A country read again is replaced by a fresh one, which drops the user groups it had
            // before.
            storeCountry(name, country);
            m_countryTVSystems.insert(name, currentPlan);
            currentCountry = name;
        } else if (line.startsWith(QLatin1String("user="))) {
            KelmoratUserGroup group;
            if (!ParseUserGroup(JoinEntry(lines, &i), &group) || group.name.isEmpty())
                continue;
            if (!m_countries.contains(currentCountry))
                storeCountry(currentCountry, KelmoratCountry());
            m_countries[currentCountry].addUserGroup(group);
        }
    }
}

void KelmoratCountryData::storeCountry(const QString& key, const KelmoratCountry& country)
{
    // The name joins the order list only the first time it is stored, so a replaced entry keeps
    // its first position.
    if (!m_countries.contains(key))
        m_countryOrder.append(key);
    m_countries.insert(key, country);
}

void KelmoratCountryData::storeTVSystem(const QString& key, const KelmoratTVSystem& plan)
{
    if (!m_tvSystems.contains(key))
        m_tvSystemOrder.append(key);
    m_tvSystems.insert(key, plan);
}

KelmoratCountry KelmoratCountryData::country(const QString& name)
{
    if (!m_countries.contains(name))
        storeCountry(name, KelmoratCountry());
    return m_countries.value(name);
}

QString KelmoratCountryData::tvSystemName(const QString& country)
{
    if (!m_countryTVSystems.contains(country))
        m_countryTVSystems.insert(country, QString());
    return m_countryTVSystems.value(country);
}

KelmoratTVSystem KelmoratCountryData::tvSystem(const QString& name)
{
    if (!m_tvSystems.contains(name))
        storeTVSystem(name, KelmoratTVSystem());
    return m_tvSystems.value(name);
}

KelmoratFrequency KelmoratCountryData::tvChannelFrequency(const QString& country, int channel)
{
    // Each missing link (no plan for the country, no such plan, no such channel) gives 0 kHz. The
    // first two also leave empty entries behind.
    return tvSystem(tvSystemName(country)).channelFrequencies.value(channel);
}
