#pragma once

#include "CSimBandPlans.h"
#include "CSimDevice.h"
#include "CSimKt7Receiver.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// KT7 receivers driven directly, on a network that records what they send,
// with the band files of the source tree and time moved by hand.
class SimKt7Fixture : public ::testing::Test, public CSimDevice::Network
{
protected:
    static constexpr quint32 HostA = 0x81000001;
    static constexpr quint32 HostB = 0x81000002;

    struct Sent
    {
        QString line;
        quint32 host = 0;
    };

    SimKt7Fixture() { m_bands.Load(QStringLiteral(ZARVO_SOURCE_DIR "/../../data/Bands")); }

    void SendLine(CSimDevice*, const QString& line, quint32 hostId) override { m_sent.append(Sent{line, hostId}); }
    qint64 NowMs() const override { return m_now; }
    const CSimBandPlans* Bands() const override { return &m_bands; }
    bool IsSilenced(const CSimDevice*) const override { return m_bSilenced; }
    QList<CSimCarrier> OnAir(const CSimDevice* except) const override
    {
        QList<CSimCarrier> carriers = m_carriers;
        for (const auto& receiver : m_receivers)
            if (receiver.get() != except)
                carriers += receiver->Carriers();
        return carriers;
    }

    // A receiver of the fixture; its error, if any, is kept in m_error.
    CSimKt7Receiver* Add(const QString& model, int hardwareId, const QString& band = QStringLiteral("A"),
                         const QList<QVariantMap>& channels = {}, const QVariantMap& properties = {})
    {
        CSimReceiverConfig config;
        config.model = model;
        config.hardwareId = hardwareId;
        config.band = band;
        config.channels = channels;
        config.properties = properties;
        m_receivers.push_back(std::make_unique<CSimKt7Receiver>(config, this));
        m_error = m_receivers.back()->ConfigError();
        return m_receivers.back().get();
    }

    // Takes what was sent to one host (0: to anyone).
    QStringList Take(quint32 host = 0)
    {
        QStringList lines;
        QList<Sent> kept;
        for (const Sent& sent : std::as_const(m_sent)) {
            if (!host || sent.host == host)
                lines.append(sent.line);
            else
                kept.append(sent);
        }
        m_sent = kept;
        return lines;
    }

    // What a line from a host brings back to it.
    QStringList Ask(CSimKt7Receiver* receiver, const QString& line, quint32 host = HostA)
    {
        receiver->OnLine(line, host);
        return Take(host);
    }

    // Ticks every 5 ms, as the simulator does, up to and including endMs.
    void RunTo(qint64 endMs, const QList<CSimKt7Receiver*>& receivers)
    {
        for (m_now = qMax(m_now, m_ticked + 5); m_now <= endMs; m_now += 5) {
            for (CSimKt7Receiver* receiver : receivers)
                receiver->OnTick(m_now);
            m_ticked = m_now;
        }
        m_now = endMs;
    }

    static QStringList Matching(const QStringList& lines, const QString& pattern)
    {
        return lines.filter(QRegularExpression(pattern));
    }

    CSimBandPlans m_bands;
    QList<CSimCarrier> m_carriers;
    std::vector<std::unique_ptr<CSimKt7Receiver>> m_receivers;
    QList<Sent> m_sent;
    QString m_error;
    qint64 m_now = 0;
    qint64 m_ticked = -5;
    bool m_bSilenced = false;
};
