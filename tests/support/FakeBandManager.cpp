/*
 * A band manager whose bands, groups and channels a test builds with AddBand and AddGroup. Every
 * id and code is simply a list index. Group -1 stands for all groups of a band: their frequencies
 * in ascending order. MapIndex turns a position in that sorted list back into a group and channel.
 * Lookups return "--", 0, -1 or an empty list for an index out of range. FindGroupChannel records
 * each query in m_findCalls and matches channels by their frequency rounded to kHz.
 */
#include "FakeBandManager.h"

#include "InterfaceIds.h"

#include <algorithm>
#include <cmath>

namespace
{
int ToKHz(double mhz)
{
    // Rounds to the nearest kHz, half up, so a value such as 88.1 MHz, which may come out just
    // under 88100, still gives 88100.
    return int(std::floor(mhz * 1000.0 + 0.5));
}
}

FakeBandManager::FakeBandManager(IZarvoComponent* owner, const QStringList& seriesNames)
    : m_pOwner(owner)
    , m_seriesNames(seriesNames)
{
}

GUID FakeBandManager::GetInterfaceId()
{
    return IID_IBandManager;
}

int FakeBandManager::AddBand(const QString& name, int lowKHz, int highKHz, const QVector<float>& stepSizes)
{
    Band band;
    band.name = name;
    band.lowKHz = lowKHz;
    band.highKHz = highKHz;
    band.stepSizes = stepSizes;
    m_bands.append(band);
    // The band's id is its position, the value later passed back as band.
    return m_bands.size() - 1;
}

int FakeBandManager::AddGroup(int band, const QString& name, const QVector<double>& mhz, const QStringList& numbers)
{
    Group group;
    group.name = name;
    // A channel without a given number is numbered by its 1-based position, and its name is left
    // empty.
    for (int i = 0; i < mhz.size(); ++i)
        group.channels.append({i < numbers.size() ? numbers[i] : QString::number(i + 1), QString(), mhz[i]});
    // band must be an index AddBand returned; it is not range-checked here.
    m_bands[band].groups.append(group);
    return m_bands[band].groups.size() - 1;
}

const FakeBandManager::Band* FakeBandManager::BandAt(int band) const
{
    return band >= 0 && band < m_bands.size() ? &m_bands[band] : nullptr;
}

const FakeBandManager::Group* FakeBandManager::GroupAt(int band, int group) const
{
    const Band* b = BandAt(band);
    return b && group >= 0 && group < b->groups.size() ? &b->groups[group] : nullptr;
}

void FakeBandManager::FindGroupChannel(const QString& series, const QString& band, int kHz, QString* group,
                                       QString* channel)
{
    // Recorded before the lookup, so queries that find nothing are logged too.
    m_findCalls.append({series, band, kHz});
    QString foundGroup = QStringLiteral("-");
    QString foundChannel = QStringLiteral("-");
    const Band* b = BandAt(FindBand(band));
    // The loop ends once a group has matched, so the first group with that kHz wins.
    for (int g = 0; b && g < b->groups.size() && foundGroup == QLatin1String("-"); ++g)
        for (const Channel& c : b->groups[g].channels)
            if (ToKHz(c.mhz) == kHz) {
                foundGroup = b->groups[g].name;
                foundChannel = c.number;
                break;
            }
    if (group)
        *group = foundGroup;
    if (channel)
        *channel = foundChannel;
}

QStringList FakeBandManager::GetBandNames()
{
    QStringList names;
    for (const Band& band : m_bands)
        names.append(band.name);
    return names;
}

QVector<int> FakeBandManager::GetBandIds()
{
    QVector<int> ids;
    for (int i = 0; i < m_bands.size(); ++i)
        ids.append(i);
    return ids;
}

QStringList FakeBandManager::GetGroupNames(int band)
{
    QStringList names;
    if (const Band* b = BandAt(band))
        for (const Group& group : b->groups)
            names.append(group.name);
    return names;
}

QVector<float> FakeBandManager::GetFrequencies(int band, int group)
{
    QVector<float> frequencies;
    const Band* b = BandAt(band);
    if (!b)
        return frequencies;
    if (group == -1) {
        for (const Group& g : b->groups)
            for (const Channel& c : g.channels)
                frequencies.append(float(c.mhz));
        // Sorted across groups, so positions in the "all" list follow frequency, not group order.
        std::sort(frequencies.begin(), frequencies.end());
    } else if (const Group* g = GroupAt(band, group)) {
        for (const Channel& c : g->channels)
            frequencies.append(float(c.mhz));
    }
    return frequencies;
}

void FakeBandManager::GetBandRange(int band, int* lowKHz, int* highKHz)
{
    const Band* b = BandAt(band);
    if (lowKHz)
        *lowKHz = b ? b->lowKHz : 0;
    if (highKHz)
        *highKHz = b ? b->highKHz : 0;
}

QStringList FakeBandManager::GetChannelNumbers(int band, int group)
{
    QStringList numbers;
    if (const Group* g = GroupAt(band, group))
        for (const Channel& c : g->channels)
            numbers.append(c.number);
    return numbers;
}

