#include "SimSerialDevice.h"

namespace zvsim
{
void SimLoopback::Receive(const std::uint8_t* bytes, std::size_t count, SimClock::time_point)
{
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
    const QString kind = port.value(QStringLiteral("device")).toString(QStringLiteral("none"));
    if (kind == QLatin1String("none"))
        return nullptr;
    if (kind == QLatin1String("loopback"))
        return std::make_unique<SimLoopback>();
    if (error)
        *error = QStringLiteral("unknown device \"%1\"").arg(kind);
    return nullptr;
}
}
