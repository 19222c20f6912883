#pragma once

#include <QByteArray>
#include <QString>

class CScanFileData;
class IScanner;
class QIODevice;

// Writes scan files, always of version 8, in two steps: everything the file
// will hold is first gathered from the scanner on its own (GUI) thread, and
// then written out, on the file thread, with every value little-endian at its
// own size: int32, int64, 4-byte floats, 8-byte doubles.
class CScanFileWriter
{
public:
    // Gathers the scanner's setup, band-plan excerpt, scans and labels. The
    // level lists are shared with the scanner, not copied. False, with
    // *problem for the debug log, when the data cannot be written: a band or
    // group without a band plan to name it.
    static bool Collect(IScanner* source, CScanFileData* data, QString* problem);
    // Writes data as a version 8 file; false when the device did not take
    // every byte. Texts longer than the readers take are cut.
    static bool Write(const CScanFileData& data, QIODevice& device);
    // Both steps into a whole file image in memory.
    static bool Write(IScanner* source, QByteArray* bytes, QString* problem);
};
