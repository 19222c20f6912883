/*
 * Loads the KT7 band plan from a directory and answers band, group and channel queries on it by
 * position. LoadBands reads every matching file into a CCalvexBand, adds its alias entries, then
 * builds one combined band per tuning range collected across the files and puts those in front,
 * and only then indexes the names. The nested XBandManager reads the owner's m_bands and
 * m_bandNameMap through m_pPrototype, so its answers reflect whatever the last LoadBands left.
 * Group -1 stands for an "All" pseudo-group holding every tunable frequency of a band; name and
 * number lookups answer "==" for a missing band and "--" for a missing group or channel.
 */
#include "CBandManagerCalvexPrototype.h"

#include "BandManager.h"
#include "IZarvoFramework.h"

#include <QCoreApplication>
#include <QDebug>

CBandManagerCalvexPrototype::CBandManagerCalvexPrototype()
    : CBandManagerPrototype(tr("KT7 Band Manager"), CLSID_BandManagerCalvexPrototype, 505)
{
    // Hands the nested manager to the base prototype; m_xBandManager was built with this object as
    // owner, so it reads this object's band list.
    SetBandManager(&m_xBandManager);
}

QString CBandManagerCalvexPrototype::MissingFilesText() const
{
    return tr("The Zarvo Vantrel\u2122 Software cannot locate its KT7 Band Files.\n"
              "Many features of the Zarvo Vantrel\u2122 Software will not be available.\n\n"
              "Group File Directory: \"%1\"");
}

QString CBandManagerCalvexPrototype::LoadingLine(const QString& directory) const
{
    return QStringLiteral("Loading group files from \"%1\"").arg(directory);
}

bool CBandManagerCalvexPrototype::LoadBands(const QString& directory, IZarvoFramework* framework)
{
    // Every return path below must pair this with EndLongOperation.
    framework->BeginLongOperation();
    // Clearing first means a repeated load never mixes in the previous plan's bands or keys.
    m_bands.clear();
    m_bandNameMap.clear();
    const QStringList files = BandManager::ListBandFiles(directory, FilePattern());
    // Only a directory with no matching file reports failure. Files that exist but fail to parse
    // are logged and skipped, so a directory of bad files still returns true with an empty or
    // partial plan.
    if (files.isEmpty()) {
        framework->EndLongOperation();
        return false;
    }
    // Shared across all files, so chunks from different files naming the same range land in one
    // list, in reading order.
    CCalvexTuningRanges ranges;
    for (const QString& fileName : files) {
        framework->SetStatusText(tr("Loading KT7 Band %1").arg(fileName));
        CCalvexBand band;
        QStringList aliases;
        if (!band.Read(directory + QLatin1Char('/') + fileName, aliases, ranges)) {
            qDebug("Bad band file: %s", qPrintable(fileName));
            continue;
        }
        // Adds the band plus one entry per alias; in the test plan, alias A2 becomes its own key
        // right after A.
        BandManager::AppendWithAliases(m_bands, band, aliases);
    }
    // Each range goes to the front, so the ranges stand first in descending order.
    for (auto it = ranges.cbegin(); it != ranges.cend(); ++it) {
        CCalvexBand range;
        // A range named in a header but given no chunks, one whose first step is not positive, or
        // one larger than kMaxFrequencies fails here and is only logged.
        if (!range.FromTuningRange(it.key(), it.value())) {
            qDebug("Bad tuning range: %s", qPrintable(it.key()));
            continue;
        }
        // Each prepend shifts every file band's key by one, so keys are final only after this
        // loop.
        m_bands.prepend(range);
    }
    // Built after the ranges are in place, so the indices are final. The first key wins, so a
    // range named like a file band would hide that band from FindBand.
    for (int i = 0; i < m_bands.size(); ++i)
        if (!m_bandNameMap.contains(m_bands[i].m_strName))
            m_bandNameMap.insert(m_bands[i].m_strName, i);
    framework->EndLongOperation();
    return true;
}

QStringList CBandManagerCalvexPrototype::XBandManager::GetSeriesNames()
{
    return {tr("QMVN")};
}

