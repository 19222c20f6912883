#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>

class CSimBandPlans;

// One simulated receiver as the world file describes it.
struct CSimReceiverConfig
{
    QString model;
    int hardwareId = 0;
    QString band;
    QString version = QStringLiteral("1.147");
    // Per channel the values the receiver starts with ("name", ...).
    QList<QVariantMap> channels;
    // Values of the receiver as a whole, by property name.
    QVariantMap properties;
    // Milliseconds a spectrum scan spends on one frequency.
    int scanMsPerPoint = 2;
    // "nack", "fail", "silent", "abort": firmware behaviour of the receiver.
    QSet<QString> faults;
    // Load runs: a text every so many milliseconds once a host asked who the
    // receiver is; 0 sends none.
    int textIntervalMs = 0;
    QString text = QStringLiteral("SAMPLE 1 RSSI -70 -72");
    // The chunk the receiver asks for in its firmware ACKs.
    quint32 chunkSize = 65536;
    // Properties whose GETs the receiver leaves unanswered.
    QStringList ignoreGets;
};

// A carrier on the air besides the receivers' own.
struct CSimCarrier
{
    int kHz = 0;
    int levelDbm = -60;
};

// The simulated device network: receivers and extra carriers, read from a
// JSON file. Without a file the network has no receivers.
class CSimWorld
{
public:
    static const QStringList FaultNames;

    // Parses the whole file before anything is taken; false with a reason.
    bool Load(const QString& path, QString* error);
    bool Parse(const QByteArray& json, QString* error);
    // Every receiver's band must be one of the plans.
    bool CheckBands(const CSimBandPlans& bands, QString* error) const;

    QList<CSimReceiverConfig> m_receivers;
    QList<CSimCarrier> m_carriers;
};
