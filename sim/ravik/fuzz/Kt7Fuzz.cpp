// The simulated KT7 receivers' handling of what hosts send them: text lines
// from two hosts to a KT7D and a KT7S, control commands and time moving on,
// through the simulated network.
#include "CSimBandPlans.h"
#include "CSimFrame.h"
#include "CSimNetwork.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace
{
constexpr quint32 Hosts[2] = {0x81AABBCC, 0x81AABBCD};

QByteArray Be16(quint16 value)
{
    return QByteArray(1, static_cast<char>(value >> 8)) + QByteArray(1, static_cast<char>(value & 0xFF));
}

QByteArray Be32(quint32 value)
{
    return Be16(static_cast<quint16>(value >> 16)) + Be16(static_cast<quint16>(value & 0xFFFF));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSimBandPlans bands;
    bands.AddBandFile(QStringLiteral("#KT7,A,470-471MHz,USA\n#K,470000,25,40\n#S,25\n"
                                     "#G,1,01\n#C,1,01,470250\n#C,2,02,470500\n#C,3,03,470750\n"
                                     "#G,2,02\n#C,1,01,470100\n#C,5,05,470900\n"));
    CSimNetwork network(&bands, 7);
    network.SetCarriers({CSimCarrier{470300, -50}});
    network.m_send = [](const CSimNetwork::Endpoint&, const QByteArray&) { return true; };
    QString error;
    for (int id = 1; id <= 2; ++id) {
        CSimReceiverConfig receiver;
        receiver.model = id == 1 ? QStringLiteral("KT7D") : QStringLiteral("KT7S");
        receiver.hardwareId = id;
        receiver.band = QStringLiteral("A");
        receiver.scanMsPerPoint = id == 1 ? 5 : 0;
        receiver.properties.insert(QStringLiteral("CUSTOM_GROUP_C1"), QVariantList{470300, 0, 470600});
        network.AddReceiver(receiver, &error);
    }
    QList<quint32> devices;
    static const QRegularExpression client(QStringLiteral("device \\d+ client (\\w+)"));
    for (const QRegularExpressionMatch& match : client.globalMatch(network.Control(QStringLiteral("stats"), 0)))
        devices.append(match.captured(1).toUInt(nullptr, 16));
    qint64 now = 0;
    for (int host = 0; host < 2; ++host) {
        CSimNetwork::Endpoint from;
        from.port = static_cast<quint16>(40000 + host);
        network.HandleDatagram(CSimFrame::Build(0, Hosts[host], 0, CSimFrame::KindLinkInfo,
                                                Be16(1) + Be16(1) + Be32(Hosts[host])),
                               from, now);
        for (quint32 device : std::as_const(devices))
            network.HandleDatagram(CSimFrame::Build(device, Hosts[host], 0, CSimFrame::KindIdentify, Be16(1)), from, now);
    }

    // One record a line: "a".."d" a host's line to a receiver, "t" and a
    // number of milliseconds to move on (15 s in all at most), "x" a
    // control command.
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<int>(size));
    for (const QByteArray& record : input.split('\n')) {
        if (record.isEmpty())
            continue;
        const char kind = record.at(0);
        const QByteArray rest = record.mid(1);
        if (kind == 't') {
            // Enough time for a host to be forgotten, not much more.
            const qint64 end = qMin<qint64>(now + qBound(0, rest.trimmed().toInt(), 4000), 15000);
            // Coarser than the daemon's 5 ms, so that an input runs fast.
            while (now < end) {
                now = qMin<qint64>(now + 20, end);
                network.Tick(now);
            }
        } else if (kind == 'x') {
            network.Control(QString::fromLatin1(rest), now);
        } else if (kind >= 'a' && kind <= 'd' && devices.size() == 2) {
            const int host = (kind - 'a') & 1;
            CSimNetwork::Endpoint from;
            from.port = static_cast<quint16>(40000 + host);
            network.HandleDatagram(CSimFrame::Build(devices.at((kind - 'a') >> 1), Hosts[host], 6666,
                                                    CSimFrame::KindText, "* " + rest + " *"),
                                   from, now);
        }
    }
    return 0;
}
