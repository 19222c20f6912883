/*
 * Loads the W6 band plans of a directory and answers band-manager queries on them. LoadBands first
 * reads "index.bnd" into an id-to-name map, then parses every other "*.bnd" file as a CHB440Band
 * and keeps the usable ones in m_bands, keyed and ordered by id. XBandManager reads m_bands
 * through its owner pointer and addresses a channel by band id, group index and channel index.
 * Group -1 stands for the band's list of distinct frequencies, which is built by CHB440Band.
 * Queries see an empty plan until LoadBands has run, and each LoadBands call starts from an empty
 * m_bands.
 */
#include "CBandManagerHB440Prototype.h"

#include "BandManager.h"
#include "IZarvoFramework.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QTextStream>

#include <cmath>

namespace
{
const QString kNameFile = QStringLiteral("index.bnd");
}

// Registers the nested manager, so the queries the base prototype hands out are answered by
// m_xBandManager over this object's bands.
CBandManagerHB440Prototype::CBandManagerHB440Prototype()
    : CBandManagerPrototype(tr("HB440 Band Manager"), CLSID_BandManagerHB440Prototype, 505)
{
    SetBandManager(&m_xBandManager);
}

QString CBandManagerHB440Prototype::MissingFilesText() const
{
    return tr("The Zarvo Vantrel Software cannot locate its Band Files.\n"
              "Many features of the Zarvo Vantrel Software will not be available.\n\n"
              "Group File Directory: %1");
}

QString CBandManagerHB440Prototype::LoadingLine(const QString& directory) const
{
    return QStringLiteral("Loading band files from \"%1\"").arg(directory);
}

// Builds the id-to-name map from "id,name" lines, with each line simplified first.
QMap<int, QString> CBandManagerHB440Prototype::ReadBandNames(QIODevice& device)
{
    QMap<int, QString> names;
    QTextStream stream(&device);
    for (QString line = stream.readLine(); !line.isNull(); line = stream.readLine()) {
        line = line.simplified();
        // An empty line ends the file: any lines after it are never read.
        if (line.isEmpty())
            break;
        // There must be exactly two comma fields. The name field keeps the blank that follows the
        // comma, so "2, High" names band 2 " High".
        const QStringList fields = line.split(QLatin1Char(','), Qt::KeepEmptyParts);
        if (fields.size() != 2) {
            qDebug("Malformed line in band name file: %s", qPrintable(line));
            continue;
        }
        // An id that is not a number reads as 0.
        const int id = fields[0].toInt(nullptr, 10);
        // When an id repeats, its first name is kept; "3,Low" followed by "3,Other" leaves 3 named
        // "Low".
        if (!names.contains(id))
            names.insert(id, fields[1]);
    }
    return names;
}

// Replaces the loaded bands with those found in the directory. It returns false only when no file
// matches the pattern; when files exist, it returns true even if none of them is kept.
bool CBandManagerHB440Prototype::LoadBands(const QString& directory, IZarvoFramework* framework)
{
    framework->BeginLongOperation();
    m_bands.clear();
    QMap<int, QString> names;
    framework->SetStatusText(tr("Loading W6 Band Name File"));
    QFile nameFile(directory + QLatin1Char('/') + kNameFile);
    // When the name file is missing or unreadable, bands simply keep the id text they were given
    // as their name.
    if (nameFile.open(QIODevice::ReadOnly | QIODevice::Text))
        names = ReadBandNames(nameFile);

    const QStringList files = BandManager::ListBandFiles(directory, FilePattern());
    // The long operation is ended on this early return too, so every Begin is paired with an End.
    if (files.isEmpty()) {
        framework->EndLongOperation();
        return false;
    }
    for (const QString& fileName : files) {
        // The name file also matches "*.bnd" and is skipped, with the name compared
        // case-insensitively.
        if (fileName.toLower() == kNameFile)
            continue;
        framework->SetStatusText(tr("Loading W6 Band %1").arg(fileName));
        CHB440Band band;
        if (!band.Read(directory + QLatin1Char('/') + fileName)) {
            qDebug("Bad band file: %s\n", qPrintable(fileName));
            continue;
        }
        // A file that reads but has no group left is dropped without a log line.
        if (band.m_groups.isEmpty())
            continue;
        if (names.contains(band.m_nId))
            band.m_strName = names.value(band.m_nId);
        // The first file with an id keeps it.
        if (!m_bands.contains(band.m_nId))
            m_bands.insert(band.m_nId, band);
    }
    framework->EndLongOperation();
    return true;
}

