#pragma once

#include <QByteArray>
#include <QString>

class CScanFileData;

// Parses the image of a scan file (".sca", versions 6 to 8). Pure logic: the
// scan-file tool reads the file on its reader thread and hands the bytes here.
class CScanFileReader
{
public:
    // Fills *data, which should be a fresh record, from the whole file image.
    // False when the bytes are not a valid scan file: another magic, an
    // unknown version, a text count out of range, a negative count, a count
    // larger than the bytes left or a field cut short. *problem then names the
    // field and the byte offset where it begins, for the debug log.
    static bool Read(const QByteArray& bytes, CScanFileData* data, QString* problem);
};
