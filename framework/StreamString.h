#pragma once

#include <QString>

#include <stdexcept>

class QDataStream;

// The text form of history and scan files: a signed 32-bit count of UTF-16
// code units, then the units, in the stream's byte order, no terminator.

// The longest text a file string may hold, in code units.
constexpr int MaxStreamStringUnits = 1024;

// Thrown by ReadStreamString; the file readers turn it into a load failure.
class CStreamStringError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Sets the byte order and float size every history and scan file uses:
// little-endian, floats as 4 bytes.
void PrepareFileStream(QDataStream& stream);

// Writes at most MaxStreamStringUnits units, so that the reader always takes
// back what was written; a longer text is cut there, never inside a surrogate pair.
void WriteStreamString(QDataStream& stream, const QString& text);

// Throws CStreamStringError, leaving the stream where it was, when the count
// is missing, below 0, above MaxStreamStringUnits, or larger than the units left.
QString ReadStreamString(QDataStream& stream);
