/*
 * Simulates a network of receivers for hosts. Each datagram from a host is parsed; server and
 * link-info frames register the host, and identify, text and block frames go to the device slot
 * named by the frame's destination. Devices reach hosts through SendLine, and every outgoing
 * datagram passes SendToHost, which can drop, corrupt or truncate a set number of them. Block
 * frames are reassembled into messages that drive a firmware download or a reboot. Tick ages hosts
 * out, brings rebooted slots back as new clients and ticks the devices, while Control runs text
 * commands that add, change or fault receivers.
 */
#include "CSimNetwork.h"

#include "CSimBandPlans.h"
#include "CSimFrame.h"
#include "CSimKt7Receiver.h"

#include <QRegularExpression>

namespace
{
// Download messages as the receivers know them.
enum : quint16
{
    MsgStart = 1,
    MsgAck = 2,
    MsgNack = 3,
    MsgTransfer = 4,
    MsgSuccess = 5,
    MsgFail = 6,
    MsgReboot = 7
};
// Every download message starts with a 22-byte header: type at byte 0 and, for a start message,
// model at 6, image at 8, size at 14 and checksum at 18, all big-endian. Answer pads its replies
// to this size.
constexpr int MessageHeaderBytes = 22;
// The image numbers a receiver's firmware answers to.
constexpr quint16 FirmwareModel = 4;
constexpr quint16 FirmwareImage = 2;

// A block without the data flag is a response and is ignored; replies carry abort or acknowledged.
constexpr quint8 FlagAbort = 0x02;
constexpr quint8 FlagAcknowledged = 0x08;
constexpr quint8 FlagData = 0x10;

quint16 BigEndian16(const QByteArray& bytes, int at)
{
    // Reads two bytes, high byte first; every caller checks the payload length before reading.
    return static_cast<quint16>((static_cast<quint8>(bytes.at(at)) << 8) | static_cast<quint8>(bytes.at(at + 1)));
}

quint32 BigEndian32(const QByteArray& bytes, int at)
{
    return (quint32(BigEndian16(bytes, at)) << 16) | BigEndian16(bytes, at + 2);
}

void AppendBigEndian(QByteArray& bytes, quint32 value, int width)
{
    // width bytes, most significant first: 0x8001 with width 2 gives 80 01.
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
        bytes.append(static_cast<char>((value >> shift) & 0xFF));
}

void AppendLittleEndian32(QByteArray& bytes, quint32 value)
{
    // Least significant byte first: 2 gives 02 00 00 00, the form the client-list command has on
    // the wire.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(static_cast<char>((value >> shift) & 0xFF));
}

QByteArray Padded(const QString& text)
{
    // Always eight bytes: longer text is cut, and shorter text is padded with zero bytes, so
    // "KT7S" gets four zeros.
    QByteArray field = text.toLatin1().left(8);
    return field + QByteArray(8 - field.size(), '\0');
}

quint32 WordSum(const QByteArray& image)
{
    quint32 sum = 0;
    // Sums little-endian 16-bit words into a 32-bit total that wraps, leaving out an odd last
    // byte. Bytes 01 02 03 04 give 0x0201 + 0x0403 = 0x0604.
    for (int i = 0; i + 1 < image.size(); i += 2)
        sum += static_cast<quint8>(image.at(i)) | (quint32(static_cast<quint8>(image.at(i + 1))) << 8);
    return sum;
}

QString Hex8(quint32 value)
{
    // Eight upper-case hex digits with leading zeros: 255 gives 000000FF.
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

// A device line without the framing stars around it.
QString Unframed(const QByteArray& payload)
{
    // The text ends at the first zero byte, if any. One star comes off each end and blanks are
    // trimmed, so "* GET 1 MUTE *" becomes "GET 1 MUTE".
    const int end = payload.indexOf('\0');
    QString text = QString::fromLatin1(end < 0 ? payload : payload.left(end));
    if (text.startsWith(QLatin1Char('*')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char('*')))
        text.chop(1);
    return text.trimmed();
}
}

CSimNetwork::CSimNetwork(const CSimBandPlans* bands, quint64 seed)
    : m_pBands(bands)
    , m_nRandom(seed ^ 0x9E3779B97F4A7C15ULL)
{
    // The function-local static runs registration once per process, however many networks are
    // built.
    static const bool registered = (CSimKt7Receiver::Register(), true);
    Q_UNUSED(registered);
}

CSimNetwork::~CSimNetwork() = default;

quint32 CSimNetwork::NewClientId()
{
    for (;;) {
        // A linear congruential step. The id takes 24 bits from the high half of the state under
        // fixed upper bits, and the loop draws again while a slot already uses the id.
        m_nRandom = m_nRandom * 6364136223846793005ULL + 1442695040888963407ULL;
        const quint32 id = 0x0C000000u | static_cast<quint32>((m_nRandom >> 33) & 0xFFFFFF);
        if (!FindSlot(id))
            return id;
    }
}

bool CSimNetwork::AddReceiver(const CSimReceiverConfig& config, QString* error)
{
    // All checks run before the device is made: the hardware id must be new, the band must be
    // known when band plans are given, and there must be room for another device.
    if (FindSlotByHardwareId(config.hardwareId)) {
        *error = QStringLiteral("hardware id %1 exists").arg(config.hardwareId);
        return false;
    }
    if (m_pBands && !m_pBands->HasBand(config.band)) {
        *error = QStringLiteral("unknown band %1").arg(config.band);
        return false;
    }
    if (m_slots.size() >= static_cast<size_t>(MaxDevices)) {
        *error = QStringLiteral("too many devices");
        return false;
    }
    auto slot = std::make_unique<Slot>();
    // A device that reports a config error is destroyed with its slot, and no client id is drawn
    // for it.
    slot->device = CSimDevice::Create(config, this);
    const QString refused = slot->device->ConfigError();
    if (!refused.isEmpty()) {
        *error = QStringLiteral("receiver %1: %2").arg(config.hardwareId).arg(refused);
        return false;
    }
    slot->clientId = NewClientId();
    // m_slotOfDevice lets device callbacks such as SendLine find their slot.
    m_slotOfDevice.insert(slot->device.get(), slot.get());
    m_slots.push_back(std::move(slot));
    // Every host gets the new list, then each host is asked to identify the new device.
    PushList(nullptr);
    AskHosts(*m_slots.back());
    return true;
}

// Hosts

CSimNetwork::Host* CSimNetwork::LearnHost(const Endpoint& from, quint32 clientId)
{
    // Hosts are keyed by endpoint; a known endpoint only refreshes its client id and last-seen
    // time.
    auto found = m_hosts.find(from.Key());
    if (found != m_hosts.end()) {
        found->clientId = clientId;
        found->lastSeenMs = m_nNowMs;
        return &found.value();
    }
    // Past MaxHosts a new endpoint is not stored, and the caller drops its datagram.
    if (m_hosts.size() >= MaxHosts)
        return nullptr;
    Host host;
    host.endpoint = from;
    host.clientId = clientId;
    host.lastSeenMs = m_nNowMs;
    Host* added = &m_hosts.insert(from.Key(), host).value();
    // A new host gets the list at once, then every slot asks it to identify. askedHosts stops a
    // slot from asking the same endpoint twice.
    PushList(added);
    for (auto& slot : m_slots)
        AskHosts(*slot);
    return added;
}

void CSimNetwork::ForgetHost(quint64 key)
{
    const quint32 clientId = m_hosts.value(key).clientId;
    m_hosts.remove(key);
    // Each slot forgets the endpoint, so if the host returns it is asked again and hears broadcast
    // lines only once it has identified the slot again.
    for (auto& slot : m_slots) {
        slot->askedHosts.remove(key);
        slot->heardBy.remove(key);
        // Another host may go by the same id; its requests stay.
        if (!FindHostById(clientId))
            slot->device->OnHostGone(clientId);
    }
    // Any partly received messages from this endpoint are dropped too.
    for (auto partial = m_partials.begin(); partial != m_partials.end();) {
        if (partial->host == key)
            partial = m_partials.erase(partial);
        else
            ++partial;
    }
}

CSimNetwork::Host* CSimNetwork::FindHostById(quint32 clientId)
{
    // The first host with the id wins when two share it.
    for (Host& host : m_hosts)
        if (host.clientId == clientId)
            return &host;
    return nullptr;
}

CSimNetwork::Slot* CSimNetwork::FindSlot(quint32 clientId)
{
    for (auto& slot : m_slots)
        if (slot->clientId == clientId)
            return slot.get();
    return nullptr;
}

CSimNetwork::Slot* CSimNetwork::FindSlotByHardwareId(int hardwareId)
{
    for (auto& slot : m_slots)
        if (slot->device->Config().hardwareId == hardwareId)
            return slot.get();
    return nullptr;
}

// Sending

void CSimNetwork::SendToHost(Host& host, const QByteArray& datagram)
{
    // The counter rises even for dropped datagrams.
    ++host.sent;
    // A pending drop takes the datagram; otherwise a pending corruption, or failing that a
    // truncation, changes a copy. Each counter goes down by one per datagram.
    if (m_nDrop > 0) {
        --m_nDrop;
        return;
    }
    QByteArray bytes = datagram;
    if (m_nCorrupt > 0) {
        --m_nCorrupt;
        // The header's CRC, or the last byte of anything shorter (raw bytes).
        const qsizetype at = qMin<qsizetype>(14, bytes.size() - 1);
        if (at >= 0)
            bytes[at] = static_cast<char>(bytes.at(at) ^ 0x5A);
    } else if (m_nTruncate > 0) {
        --m_nTruncate;
        // Keeps the first 8 bytes.
        bytes.truncate(8);
    }
    // Without a send callback nothing leaves; a callback that returns false counts as refused.
    if (m_send && !m_send(host.endpoint, bytes))
        ++host.refused;
}

void CSimNetwork::SendFromDevice(Slot& slot, Host& host, quint16 sequence, quint16 kind, const QByteArray& payload)
{
    ++slot.sent;
    // Goes from the slot's client id to the host's, carrying the caller's sequence so a reply
    // matches its request.
    SendToHost(host, CSimFrame::Build(host.clientId, slot.clientId, sequence, kind, payload));
}

void CSimNetwork::PushList(Host* only)
{
    QByteArray payload;
    // Command 2, then the client id of each reachable slot, every field 4 bytes little-endian; two
    // reachable slots make 12 bytes.
    AppendLittleEndian32(payload, 2);
    for (const auto& slot : m_slots)
        if (Reachable(*slot))
            AppendLittleEndian32(payload, slot->clientId);
    if (only) {
        // Server frames carry source 0 and sequence 0.
        SendToHost(*only, CSimFrame::Build(only->clientId, 0, 0, CSimFrame::KindServer, payload));
        return;
    }
    for (Host& host : m_hosts)
        SendToHost(host, CSimFrame::Build(host.clientId, 0, 0, CSimFrame::KindServer, payload));
}

void CSimNetwork::AskHosts(Slot& slot)
{
    // A slot that fails Answers asks no one; wake, rejoin and the end of a reboot call AskHosts
    // again.
    if (!Answers(slot))
        return;
    for (Host& host : m_hosts) {
        if (slot.askedHosts.contains(host.endpoint.Key()))
            continue;
        slot.askedHosts.insert(host.endpoint.Key());
        QByteArray payload;
        // Subtype 1 as two big-endian bytes, on sequence 0.
        AppendBigEndian(payload, 1, 2);
        SendFromDevice(slot, host, 0, CSimFrame::KindIdentify, payload);
    }
}

bool CSimNetwork::IsSilenced(const CSimDevice* device) const
{
    // The const_cast only serves the map lookup.
    const Slot* slot = m_slotOfDevice.value(const_cast<CSimDevice*>(device));
    return slot && slot->silent;
}

QList<CSimCarrier> CSimNetwork::OnAir(const CSimDevice* except) const
{
    // The configured carriers plus every device's own, leaving out the asking device's.
    QList<CSimCarrier> carriers = m_carriers;
    for (const auto& slot : m_slots)
        if (slot->device.get() != except)
            carriers += slot->device->Carriers();
    return carriers;
}

void CSimNetwork::SendLine(CSimDevice* device, const QString& line, quint32 hostId)
{
    Slot* slot = m_slotOfDevice.value(device);
    if (!slot || !Answers(*slot))
        return;
    // Framed with a star and a blank on each side, the form Unframed strips from incoming text.
    const QByteArray text = (QStringLiteral("* ") + line + QStringLiteral(" *")).toLatin1();
    for (Host& host : m_hosts) {
        // hostId 0 reaches every host that identified this slot; otherwise it reaches the hosts
        // with that client id, which may be more than one.
        const bool addressed = hostId ? host.clientId == hostId : slot->heardBy.contains(host.endpoint.Key());
        if (!addressed)
            continue;
        ++slot->texts;
        SendFromDevice(*slot, host, 0, CSimFrame::KindText, text);
    }
}

// Receiving

void CSimNetwork::HandleDatagram(const QByteArray& datagram, const Endpoint& from, qint64 nowMs)
{
    // Stored first, so LearnHost and the handlers stamp this datagram's time.
    m_nNowMs = nowMs;
    CSimFrame::Header header;
    QByteArray payload;
    if (!CSimFrame::Parse(datagram, &header, &payload)) {
        ++m_nBadDatagrams;
        return;
    }
    Host* host = nullptr;
    // Server and link-info frames may come from unknown endpoints and register them; every other
    // kind needs a known endpoint.
    if (header.kind == CSimFrame::KindServer) {
        // Command 2 asks for the client list.
        if (payload.size() < 4 || payload.left(4) != QByteArray("\x02\x00\x00\x00", 4)) {
            ++m_nBadDatagrams;
            return;
        }
        // The host's client id comes from the frame's source.
        host = LearnHost(from, header.source);
        if (!host)
            return;
        ++host->listRequests;
        PushList(host);
    } else if (header.kind == CSimFrame::KindLinkInfo) {
        // The client id comes from payload bytes 4 to 7 when the payload is long enough, and from
        // the frame's source otherwise.
        host = LearnHost(from, payload.size() >= 8 ? BigEndian32(payload, 4) : header.source);
        if (!host)
            return;
        ++host->linkInfos;
    } else {
        auto found = m_hosts.find(from.Key());
        if (found == m_hosts.end()) {
            ++m_nBadDatagrams;
            return;
        }
        host = &found.value();
        host->lastSeenMs = nowMs;
        switch (header.kind) {
        case CSimFrame::KindIdentify:
            HandleIdentify(*host, header.destination, header.sequence, payload);
            break;
        case CSimFrame::KindText:
            HandleText(*host, header.destination, payload);
            break;
        case CSimFrame::KindDcp:
            HandleBlock(*host, header.destination, header.sequence, payload);
            break;
        default:
            ++m_nBadDatagrams;
            break;
        }
    }
    // Counted for every datagram that reached a host, including one of an unknown kind that was
    // also counted as bad.
    ++host->received;
}

void CSimNetwork::HandleIdentify(Host& host, quint32 destination, quint16 sequence, const QByteArray& payload)
{
    if (payload.size() < 2)
        return;
    // 0x8001 is a host answering the slot's own identify request; 1 is a host asking the slot to
    // identify itself.
    const quint16 subType = BigEndian16(payload, 0);
    if (subType == 0x8001) {
        host.answeredIdentify = true;
        return;
    }
    Slot* slot = FindSlot(destination);
    if (subType != 1 || !slot || !Answers(*slot))
        return;
    // Subtype 0x8001, then model and version padded to eight bytes each, 18 bytes in all, on the
    // request's sequence.
    QByteArray reply;
    AppendBigEndian(reply, 0x8001, 2);
    reply += Padded(slot->device->Config().model);
    reply += Padded(slot->device->Config().version);
    // From here on the host hears the lines the device sends to everyone (hostId 0).
    slot->heardBy.insert(host.endpoint.Key());
    SendFromDevice(*slot, host, sequence, CSimFrame::KindIdentify, reply);
    slot->device->OnIdentified(host.clientId);
}

void CSimNetwork::HandleText(Host& host, quint32 destination, const QByteArray& payload)
{
    Slot* slot = FindSlot(destination);
    // Text checks Reachable where identify and block frames check Answers.
    if (!slot || !Reachable(*slot))
        return;
    ++slot->received;
    const QString line = Unframed(payload);
    if (m_log)
        m_log(QStringLiteral("%1 %2 %3").arg(slot->device->Config().hardwareId).arg(Hex8(slot->clientId), line));
    slot->device->OnLine(line, host.clientId);
}

void CSimNetwork::HandleBlock(Host& host, quint32 destination, quint16 sequence, const QByteArray& payload)
{
    CSimFrame::Block block;
    QByteArray data;
    if (!CSimFrame::ParseBlock(payload, &block, &data)) {
        ++m_nBadDatagrams;
        return;
    }
    // Responses to the receivers' own answers need nothing.
    if (!(block.flags & FlagData))
        return;
    Slot* slot = FindSlot(destination);
    if (!slot || !Answers(*slot))
        return;
    ++slot->received;
    const auto respond = [&](quint8 flags) {
        SendFromDevice(*slot, host, sequence, CSimFrame::KindDcp,
                       CSimFrame::BuildBlock(flags, block.number, block.count, QByteArray()));
    };
    // Block numbers run from 1 to count. Count 0, a count over MaxMessageBlocks, number 0 or a
    // number past the count is answered with abort. The abort fault hits only messages of more
    // than one block.
    const bool valid = block.count > 0 && block.count <= MaxMessageBlocks && block.number > 0
        && block.number <= block.count;
    if (!valid || (block.count > 1 && slot->device->Config().faults.contains(QStringLiteral("abort")))) {
        respond(FlagAbort);
        return;
    }
    // A message is identified by its sending endpoint and the frame's sequence.
    const MessageKey key(host.endpoint.Key(), sequence);
    // A block sent again after its acknowledgement went astray.
    if (m_completed.contains(key)) {
        respond(FlagAcknowledged);
        return;
    }
    auto partial = m_partials.find(key);
    // A new key, or a block whose count differs from the one on record, starts the message over. A
    // host already holding MaxPartialsPerHost messages first loses its oldest by insertion order;
    // a restart of an existing key replaces it in place instead.
    if (partial == m_partials.end() || partial->count != block.count) {
        int held = 0;
        MessageKey oldest;
        quint64 oldestOrder = ~0ULL;
        for (auto other = m_partials.cbegin(); other != m_partials.cend(); ++other) {
            if (other->host != key.first)
                continue;
            ++held;
            if (other->order < oldestOrder) {
                oldestOrder = other->order;
                oldest = other.key();
            }
        }
        if (held >= MaxPartialsPerHost && partial == m_partials.end())
            m_partials.remove(oldest);
        Partial fresh;
        fresh.host = key.first;
        fresh.count = block.count;
        fresh.order = ++m_nPartialOrder;
        partial = m_partials.insert(key, fresh);
    }
    // A repeated block keeps its first data but is acknowledged again.
    if (!partial->blocks.contains(block.number))
        partial->blocks.insert(block.number, data);
    respond(FlagAcknowledged);
    if (partial->blocks.size() < partial->count)
        return;
    QByteArray message;
    for (const QByteArray& part : std::as_const(partial->blocks))
        message += part;
    m_partials.erase(partial);
    // Only the last KeptCompleted keys are remembered; a duplicate of an older message starts a
    // new partial.
    m_completed.append(key);
    if (m_completed.size() > KeptCompleted)
        m_completed.removeFirst();
    HandleMessage(*slot, host, sequence, message);
}

void CSimNetwork::HandleMessage(Slot& slot, Host& host, quint16 sequence, const QByteArray& message)
{
    // Shorter messages get no answer.
    if (message.size() < MessageHeaderBytes)
        return;
    const CSimReceiverConfig& config = slot.device->Config();
    const quint16 type = BigEndian16(message, 0);
    // Handled before the silent fault, so even a silent receiver reboots. The slot leaves the list
    // for RebootMs, and Tick brings it back.
    if (type == MsgReboot) {
        slot.listed = false;
        slot.rebootUntilMs = m_nNowMs + RebootMs;
        PushList(nullptr);
        return;
    }
    // Apart from a reboot, only start and transfer are handled, and the silent fault answers
    // neither.
    if (config.faults.contains(QStringLiteral("silent")) || (type != MsgStart && type != MsgTransfer))
        return;
    Firmware& firmware = slot.firmware;
    if (type == MsgStart) {
        // The size is refused above MaxImageBytes or under the nack fault. Otherwise a download in
        // progress is discarded, and the ack gives the chunk size the host should send.
        const quint32 size = BigEndian32(message, 14);
        if (config.faults.contains(QStringLiteral("nack")) || size > MaxImageBytes) {
            Answer(slot, host, sequence, MsgNack, 0);
            return;
        }
        firmware = Firmware();
        firmware.active = true;
        firmware.model = BigEndian16(message, 6);
        firmware.image = BigEndian16(message, 8);
        firmware.size = size;
        firmware.checksum = BigEndian32(message, 18);
        Answer(slot, host, sequence, MsgAck, config.chunkSize);
        return;
    }
    if (!firmware.active) {
        Answer(slot, host, sequence, MsgFail, 0);
        return;
    }
    // A non-empty chunk is stored unless it would pass the announced size. In that case it marks
    // overflow, which fails the download at the end, but it is still acked. An empty transfer ends
    // the download.
    const QByteArray chunk = message.mid(MessageHeaderBytes);
    if (!chunk.isEmpty()) {
        if (firmware.received.size() + chunk.size() > static_cast<qsizetype>(firmware.size))
            firmware.overflow = true;
        else
            firmware.received += chunk;
        Answer(slot, host, sequence, MsgAck, config.chunkSize);
        return;
    }
    // Success needs no overflow, FirmwareModel and FirmwareImage, exactly size bytes, a word sum
    // equal to the start's checksum, and no fail fault. The download state is cleared either way.
    const bool good = !firmware.overflow && firmware.model == FirmwareModel && firmware.image == FirmwareImage
        && firmware.received.size() == static_cast<qsizetype>(firmware.size)
        && WordSum(firmware.received) == firmware.checksum && !config.faults.contains(QStringLiteral("fail"));
    firmware = Firmware();
    Answer(slot, host, sequence, good ? MsgSuccess : MsgFail, 0);
}

void CSimNetwork::Answer(Slot& slot, Host& host, quint16 sequence, quint16 type, quint32 length)
{
    QByteArray header;
    // Type and length big-endian, zeros up to 22 bytes, sent as block 1 of 1.
    AppendBigEndian(header, type, 2);
    AppendBigEndian(header, length, 4);
    header += QByteArray(MessageHeaderBytes - header.size(), '\0');
    SendFromDevice(slot, host, sequence, CSimFrame::KindDcp, CSimFrame::BuildBlock(0x30, 1, 1, header));
}

// Time

void CSimNetwork::Tick(qint64 nowMs)
{
    m_nNowMs = nowMs;
    // Collected first, because ForgetHost changes m_hosts.
    QList<quint64> stale;
    for (const Host& host : std::as_const(m_hosts))
        if (nowMs - host.lastSeenMs > HostLifetimeMs)
            stale.append(host.endpoint.Key());
    for (quint64 key : stale)
        ForgetHost(key);

    for (auto& slot : m_slots) {
        // -1 means no reboot is running.
        if (slot->rebootUntilMs >= 0 && nowMs >= slot->rebootUntilMs) {
            // Back from a reboot as a new client.
            slot->rebootUntilMs = -1;
            slot->listed = true;
            slot->clientId = NewClientId();
            slot->askedHosts.clear();
            slot->heardBy.clear();
            slot->firmware = Firmware();
            slot->device->OnReset();
            PushList(nullptr);
            AskHosts(*slot);
        }
    }
    // Only slots that pass Answers tick their devices.
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (Answers(*m_slots[i]))
            m_slots[i]->device->OnTick(nowMs);
}

// Control

QString CSimNetwork::Control(const QString& line, qint64 nowMs)
{
    m_nNowMs = nowMs;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Words are split on any run of whitespace.
    const QStringList words = line.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("ERR empty command");
    const QString command = words.first();
    // Takes only non-negative integers; a missing word fails.
    const auto number = [&words](int index, int* value) {
        bool ok = false;
        *value = words.value(index).toInt(&ok);
        return ok && *value >= 0;
    };

    if (command == QLatin1String("add")) {
        int hardwareId = 0;
        // Exactly a model, a hardware id and a band. The model is kept to 8 characters, the width
        // Padded gives it in the identify reply.
        if (words.size() != 4 || words.at(1).size() > 8 || !number(2, &hardwareId))
            return QStringLiteral("ERR usage: add <model> <hardware id> <band>");
        CSimReceiverConfig config;
        config.model = words.at(1);
        config.hardwareId = hardwareId;
        config.band = words.at(3);
        QString error;
        if (!AddReceiver(config, &error))
            return QStringLiteral("ERR ") + error;
        return QStringLiteral("OK added %1 client %2").arg(hardwareId).arg(Hex8(m_slots.back()->clientId));
    }
    // These commands go to the device with that hardware id, which parses the rest of the words.
    if (command == QLatin1String("set") || command == QLatin1String("knob") || command == QLatin1String("hold")
        || command == QLatin1String("free")) {
        int hardwareId = 0;
        if (!number(1, &hardwareId))
            return QStringLiteral("ERR usage: %1 <hardware id> ...").arg(command);
        Slot* slot = FindSlotByHardwareId(hardwareId);
        if (!slot)
            return QStringLiteral("ERR no hardware id %1").arg(hardwareId);
        return slot->device->Control(words);
    }
    // "rejoin <id> new" brings the slot back under a fresh client id and resets its device; it is
    // refused during a reboot.
    if (command == QLatin1String("rejoin") && words.size() == 3 && words.at(2) == QLatin1String("new")) {
        int hardwareId = 0;
        Slot* slot = number(1, &hardwareId) ? FindSlotByHardwareId(hardwareId) : nullptr;
        if (!slot)
            return QStringLiteral("ERR no hardware id %1").arg(words.at(1));
        if (slot->rebootUntilMs >= 0)
            return QStringLiteral("ERR hardware id %1 is rebooting").arg(hardwareId);
        // Back as a new client, as after a restart.
        slot->listed = true;
        slot->clientId = NewClientId();
        slot->askedHosts.clear();
        slot->heardBy.clear();
        slot->device->OnReset();
        PushList(nullptr);
        AskHosts(*slot);
        return QStringLiteral("OK rejoin %1 client %2").arg(hardwareId).arg(Hex8(slot->clientId));
    }
    if (command == QLatin1String("remove") || command == QLatin1String("rejoin") || command == QLatin1String("silence")
        || command == QLatin1String("wake") || command == QLatin1String("lines")) {
        int hardwareId = 0;
        if (words.size() != 2 || !number(1, &hardwareId))
            return QStringLiteral("ERR usage: %1 <hardware id>%2")
                .arg(command, command == QLatin1String("rejoin") ? QStringLiteral(" [new]") : QString());
        Slot* slot = FindSlotByHardwareId(hardwareId);
        if (!slot)
            return QStringLiteral("ERR no hardware id %1").arg(hardwareId);
        // The first line gives the count, then one line follows per received line.
        if (command == QLatin1String("lines")) {
            const QStringList& lines = slot->device->ReceivedLines();
            QString answer = QStringLiteral("OK %1").arg(lines.size());
            // One line per received line, whatever it held.
            for (QString received : lines)
                answer += QLatin1Char('\n') + received.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            return answer;
        }
        if (command == QLatin1String("remove") || command == QLatin1String("rejoin")) {
            const bool listed = command == QLatin1String("rejoin");
            // remove unlists the slot and resets its device; rejoin lists it again and asks the
            // hosts. A slot already in that state or rebooting is left as it is, and the answer is
            // still OK.
            if (slot->listed != listed && slot->rebootUntilMs < 0) {
                slot->listed = listed;
                if (!listed)
                    slot->device->OnReset();
                PushList(nullptr);
                if (listed)
                    AskHosts(*slot);
            }
        } else {
            // Only the silent flag changes; waking asks just the hosts not yet asked.
            slot->silent = command == QLatin1String("silence");
            if (!slot->silent)
                AskHosts(*slot);
        }
        return QStringLiteral("OK %1 %2 client %3").arg(command).arg(hardwareId).arg(Hex8(slot->clientId));
    }
    if (command == QLatin1String("drop") || command == QLatin1String("corrupt") || command == QLatin1String("truncate")) {
        // The count replaces any count left, and covers that many upcoming datagrams in
        // SendToHost.
        int count = 0;
        if (words.size() != 2 || !number(1, &count))
            return QStringLiteral("ERR usage: %1 <n>").arg(command);
        (command == QLatin1String("drop") ? m_nDrop : command == QLatin1String("corrupt") ? m_nCorrupt : m_nTruncate) =
            count;
        return QStringLiteral("OK %1 %2").arg(command).arg(count);
    }
    if (command == QLatin1String("raw")) {
        // The hex may be split over words. Joined, it must be whole byte pairs and at most 65507
        // bytes.
        const QByteArray hex = words.mid(1).join(QString()).toLatin1();
        static const QRegularExpression hexDigits(QStringLiteral("\\A(?:[0-9A-Fa-f]{2})+\\z"));
        if (!hexDigits.match(QString::fromLatin1(hex)).hasMatch() || hex.size() > 2 * 65507)
            return QStringLiteral("ERR usage: raw <hex bytes>");
        const QByteArray bytes = QByteArray::fromHex(hex);
        // Sent unframed to every host, through the same fault counters.
        for (Host& host : m_hosts)
            SendToHost(host, bytes);
        return QStringLiteral("OK sent %1 bytes to %2 hosts").arg(bytes.size()).arg(m_hosts.size());
    }
    if (command == QLatin1String("stats") && words.size() == 1)
        return Stats();
    return QStringLiteral("ERR unknown command %1").arg(command);
}

QString CSimNetwork::Stats() const
{
    // One line with a " | " section per host and per device.
    QString answer = QStringLiteral("OK hosts %1 devices %2 bad %3")
                         .arg(m_hosts.size())
                         .arg(m_slots.size())
                         .arg(m_nBadDatagrams);
    for (const Host& host : m_hosts)
        answer += QStringLiteral(" | host %1 port %2 linkinfo %3 lists %4 sent %5 refused %6 received %7")
                      .arg(Hex8(host.clientId))
                      .arg(host.endpoint.port)
                      .arg(host.linkInfos)
                      .arg(host.listRequests)
                      .arg(host.sent)
                      .arg(host.refused)
                      .arg(host.received);
    for (const auto& slot : m_slots)
        answer += QStringLiteral(" | device %1 client %2 listed %3 sent %4 texts %5 received %6")
                      .arg(slot->device->Config().hardwareId)
                      .arg(Hex8(slot->clientId))
                      .arg(Reachable(*slot) ? QStringLiteral("yes") : QStringLiteral("no"))
                      .arg(slot->sent)
                      .arg(slot->texts)
                      .arg(slot->received);
    return answer;
}
