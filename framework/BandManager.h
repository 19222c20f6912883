#pragma once

#include <QString>
#include <QStringList>

class IBandManager;
class IZarvoFramework;
class QTextStream;

// The shared band plan of a family (IBandManager::Family), or null. Its
// reference count is left as it was: the caller does not lower it.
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
