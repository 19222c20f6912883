#pragma once

#include "SimSerialDevice.h"
#include "SimW6BandPlan.h"

#include <QJsonObject>
#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace zvsim
{
// One W6 receiver behind a simulated hub channel. Values are what the hub
// reports, 7 bits each.
struct SimW6Receiver
{
    int channel = 0;
    // Blank padded.
    std::array<std::uint8_t, 8> name{{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}};
    int band = 1;
    int groupCode = 0;
    int channelCode = 0;
    int setting = 0;
    int squelch = 33;
    // 1 unlocked, 0 locked.
    int lock = 1;
    // 0 none, 1-5 an unsupported receiver version, 6-10 a battery level.
    int battery = 8;
    int audio = 20;
    // RF levels; -1: the spectrum's level at the receiver's frequency.
    int rfA = -1;
    int rfB = -1;
    int antennaA = 40;
    int antennaB = 0;
    // A tune packet moves the receiver off its stored settings until the
    // next settings packet; it reports the tuned level on both RF values.
    bool tuned = false;
    int tunedGroupCode = 0;
    int tunedChannelCode = 0;
};

struct SimHubUnit
{
    int address = 0;
    bool hb220 = false;
    std::vector<SimW6Receiver> receivers;
};

enum class SimHandshake
{
    Ack,
    Nak,
    Wait,
    Cancel,
    // No answer at all.
    None
};

// What the hubs of a port do wrong.
struct SimHubFaults
{
    // Nothing is answered or taken.
    bool silent = false;
    // Every reply and handshake comes this much later.
    int replyDelayMs = 0;
    // The answer to a file-dump header, and to a data packet with a good checksum.
    SimHandshake headerHandshake = SimHandshake::Ack;
    SimHandshake packetHandshake = SimHandshake::Ack;
    // Replies carry 7F in place of the hub's address.
    bool address7F = false;
    // Replies come in parts of this many bytes (0: whole).
    int splitBytes = 0;
    Garble garble = Garble::None;
};

// A serial link with HB440 hubs at addresses 0 to 3, or one HB220 alone at
// address 0, each with up to 16 W6 receivers. It answers parameter requests
// (for its address or 7F) for the receivers present in the mask, inquiries
// with the 31-byte reply (none for an empty channel), ignores the identity
// request, and takes file dumps: ACK to the header and the packet, NAK to a
// bad checksum. A settings packet changes the stored settings, a tune packet
// only the current tuning; inquiries always report the stored settings.
// A changed world file plugs receivers in and out of an open port's hubs
// (Replug): a receiver that stays keeps what it was set to; so does one still
// plugged in when the port is opened again (Resume).
//
// Its port entry (device "hub"):
//   {"bandDirectory": folder of the .bnd files (relative: to the world
//        file's folder; default: "Bands" beside this library),
//    "hubs": [{"address": 0-3, "type": "HB440" | "HB220",
//              "receivers": [{"channel": 0-15, "name": text, "band": id or
//                  name, "groupCode", "channelCode", "setting", "squelch",
//                  "lock", "battery", "audio", "rfA", "rfB", "antennaA",
//                  "antennaB": 0-127}]}],
//    "spectrum": {"noiseFloor": dB, "carriers": [{"mhz", "dB", "widthMHz"}]},
//    "faults": {"silent": true, "replyDelayMs": n,
//               "handshake": "ack" | "nak" | "wait" | "cancel" | "none",
//               "packetHandshake": the same, for data packets only,
//               "address7F": true, "split": n,
//               "garble": "f0inside" | "long" | "highbyte" | "nof7" | "burst"}}
// Bad name bytes, band code 31, an unknown band and an unsupported version
// are receiver values: a name with lower case, "band": 31 or 5, "battery": 3.
class SimHub : public SimSerialDevice
{
public:
    // Counts of what the hubs were sent and answered.
    struct Counters
    {
        int requests = 0;
        int inquiries = 0;
        int headers = 0;
        int packets = 0;
        int badChecksums = 0;
        int settings = 0;
        int tunes = 0;
        // Frames cut short by a stray byte, too long or not understood.
        int dropped = 0;
        int ignored = 0;
    };

    // Null, with the reason, for an entry that is not a valid hub world.
    static std::unique_ptr<SimHub> Create(const QJsonObject& entry, QString* error);

    void Receive(const std::uint8_t* bytes, std::size_t count, SimClock::time_point now) override;
    void Transmit(SimClock::time_point now, std::vector<std::vector<std::uint8_t>>* out) override;
    SimClock::time_point NextTransmit() const override;
    QJsonObject State() const override;
    // The hubs and receivers of the new entry, as when receivers are plugged
    // in and out of the running hubs: a receiver on a hub channel that had
    // one keeps its state (what the program set in it), a new one comes with
    // the entry's values, one left out is gone. Faults and spectrum stay as
    // opened; an entry that is not a valid hub world changes nothing.
    void Replug(const QJsonObject& entry) override;
    // A receiver of the last session still plugged in (same hub address and
    // channel) whose entry in the world file is as it was has the settings it
    // held: name, group and channel codes, setting, squelch and lock, as the
    // program set them. Everything else is the world's.
    void Resume(const QJsonObject& held, const QJsonObject& heldEntry) override;

    // Sim-only controls, for tests that drive the hub directly.
    SimW6Receiver* Receiver(int address, int channel);
    SimHubUnit* Hub(int address);
    SimHubFaults& Faults() { return m_faults; }
    const Counters& GetCounters() const { return m_counters; }
    const SimW6BandPlan& BandPlan() const { return m_plan; }
    // The spectrum's level in dB at mhz (the noise floor at 0).
    double LevelAt(double mhz) const;
    // Where the receiver is tuned now, MHz (0: a channel the plan lacks).
    double TunedFrequency(const SimW6Receiver& receiver) const;
    // The level code a receiver reports for a level in dB.
    static int LevelCode(double db);

private:
    struct Carrier
    {
        double mhz = 0.0;
        double db = 0.0;
        double widthMHz = 0.2;
    };
    struct Pending
    {
        SimClock::time_point due;
        std::vector<std::uint8_t> bytes;
    };
    // A header the hub acknowledged, waiting for its packet.
    struct Transfer
    {
        bool open = false;
        int channel = 0;
    };

    SimHub() = default;
    bool Configure(const QJsonObject& entry, QString* error);
    void HandleFrame(const std::vector<std::uint8_t>& frame, SimClock::time_point now);
    void HandleRequest(const std::vector<std::uint8_t>& frame, SimClock::time_point now);
    void HandleFileDump(const std::vector<std::uint8_t>& frame, SimClock::time_point now);
    void ApplyPacket(SimW6Receiver* receiver, const std::vector<std::uint8_t>& payload);
    void Reply(std::vector<std::uint8_t> bytes, SimClock::time_point now);
    void Handshake(SimHandshake kind, SimClock::time_point now);
    int ParameterValue(const SimW6Receiver& receiver, int command) const;

    SimW6BandPlan m_plan;
    // The port entry the hubs and receivers were last taken from.
    QJsonObject m_entry;
    std::vector<SimHubUnit> m_hubs;
    double m_dNoiseFloor = -110.0;
    std::vector<Carrier> m_carriers;
    SimHubFaults m_faults;
    Transfer m_transfers[4];
    std::vector<std::uint8_t> m_frame;
    bool m_bInFrame = false;
    std::deque<Pending> m_pending;
    Counters m_counters;
};
}
