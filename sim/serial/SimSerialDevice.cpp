/*
 * Implements the echo device, the factory that picks a port's device by its entry's "device" key,
 * and the spoiling of replies. SimLoopback keeps each write as one entry and hands them all back,
 * in order, at the next Transmit. ParseGarble turns a port entry's text into a Garble, and
 * SpoilReply changes a reply in place with it before the port schedules the reply.
 */
#include "SimSerialDevice.h"

#include "SimHub.h"

namespace zvsim
{
namespace
{
constexpr std::uint8_t SysExStart = 0xF0;
constexpr std::uint8_t SysExEnd = 0xF7;
constexpr std::size_t LongFrame = 40;
constexpr std::size_t BurstBytes = 1100;
}

void SimLoopback::Receive(const std::uint8_t* bytes, std::size_t count, SimClock::time_point)
{
    // One entry per write, so each echo keeps the bounds of its write.
    m_pending.emplace_back(bytes, bytes + count);
}

void SimLoopback::Transmit(SimClock::time_point, std::vector<std::vector<std::uint8_t>>* out)
{
    for (std::vector<std::uint8_t>& reply : m_pending)
        out->push_back(std::move(reply));
    m_pending.clear();
}

std::unique_ptr<SimSerialDevice> CreateSimDevice(const QJsonObject& port, QString* error)
{
    // A port entry without the key counts as "none", a port with nothing attached.
    const QString kind = port.value(QStringLiteral("device")).toString(QStringLiteral("none"));
    if (kind == QLatin1String("none"))
        return nullptr;
    if (kind == QLatin1String("loopback"))
        return std::make_unique<SimLoopback>();
    if (kind == QLatin1String("hub"))
        return SimHub::Create(port, error);
    if (error)
        *error = QStringLiteral("unknown device \"%1\"").arg(kind);
    return nullptr;
}

bool ParseGarble(const QString& text, Garble* garble)
{
    static const struct
    {
        const char* name;
        Garble value;
    } kinds[] = {{"", Garble::None},        {"highbyte", Garble::HighByte}, {"nof7", Garble::NoEnd},
                 {"f0inside", Garble::StartInside}, {"long", Garble::Long}, {"burst", Garble::Burst}};
    for (const auto& kind : kinds) {
        if (text == QLatin1String(kind.name)) {
            *garble = kind.value;
            return true;
        }
    }
    return false;
}

void SpoilReply(Garble garble, std::vector<std::uint8_t>* reply)
{
    std::vector<std::uint8_t>& bytes = *reply;
    switch (garble) {
    case Garble::None:
        break;
    case Garble::HighByte:
        // A reply needs at least 3 bytes, such as F0 xx F7, to be changed; byte 1 then gets its
        // top bit set.
        if (bytes.size() > 2)
            bytes[1] |= 0x80;
        break;
    case Garble::NoEnd:
        if (!bytes.empty() && bytes.back() == SysExEnd)
            bytes.pop_back();
        break;
    case Garble::StartInside:
        // For a 10-byte reply the F0 goes in before index 5; an empty reply becomes a lone F0.
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2), SysExStart);
        break;
    case Garble::Long:
        // A 31-byte reply ending in F7 loses the F7, is padded with zeros to 39 bytes and gets the
        // F7 back, 40 in all; replies of 40 bytes or more are left as they are.
        if (bytes.size() < LongFrame) {
            const bool ended = !bytes.empty() && bytes.back() == SysExEnd;
            if (ended)
                bytes.pop_back();
            bytes.resize(LongFrame - (ended ? 1 : 0), 0x00);
            if (ended)
                bytes.push_back(SysExEnd);
        }
        break;
    case Garble::Burst:
        // The filler comes after the closing F7 as well.
        bytes.insert(bytes.end(), BurstBytes, 0x00);
        break;
    }
}
}
