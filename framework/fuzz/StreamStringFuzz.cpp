// ReadStreamString over any bytes: a refused string consumes nothing, a read
// one consumes exactly its count and units and writes back to the same bytes;
// and WriteStreamString of any text writes what the reader takes back.
#include "StreamString.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <cstdint>
#include <cstdlib>

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void ReadAll(const QByteArray& bytes, QDataStream::ByteOrder order)
{
    QDataStream in(bytes);
    in.setByteOrder(order);
    while (true) {
        const qint64 before = in.device()->pos();
        QString text;
        try {
            text = ReadStreamString(in);
        } catch (const CStreamStringError&) {
            Check(in.device()->pos() == before);
            return;
        }
        Check(text.size() <= MaxStreamStringUnits);
        Check(in.device()->pos() == before + 4 + 2 * text.size());

        QByteArray again;
        QDataStream out(&again, QIODevice::WriteOnly);
        out.setByteOrder(order);
        WriteStreamString(out, text);
        Check(again == bytes.mid(before, again.size()));
    }
}

void WriteAny(const QByteArray& bytes)
{
    // Any sequence of units, unpaired surrogates included.
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(static_cast<ushort>(static_cast<uchar>(bytes[2 * i]) | static_cast<uchar>(bytes[2 * i + 1]) << 8));
    // Repeat to pass the limit now and then.
    if (!text.isEmpty() && text.at(0).unicode() % 3 == 0)
        text = text.repeated(MaxStreamStringUnits / text.size() + 1);

    QByteArray written;
    QDataStream out(&written, QIODevice::WriteOnly);
    PrepareFileStream(out);
    WriteStreamString(out, text);
    QDataStream in(written);
    PrepareFileStream(in);
    const QString read = ReadStreamString(in);
    Check(in.atEnd());
    Check(text.startsWith(read));
    Check(read.size() == text.size() || read.size() >= MaxStreamStringUnits - 1);
    // A cut never separates the halves of a surrogate pair.
    if (read.size() < text.size())
        Check(read.isEmpty() || !(read.back().isHighSurrogate() && text.at(read.size()).isLowSurrogate()));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ReadAll(bytes, QDataStream::LittleEndian);
    ReadAll(bytes, QDataStream::BigEndian);
    WriteAny(bytes);
    return 0;
}