void CBandManagerCalvexPrototype::XBandManager::FindGroupChannel(const QString&, const QString&, int,
                                                                 QString* group, QString* channel)
{
    if (group)
        *group = tr("-");
    if (channel)
        *channel = tr("-");
}

QStringList CBandManagerCalvexPrototype::XBandManager::GetBandNames()
{
    QStringList names;
    // Names come out in key order, ranges first, with duplicates kept.
    for (const CCalvexBand& band : m_pPrototype->m_bands)
        names.append(band.m_strName);
    return names;
}

QVector<int> CBandManagerCalvexPrototype::XBandManager::GetBandIds()
{
    // Keys are just positions 0..count-1, so they change whenever the set of files or ranges
    // changes.
    QVector<int> ids(m_pPrototype->m_bands.size());
    for (int i = 0; i < ids.size(); ++i)
        ids[i] = i;
    return ids;
}

void CBandManagerCalvexPrototype::XBandManager::GetBandRange(int band, int* lowKHz, int* highKHz)
{
    // A missing band leaves both outputs untouched.
    const CCalvexBand* b = Band(band);
    if (!b)
        return;
    // A band without tunable frequencies sets only the low output, to -1; the high output keeps
    // whatever it held.
    if (b->m_tunableSet.isEmpty()) {
        if (lowKHz)
            *lowKHz = -1;
        return;
    }
    // For a file band the list equals the ascending set, so this gives the lowest and highest
    // frequency, e.g. 470000 and 470075. For a combined range the list follows group order and is
    // read at the set's last index.
    if (lowKHz)
        *lowKHz = b->m_tunableList.first();
    if (highKHz)
        *highKHz = b->m_tunableList[b->m_tunableSet.size() - 1];
}

int CBandManagerCalvexPrototype::XBandManager::GetBandCount()
{
    return m_pPrototype->m_bands.size();
}

int CBandManagerCalvexPrototype::XBandManager::GetGroupCount(int band)
{
    const CCalvexBand* b = Band(band);
    return b ? b->m_groups.size() : 0;
}

int CBandManagerCalvexPrototype::XBandManager::GetChannelCount(int band, int group)
{
    const CCalvexBand* b = Band(band);
    if (!b)
        return 0;
    // The All pseudo-group counts distinct tunable frequencies, e.g. 10 for the test plan's
    // combined range R.
    if (group == -1)
        return b->m_tunableSet.size();
    const CCalvexBandGroup* g = Group(band, group);
    // -1, rather than 0, tells a missing group apart from a missing band.
    return g ? g->channels.size() : -1;
}

QString CBandManagerCalvexPrototype::XBandManager::GetBandName(int band)
{
    const CCalvexBand* b = Band(band);
    return b ? b->m_strName : QStringLiteral("==");
}

QString CBandManagerCalvexPrototype::XBandManager::GetBandDescription(int band)
{
    const CCalvexBand* b = Band(band);
    return b ? b->m_strDescription : tr("");
}

QString CBandManagerCalvexPrototype::XBandManager::GetGroupName(int band, int group)
{
    if (!Band(band))
        return QStringLiteral("==");
    if (group == -1)
        return tr("All");
    const CCalvexBandGroup* g = Group(band, group);
    return g ? g->name : QStringLiteral("--");
}

double CBandManagerCalvexPrototype::XBandManager::GetFrequency(int band, int group, int channel)
{
    const CCalvexBand* b = Band(band);
    if (!b)
        return 0;
    // In the All pseudo-group the channel indexes m_tunableList, bounded by the set's size:
    // channel 3 of 470000, 470025, 470050, 470075 gives 470.075 MHz.
    if (group == -1) {
        if (channel < 0 || channel >= b->m_tunableSet.size())
            return 0;
        return BandManager::KHzToMHz(b->m_tunableList[channel]);
    }
    const CCalvexBandChannel* c = Channel(band, group, channel);
    return c ? BandManager::KHzToMHz(c->kHz) : 0;
}

QString CBandManagerCalvexPrototype::XBandManager::GetChannelNumber(int band, int group, int channel)
{
    const CCalvexBand* b = Band(band);
    if (!b)
        return QStringLiteral("==");
    // A frequency in the All pseudo-group has no channel number, so a valid index yields an empty
    // string; an index past the end falls through to the Channel lookup, which answers "--".
    if (group == -1 && channel >= 0 && channel < b->m_tunableSet.size())
        return QString();
    const CCalvexBandChannel* c = Channel(band, group, channel);
    return c ? c->number : QStringLiteral("--");
}

