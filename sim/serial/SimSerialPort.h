#pragma once

#include "SerialLinkEntryPoints.h"
#include "SimSerialDevice.h"
#include "SimSerialWorld.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zvsim
{
// What a port has seen, for tests and the state file.
struct SimPortStats
{
    bool open = false;
    bool cut = false;
    std::uint64_t writes = 0;
    std::uint64_t bytesFromProgram = 0;
    std::uint64_t bytesToProgram = 0;
    std::vector<std::uint8_t> lastWrite;
    // What the device holds (SimSerialDevice::State).
    QJsonObject device;
    // The port's world entry the device last took.
    QJsonObject entry;
};

// One open port: its device, its faults and the thread that hands the
// device's replies to the program's callback. No callback runs once Close
// has returned.
class SimSerialPort
{
public:
    // Calls from the port into the library around it, made with no lock of
    // the port held: changed after every change worth recording (on any
    // thread), watch about every 100 ms on the port's thread.
    struct Hooks
    {
        std::function<void()> changed;
        std::function<void()> watch;
    };

    // last: the stats of the port's last session, whose device the new one
    // resumes (SimSerialDevice::Resume); none for a port opened afresh.
    SimSerialPort(const SimPortConfig& config, ZvReceiveCallback callback, void* context, Hooks hooks,
                  const SimPortStats& last = SimPortStats());
    ~SimSerialPort();
    SimSerialPort(const SimSerialPort&) = delete;
    SimSerialPort& operator=(const SimSerialPort&) = delete;

    // Stops the thread; from inside a callback the thread ends after it, and
    // the port must be kept until then.
    void Close();
    bool IsPortThread() const { return m_thread.get_id() == std::this_thread::get_id(); }
    // A write from the program; false when the world makes writes fail.
    bool Write(const std::uint8_t* bytes, std::size_t count);
    // Bytes from the device side, in callbacks of chunk bytes (0: one callback).
    void Inject(const std::uint8_t* bytes, std::size_t count, std::size_t chunk);
    // The world changed: new faults; the device stays and replugs what sits
    // behind it (SimSerialDevice::Replug).
    void Reconfigure(const SimPortConfig& config);
    void SetCut(bool cut);
    SimPortStats Stats() const;
    QString Name() const;
    bool HangsWrites() const;
    int HangMs() const;

private:
    struct Delivery
    {
        SimClock::time_point due;
        std::vector<std::uint8_t> bytes;
    };

    void Run();
    // Spoils, delays and splits one reply as the faults say.
    void Schedule(std::vector<std::uint8_t> reply, SimClock::time_point now, std::size_t chunk, int gapMs,
                  int delayMs);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    SimPortConfig m_config;
    std::unique_ptr<SimSerialDevice> m_device;
    ZvReceiveCallback m_callback;
    void* m_context;
    Hooks m_hooks;
    // Set by calls that give the thread new work other than written bytes.
    bool m_bWakeUp = false;
    std::vector<std::vector<std::uint8_t>> m_fromProgram;
    std::deque<Delivery> m_deliveries;
    SimPortStats m_stats;
    bool m_bStop = false;
    std::thread m_thread;
};
}
