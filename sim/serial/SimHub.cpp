/*
 * Simulates up to four receiver hubs on a serial line that exchange SysEx frames (0xF0 … 0xF7).
 * Configure builds the hubs, their receivers, a band plan, a spectrum of carriers and fault
 * settings from a JSON port entry. Receive reassembles frames from raw bytes across calls, and
 * HandleFrame routes each one to a parameter request or a file-dump transfer that can rewrite a
 * receiver's settings. Every reply goes through Reply, which garbles, delays and splits it into
 * queued chunks; the caller polls Transmit at the time NextTransmit gives. Replug and Resume swap
 * in a new configuration while keeping receiver state, and State exports receivers and counters as
 * JSON.
 */
#include "SimHub.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <dlfcn.h>
#include <map>
#include <utility>

namespace zvsim
{
namespace
{
constexpr std::uint8_t SysExStart = 0xF0;
constexpr std::uint8_t SysExEnd = 0xF7;
constexpr std::uint8_t ReplyBit = 0x10;
// A frame that reaches this many bytes without 0xF7 is dropped.
constexpr std::size_t MaxFrame = 64;
// A parameter request must be exactly this long: start, 00 01 00, address, 04, command, three mask
// bytes and end.
constexpr std::size_t RequestSize = 11;
// A file-dump header is accepted only at exactly this length.
constexpr std::size_t HeaderSize = 27;
constexpr int ChannelCount = 16;
// Hub addresses run from 0 to 3; a request addressed to 0x7F reaches every hub.
constexpr int HubAddressCount = 4;
// Handshake picks these four codes by SimHandshake's integer value, in the order Ack, Nak, Wait,
// Cancel.
constexpr std::uint8_t Ack = 0x7F;
constexpr std::uint8_t Nak = 0x7E;
constexpr std::uint8_t Wait = 0x7C;
constexpr std::uint8_t Cancel = 0x7D;
constexpr std::uint8_t SettingsRecord = 0x2C;
constexpr std::uint8_t TuneRecord = 0x09;

// Where each hub channel sits in the three mask bytes, listed in the order
// a report carries the values.
struct MaskBit
{
    int channel;
    int byte;
    std::uint8_t bit;
};
// Each mask bit is 0x40 or below, so mask bytes stay valid 7-bit SysEx data. Byte 0 holds only
// channels 0 and 8. In the order a report carries its values, channel 8 comes second, between
// channels 0 and 1.
constexpr MaskBit MaskBits[ChannelCount] = {
    {0, 0, 0x40},  {8, 0, 0x20},  {1, 1, 0x40},  {2, 1, 0x20},  {3, 1, 0x10},  {4, 1, 0x08},
    {5, 1, 0x04},  {6, 1, 0x02},  {7, 1, 0x01},  {9, 2, 0x40},  {10, 2, 0x20}, {11, 2, 0x10},
    {12, 2, 0x08}, {13, 2, 0x04}, {14, 2, 0x02}, {15, 2, 0x01}};

// Passes the address of this function to dladdr to find the loaded library's file, and returns
// that file's directory. Returns an empty string when the lookup fails.
QString LibraryDirectory()
{
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&LibraryDirectory), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QString();
}

// With no "bandDirectory", the "Bands" folder next to the library is used. An absolute path is
// taken as given. A relative one is resolved against the directory of the file named by
// ZARVO_SIM_SERIAL; for example, "bands" with that variable set to /cfg/port.json gives
// /cfg/bands.
QString BandDirectory(const QJsonObject& entry)
{
    const QString directory = entry.value(QStringLiteral("bandDirectory")).toString();
    if (directory.isEmpty())
        return QDir(LibraryDirectory()).filePath(QStringLiteral("Bands"));
    if (QDir::isAbsolutePath(directory))
        return directory;
    return QFileInfo(qEnvironmentVariable("ZARVO_SIM_SERIAL")).absoluteDir().filePath(directory);
}

// A whole number in low..high under key, when the key is there.
bool ReadInt(const QJsonObject& object, const char* key, int low, int high, int* value, QString* error,
             const QString& where)
{
    const QJsonValue json = object.value(QLatin1String(key));
    // A missing key succeeds and leaves *value alone, so callers preset their defaults; Configure
    // relies on this for the channel, presetting -1.
    if (json.isUndefined())
        return true;
    const double number = json.toDouble(std::nan(""));
    // Rejects non-numbers (a string "3" fails isDouble), fractions such as 1.5, and values out of
    // range. The error names the place and key, for example: hub faults: "split" must be a whole
    // number from 0 to 1048576.
    if (!json.isDouble() || number != std::floor(number) || number < low || number > high) {
        *error = QStringLiteral("%1: \"%2\" must be a whole number from %3 to %4").arg(where).arg(key).arg(low).arg(high);
        return false;
    }
    *value = static_cast<int>(number);
    return true;
}

bool ReadHandshake(const QJsonObject& faults, const char* key, SimHandshake* handshake, QString* error)
{
    const QJsonValue json = faults.value(QLatin1String(key));
    // A missing key keeps the handshake already set, which is how "packetHandshake" falls back to
    // "handshake".
    if (json.isUndefined())
        return true;
    static const struct
    {
        const char* name;
        SimHandshake value;
    } kinds[] = {{"ack", SimHandshake::Ack},
                 {"nak", SimHandshake::Nak},
                 {"wait", SimHandshake::Wait},
                 {"cancel", SimHandshake::Cancel},
                 {"none", SimHandshake::None}};
    for (const auto& kind : kinds) {
        if (json.toString() == QLatin1String(kind.name)) {
            *handshake = kind.value;
            return true;
        }
    }
    *error = QStringLiteral("hub faults: unknown %1 \"%2\"").arg(key, json.toString());
    return false;
}
}

