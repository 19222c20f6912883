// The country-table reader on any bytes: reading never fails, and reading
// the same text a second time (without clearing) changes nothing.
#include "KelmoratCountryData.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace
{
// Every table as text, through the lookups that add nothing for known names.
QString Dump(KelmoratCountryData& data)
{
    // Every line of the dump is built from the tables alone, so two dumps compare equal only when
    // the second load left names, groups, frequencies and plans exactly as the first did.
    QStringList text;
    for (const QString& name : data.countryNames()) {
        const KelmoratCountry country = data.country(name);
        text << QStringLiteral("country %1 [%2] plan %3").arg(name, country.name, data.tvSystemName(name));
        for (const KelmoratUserGroup& group : country.userGroups) {
            QStringList frequencies;
            for (const KelmoratFrequency& f : group.frequencies)
                frequencies << f.toKHzString();
            text << QStringLiteral("  user %1: %2").arg(group.name, frequencies.join(QLatin1Char(' ')));
        }
        // The plan is fetched through the country's plan name, so countries sharing a plan each
        // print it again, and a change to a shared plan shows under all of them.
        const KelmoratTVSystem plan = data.tvSystem(data.tvSystemName(name));
        QStringList channels;
        // Channels are listed in the container's own iteration order, which is part of what the
        // two dumps compare.
        for (auto it = plan.channelFrequencies.cbegin(); it != plan.channelFrequencies.cend(); ++it)
            channels << QStringLiteral("%1=%2").arg(it.key()).arg(it.value().kHz);
        text << QStringLiteral("  plan %1 %2-%3: %4")
                    .arg(plan.name, QString::number(plan.firstChannel), QString::number(plan.lastChannel),
                         channels.join(QLatin1Char(' ')));
        // A plan with channels must hold exactly one per number from firstChannel to lastChannel;
        // for example, first 21 and last 69 needs 49 entries. The qint64 sums keep lastChannel -
        // firstChannel + 1 from overflowing int, and a plan with no channels is exempt.
        if (plan.channelFrequencies.size() != 0
            && qint64(plan.channelFrequencies.size()) != qint64(plan.lastChannel) - plan.firstChannel + 1)
            std::abort();
    }
    return text.join(QLatin1Char('\n'));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    // The tables are one shared instance that lives across inputs.
    KelmoratCountryData& tables = *KelmoratCountryData::instance();
    // Clearing first keeps tables left by earlier inputs out of this input's dumps.
    tables.clear();
    tables.loadText(bytes);
    const QString first = Dump(tables);
    // The second load of the same bytes goes onto filled tables, so entries it meets again must
    // replace the old ones rather than be added next to them.
    tables.loadText(bytes);
    if (Dump(tables) != first)
        std::abort();
    return 0;
}
