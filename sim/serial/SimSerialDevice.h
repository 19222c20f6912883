#pragma once

#include <QJsonObject>
#include <QString>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zvsim
{
using SimClock = std::chrono::steady_clock;

// What sits at the far end of a simulated serial port: bytes in, bytes out,
// and the time. The port calls it under its own lock, never two calls at
// once, always with the time of the call, so a device needs no lock and no
// clock of its own and tests drive it with any times they like.
class SimSerialDevice
{
public:
    virtual ~SimSerialDevice() = default;

    // Bytes the program wrote to the port.
    virtual void Receive(const std::uint8_t* bytes, std::size_t count, SimClock::time_point now) = 0;
    // Appends to *out what the device sends by now, each reply as one entry
    // (the port may garble, delay or split each one on its way back).
    virtual void Transmit(SimClock::time_point now, std::vector<std::vector<std::uint8_t>>* out) = 0;
    // When Transmit next has something to send without further input;
    // time_point::max() when only input makes it send.
    virtual SimClock::time_point NextTransmit() const { return SimClock::time_point::max(); }
    // What the device holds, for the library's state; empty when nothing.
    virtual QJsonObject State() const { return QJsonObject(); }
    // The world file changed while the port is open: the port's new entry.
    // The device itself stays on the line and takes only what can be plugged
    // in or out behind it; nothing by default.
    virtual void Replug(const QJsonObject&) {}
    // The port was closed and is opened again: what the device of its last
    // session held when it closed (its State()) and the port entry it last
    // took. What was set in the devices behind it stays set, as in hardware,
    // where the world file did not change them meanwhile; nothing by default.
    virtual void Resume(const QJsonObject&, const QJsonObject&) {}
};

// Echoes every write back unchanged, at once.
class SimLoopback : public SimSerialDevice
{
public:
    void Receive(const std::uint8_t* bytes, std::size_t count, SimClock::time_point now) override;
    void Transmit(SimClock::time_point now, std::vector<std::vector<std::uint8_t>>* out) override;

private:
    std::vector<std::vector<std::uint8_t>> m_pending;
};

// The device a port's world entry names by its "device" key: "none" (or no
// key) gives null, a port with nothing attached; "loopback"; "hub" (SimHub,
// see SimHub.h). An unknown kind, or a device entry that is not valid, gives
// null and the reason in *error. The whole port entry is passed, so a device
// reads its own keys.
std::unique_ptr<SimSerialDevice> CreateSimDevice(const QJsonObject& port, QString* error);

// How a reply is spoilt on its way back to the program.
enum class Garble
{
    None,
    HighByte, // a byte of 0x80 or more inside the frame
    NoEnd,    // the closing F7 is missing
    StartInside, // an F0 in the middle of the frame
    Long,     // padded to 40 bytes
    Burst     // followed by 1100 filler bytes in one go
};

// "" none, "highbyte", "nof7", "f0inside", "long", "burst"; false for anything else.
bool ParseGarble(const QString& text, Garble* garble);
void SpoilReply(Garble garble, std::vector<std::uint8_t>* reply);
}