// Returns the hub only if the whole entry configures. On failure the partly built hub is discarded
// and the reason goes to error, if error is given; Replug passes none.
std::unique_ptr<SimHub> SimHub::Create(const QJsonObject& entry, QString* error)
{
    std::unique_ptr<SimHub> hub(new SimHub);
    QString reason;
    if (hub->Configure(entry, &reason))
        return hub;
    if (error)
        *error = reason;
    return nullptr;
}

bool SimHub::Configure(const QJsonObject& entry, QString* error)
{
    m_entry = entry;
    // The band plan must be read before the receivers, because a band given by name is looked up
    // in it.
    m_plan.Read(BandDirectory(entry));

    const QJsonObject spectrum = entry.value(QStringLiteral("spectrum")).toObject();
    // The noise floor is read before the carriers, because a carrier without "dB" defaults to it
    // and so does not rise above the floor.
    m_dNoiseFloor = spectrum.value(QStringLiteral("noiseFloor")).toDouble(m_dNoiseFloor);
    for (const QJsonValue& value : spectrum.value(QStringLiteral("carriers")).toArray()) {
        const QJsonObject object = value.toObject();
        Carrier carrier;
        carrier.mhz = object.value(QStringLiteral("mhz")).toDouble();
        carrier.db = object.value(QStringLiteral("dB")).toDouble(m_dNoiseFloor);
        carrier.widthMHz = object.value(QStringLiteral("widthMHz")).toDouble(carrier.widthMHz);
        m_carriers.push_back(carrier);
    }

    const QJsonObject faults = entry.value(QStringLiteral("faults")).toObject();
    m_faults.silent = faults.value(QStringLiteral("silent")).toBool(false);
    m_faults.address7F = faults.value(QStringLiteral("address7F")).toBool(false);
    if (!ReadInt(faults, "replyDelayMs", 0, 600000, &m_faults.replyDelayMs, error, QStringLiteral("hub faults")) ||
        !ReadInt(faults, "split", 0, 1 << 20, &m_faults.splitBytes, error, QStringLiteral("hub faults")) ||
        !ReadHandshake(faults, "handshake", &m_faults.headerHandshake, error))
        return false;
    // "packetHandshake" defaults to whatever "handshake" set, so one key can fault both headers
    // and packets.
    m_faults.packetHandshake = m_faults.headerHandshake;
    if (!ReadHandshake(faults, "packetHandshake", &m_faults.packetHandshake, error))
        return false;
    if (!ParseGarble(faults.value(QStringLiteral("garble")).toString(), &m_faults.garble)) {
        *error = QStringLiteral("hub faults: unknown garble \"%1\"").arg(faults.value(QStringLiteral("garble")).toString());
        return false;
    }

    for (const QJsonValue& value : entry.value(QStringLiteral("hubs")).toArray()) {
        const QJsonObject object = value.toObject();
        SimHubUnit unit;
        if (!ReadInt(object, "address", 0, HubAddressCount - 1, &unit.address, error, QStringLiteral("hub")))
            return false;
        const QString where = QStringLiteral("hub %1").arg(unit.address);
        // A hub without "type" is an HB440; only HB440 and HB220 are accepted.
        const QString type = object.value(QStringLiteral("type")).toString(QStringLiteral("HB440"));
        if (type != QLatin1String("HB440") && type != QLatin1String("HB220")) {
            *error = QStringLiteral("%1: unknown type \"%2\"").arg(where, type);
            return false;
        }
        unit.hb220 = type == QLatin1String("HB220");
        // Only hubs pushed earlier in this loop are checked, so the second hub at an address is
        // the one reported.
        if (Hub(unit.address)) {
            *error = QStringLiteral("%1: two hubs at one address").arg(where);
            return false;
        }
        for (const QJsonValue& receiverValue : object.value(QStringLiteral("receivers")).toArray()) {
            const QJsonObject fields = receiverValue.toObject();
            SimW6Receiver receiver;
            // ReadInt accepts a missing key, so -1 marks "not given" and the check below turns
            // that into an error.
            receiver.channel = -1;
            if (!ReadInt(fields, "channel", 0, ChannelCount - 1, &receiver.channel, error, where))
                return false;
            if (receiver.channel < 0) {
                *error = QStringLiteral("%1: a receiver without \"channel\"").arg(where);
                return false;
            }
            const QString at = QStringLiteral("%1 channel %2").arg(where).arg(receiver.channel);
            for (const SimW6Receiver& other : unit.receivers) {
                if (other.channel == receiver.channel) {
                    *error = QStringLiteral("%1: two receivers").arg(at);
                    return false;
                }
            }
            // At most 8 Latin-1 bytes are kept, each with its high bit cleared so it stays a SysEx
            // data byte. A shorter name leaves the remaining bytes as the receiver's defaults.
            const QByteArray name = fields.value(QStringLiteral("name")).toString().toLatin1().left(8);
            for (int k = 0; k < name.size(); ++k)
                receiver.name[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(name[k] & 0x7F);
            // A band is either a name found in the plan or a raw index from 0 to 127; an unknown
            // name is an error.
            const QJsonValue band = fields.value(QStringLiteral("band"));
            if (band.isString()) {
                receiver.band = m_plan.FindBand(band.toString());
                if (receiver.band < 0) {
                    *error = QStringLiteral("%1: unknown band \"%2\"").arg(at, band.toString());
                    return false;
                }
            } else if (!ReadInt(fields, "band", 0, 127, &receiver.band, error, at)) {
                return false;
            }
            const struct
            {
                const char* key;
                int* value;
            } numbers[] = {{"groupCode", &receiver.groupCode}, {"channelCode", &receiver.channelCode},
                           {"setting", &receiver.setting},     {"squelch", &receiver.squelch},
                           {"lock", &receiver.lock},           {"battery", &receiver.battery},
                           {"audio", &receiver.audio},         {"rfA", &receiver.rfA},
                           {"rfB", &receiver.rfB},             {"antennaA", &receiver.antennaA},
                           {"antennaB", &receiver.antennaB}};
            // Every code is a 7-bit value from 0 to 127; a missing key keeps the receiver's
            // default.
            for (const auto& number : numbers)
                if (!ReadInt(fields, number.key, 0, 127, number.value, error, at))
                    return false;
            unit.receivers.push_back(receiver);
        }
        m_hubs.push_back(unit);
    }
    // Sorting by address makes a broadcast request queue its replies in ascending address order,
    // and makes State list the hubs in that order.
    std::sort(m_hubs.begin(), m_hubs.end(), [](const SimHubUnit& a, const SimHubUnit& b) { return a.address < b.address; });
    for (const SimHubUnit& unit : m_hubs) {
        // An HB220 is accepted only as the only hub, at address 0.
        if (unit.hb220 && (m_hubs.size() != 1 || unit.address != 0)) {
            *error = QStringLiteral("an HB220 sits alone at address 0");
            return false;
        }
    }
    return true;
}

void SimHub::Replug(const QJsonObject& entry)
{
    // Entries for other devices, and entries that fail to configure, are ignored and leave the
    // current hubs untouched.
    if (entry.value(QStringLiteral("device")).toString() != QLatin1String("hub"))
        return;
    const std::unique_ptr<SimHub> plugged = Create(entry, nullptr);
    if (!plugged)
        return;
    // A receiver that exists at the same address and channel before and after keeps its whole
    // previous state, including name, codes and tuning, over the new entry's values.
    for (SimHubUnit& unit : plugged->m_hubs)
        for (SimW6Receiver& receiver : unit.receivers)
            if (const SimW6Receiver* kept = Receiver(unit.address, receiver.channel))
                receiver = *kept;
    // Only the hub list and the entry are taken from the new configuration. The spectrum, faults,
    // band plan, counters and queued replies set up earlier stay as they were. Pointers from Hub
    // or Receiver into the old list are no longer valid after this.
    m_hubs = std::move(plugged->m_hubs);
    m_entry = entry;
    // A transfer a hub that is gone acknowledged ends with it.
    for (int address = 0; address < HubAddressCount; ++address)
        if (!Hub(address))
            m_transfers[address] = Transfer();
}

// Copies name, group, channel, setting, squelch and lock from a held state back into current
// receivers. A receiver is restored only if its configuration object is identical in the held
// entry and in the current one. Band, battery and tuning are never restored.
void SimHub::Resume(const QJsonObject& held, const QJsonObject& heldEntry)
{
    // The receivers' objects of a port entry, by hub address and channel.
    const auto receiversOf = [](const QJsonObject& entry) {
        std::map<std::pair<int, int>, QJsonObject> receivers;
        for (const QJsonValue& hub : entry.value(QStringLiteral("hubs")).toArray())
            for (const QJsonValue& receiver : hub.toObject().value(QStringLiteral("receivers")).toArray())
                receivers[{hub.toObject().value(QStringLiteral("address")).toInt(-1),
                           receiver.toObject().value(QStringLiteral("channel")).toInt(-1)}] = receiver.toObject();
        return receivers;
    };
    const auto before = receiversOf(heldEntry);
    const auto now = receiversOf(m_entry);
    for (const QJsonValue& hubValue : held.value(QStringLiteral("hubs")).toArray()) {
        const QJsonObject hub = hubValue.toObject();
        const int address = hub.value(QStringLiteral("address")).toInt(-1);
        for (const QJsonValue& value : hub.value(QStringLiteral("receivers")).toArray()) {
            const QJsonObject kept = value.toObject();
            const std::pair<int, int> key{address, kept.value(QStringLiteral("channel")).toInt(-1)};
            SimW6Receiver* receiver = Receiver(key.first, key.second);
            const auto was = before.find(key);
            const auto is = now.find(key);
            if (!receiver || was == before.end() || is == now.end() || was->second != is->second)
                continue;
            const QByteArray name = kept.value(QStringLiteral("name")).toString().toLatin1();
            // The name is restored only if it is exactly 8 bytes, the length State writes.
            if (name.size() == static_cast<qsizetype>(receiver->name.size()))
                std::copy(name.begin(), name.end(), receiver->name.begin());
            const std::pair<const char*, int*> values[] = {{"groupCode", &receiver->groupCode},
                                                           {"channelCode", &receiver->channelCode},
                                                           {"setting", &receiver->setting},
                                                           {"squelch", &receiver->squelch},
                                                           {"lock", &receiver->lock}};
            for (const auto& [fieldName, field] : values)
                *field = kept.value(QLatin1String(fieldName)).toInt(*field) & 0x7F;
        }
    }
}

// Linear search of the hub list; returns nullptr if no hub has that address.
SimHubUnit* SimHub::Hub(int address)
{
    for (SimHubUnit& unit : m_hubs)
        if (unit.address == address)
            return &unit;
    return nullptr;
}

// Returns nullptr if either the hub or the channel is absent.
SimW6Receiver* SimHub::Receiver(int address, int channel)
{
    SimHubUnit* unit = Hub(address);
    if (!unit)
        return nullptr;
    for (SimW6Receiver& receiver : unit->receivers)
        if (receiver.channel == channel)
            return &receiver;
    return nullptr;
}

// Returns the strongest carrier covering the frequency, or the noise floor if none does. For
// example, a carrier at 470.25 MHz, 0.2 MHz wide, covers 470.15 to 470.35 MHz; the 1e-9 margin
// lets exact edges count despite rounding.
double SimHub::LevelAt(double mhz) const
{
    double level = m_dNoiseFloor;
    if (mhz <= 0.0)
        return level;
    for (const Carrier& carrier : m_carriers)
        if (std::fabs(mhz - carrier.mhz) <= carrier.widthMHz / 2 + 1e-9)
            level = std::max(level, carrier.db);
    return level;
}

// Codes from a tune record replace the stored ones until a settings record clears the tuned flag.
double SimHub::TunedFrequency(const SimW6Receiver& receiver) const
{
    return receiver.tuned ? m_plan.Frequency(receiver.band, receiver.tunedGroupCode, receiver.tunedChannelCode)
                          : m_plan.Frequency(receiver.band, receiver.groupCode, receiver.channelCode);
}

int SimHub::LevelCode(double db)
{
    // Maps dB onto 0..127 in steps of 1.22 dB, starting at -120.5 dB. For example, -60 dB gives
    // 60.5 / 1.22 = 49.6, which rounds to 50. Anything above about 34.4 dB clamps to 127.
    return std::clamp(static_cast<int>(std::lround((db + 120.5) / 1.22)), 0, 127);
}

// Commands 0 to 4 pick audio, RF A, RF B, antenna A and antenna B; any other command reads the
// battery. Values are cut to 7 bits so they fit a SysEx data byte.
int SimHub::ParameterValue(const SimW6Receiver& receiver, int command) const
{
    int value = 0;
    switch (command) {
    case 0:
        value = receiver.audio;
        break;
    case 1:
    case 2: {
        const int configured = command == 1 ? receiver.rfA : receiver.rfB;
        // RF is measured from the spectrum at the tuned frequency whenever the receiver is tuned
        // or its configured level is negative; otherwise the configured level is reported.
        value = receiver.tuned || configured < 0 ? LevelCode(LevelAt(TunedFrequency(receiver))) : configured;
        break;
    }
    case 3:
        value = receiver.antennaA;
        break;
    case 4:
        value = receiver.antennaB;
        break;
    default:
        value = receiver.battery;
        break;
    }
    return value & 0x7F;
}

// Frame state lives in members, so a frame may arrive split over several calls. Bytes outside a
// frame are skipped.
void SimHub::Receive(const std::uint8_t* bytes, std::size_t count, SimClock::time_point now)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t byte = bytes[i];
        if (byte == SysExStart) {
            // A new start byte inside a frame discards the partial frame and counts one drop; for
            // example, F0 00 F0 … keeps only the second frame.
            if (m_bInFrame)
                ++m_counters.dropped;
            m_frame.assign(1, byte);
            m_bInFrame = true;
            continue;
        }
        if (!m_bInFrame)
            continue;
        // Any other status byte aborts the frame, because SysEx data bytes never have the high bit
        // set.
        if ((byte & 0x80) && byte != SysExEnd) {
            ++m_counters.dropped;
            m_bInFrame = false;
            continue;
        }
        m_frame.push_back(byte);
        if (byte == SysExEnd) {
            m_bInFrame = false;
            // When the silent fault is set, complete frames are still reassembled but never
            // handled, so nothing is replied and no request is counted.
            if (!m_faults.silent)
                HandleFrame(m_frame, now);
        } else if (m_frame.size() >= MaxFrame) {
            ++m_counters.dropped;
            m_bInFrame = false;
        }
    }
}

