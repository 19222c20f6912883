/*
 * Loads generic band files into a list and answers band manager queries on that list through the
 * nested XBandManager. LoadBands clears all state, reads each file matching the pattern, and
 * appends each good band together with an entry per alias; it then builds a series to band name to
 * list position index, which FindGroupChannel and GetSeriesNames use. The other queries take band
 * keys that are list positions and check them through Band, Group and Channel. Queries about
 * codes, steps, ranges and names per channel return fixed placeholders.
 */
#include "CBandManagerGenericPrototype.h"

#include "BandManager.h"
#include "IZarvoFramework.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>

// The nested manager is a member built with this prototype, so the pointer handed to the base
// lives as long as the prototype.
CBandManagerGenericPrototype::CBandManagerGenericPrototype()
    : CBandManagerPrototype(tr("Generic Band Manager"), CLSID_BandManagerGenericPrototype, 501)
{
    SetBandManager(&m_xBandManager);
}

// The directory placeholder %1 is left in the text.
QString CBandManagerGenericPrototype::MissingFilesText() const
{
    return tr("The Zarvo Vantrel Software cannot locate its Generic Band Files.\n"
              "Some features of the Zarvo Vantrel Software will not be available.\n\n"
              "Group File Directory: %1");
}

// Returns false only when no file matches the pattern; files that all fail to read still give true
// with an empty band list. Both exits end the long operation they begin.
bool CBandManagerGenericPrototype::LoadBands(const QString& directory, IZarvoFramework* framework)
{
    framework->BeginLongOperation();
    // Cleared first so a second load keeps nothing from the first.
    m_bands.clear();
    m_seriesIndex.clear();
    m_seriesNames.clear();
    const QStringList files = BandManager::ListBandFiles(directory, FilePattern());
    if (files.isEmpty()) {
        framework->EndLongOperation();
        return false;
    }
    for (const QString& fileName : files) {
        framework->SetStatusText(tr("Loading Generic Band %1").arg(fileName));
        CGenericBand band;
        QStringList aliases;
        // A file that fails to read is logged and skipped, and adds no band.
        if (!band.Read(directory + QDir::separator() + fileName, aliases)) {
            qDebug("Bad band file: %s\n", qPrintable(fileName));
            continue;
        }
        BandManager::AppendWithAliases(m_bands, band, aliases);
    }
    // Walking in list order with the contains check keeps the lowest key, so a band repeated under
    // the same series and name in a later file is never found by name.
    for (int i = 0; i < m_bands.size(); ++i) {
        QMap<QString, int>& bands = m_seriesIndex[m_bands[i].m_strSeries];
        if (!bands.contains(m_bands[i].m_strName))
            bands.insert(m_bands[i].m_strName, i);
    }
    // QMap keys come out sorted by code unit, so uppercase series such as "A" and "S1" come before
    // "b".
    m_seriesNames = m_seriesIndex.keys();
    framework->EndLongOperation();
    return true;
}

QStringList CBandManagerGenericPrototype::XBandManager::GetSeriesNames()
{
    return m_pPrototype->m_seriesNames;
}

// Both outputs become "-" first, so every miss below leaves "-"; null outputs are skipped.
void CBandManagerGenericPrototype::XBandManager::FindGroupChannel(const QString& series, const QString& band,
                                                                  int kHz, QString* group, QString* channel)
{
    if (group)
        *group = tr("-");
    if (channel)
        *channel = tr("-");
    const auto seriesIt = m_pPrototype->m_seriesIndex.constFind(series);
    if (seriesIt == m_pPrototype->m_seriesIndex.cend())
        return;
    const auto bandIt = seriesIt->constFind(band);
    if (bandIt == seriesIt->cend())
        return;
    const CGenericBand& b = m_pPrototype->m_bands[*bandIt];
    // Only an exact kHz match in the band's frequency map names a group and channel.
    const auto it = b.m_frequencyMap.constFind(kHz);
    if (it == b.m_frequencyMap.cend())
        return;
    if (group)
        *group = it->first;
    if (channel)
        *channel = it->second;
}

