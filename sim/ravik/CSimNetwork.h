#pragma once

#include "CSimDevice.h"
#include "CSimWorld.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CSimBandPlans;

// The simulated device-network daemon without its sockets: the hosts (the
// programs that talk to it), the receivers with their client ids, the client
// list, identify in both directions, text lines, DCP block transfers and the
// firmware download, and the control commands. Time comes in from outside, so
// tests and the fuzz target drive it directly.
class CSimNetwork : public CSimDevice::Network
{
public:
    static constexpr qint64 HostLifetimeMs = 10000;
    static constexpr qint64 RebootMs = 3000;
    static constexpr int MaxPartialsPerHost = 16;
    static constexpr int KeptCompleted = 64;
    static constexpr int MaxMessageBlocks = 255;
    static constexpr quint32 MaxImageBytes = 32u * 1024 * 1024;
    static constexpr int MaxHosts = 64;
    static constexpr int MaxDevices = 4096;

    // Where a datagram came from or goes to (IPv4 address, port).
    struct Endpoint
    {
        quint32 address = 0x7F000001;
        quint16 port = 0;
        quint64 Key() const { return (quint64(address) << 16) | port; }
    };

    CSimNetwork(const CSimBandPlans* bands, quint64 seed);
    ~CSimNetwork() override;

    // Sends a datagram to a host; false when the system refused it.
    std::function<bool(const Endpoint& to, const QByteArray& datagram)> m_send;
    // One line per text line a device receives.
    std::function<void(const QString& line)> m_log;

    // False when a hardware id is taken or the band is not known.
    bool AddReceiver(const CSimReceiverConfig& config, QString* error);
    void HandleDatagram(const QByteArray& datagram, const Endpoint& from, qint64 nowMs);
    void Tick(qint64 nowMs);
    // One control command; the answer starts with "OK" or "ERR".
    QString Control(const QString& line, qint64 nowMs);

    // Carriers on the air besides the receivers' own.
    void SetCarriers(const QList<CSimCarrier>& carriers) { m_carriers = carriers; }

    void SendLine(CSimDevice* device, const QString& line, quint32 hostId) override;
    qint64 NowMs() const override { return m_nNowMs; }
    const CSimBandPlans* Bands() const override { return m_pBands; }
    bool IsSilenced(const CSimDevice* device) const override;
    QList<CSimCarrier> OnAir(const CSimDevice* except) const override;

    int HostCount() const { return static_cast<int>(m_hosts.size()); }
    int BadDatagrams() const { return m_nBadDatagrams; }

private:
    struct Host
    {
        Endpoint endpoint;
        quint32 clientId = 0;
        qint64 lastSeenMs = 0;
        int sent = 0;
        // Datagrams the system refused to send (a full buffer).
        int refused = 0;
        int received = 0;
        int linkInfos = 0;
        int listRequests = 0;
        bool answeredIdentify = false;
    };
    struct Firmware
    {
        bool active = false;
        quint16 model = 0;
        quint16 image = 0;
        quint32 size = 0;
        quint32 checksum = 0;
        QByteArray received;
        bool overflow = false;
    };
    struct Slot
    {
        std::unique_ptr<CSimDevice> device;
        quint32 clientId = 0;
        bool listed = true;
        bool silent = false;
        qint64 rebootUntilMs = -1;
        // Hosts the device asked who they are, and hosts that asked it.
        QSet<quint64> askedHosts;
        QSet<quint64> heardBy;
        Firmware firmware;
        int sent = 0;
        int texts = 0;
        int received = 0;
    };
    struct Partial
    {
        quint64 host = 0;
        quint16 count = 0;
        QMap<quint16, QByteArray> blocks;
        quint64 order = 0;
    };
    using MessageKey = QPair<quint64, quint16>;

    Host* LearnHost(const Endpoint& from, quint32 clientId);
    void ForgetHost(quint64 key);
    Host* FindHostById(quint32 clientId);
    Slot* FindSlot(quint32 clientId);
    Slot* FindSlotByHardwareId(int hardwareId);
    bool Reachable(const Slot& slot) const { return slot.listed && slot.rebootUntilMs < 0; }
    bool Answers(const Slot& slot) const { return Reachable(slot) && !slot.silent; }
    quint32 NewClientId();

    void SendToHost(Host& host, const QByteArray& datagram);
    void SendFromDevice(Slot& slot, Host& host, quint16 sequence, quint16 kind, const QByteArray& payload);
    void PushList(Host* only);
    void AskHosts(Slot& slot);

    void HandleIdentify(Host& host, quint32 destination, quint16 sequence, const QByteArray& payload);
    void HandleText(Host& host, quint32 destination, const QByteArray& payload);
    void HandleBlock(Host& host, quint32 destination, quint16 sequence, const QByteArray& payload);
    void HandleMessage(Slot& slot, Host& host, quint16 sequence, const QByteArray& message);
    void Answer(Slot& slot, Host& host, quint16 sequence, quint16 type, quint32 length);

    QString Stats() const;

    const CSimBandPlans* m_pBands;
    quint64 m_nRandom;
    qint64 m_nNowMs = 0;
    QList<CSimCarrier> m_carriers;
    QMap<quint64, Host> m_hosts;
    std::vector<std::unique_ptr<Slot>> m_slots;
    QMap<CSimDevice*, Slot*> m_slotOfDevice;
    QMap<MessageKey, Partial> m_partials;
    QList<MessageKey> m_completed;
    quint64 m_nPartialOrder = 0;
    int m_nDrop = 0;
    int m_nCorrupt = 0;
    int m_nTruncate = 0;
    int m_nBadDatagrams = 0;
};