QString CBandManagerCalvexPrototype::XBandManager::GetChannelName(int band, int group, int channel)
{
    if (!Band(band))
        return QStringLiteral("==");
    // tvChannel is empty when the band has no TV plan or the frequency lies outside it, so an
    // empty answer here is not a failure.
    const CCalvexBandChannel* c = Channel(band, group, channel);
    return c ? c->tvChannel : QStringLiteral("--");
}

QString CBandManagerCalvexPrototype::XBandManager::GetFamilyName()
{
    return tr("KT7");
}

QVector<float> CBandManagerCalvexPrototype::XBandManager::GetStepSizes(int band)
{
    QVector<float> steps;
    // Steps are stored in kHz; 25 kHz becomes 0.025 MHz.
    if (const CCalvexBand* b = Band(band))
        for (int step : b->m_stepSizes)
            steps.append(static_cast<float>(BandManager::KHzToMHz(step)));
    return steps;
}

int CBandManagerCalvexPrototype::XBandManager::GetGroupCode(int band, int group)
{
    const CCalvexBandGroup* g = Group(band, group);
    return g ? g->code : -1;
}

int CBandManagerCalvexPrototype::XBandManager::FindGroupByCode(int band, int code)
{
    const CCalvexBand* b = Band(band);
    // Only Read fills m_groupCodeMap, so a combined range finds no group by code; for duplicate
    // codes the first group wins.
    return b ? b->m_groupCodeMap.value(code, -1) : -1;
}

int CBandManagerCalvexPrototype::XBandManager::GetGroupKind(int band, int group)
{
    if (!Band(band))
        return KindNone;
    // KindAll for the pseudo-group, KindFixed for an existing group, KindNone otherwise.
    if (group == -1)
        return KindAll;
    return Group(band, group) ? KindFixed : KindNone;
}

int CBandManagerCalvexPrototype::XBandManager::GetChannelCode(int band, int group, int channel)
{
    const CCalvexBandChannel* c = Channel(band, group, channel);
    // File bands keep the codes from their "#C," lines; in a combined range each channel's code is
    // its position in the group.
    return c ? c->code : -1;
}

int CBandManagerCalvexPrototype::XBandManager::FindChannelByCode(int band, int group, int code)
{
    const CCalvexBandGroup* g = Group(band, group);
    return g ? g->codeMap.value(code, -1) : -1;
}

int CBandManagerCalvexPrototype::XBandManager::FindBand(const QString& name)
{
    return m_pPrototype->m_bandNameMap.value(name, -1);
}

int CBandManagerCalvexPrototype::XBandManager::FindGroup(int band, const QString& name)
{
    const CCalvexBand* b = Band(band);
    // As with codes, combined ranges have no name map, so only file bands can be searched by group
    // name.
    return b ? b->m_groupNameMap.value(name, -1) : -1;
}

int CBandManagerCalvexPrototype::XBandManager::FindChannel(int band, int group, const QString& number)
{
    const CCalvexBandGroup* g = Group(band, group);
    // Range chunk groups map only the empty number, to channel 0; filler groups map "0".."n-1".
    return g ? g->numberMap.value(number, -1) : -1;
}

int CBandManagerCalvexPrototype::XBandManager::GetUpgradeIndex(int band)
{
    const CCalvexBand* b = Band(band);
    if (!b)
        return -1;
    const QVector<CCalvexBand>& bands = m_pPrototype->m_bands;
    // Scans in key order, so the first combined range listing this band's name wins; an alias
    // entry whose own name no range lists gets -1.
    for (int i = 0; i < bands.size(); ++i)
        if (bands[i].m_contributingBands.count(b->m_strName))
            return i;
    return -1;
}

bool CBandManagerCalvexPrototype::XBandManager::NeedsFirmwareUpgrade(int band)
{
    const CCalvexBand* b = Band(band);
    // Only FromTuningRange fills m_contributingBands, so this holds for combined ranges and for no
    // file band.
    return b && !b->m_contributingBands.empty();
}
