/*
 * Writer and reader of file strings share MaxStreamStringUnits and the stream's byte order, which
 * PrepareFileStream sets for the files.
 */
#include "StreamString.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

void PrepareFileStream(QDataStream& stream)
{
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
}

void WriteStreamString(QDataStream& stream, const QString& text)
{
    qsizetype count = qMin<qsizetype>(text.size(), MaxStreamStringUnits);
    // With the limit of 1024, a text whose units at indexes 1023 and 1024 form a surrogate pair is
    // cut to 1023 units.
    if (count < text.size() && text.at(count - 1).isHighSurrogate() && text.at(count).isLowSurrogate())
        --count;
    stream << static_cast<qint32>(count);
    for (qsizetype i = 0; i < count; ++i)
        stream << static_cast<quint16>(text.at(i).unicode());
}

QString ReadStreamString(QDataStream& stream)
{
    // The count is only peeked until the whole string is known to be there,
    // so a refused string consumes nothing.
    QIODevice* device = stream.device();
    if (!device || stream.status() != QDataStream::Ok)
        throw CStreamStringError("File string: the stream is not readable");
    uchar raw[4];
    if (device->peek(reinterpret_cast<char*>(raw), sizeof raw) != sizeof raw)
        throw CStreamStringError("File string: the length is missing");
    // The peeked bytes are decoded in the stream's own byte order, as the later read of the count
    // will be.
    const qint32 count = stream.byteOrder() == QDataStream::LittleEndian ? qFromLittleEndian<qint32>(raw)
                                                                         : qFromBigEndian<qint32>(raw);
    if (count < 0 || count > MaxStreamStringUnits)
        throw CStreamStringError("File string: length " + std::to_string(count) + " is out of range");
    // Each unit takes 2 bytes after the 4-byte count: a count of 10 needs 24 bytes available.
    if (device->bytesAvailable() - qint64(sizeof raw) < qint64(count) * 2)
        throw CStreamStringError("File string: the text is cut short");

    qint32 skipped = 0;
    // The checks passed, so the count is now read for real and dropped.
    stream >> skipped;
    QString text(count, Qt::Uninitialized);
    for (qint32 i = 0; i < count; ++i) {
        quint16 unit = 0;
        stream >> unit;
        text[i] = QChar(unit);
    }
    return text;
}
