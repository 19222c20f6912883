/*
 * Computes the reflected CRC-16 from a 256-entry table built at compile time; the QByteArray
 * overload passes its bytes to the pointer version.
 */
#include "Crc16.h"

#include <array>

namespace
{
constexpr std::array<quint16, 256> MakeTable()
{
    std::array<quint16, 256> table{};
    for (int i = 0; i < 256; ++i) {
        quint16 value = static_cast<quint16>(i);
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? static_cast<quint16>((value >> 1) ^ 0xA001) : static_cast<quint16>(value >> 1);
        table[static_cast<size_t>(i)] = value;
    }
    return table;
}

constexpr std::array<quint16, 256> Table = MakeTable();
}

quint16 Crc16(quint16 init, const quint8* data, int length)
{
    // Inverting the init value here and the result on return lets calls be chained: one call's
    // result, passed as the next call's init, continues the same CRC over the joined data.
    quint16 crc = static_cast<quint16>(~init);
    for (int i = 0; i < length; ++i)
        crc = static_cast<quint16>((crc >> 8) ^ Table[(crc ^ data[i]) & 0xFF]);
    return static_cast<quint16>(~crc);
}

quint16 Crc16(quint16 init, const QByteArray& data)
{
    return Crc16(init, reinterpret_cast<const quint8*>(data.constData()), static_cast<int>(data.size()));
}