void SimHub::Transmit(SimClock::time_point now, std::vector<std::vector<std::uint8_t>>* out)
{
    // Stops at the first chunk not yet due. Every reply uses the same delay, so a later reply is
    // never due before an earlier one.
    while (!m_pending.empty() && m_pending.front().due <= now) {
        out->push_back(std::move(m_pending.front().bytes));
        m_pending.pop_front();
    }
}

SimClock::time_point SimHub::NextTransmit() const
{
    // time_point::max() tells the caller there is nothing to wait for.
    return m_pending.empty() ? SimClock::time_point::max() : m_pending.front().due;
}

// Garbling is applied to the whole reply before splitting. All chunks share one due time, so a
// split shows up as several reads rather than as spaced delays. For example, a 17-byte reply with
// split 5 queues chunks of 5, 5, 5 and 2 bytes; split 0 sends it whole.
void SimHub::Reply(std::vector<std::uint8_t> bytes, SimClock::time_point now)
{
    SpoilReply(m_faults.garble, &bytes);
    const SimClock::time_point due = now + std::chrono::milliseconds(m_faults.replyDelayMs);
    const std::size_t step = m_faults.splitBytes > 0 ? static_cast<std::size_t>(m_faults.splitBytes) : bytes.size();
    for (std::size_t at = 0; at < bytes.size(); at += std::max<std::size_t>(step, 1)) {
        const std::size_t end = std::min(bytes.size(), at + std::max<std::size_t>(step, 1));
        m_pending.push_back({due, std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                                             bytes.begin() + static_cast<std::ptrdiff_t>(end))});
    }
}

