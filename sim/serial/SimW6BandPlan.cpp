/*
 * Builds a map from band id to groups of channel frequencies by reading a folder's band files,
 * then names the bands from the index file. Read clears the map first, so each call replaces the
 * whole plan. Frequency and FindBand only look up that map.
 */
#include "SimW6BandPlan.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <algorithm>

namespace zvsim
{
namespace
{
constexpr int HighestBand = 30;
const QString NameFile = QStringLiteral("index.bnd");
}

void SimW6BandPlan::Read(const QString& directory)
{
    m_bands.clear();
    QDir dir(directory);
    QStringList files = dir.entryList({QStringLiteral("*.bnd")}, QDir::Files);
    // Sorted case-insensitively so "first by name" does not depend on the directory's listing
    // order.
    std::sort(files.begin(), files.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString& file : files) {
        if (file.compare(NameFile, Qt::CaseInsensitive) == 0)
            continue;
        // -1 lets ReadFile take the id from the file's first data line.
        int id = -1;
        Band band;
        // With a duplicate id, the earlier file wins.
        if (ReadFile(dir.filePath(file), &id, &band) && !HasBand(id))
            m_bands.emplace(id, band);
    }

    QFile names(dir.filePath(NameFile));
    if (!names.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream stream(&names);
    for (QString line = stream.readLine(); !line.isNull(); line = stream.readLine()) {
        const QStringList fields = line.simplified().split(QLatin1Char(','));
        bool ok = false;
        const int id = fields.value(0).toInt(&ok);
        auto band = m_bands.find(id);
        // Only a two-field line with a known id names a band, and the first name given wins.
        if (fields.size() == 2 && ok && band != m_bands.end() && band->second.name.isEmpty())
            band->second.name = fields[1];
    }
}

bool SimW6BandPlan::ReadFile(const QString& path, int* id, Band* band) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    stream.readLine(); // the line count
    QString lastGroup;
    for (QString line = stream.readLine(); !line.isNull(); line = stream.readLine()) {
        line = line.simplified();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(','));
        bool idOk = false;
        bool mhzOk = false;
        const int lineId = fields.value(0).toInt(&idOk);
        const double mhz = fields.value(4).toDouble(&mhzOk);
        // One malformed line, an id outside 0 to 30, or a line with another id rejects the whole
        // file.
        if (fields.size() != 5 || fields[1].isEmpty() || !idOk || lineId < 0 || lineId > HighestBand ||
            (*id != -1 && lineId != *id))
            return false;
        *id = lineId;
        // A new group starts whenever the second field changes: groups A, A, B, A give codes 0
        // (two channels), 1 and 2.
        if (band->groups.empty() || fields[1] != lastGroup) {
            band->groups.emplace_back();
            lastGroup = fields[1];
        }
        // A missing or non-positive MHz is stored as 0.0 so later channel codes keep their
        // positions.
        band->groups.back().push_back(mhzOk && mhz > 0 ? mhz : 0.0);
    }
    // A file with no data lines is rejected.
    return *id != -1;
}

double SimW6BandPlan::Frequency(int band, int groupCode, int channelCode) const
{
    const auto it = m_bands.find(band);
    if (it == m_bands.end() || groupCode < 0 || groupCode >= static_cast<int>(it->second.groups.size()))
        return 0.0;
    const std::vector<double>& channels = it->second.groups[static_cast<std::size_t>(groupCode)];
    return channelCode >= 0 && channelCode < static_cast<int>(channels.size())
               ? channels[static_cast<std::size_t>(channelCode)]
               : 0.0;
}

int SimW6BandPlan::FindBand(const QString& name) const
{
    // The map is visited by ascending id, so of two bands sharing an exact name the lower id is
    // returned.
    for (const auto& entry : m_bands)
        if (entry.second.name == name)
            return entry.first;
    return -1;
}
}