QStringList FakeBandManager::GetChannelNames(int band, int group)
{
    QStringList names;
    if (const Group* g = GroupAt(band, group))
        for (const Channel& c : g->channels)
            names.append(c.name.isEmpty() ? QStringLiteral("--") : c.name);
    return names;
}

int FakeBandManager::GetGroupCount(int band)
{
    const Band* b = BandAt(band);
    return b ? b->groups.size() : 0;
}

int FakeBandManager::GetChannelCount(int band, int group)
{
    if (group == -1)
        return GetFrequencies(band, -1).size();
    const Group* g = GroupAt(band, group);
    return g ? g->channels.size() : 0;
}

QString FakeBandManager::GetBandName(int band)
{
    const Band* b = BandAt(band);
    return b ? b->name : QStringLiteral("--");
}

QString FakeBandManager::GetBandDescription(int band)
{
    const Band* b = BandAt(band);
    return b ? b->description : QString();
}

QString FakeBandManager::GetGroupName(int band, int group)
{
    // "All" is returned only for an existing band; an unknown band falls through to "--".
    if (group == -1 && BandAt(band))
        return QStringLiteral("All");
    const Group* g = GroupAt(band, group);
    return g ? g->name : QStringLiteral("--");
}

double FakeBandManager::GetFrequency(int band, int group, int channel)
{
    if (group == -1) {
        const QVector<float> all = GetFrequencies(band, -1);
        // Here channel is a position in the sorted list of all frequencies.
        return channel >= 0 && channel < all.size() ? all[channel] : 0.0;
    }
    const Group* g = GroupAt(band, group);
    return g && channel >= 0 && channel < g->channels.size() ? g->channels[channel].mhz : 0.0;
}

QString FakeBandManager::GetChannelNumber(int band, int group, int channel)
{
    const Group* g = GroupAt(band, group);
    return g && channel >= 0 && channel < g->channels.size() ? g->channels[channel].number : QStringLiteral("--");
}

QString FakeBandManager::GetChannelName(int band, int group, int channel)
{
    const Group* g = GroupAt(band, group);
    if (!g || channel < 0 || channel >= g->channels.size() || g->channels[channel].name.isEmpty())
        return QStringLiteral("--");
    return g->channels[channel].name;
}

bool FakeBandManager::MapIndex(int band, int group, int n, int* outGroup, int* outChannel)
{
    if (group != -1) {
        const Group* g = GroupAt(band, group);
        if (!g || n < 0 || n >= g->channels.size())
            return false;
        *outGroup = group;
        *outChannel = n;
        return true;
    }
    // The sorted list is empty for an unknown band, so the range check below also guards
    // m_bands[band].
    const QVector<float> all = GetFrequencies(band, -1);
    if (n < 0 || n >= all.size())
        return false;
    const Band& b = m_bands[band];
    for (int g = 0; g < b.groups.size(); ++g)
        for (int c = 0; c < b.groups[g].channels.size(); ++c)
            if (float(b.groups[g].channels[c].mhz) == all[n]) {
                *outGroup = g;
                *outChannel = c;
                return true;
            }
    return false;
}

QVector<float> FakeBandManager::GetStepSizes(int band)
{
    const Band* b = BandAt(band);
    return b ? b->stepSizes : QVector<float>();
}

int FakeBandManager::GetGroupCode(int band, int group)
{
    // Codes equal group indices, so a valid group is its own code.
    return GroupAt(band, group) ? group : -1;
}

int FakeBandManager::FindGroupByCode(int band, int code)
{
    return GroupAt(band, code) ? code : -1;
}

int FakeBandManager::GetGroupKind(int band, int group)
{
    const Group* g = GroupAt(band, group);
    return g ? g->kind : KindNone;
}

int FakeBandManager::GetChannelCode(int band, int group, int channel)
{
    const Group* g = GroupAt(band, group);
    return g && channel >= 0 && channel < g->channels.size() ? channel : -1;
}

int FakeBandManager::FindChannelByCode(int band, int group, int code)
{
    // Channel codes are indices too, so this is the same check as GetChannelCode.
    return GetChannelCode(band, group, code);
}

int FakeBandManager::FindBand(const QString& name)
{
    // The first band with the name wins.
    for (int i = 0; i < m_bands.size(); ++i)
        if (m_bands[i].name == name)
            return i;
    return -1;
}

int FakeBandManager::FindGroup(int band, const QString& name)
{
    const Band* b = BandAt(band);
    for (int i = 0; b && i < b->groups.size(); ++i)
        if (b->groups[i].name == name)
            return i;
    return -1;
}

int FakeBandManager::FindChannel(int band, int group, const QString& number)
{
    const Group* g = GroupAt(band, group);
    for (int i = 0; g && i < g->channels.size(); ++i)
        if (g->channels[i].number == number)
            return i;
    return -1;
}

int FakeBandManager::GetUpgradeIndex(int band)
{
    const Band* b = BandAt(band);
    // -1 for an unknown band as well as for an unset upgradeIndex.
    return b ? b->upgradeIndex : -1;
}

bool FakeBandManager::NeedsFirmwareUpgrade(int band)
{
    const Band* b = BandAt(band);
    return b && b->needsUpgrade;
}
