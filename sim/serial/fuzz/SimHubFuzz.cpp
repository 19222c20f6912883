// Any byte stream, in pieces between moments, into a simulated hub link with
// each kind of fault: the hub never crashes, keeps its frame buffer bounded,
// and, unless told to spoil them, sends only whole System Exclusive frames.
#include "SimHub.h"

#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>

using namespace zvsim;

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

QJsonObject Entry(int variant)
{
    static const char* const faults[] = {
        "{}",
        R"({"handshake": "nak"})",
        R"({"handshake": "ack", "packetHandshake": "wait"})",
        R"({"handshake": "cancel", "address7F": true})",
        R"({"replyDelayMs": 300, "split": 5})",
        R"({"garble": "f0inside"})",
        R"({"garble": "long", "handshake": "none"})",
        R"({"silent": true})",
    };
    const QByteArray json = QByteArray(R"({"device": "hub", "bandDirectory": ")" ZARVO_BANDS_DIR R"(",
        "spectrum": {"noiseFloor": -105, "carriers": [{"mhz": 470.1, "dB": -40}]},
        "hubs": [{"address": 0, "receivers": [{"channel": 0, "name": "VOX1", "band": "L1"},
                                              {"channel": 15, "name": "vox2", "band": 31, "battery": 3}]},
                 {"address": 2, "receivers": [{"channel": 8, "band": 5, "groupCode": 90}]}],
        "faults": )") + faults[variant] + "}";
    return QJsonDocument::fromJson(json).object();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // Read once; each input starts from a copy.
    static const std::vector<std::shared_ptr<SimHub>> worlds = [] {
        std::vector<std::shared_ptr<SimHub>> made;
        for (int variant = 0; variant < 8; ++variant)
            made.push_back(SimHub::Create(Entry(variant), nullptr));
        return made;
    }();
    const std::shared_ptr<SimHub>& world = worlds[data[0] & 7];
    Check(world != nullptr);
    auto hub = std::make_unique<SimHub>(*world);
    const bool whole = hub->Faults().garble == Garble::None && hub->Faults().splitBytes == 0;

    SimClock::time_point now{};
    std::size_t at = 1;
    while (at < size) {
        // A length byte, then that many bytes (at most 15), then a pause.
        const std::size_t length = std::min<std::size_t>(data[at] & 0x0F, size - at - 1);
        hub->Receive(data + at + 1, length, now);
        at += length + 1;
        now += std::chrono::milliseconds(40);
        std::vector<std::vector<std::uint8_t>> out;
        hub->Transmit(now, &out);
        for (const std::vector<std::uint8_t>& reply : out) {
            Check(!reply.empty() && reply.size() <= 64);
            if (!whole)
                continue;
            Check(reply.front() == 0xF0 && reply.back() == 0xF7);
            for (std::size_t k = 1; k + 1 < reply.size(); ++k)
                Check(reply[k] < 0x80);
        }
    }
    Check(hub->NextTransmit() == SimClock::time_point::max() || hub->Faults().replyDelayMs > 0);
    return 0;
}
