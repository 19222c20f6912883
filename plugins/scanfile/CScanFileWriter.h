#pragma once

#include <QByteArray>
#include <QString>

class IScanner;

// Builds the image of a scan file (always version 8) from any scanner, in
// memory, before anything touches the disk. Every value is written
// little-endian at its own size: int32, int64, 4-byte floats, 8-byte doubles.
class CScanFileWriter
{
public:
    // False, with *problem for the debug log, when the scanner's data cannot
    // be written: a band or group without a band plan to name it.
    static bool Write(IScanner* source, QByteArray* bytes, QString* problem);
};
