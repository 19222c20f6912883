/*
 * Holds the default device behaviour and a registry of device classes keyed by model. Create looks
 * the model up among the factories that Register stored and falls back to a plain CSimDevice. That
 * plain device records the lines it receives, sends its configured text at its configured interval
 * once a host has identified it, and answers every control command with an error.
 */
#include "CSimDevice.h"

namespace
{
QMap<QString, CSimDevice::Factory>& Factories()
{
    // Built on its first call, so Register works whenever it runs. Registering a model again
    // replaces the earlier factory.
    static QMap<QString, CSimDevice::Factory> factories;
    return factories;
}
}

CSimDevice::CSimDevice(const CSimReceiverConfig& config, Network* network)
    : m_config(config)
    , m_pNetwork(network)
{
}

void CSimDevice::OnLine(const QString& line, quint32)
{
    m_lines.append(line);
    if (m_lines.size() > KeptLines)
        m_lines.removeFirst();
}

void CSimDevice::OnIdentified(quint32)
{
    m_bIdentified = true;
}

void CSimDevice::OnTick(qint64 nowMs)
{
    if (!m_bIdentified || m_config.textIntervalMs <= 0)
        return;
    if (m_nNextTextMs < 0)
        m_nNextTextMs = nowMs;
    // Keeps the rate over time; after a long stall it starts afresh instead of
    // sending a burst.
    if (nowMs - m_nNextTextMs > 10 * m_config.textIntervalMs)
        m_nNextTextMs = nowMs;
    // Interval 100, next due 1000, now 1250: sends at 1000, 1100 and 1200 and leaves next at 1300.
    // A stall until 3000 resets next to 3000, so only one line is sent.
    while (m_nNextTextMs <= nowMs) {
        Send(m_config.text);
        m_nNextTextMs += m_config.textIntervalMs;
    }
}

void CSimDevice::OnHostGone(quint32)
{
}

void CSimDevice::OnReset()
{
}

QString CSimDevice::Control(const QStringList& words)
{
    return QStringLiteral("ERR a %1 does not know %2").arg(m_config.model, words.value(0));
}

QList<CSimCarrier> CSimDevice::Carriers() const
{
    return {};
}

QString CSimDevice::ConfigError() const
{
    return {};
}

void CSimDevice::Register(const QString& model, Factory factory)
{
    Factories().insert(model, std::move(factory));
}

std::unique_ptr<CSimDevice> CSimDevice::Create(const CSimReceiverConfig& config, Network* network)
{
    // An unknown model yields an empty function, so the plain device is made.
    const Factory factory = Factories().value(config.model);
    if (factory)
        return factory(config, network);
    return std::make_unique<CSimDevice>(config, network);
}
