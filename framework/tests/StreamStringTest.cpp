/*
 * Tests the stream string format, which is a 32-bit count of UTF-16 units followed by the units
 * themselves. FileString builds raw input for ReadStreamString, and Written captures what
 * WriteStreamString produces. The reader accepts counts from 0 to 1024 and otherwise throws,
 * leaving the stream position and status untouched. The writer cuts longer texts to 1024 units
 * without splitting a surrogate pair.
 */
#include "StreamString.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

#include <gtest/gtest.h>

#include <climits>

namespace
{
// A little-endian file string with the given count field and number of units.
QByteArray FileString(qint32 count, int units)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The helper's comment holds because PrepareFileStream sets the stream up little-endian.
    PrepareFileStream(out);
    out << count;
    for (int i = 0; i < units; ++i)
        out << static_cast<quint16>(0x0410 + i % 32);
    return bytes;
}

QByteArray Written(const QString& text, QDataStream::ByteOrder order = QDataStream::LittleEndian)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(order);
    WriteStreamString(out, text);
    return bytes;
}
}

TEST(StreamString, ReadsCountsInRangeAndRefusesOthersWithoutConsuming)
{
    struct Case
    {
        qint32 count;
        int units;
        bool readable;
    };
    const Case cases[] = {
        {0, 0, true},
        {5, 5, true},
        {1024, 1024, true},
        {1025, 1025, false},
        {-1, 0, false},
        {INT_MIN, 4, false},
        {3, 2, false},   // cut short: refused rather than read as zeros
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // The extra byte keeps the buffer from ending exactly at the string. For the case {3, 2}
        // there are 4 + 4 + 1 = 9 bytes, one short of the 10 needed, so the reader must refuse.
        const QByteArray bytes = FileString(c.count, c.units) + QByteArray("t");   // less than one more unit
        QDataStream in(bytes);
        PrepareFileStream(in);
        if (c.readable) {
            const QString text = ReadStreamString(in);
            EXPECT_EQ(text.size(), c.count);
            // Four count bytes plus two per unit: a count of 5 ends at 14, leaving the "t" unread.
            EXPECT_EQ(in.device()->pos(), 4 + 2 * c.count);
        } else {
            EXPECT_THROW(ReadStreamString(in), std::exception);
            // A refused string must leave the position at 0 and the stream status Ok, so the
            // caller can still read from the same place.
            EXPECT_EQ(in.device()->pos(), 0);
            EXPECT_EQ(in.status(), QDataStream::Ok);
        }
    }
}

TEST(StreamString, MissingCountIsRefused)
{
    // Empty input and three bytes are both short of the four-byte count, and each must throw
    // CStreamStringError.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("\x01\x00\x00", 3)}) {
        QDataStream in(bytes);
        PrepareFileStream(in);
        EXPECT_THROW(ReadStreamString(in), CStreamStringError);
        EXPECT_EQ(in.device()->pos(), 0);
    }
}

TEST(StreamString, IsLittleEndianCountThenUnits)
{
    // A count of 2, then the two units, low byte first.
    EXPECT_EQ(Written(QStringLiteral("A\u00e9")), QByteArray("\x02\x00\x00\x00" "A\x00\xe9\x00", 8));
}

TEST(StreamString, RoundTripsInBothByteOrders)
{
    // Mixes Latin-1, other BMP characters and one character that needs a surrogate pair. Without
    // PrepareFileStream the reader follows the byte order set on the stream.
    const QString text = QStringLiteral("Bühne \u65e5\u672c \U0001F3A4 end");
    for (QDataStream::ByteOrder order : {QDataStream::LittleEndian, QDataStream::BigEndian}) {
        const QByteArray bytes = Written(text, order);
        QDataStream in(bytes);
        in.setByteOrder(order);
        EXPECT_EQ(ReadStreamString(in), text);
        EXPECT_TRUE(in.atEnd());
    }
}

TEST(StreamString, LongTextsAreCutToWhatTheReaderTakes)
{
    const QString pair = QStringLiteral("\U0001F3A4");   // two units
    struct Case
    {
        QString text;
        int written;
    };
    // Exactly 1024 units are kept whole, and 3000 units are cut to 1024. With 1023 x's the pair
    // would need units 1024 and 1025, so it and the "y" are dropped. With 1022 x's the pair ends
    // exactly at 1024.
    const Case cases[] = {
        {QString(1024, QLatin1Char('x')), 1024},
        {QString(3000, QLatin1Char('x')), 1024},
        // The pair would straddle the limit: it is left out whole.
        {QString(1023, QLatin1Char('x')) + pair + QStringLiteral("y"), 1023},
        {QString(1022, QLatin1Char('x')) + pair + QStringLiteral("y"), 1024},
        // An unpaired high surrogate belongs to nothing after it and stays.
        {QString(1023, QLatin1Char('x')) + QChar(0xD800) + QStringLiteral("y"), 1024},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = Written(c.text);
        QDataStream in(bytes);
        PrepareFileStream(in);
        const QString read = ReadStreamString(in);
        EXPECT_EQ(read, c.text.left(c.written));
        // atEnd shows that the written count agrees with the number of units written.
        EXPECT_TRUE(in.atEnd());
    }
}
