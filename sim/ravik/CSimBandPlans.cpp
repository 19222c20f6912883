/*
 * Parses band files into named bands and answers lookups on them. Load lists a folder's files and
 * hands each text to AddBandFile, which builds a Band of groups, channels, steps and tunable
 * frequencies and stores it under its name. FindBand, HasBand and BandNames read that map. The
 * Group and Band lookups scan in order and return the first match, or null or -1 when nothing
 * matches.
 */
#include "CSimBandPlans.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>

const CSimBandPlans::Channel* CSimBandPlans::Group::FindByCode(int code) const
{
    for (const Channel& channel : channels)
        if (channel.code == code)
            return &channel;
    return nullptr;
}

int CSimBandPlans::Group::IndexOfNumber(const QString& number) const
{
    for (int i = 0; i < channels.size(); ++i)
        if (channels.at(i).number == number)
            return i;
    return -1;
}

const CSimBandPlans::Group* CSimBandPlans::Band::FindByCode(int code) const
{
    for (const Group& group : groups)
        if (group.code == code)
            return &group;
    return nullptr;
}

const CSimBandPlans::Group* CSimBandPlans::Band::FindByName(const QString& name) const
{
    for (const Group& group : groups)
        if (group.name == name)
            return &group;
    return nullptr;
}

// tunableKHz is sorted ascending by AddBandFile, so its ends are the range. Without it, the first
// channel seeds both bounds and later ones widen them: channels at 150, 90 and 120 give 90 to 150.
bool CSimBandPlans::Band::Range(int* lowKHz, int* highKHz) const
{
    if (!tunableKHz.isEmpty()) {
        *lowKHz = tunableKHz.first();
        *highKHz = tunableKHz.last();
        return true;
    }
    bool any = false;
    for (const Group& group : groups) {
        for (const Channel& channel : group.channels) {
            *lowKHz = any ? qMin(*lowKHz, channel.kHz) : channel.kHz;
            *highKHz = any ? qMax(*highKHz, channel.kHz) : channel.kHz;
            any = true;
        }
    }
    return any;
}

void CSimBandPlans::Load(const QString& directory)
{
    const QDir dir(directory);
    // The files are taken in name order, so when two files name the same band the later file's
    // plan replaces the earlier one. Files that fail to open or name no band are passed over.
    const QStringList files = dir.entryList({QStringLiteral("*.kt7")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            AddBandFile(QString::fromLatin1(file.readAll()));
    }
}

bool CSimBandPlans::AddBandFile(const QString& text)
{
    Band band;
    bool named = false;
    Group* group = nullptr;
    QSet<int> tunable;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        // All spaces are dropped, so "#K, 100, 25, 3" reads as "#K,100,25,3" with the fields 100,
        // 25 and 3. A line without a comma yields the whole line as its single field.
        QString line = raw.simplified();
        line.remove(QLatin1Char(' '));
        const QStringList fields = line.mid(line.indexOf(QLatin1Char(',')) + 1).split(QLatin1Char(','));
        if (line.startsWith(QLatin1String("#KT7,")) && !named) {
            // A band of a combined tuning range is named before its "$".
            band.name = fields.value(0);
            const int dollar = band.name.indexOf(QLatin1Char('$'));
            // Only a "$" after at least one character cuts the name: "Air$1" becomes "Air", while
            // a leading "$" keeps the whole field. An empty name leaves the band unnamed, so a
            // later #KT7 line may still name it.
            if (dollar > 0)
                band.name.truncate(dollar);
            named = !band.name.isEmpty();
        } else if (line.startsWith(QLatin1String("#K,")) && fields.size() >= 3) {
            const int start = fields.at(0).toInt();
            const int step = fields.at(1).toInt();
            const int count = fields.at(2).toInt();
            // Start 100, step 25 and count 3 add 100, 125 and 150. The set drops frequencies that
            // chunks share, and adding stops once MaxTunable distinct ones are held.
            for (int i = 0; i < count && tunable.size() < MaxTunable; ++i)
                tunable.insert(start + i * step);
        } else if (line.startsWith(QLatin1String("#S,"))) {
            band.stepsKHz.append(fields.value(0).toInt());
        } else if (line.startsWith(QLatin1String("#G,")) && fields.size() == 2) {
            band.groups.append(Group{fields.at(0).toInt(), fields.at(1), {}});
            group = &band.groups.last();
        } else if (line.startsWith(QLatin1String("#C,")) && fields.size() == 3 && group) {
            bool ok = false;
            const int kHz = fields.at(2).toInt(&ok);
            if (ok)
                group->channels.append(Channel{fields.at(0).toInt(), fields.at(1), kHz});
        }
    }
    if (!named)
        return false;
    // The sort is stable, so channels of equal frequency keep their file order.
    for (Group& each : band.groups)
        std::stable_sort(each.channels.begin(), each.channels.end(),
                         [](const Channel& a, const Channel& b) { return a.kHz < b.kHz; });
    band.tunableKHz = tunable.values();
    std::sort(band.tunableKHz.begin(), band.tunableKHz.end());
    // A band already held under this name is replaced.
    m_bands.insert(band.name, band);
    return true;
}

const CSimBandPlans::Band* CSimBandPlans::FindBand(const QString& name) const
{
    auto band = m_bands.constFind(name);
    return band == m_bands.cend() ? nullptr : &band.value();
}
