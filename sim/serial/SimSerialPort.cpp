/*
 * Simulates a serial port with a worker thread between the program and its device. Write queues
 * the program's bytes under the mutex and wakes the thread. Run then passes them to the device,
 * takes its replies, spoils and schedules them as timed deliveries, and hands each due delivery to
 * the program's callback with the lock released. Inject schedules bytes without going through the
 * device. Reconfigure and SetCut take the same lock. Stats copies the counters, the device's State
 * and the entry, which a later port of the same name gets back as last so its device can Resume.
 */
#include "SimSerialPort.h"

#include <algorithm>

namespace zvsim
{
namespace
{
constexpr std::chrono::milliseconds WatchPeriod(100);
}

SimSerialPort::SimSerialPort(const SimPortConfig& config, ZvReceiveCallback callback, void* context, Hooks hooks,
                             const SimPortStats& last)
    : m_config(config)
    , m_device(CreateSimDevice(config.entry, nullptr))
    , m_callback(callback)
    , m_context(context)
    , m_hooks(std::move(hooks))
{
    // A device entry that is not valid gives no device, since the error is not asked for; Resume
    // runs only when the last session left device state.
    if (m_device && !last.device.isEmpty())
        m_device->Resume(last.device, last.entry);
    m_stats.open = true;
    m_stats.cut = config.cut;
    m_thread = std::thread(&SimSerialPort::Run, this);
}

SimSerialPort::~SimSerialPort()
{
    Close();
}

void SimSerialPort::Close()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
        m_stats.open = false;
    }
    m_wake.notify_all();
    if (!m_thread.joinable())
        return;
    // Closing from the worker thread itself, as from the callback or a hook, cannot join it, so it
    // is detached; a second Close finds nothing joinable.
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else
        m_thread.join();
}

QString SimSerialPort::Name() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_config.name;
}

bool SimSerialPort::HangsWrites() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_config.hangWrite;
}

int SimSerialPort::HangMs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_config.hangMs;
}

bool SimSerialPort::Write(const std::uint8_t* bytes, std::size_t count)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A failing write is neither counted nor kept.
        if (m_config.writeFails)
            return false;
        ++m_stats.writes;
        m_stats.bytesFromProgram += count;
        m_stats.lastWrite.assign(bytes, bytes + count);
        // A cut cable takes the bytes and loses them.
        if (!m_stats.cut)
            m_fromProgram.emplace_back(bytes, bytes + count);
    }
    m_wake.notify_all();
    if (m_hooks.changed)
        m_hooks.changed();
    return true;
}

void SimSerialPort::Inject(const std::uint8_t* bytes, std::size_t count, std::size_t chunk)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // No delay and no gap between chunks. Injected bytes skip the cut and the garble; the wake
        // flag makes Run work out its wake time again.
        Schedule(std::vector<std::uint8_t>(bytes, bytes + count), SimClock::now(), chunk, 0, 0);
        m_bWakeUp = true;
    }
    m_wake.notify_all();
}

void SimSerialPort::Reconfigure(const SimPortConfig& config)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_config = config;
        // Replug runs under the port's lock, keeping the rule that device calls never overlap.
        if (m_device)
            m_device->Replug(config.entry);
        m_stats.cut = config.cut;
        m_bWakeUp = true;
    }
    m_wake.notify_all();
}

void SimSerialPort::SetCut(bool cut)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The cut applies only to replies made from now on; deliveries already scheduled still
        // reach the program, so Run needs no wake.
        m_stats.cut = cut;
    }
    if (m_hooks.changed)
        m_hooks.changed();
}

SimPortStats SimSerialPort::Stats() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SimPortStats stats = m_stats;
    if (m_device)
        stats.device = m_device->State();
    stats.entry = m_config.entry;
    return stats;
}

