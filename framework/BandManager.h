#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class IBandManager;
class IZarvoFramework;
class QTextStream;

// The shared band plan of a family (IBandManager::Family), or null, with its
// reference count raised: the caller lowers it once when done. The plans
// looked at and passed over keep their counts (looking counts nothing).
IBandManager* FindBandManager(IZarvoFramework* framework, int family);

namespace BandManager
{
// The files of the band directory matching pattern (such as "*.gen"), sorted
// by name without regard to case, so that band keys do not depend on the
// file system.
QStringList ListBandFiles(const QString& directory, const QString& pattern);

// The line without its blanks (U+0020), as band files compare their keys.
QString WithoutBlanks(QString line);

// Collects the "#A," alias lines starting at line, which is left at the first
// other line, without its blanks. False when the stream reports an error.
bool ReadAliasLines(QTextStream& stream, QString& line, QStringList& aliases);

// The item at index of a list of bands, groups or channels; null outside it.
template <typename List>
const typename List::value_type* ItemAt(const List& list, int index)
{
    return index >= 0 && index < list.size() ? &list[index] : nullptr;
}

// Appends a band read from a file, then a copy of it under each of its alias names.
template <typename Band>
void AppendWithAliases(QList<Band>& bands, const Band& band, const QStringList& aliases)
{
    bands.append(band);
    for (const QString& alias : aliases) {
        Band copy = band;
        copy.m_strName = alias;
        bands.append(copy);
    }
}

// The band files' rounding of MHz to kHz.
inline int MHzToKHz(double mhz)
{
    return static_cast<int>(mhz * 1000.0 + 0.5);
}

inline double KHzToMHz(int kHz)
{
    return kHz * 0.001;
}
}