void SimHub::Handshake(SimHandshake kind, SimClock::time_point now)
{
    static const std::uint8_t codes[] = {Ack, Nak, Wait, Cancel};
    if (kind == SimHandshake::None)
        return;
    // A handshake is a 6-byte frame, F0 7E 20 code 00 F7. None sends nothing at all.
    Reply({SysExStart, 0x7E, 0x20, codes[static_cast<int>(kind)], 0x00, SysExEnd}, now);
}

void SimHub::HandleFrame(const std::vector<std::uint8_t>& frame, SimClock::time_point now)
{
    // File-dump frames have 7E in byte 1 and 07 in byte 3, with the hub address in byte 2.
    // Requests carry the address in byte 4 and the command in byte 6.
    if (frame.size() >= 6 && frame[1] == 0x7E && frame[3] == 0x07)
        HandleFileDump(frame, now);
    else if (frame.size() == RequestSize && frame[1] == 0x00 && frame[2] == 0x01 && frame[3] == 0x00 &&
             frame[5] == 0x04)
        HandleRequest(frame, now);
    else
        ++m_counters.ignored; // the identity request, other hubs' replies, anything else
}

void SimHub::HandleRequest(const std::vector<std::uint8_t>& frame, SimClock::time_point now)
{
    // Received bytes are all below 0x80, so the command is 0..127. Commands 0 to 5 read
    // parameters, 6 is an inquiry, and higher values are ignored.
    const int command = frame[6];
    const std::uint8_t* mask = &frame[7];
    if (command > 6) {
        ++m_counters.ignored;
        return;
    }
    ++(command == 6 ? m_counters.inquiries : m_counters.requests);
    for (SimHubUnit& unit : m_hubs) {
        if (frame[4] != 0x7F && frame[4] != unit.address)
            continue;
        // The reply echoes the request header with the reply bit added to the address and to the
        // command; the address7F fault replaces the address byte with 0x7F.
        std::vector<std::uint8_t> reply = {SysExStart, 0x00, 0x01, 0x00,
                                           std::uint8_t(m_faults.address7F ? 0x7F : ReplyBit | unit.address),
                                           0x04, std::uint8_t(ReplyBit | command), 0x00, 0x00, 0x00};
        // An inquiry answers only for the first named channel in MaskBits order. Its mask shows
        // that one bit, followed by group, channel, setting, name, lock, five zero bytes, squelch
        // and band, giving a 31-byte frame.
        if (command == 6) {
            // The first channel the mask names; an empty channel gets no reply.
            const MaskBit* named = nullptr;
            for (const MaskBit& bit : MaskBits) {
                if (mask[bit.byte] & bit.bit) {
                    named = &bit;
                    break;
                }
            }
            const SimW6Receiver* receiver = named ? Receiver(unit.address, named->channel) : nullptr;
            if (!receiver)
                continue;
            reply[7 + named->byte] = named->bit;
            reply.push_back(0x00);
            reply.push_back(std::uint8_t(receiver->groupCode));
            reply.push_back(std::uint8_t(receiver->channelCode));
            reply.push_back(std::uint8_t(receiver->setting));
            reply.insert(reply.end(), receiver->name.begin(), receiver->name.end());
            reply.push_back(std::uint8_t(receiver->lock));
            reply.insert(reply.end(), 5, 0x00);
            reply.push_back(std::uint8_t(receiver->squelch));
            reply.push_back(std::uint8_t(receiver->band));
        } else {
            // A parameter reply carries one value per named channel that has a receiver, in
            // MaskBits order, and sets only those bits in its own mask. For example, mask 00 40 00
            // with a receiver on channel 1 gives mask 00 40 00 and one value.
            for (const MaskBit& bit : MaskBits) {
                const SimW6Receiver* receiver = Receiver(unit.address, bit.channel);
                if (!(mask[bit.byte] & bit.bit) || !receiver)
                    continue;
                reply[7 + bit.byte] |= bit.bit;
                reply.push_back(std::uint8_t(ParameterValue(*receiver, command)));
            }
        }
        reply.push_back(SysExEnd);
        Reply(std::move(reply), now);
    }
}