const CHB440Band* CBandManagerHB440Prototype::XBandManager::Band(int band) const
{
    const auto it = m_pPrototype->m_bands.constFind(band);
    // The pointer points into m_bands, so it stays usable only until the next LoadBands changes
    // the map.
    return it == m_pPrototype->m_bands.cend() ? nullptr : &*it;
}

const CHB440BandGroup* CBandManagerHB440Prototype::XBandManager::Group(int band, int group) const
{
    const CHB440Band* b = Band(band);
    // Null when the band is unknown or when ItemAt finds no group at that index.
    return b ? BandManager::ItemAt(b->m_groups, group) : nullptr;
}

const CHB440BandChannel* CBandManagerHB440Prototype::XBandManager::Channel(int band, int group, int channel) const
{
    const CHB440Band* b = Band(band);
    // For group -1, the index is a position in the band's ascending list of distinct frequencies,
    // and the pair stored there is resolved to the real group and channel. For example, index 0 of
    // the test plan's band 1 resolves to (2, 0). An unknown band with group -1 falls through to
    // Group, which returns null.
    if (b && group == -1) {
        const QPair<int, int>* entry = BandManager::ItemAt(b->m_allFrequencies, channel);
        return entry ? &b->m_groups[entry->first].channels[entry->second] : nullptr;
    }
    const CHB440BandGroup* g = Group(band, group);
    return g ? BandManager::ItemAt(g->channels, channel) : nullptr;
}

QStringList CBandManagerHB440Prototype::XBandManager::GetSeriesNames()
{
    return {tr("QMV")};
}

// Looks a frequency up in the named band; the series is not used. Both outputs are cleared first,
// so an unknown band name leaves them empty. A known band without that kHz yields "-" for both.
void CBandManagerHB440Prototype::XBandManager::FindGroupChannel(const QString&, const QString& band, int kHz,
                                                                QString* group, QString* channel)
{
    if (group)
        *group = QString();
    if (channel)
        *channel = QString();
    const CHB440Band* b = Band(FindBand(band));
    if (!b)
        return;
    const auto it = b->m_frequencyMap.constFind(kHz);
    const bool found = it != b->m_frequencyMap.cend();
    if (group)
        *group = found ? b->m_groups[it->first].name : tr("-");
    if (channel)
        *channel = found ? b->m_groups[it->first].channels[it->second].number : tr("-");
}

// The names come out in ascending id order, matching GetBandIds position for position.
QStringList CBandManagerHB440Prototype::XBandManager::GetBandNames()
{
    QStringList names;
    for (const CHB440Band& band : m_pPrototype->m_bands)
        names.append(band.m_strName);
    return names;
}

QVector<int> CBandManagerHB440Prototype::XBandManager::GetBandIds()
{
    return m_pPrototype->m_bands.keys();
}

// No range is known for these bands, so both ends are -1 whatever the band.
void CBandManagerHB440Prototype::XBandManager::GetBandRange(int, int* lowKHz, int* highKHz)
{
    if (lowKHz)
        *lowKHz = -1;
    if (highKHz)
        *highKHz = -1;
}

int CBandManagerHB440Prototype::XBandManager::GetBandCount()
{
    return m_pPrototype->m_bands.size();
}

int CBandManagerHB440Prototype::XBandManager::GetGroupCount(int band)
{
    const CHB440Band* b = Band(band);
    return b ? b->m_groups.size() : 0;
}

int CBandManagerHB440Prototype::XBandManager::GetChannelCount(int band, int group)
{
    const CHB440Band* b = Band(band);
    if (!b)
        return 0;
    // Group -1 counts distinct frequencies. An unknown band gives 0, while an unknown group of a
    // known band gives -1.
    if (group == -1)
        return b->m_allFrequencies.size();
    const CHB440BandGroup* g = Group(band, group);
    return g ? g->channels.size() : -1;
}

QString CBandManagerHB440Prototype::XBandManager::GetBandName(int band)
{
    const CHB440Band* b = Band(band);
    return b ? b->m_strName : tr("--");
}

QString CBandManagerHB440Prototype::XBandManager::GetGroupName(int band, int group)
{
    // "All" is returned only when the band exists.
    if (Band(band) && group == -1)
        return tr("All");
    const CHB440BandGroup* g = Group(band, group);
    return g ? g->name : tr("--");
}

double CBandManagerHB440Prototype::XBandManager::GetFrequency(int band, int group, int channel)
{
    const CHB440BandChannel* c = Channel(band, group, channel);
    return c ? c->mhz : 0;
}

QString CBandManagerHB440Prototype::XBandManager::GetChannelNumber(int band, int group, int channel)
{
    const CHB440BandChannel* c = Channel(band, group, channel);
    return c ? c->number : tr("--");
}

