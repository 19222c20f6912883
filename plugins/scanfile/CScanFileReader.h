#pragma once

#include <QByteArray>
#include <QString>

class CScanFileData;
class QIODevice;

// Parses a scan file (".sca", versions 6 to 8). Pure logic: the scan-file
// tool runs it on its file thread, straight from the file, so that the
// levels are read once, into their place.
class CScanFileReader
{
public:
    // Fills *data, which should be a fresh record, from the device's current
    // position to its end (a file, or a buffer). False when the bytes are not
    // a valid scan file: another magic, an unknown version, a text count out
    // of range, a negative count, a count larger than the bytes left or a
    // field cut short. *problem then names the field and the byte offset
    // where it begins, for the debug log.
    static bool Read(QIODevice& device, CScanFileData* data, QString* problem);
    // The same for a whole file image in memory.
    static bool Read(const QByteArray& bytes, CScanFileData* data, QString* problem);
};