void SimSerialPort::Schedule(std::vector<std::uint8_t> reply, SimClock::time_point now, std::size_t chunk,
                             int gapMs, int delayMs)
{
    SimClock::time_point due = now + std::chrono::milliseconds(delayMs);
    // A chunk of 0 sends the reply whole; the max with 1 keeps step above 0, and an empty reply
    // schedules nothing. With a 31-byte reply, chunk 8, gap 5 and delay 10, the pieces of 8, 8, 8
    // and 7 are due at now+10, 15, 20 and 25 ms.
    const std::size_t step = chunk > 0 ? chunk : std::max<std::size_t>(reply.size(), 1);
    for (std::size_t at = 0; at < reply.size(); at += step) {
        const std::size_t end = std::min(reply.size(), at + step);
        m_deliveries.push_back({due, std::vector<std::uint8_t>(reply.begin() + static_cast<std::ptrdiff_t>(at),
                                                                reply.begin() + static_cast<std::ptrdiff_t>(end))});
        due += std::chrono::milliseconds(gapMs);
    }
    // Deliveries keep their order even when a later one is due no later.
    for (std::size_t i = 1; i < m_deliveries.size(); ++i)
        m_deliveries[i].due = std::max(m_deliveries[i].due, m_deliveries[i - 1].due);
}

void SimSerialPort::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    SimClock::time_point nextWatch = SimClock::now() + WatchPeriod;
    while (!m_bStop) {
        const SimClock::time_point now = SimClock::now();
        std::vector<std::vector<std::uint8_t>> written;
        written.swap(m_fromProgram);
        std::vector<std::vector<std::uint8_t>> replies;
        if (m_device) {
            for (const std::vector<std::uint8_t>& bytes : written)
                m_device->Receive(bytes.data(), bytes.size(), now);
            // Called on every pass, even with no input, so replies the device times itself
            // (NextTransmit) go out.
            m_device->Transmit(now, &replies);
        }
        for (std::vector<std::uint8_t>& reply : replies) {
            // With the cable cut the device still handles the input and changes its state; only
            // its replies are lost.
            if (m_stats.cut)
                continue;
            SpoilReply(m_config.garble, &reply);
            Schedule(std::move(reply), now, static_cast<std::size_t>(m_config.splitBytes), m_config.splitGapMs,
                     m_config.replyDelayMs);
        }

        bool delivered = false;
        // The time is read anew each round because callbacks take time, and the stop flag is
        // checked again because Close may be called during one.
        while (!m_bStop && !m_deliveries.empty() && m_deliveries.front().due <= SimClock::now()) {
            Delivery delivery = std::move(m_deliveries.front());
            m_deliveries.pop_front();
            // The callback runs without the port's lock: the program may write
            // from inside it. The count follows it, so a test that sees the
            // count knows the program has the bytes.
            lock.unlock();
            m_callback(reinterpret_cast<const char*>(delivery.bytes.data()), static_cast<int>(delivery.bytes.size()),
                       m_context);
            lock.lock();
            m_stats.bytesToProgram += delivery.bytes.size();
            delivered = true;
        }
        if (delivered && m_hooks.changed) {
            lock.unlock();
            m_hooks.changed();
            lock.lock();
        }
        // The watch hook runs at most once per WatchPeriod.
        if (m_hooks.watch && SimClock::now() >= nextWatch) {
            lock.unlock();
            m_hooks.watch();
            lock.lock();
            nextWatch = SimClock::now() + WatchPeriod;
        }
        if (m_bStop)
            break;

        SimClock::time_point wake = m_hooks.watch ? nextWatch : SimClock::time_point::max();
        if (!m_deliveries.empty())
            wake = std::min(wake, m_deliveries.front().due);
        if (m_device)
            wake = std::min(wake, m_device->NextTransmit());
        const auto ready = [this] { return m_bStop || m_bWakeUp || !m_fromProgram.empty(); };
        // With no timed event pending, only a write, Inject, Reconfigure or Close wakes the
        // thread.
        if (wake == SimClock::time_point::max())
            m_wake.wait(lock, ready);
        else
            m_wake.wait_until(lock, wake, ready);
        // A wake flag set while the lock was released for a callback makes the wait return at
        // once, so it is cleared only here.
        m_bWakeUp = false;
    }
}
}
