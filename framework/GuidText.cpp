/*
 * Converts GUIDs to and from braced hexadecimal text, and makes random ones from QUuid. Writing
 * zero-pads and upper-cases each field; reading splits the text inside the braces at hyphens and
 * reads each field alone, so a field that cannot be read zeroes only itself.
 */
#include "GuidText.h"

#include "TextConversions.h"

#include <QStringList>
#include <QUuid>

namespace
{
// A hexadecimal number that must fit max; 0 otherwise.
quint32 ReadHex(const QString& text, quint32 max)
{
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok, 16);
    // Text that is not hexadecimal, empty text, or a value too large for the field gives 0;
    // "1FFFF" in a 16-bit field is 0.
    return ok && value <= max ? static_cast<quint32>(value) : 0;
}
}

QString GUIDToString(const GUID& guid)
{
    // Widths 8, 4 and 4 with zero fill: a Data2 of 0x12 is written "0012".
    QString text = QStringLiteral("{%1-%2-%3-")
                       .arg(guid.Data1, 8, 16, QLatin1Char('0'))
                       .arg(guid.Data2, 4, 16, QLatin1Char('0'))
                       .arg(guid.Data3, 4, 16, QLatin1Char('0'))
                       .toUpper();
    // Data4's first two bytes form the fourth group, its last six the fifth.
    text += ByteToHexString(guid.Data4[0]) + ByteToHexString(guid.Data4[1]) + QLatin1Char('-');
    for (int i = 2; i < 8; ++i)
        text += ByteToHexString(guid.Data4[i]);
    text += QLatin1Char('}');
    return text;
}

GUID StringToGUID(const QString& text)
{
    const qsizetype open = text.indexOf(QLatin1Char('{'));
    const qsizetype close = text.lastIndexOf(QLatin1Char('}'));
    // With no braces the whole text is read; a '}' before the '{' leaves the inner text empty and
    // every field 0.
    const qsizetype begin = open < 0 ? 0 : open + 1;
    const qsizetype end = close < 0 ? text.size() : close;
    const QString inner = end > begin ? text.mid(begin, end - begin) : QString();
    const QStringList groups = inner.split(QLatin1Char('-'));
    auto group = [&groups](int i) { return i < groups.size() ? groups.at(i) : QString(); };

    GUID guid{};
    guid.Data1 = ReadHex(group(0), 0xFFFFFFFFu);
    guid.Data2 = static_cast<quint16>(ReadHex(group(1), 0xFFFF));
    guid.Data3 = static_cast<quint16>(ReadHex(group(2), 0xFFFF));
    const QString fourth = group(3);
    guid.Data4[0] = static_cast<quint8>(ReadHex(fourth.left(2), 0xFF));
    // The fourth group gives its first two characters and its last two: "A786" gives A7 and 86.
    guid.Data4[1] = static_cast<quint8>(ReadHex(fourth.right(2), 0xFF));
    const QString fifth = group(4);
    for (int i = 0; i < 6; ++i)
        guid.Data4[2 + i] = static_cast<quint8>(ReadHex(fifth.mid(2 * i, 2), 0xFF));
    return guid;
}

GUID CreateRandomGUID()
{
    const QUuid uuid = QUuid::createUuid();
    GUID guid{};
    // QUuid's fields map one to one onto the GUID's.
    guid.Data1 = uuid.data1;
    guid.Data2 = uuid.data2;
    guid.Data3 = uuid.data3;
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = uuid.data4[i];
    return guid;
}
