#pragma once

#include "CSimWorld.h"

class CSimBandPlans;

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// One simulated receiver's behaviour: the text lines it receives and the text
// lines it sends. The network around it (client ids, the client list,
// identify, block transfers, firmware) is the simulator's; a device class
// only speaks its line protocol. Device classes register by model, so a
// protocol of its own plugs in without touching the network.
class CSimDevice
{
public:
    // What a device may ask of the network.
    class Network
    {
    public:
        virtual ~Network() = default;
        // Sends one line (the stars are added) from the device to one host,
        // or to every host that asked who it is when hostId is 0.
        virtual void SendLine(CSimDevice* device, const QString& line, quint32 hostId) = 0;
        // Milliseconds since the simulator's start, as of the last event.
        virtual qint64 NowMs() const = 0;
        // The band plans; null when the simulator has none.
        virtual const CSimBandPlans* Bands() const = 0;
        // Every carrier on the air but the given device's own.
        virtual QList<CSimCarrier> OnAir(const CSimDevice* except) const = 0;
        // Whether the device has stopped answering (it still hears its
        // hosts): what it has to tell waits until it answers again.
        virtual bool IsSilenced(const CSimDevice*) const { return false; }
    };

    using Factory = std::function<std::unique_ptr<CSimDevice>(const CSimReceiverConfig&, Network*)>;

    CSimDevice(const CSimReceiverConfig& config, Network* network);
    virtual ~CSimDevice() = default;

    // A line from a host, its stars removed.
    virtual void OnLine(const QString& line, quint32 hostId);
    // A host asked who the device is; from then on it hears the device.
    virtual void OnIdentified(quint32 hostId);
    // Every few milliseconds; nowMs runs from the simulator's start.
    virtual void OnTick(qint64 nowMs);
    // A host left the network.
    virtual void OnHostGone(quint32 hostId);
    // The device left the network or restarted: what hosts asked of it is gone.
    virtual void OnReset();
    // A control command addressed to this device (its words, the command
    // first); the answer starts with "OK" or "ERR".
    virtual QString Control(const QStringList& words);
    // The device's own transmitters as others hear them.
    virtual QList<CSimCarrier> Carriers() const;
    // Why the device cannot run its configuration; empty when it can.
    virtual QString ConfigError() const;

    const CSimReceiverConfig& Config() const { return m_config; }
    // The last lines received, oldest first.
    const QStringList& ReceivedLines() const { return m_lines; }

    // The device class of a model; the plain device for models nobody claims.
    static void Register(const QString& model, Factory factory);
    static std::unique_ptr<CSimDevice> Create(const CSimReceiverConfig& config, Network* network);

    static constexpr int KeptLines = 1000;

protected:
    void Send(const QString& line, quint32 hostId = 0) { m_pNetwork->SendLine(this, line, hostId); }

    CSimReceiverConfig m_config;
    Network* m_pNetwork;

private:
    QStringList m_lines;
    bool m_bIdentified = false;
    qint64 m_nNextTextMs = -1;
};