QString CBandManagerHB440Prototype::XBandManager::GetChannelName(int band, int group, int channel)
{
    const CHB440BandChannel* c = Channel(band, group, channel);
    return c ? c->label : tr("--");
}

QString CBandManagerHB440Prototype::XBandManager::GetFamilyName()
{
    return tr("W6");
}

// Turns a list index into the stored (group, channel). For group -1 this goes through the
// distinct-frequency list; any other group must hold that channel, and the pair is passed through
// unchanged. On failure, both outputs keep whatever they held before the call.
bool CBandManagerHB440Prototype::XBandManager::MapIndex(int band, int group, int n, int* outGroup, int* outChannel)
{
    const CHB440Band* b = Band(band);
    if (!b)
        return false;
    int g = group;
    int c = n;
    if (group == -1) {
        if (n < 0 || n >= b->m_allFrequencies.size())
            return false;
        g = b->m_allFrequencies[n].first;
        c = b->m_allFrequencies[n].second;
    } else if (!Channel(band, group, n)) {
        return false;
    }
    if (outGroup)
        *outGroup = g;
    if (outChannel)
        *outChannel = c;
    return true;
}

// The difference of the two lowest distinct frequencies decides the answer. For example, 470.15 -
// 470.125 = 0.025 gives {0.025, 0.125}. The comparisons use a 0.001 tolerance because float
// subtraction does not land exactly on 0.025. With fewer than two frequencies, d stays 0 and the
// result is empty.
QVector<float> CBandManagerHB440Prototype::XBandManager::GetStepSizes(int band)
{
    // The plan's grid shows in its two lowest frequencies.
    float d = 0;
    const CHB440BandChannel* first = Channel(band, -1, 0);
    const CHB440BandChannel* second = Channel(band, -1, 1);
    if (first && second)
        d = second->mhz - first->mhz;
    if (std::fabs(d - 0.125f) < 0.001f)
        return {0.125f};
    if (std::fabs(d - 0.025f) < 0.001f)
        return {0.025f, 0.125f};
    return {};
}

int CBandManagerHB440Prototype::XBandManager::GetGroupCode(int band, int group)
{
    // The code is the group's position among the file's groups when it was read. It can differ
    // from the current index once empty groups have been removed.
    const CHB440BandGroup* g = Group(band, group);
    return g ? g->code : -1;
}

int CBandManagerHB440Prototype::XBandManager::FindGroupByCode(int band, int code)
{
    // Scans the groups linearly and returns the first index whose code matches.
    if (const CHB440Band* b = Band(band))
        for (int g = 0; g < b->m_groups.size(); ++g)
            if (b->m_groups[g].code == code)
                return g;
    return -1;
}

// Without a divider (-1), every group is of the after-divider kind. Groups before the divider are
// fixed.
int CBandManagerHB440Prototype::XBandManager::GetGroupKind(int band, int group)
{
    const CHB440Band* b = Band(band);
    if (!b)
        return KindNone;
    if (group == -1)
        return KindAll;
    if (!Group(band, group))
        return KindNone;
    return b->m_nDivider >= 0 && group < b->m_nDivider ? KindFixed : KindAfterDivider;
}

int CBandManagerHB440Prototype::XBandManager::GetChannelCode(int band, int group, int channel)
{
    const CHB440BandChannel* c = Channel(band, group, channel);
    return c ? c->code : -1;
}

// Walks the indices GetChannelCount reports, so group -1 searches the distinct-frequency list. An
// unknown group reports a count of -1, so the loop never runs and -1 is returned.
int CBandManagerHB440Prototype::XBandManager::FindChannelByCode(int band, int group, int code)
{
    const int count = GetChannelCount(band, group);
    for (int i = 0; i < count; ++i)
        if (GetChannelCode(band, group, i) == code)
            return i;
    return -1;
}

// Searches linearly for an exact, case-sensitive match; blanks count, and the lowest matching id
// wins. A band renamed from the name file is no longer found by its id text.
int CBandManagerHB440Prototype::XBandManager::FindBand(const QString& name)
{
    const QMap<int, CHB440Band>& bands = m_pPrototype->m_bands;
    for (auto it = bands.cbegin(); it != bands.cend(); ++it)
        if (it->m_strName == name)
            return it.key();
    return -1;
}

int CBandManagerHB440Prototype::XBandManager::FindGroup(int band, const QString& name)
{
    const CHB440Band* b = Band(band);
    return b ? b->m_groupNameMap.value(name, -1) : -1;
}

int CBandManagerHB440Prototype::XBandManager::FindChannel(int band, int group, const QString& number)
{
    const CHB440BandGroup* g = Group(band, group);
    // Group -1 has no group object, so the number is never found there.
    return g ? g->numberMap.value(number, -1) : -1;
}
