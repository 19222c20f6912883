#pragma once

#include "CHistoryFileData.h"

#include <QByteArray>
#include <QString>

class IHistorySource;

// The ".his" byte layout: "HIST", version 3, the source name, the traces with
// their series of (time, value) samples, then the annotations; little-endian,
// texts as file strings.
namespace CHistoryFileFormat
{
constexpr int Version = 3;

// The whole file image of what the source holds now.
QByteArray Write(IHistorySource* source);
// Parses a whole file image. False for bytes that are not a valid history
// file, with the field and byte offset at fault in problem; data is then
// partly filled and is to be thrown away.
bool Read(const QByteArray& bytes, CHistoryFileData* data, QString* problem);
}