void SimHub::HandleFileDump(const std::vector<std::uint8_t>& frame, SimClock::time_point now)
{
    const int address = frame[2];
    SimHubUnit* unit = Hub(address);
    if (!unit) {
        ++m_counters.ignored;
        return;
    }
    // One transfer is kept per address. A header opens it, and a single acknowledged packet closes
    // it.
    Transfer& transfer = m_transfers[address];
    if (frame[4] == 0x01) {
        if (frame.size() != HeaderSize) {
            ++m_counters.dropped;
            return;
        }
        ++m_counters.headers;
        Handshake(m_faults.headerHandshake, now);
        // A header answered with anything but Ack leaves the transfer closed, so the packets that
        // follow get Nak. The target channel is the low nibble of byte 18.
        transfer.open = m_faults.headerHandshake == SimHandshake::Ack;
        transfer.channel = frame[18] & 0x0F;
        return;
    }
    if (frame[4] != 0x02 || frame.size() < 9) {
        ++m_counters.ignored;
        return;
    }
    ++m_counters.packets;
    std::uint8_t checksum = 0;
    // The checksum is the XOR of every byte from index 1 up to, but not including, the checksum
    // byte just before F7.
    for (std::size_t k = 1; k + 2 < frame.size(); ++k)
        checksum ^= frame[k];
    if (!transfer.open || checksum != frame[frame.size() - 2]) {
        // A packet with no open transfer gets Nak without counting a bad checksum.
        if (transfer.open)
            ++m_counters.badChecksums;
        Handshake(SimHandshake::Nak, now);
        return;
    }
    Handshake(m_faults.packetHandshake, now);
    // With a packet-handshake fault, the packet is answered but not applied, and the transfer
    // stays open.
    if (m_faults.packetHandshake != SimHandshake::Ack)
        return;
    transfer.open = false;
    // The data without the byte of high bits before each group of 7.
    std::vector<std::uint8_t> payload;
    // Data starts at byte 7 and stops before the checksum. Every 8th byte from 7 on (7, 15, 23, …)
    // is skipped.
    for (std::size_t k = 7; k + 2 < frame.size(); ++k)
        if ((k - 7) % 8 != 0)
            payload.push_back(frame[k]);
    // A header naming a channel with no receiver is acknowledged, but its packet changes nothing.
    if (SimW6Receiver* receiver = Receiver(address, transfer.channel))
        ApplyPacket(receiver, payload);
}