// Band keys are simply 0 to n-1, the positions in the band list.
QVector<int> CBandManagerGenericPrototype::XBandManager::GetBandIds()
{
    QVector<int> ids(m_pPrototype->m_bands.size());
    for (int i = 0; i < ids.size(); ++i)
        ids[i] = i;
    return ids;
}

// These plans carry no range, so both outputs are zero for any band.
void CBandManagerGenericPrototype::XBandManager::GetBandRange(int, int* lowKHz, int* highKHz)
{
    if (lowKHz)
        *lowKHz = 0;
    if (highKHz)
        *highKHz = 0;
}

// One "--" per channel, so a band or group that is not found gives an empty list.
QStringList CBandManagerGenericPrototype::XBandManager::GetChannelNames(int band, int group)
{
    QStringList names;
    const int count = GetChannelCount(band, group);
    for (int i = 0; i < count; ++i)
        names.append(tr("--"));
    return names;
}

int CBandManagerGenericPrototype::XBandManager::GetGroupCount(int band)
{
    const CGenericBand* b = Band(band);
    return b ? b->m_groups.size() : 0;
}

int CBandManagerGenericPrototype::XBandManager::GetChannelCount(int band, int group)
{
    // Group -1 stands for the band's All list, one entry per distinct frequency.
    if (group == -1) {
        const CGenericBand* b = Band(band);
        return b ? b->m_allFrequencies.size() : 0;
    }
    const CGenericBandGroup* g = Group(band, group);
    return g ? g->channels.size() : 0;
}

QString CBandManagerGenericPrototype::XBandManager::GetBandName(int band)
{
    const CGenericBand* b = Band(band);
    if (!b)
        return tr("--");
    // Shown as "Series: Name", which FindBand does not accept.
    return tr("%1: %2").arg(b->m_strSeries, b->m_strName);
}

QString CBandManagerGenericPrototype::XBandManager::GetBandDescription(int band)
{
    const CGenericBand* b = Band(band);
    return b ? b->GetDescription() : QString();
}

QString CBandManagerGenericPrototype::XBandManager::GetGroupName(int band, int group)
{
    // For an unknown band, -1 falls through to Group and the tests show "--".
    if (group == -1 && Band(band))
        return tr("All");
    const CGenericBandGroup* g = Group(band, group);
    return g ? g->name : tr("--");
}

double CBandManagerGenericPrototype::XBandManager::GetFrequency(int band, int group, int channel)
{
    // The All list already holds MHz values, so its entry is returned as is.
    if (group == -1) {
        const CGenericBand* b = Band(band);
        if (!b || channel < 0 || channel >= b->m_allFrequencies.size())
            return 0;
        return b->m_allFrequencies[channel];
    }
    const CGenericBandChannel* c = Channel(band, group, channel);
    // As the group's float list carries it.
    return c ? static_cast<float>(BandManager::KHzToMHz(c->kHz)) : 0;
}

QString CBandManagerGenericPrototype::XBandManager::GetChannelNumber(int band, int group, int channel)
{
    // Entries of the All list have no number: empty for a valid index, "--" otherwise.
    if (group == -1)
        return channel >= 0 && channel < GetChannelCount(band, -1) ? QString() : tr("--");
    const CGenericBandChannel* c = Channel(band, group, channel);
    return c ? c->number : tr("--");
}

QString CBandManagerGenericPrototype::XBandManager::GetFamilyName()
{
    return tr("Generic");
}

bool CBandManagerGenericPrototype::XBandManager::MapIndex(int, int, int, int* outGroup, int* outChannel)
{
    // These plans have nothing to map; the outputs are cleared.
    if (outGroup)
        *outGroup = 0;
    if (outChannel)
        *outChannel = 0;
    return false;
}

// Matches the bare band name, not "Series: Name", and returns the first key that has it, or -1.
int CBandManagerGenericPrototype::XBandManager::FindBand(const QString& name)
{
    const QList<CGenericBand>& bands = m_pPrototype->m_bands;
    for (int i = 0; i < bands.size(); ++i)
        if (bands[i].m_strName == name)
            return i;
    return -1;
}
