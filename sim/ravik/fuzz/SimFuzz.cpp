// The simulated daemon's handling of what hosts send it: datagrams from two
// hosts and control lines, with time moving on, against a world of receivers.
#include "CSimBandPlans.h"
#include "CSimFrame.h"
#include "CSimNetwork.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSimBandPlans bands;
    bands.AddBandFile(QStringLiteral("#KT7,A,470-534MHz\n#G,1,01\n#C,1,01,470250\n"));
    CSimNetwork network(&bands, 7);
    int sent = 0;
    network.m_send = [&sent](const CSimNetwork::Endpoint&, const QByteArray& datagram) {
        sent += int(datagram.size() > 0);
        return true;
    };
    QString error;
    for (int id = 1; id <= 3; ++id) {
        CSimReceiverConfig receiver;
        receiver.model = id == 1 ? QStringLiteral("KT7D") : QStringLiteral("KT7S");
        receiver.hardwareId = id;
        receiver.band = QStringLiteral("A");
        receiver.textIntervalMs = id == 3 ? 10 : 0;
        if (id == 2)
            receiver.faults = {QStringLiteral("abort")};
        receiver.chunkSize = 1200;
        network.AddReceiver(receiver, &error);
    }

    // Records: one byte of kind and sender, two bytes of length, the bytes.
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<int>(size));
    qint64 now = 0;
    int at = 0;
    while (at + 3 <= input.size()) {
        const quint8 head = static_cast<quint8>(input.at(at));
        const int length = (static_cast<quint8>(input.at(at + 1)) << 8) | static_cast<quint8>(input.at(at + 2));
        at += 3;
        const QByteArray record = input.mid(at, length);
        at += static_cast<int>(record.size());
        now += head >> 4;
        switch (head & 0x3) {
        case 0:
        case 1: {
            CSimNetwork::Endpoint from;
            from.port = static_cast<quint16>(40000 + (head & 0x1));
            QByteArray datagram = record;
            // A well-formed frame to a device the network knows: kind, device, sequence, payload.
            if ((head & 0x4) && record.size() >= 4) {
                static const QRegularExpression client(QStringLiteral("client (\\w+)"));
                QList<quint32> ids;
                for (const QRegularExpressionMatch& match : client.globalMatch(network.Control(QStringLiteral("stats"), now)))
                    ids.append(match.captured(1).toUInt(nullptr, 16));
                const quint32 device = ids.isEmpty() ? 0 : ids.at(static_cast<quint8>(record.at(1)) % ids.size());
                const quint16 sequence =
                    static_cast<quint16>((static_cast<quint8>(record.at(2)) << 8) | static_cast<quint8>(record.at(3)));
                datagram = CSimFrame::Build(device, 0x81AABBCC + (head & 0x1), sequence,
                                            static_cast<quint8>(record.at(0)) % 6, record.mid(4));
            }
            network.HandleDatagram(datagram, from, now);
            break;
        }
        case 2:
            network.Control(QString::fromLatin1(record), now);
            break;
        default:
            now += 1000 * (head >> 4);
            network.Tick(now);
            break;
        }
    }
    return 0;
}