void SimHub::ApplyPacket(SimW6Receiver* receiver, const std::vector<std::uint8_t>& payload)
{
    // A settings record rewrites the stored codes and the 8-byte name, and clears tuning so the
    // stored codes apply again. A tune record sets only the temporary codes. Other records are
    // counted as packets and otherwise ignored.
    if (payload.size() >= 14 && payload[0] == SettingsRecord) {
        ++m_counters.settings;
        receiver->groupCode = payload[1];
        receiver->channelCode = payload[2];
        receiver->setting = payload[3];
        receiver->squelch = payload[4];
        receiver->lock = payload[5];
        std::copy(payload.begin() + 6, payload.begin() + 14, receiver->name.begin());
        receiver->tuned = false;
    } else if (payload.size() >= 3 && payload[0] == TuneRecord) {
        ++m_counters.tunes;
        receiver->tuned = true;
        receiver->tunedGroupCode = payload[1];
        receiver->tunedChannelCode = payload[2];
    }
}

// Exports receivers and counters as JSON. Each name is written as exactly 8 characters, which is
// the length Resume accepts when reading a name back from an object of this shape.
QJsonObject SimHub::State() const
{
    QJsonArray hubs;
    for (const SimHubUnit& unit : m_hubs) {
        QJsonArray receivers;
        for (const SimW6Receiver& receiver : unit.receivers) {
            QJsonObject object;
            object.insert(QStringLiteral("channel"), receiver.channel);
            object.insert(QStringLiteral("name"),
                          QString::fromLatin1(reinterpret_cast<const char*>(receiver.name.data()), 8));
            object.insert(QStringLiteral("band"), receiver.band);
            object.insert(QStringLiteral("groupCode"), receiver.groupCode);
            object.insert(QStringLiteral("channelCode"), receiver.channelCode);
            object.insert(QStringLiteral("setting"), receiver.setting);
            object.insert(QStringLiteral("squelch"), receiver.squelch);
            object.insert(QStringLiteral("lock"), receiver.lock);
            object.insert(QStringLiteral("battery"), receiver.battery);
            object.insert(QStringLiteral("tuned"), receiver.tuned);
            object.insert(QStringLiteral("tunedGroupCode"), receiver.tunedGroupCode);
            object.insert(QStringLiteral("tunedChannelCode"), receiver.tunedChannelCode);
            receivers.append(object);
        }
        QJsonObject hub;
        hub.insert(QStringLiteral("address"), unit.address);
        hub.insert(QStringLiteral("type"), unit.hb220 ? QStringLiteral("HB220") : QStringLiteral("HB440"));
        hub.insert(QStringLiteral("receivers"), receivers);
        hubs.append(hub);
    }
    QJsonObject counters;
    counters.insert(QStringLiteral("requests"), m_counters.requests);
    counters.insert(QStringLiteral("inquiries"), m_counters.inquiries);
    counters.insert(QStringLiteral("headers"), m_counters.headers);
    counters.insert(QStringLiteral("packets"), m_counters.packets);
    counters.insert(QStringLiteral("badChecksums"), m_counters.badChecksums);
    counters.insert(QStringLiteral("settings"), m_counters.settings);
    counters.insert(QStringLiteral("tunes"), m_counters.tunes);
    counters.insert(QStringLiteral("dropped"), m_counters.dropped);
    counters.insert(QStringLiteral("ignored"), m_counters.ignored);
    QJsonObject state;
    state.insert(QStringLiteral("hubs"), hubs);
    state.insert(QStringLiteral("counters"), counters);
    return state;
}
}
