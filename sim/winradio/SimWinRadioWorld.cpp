/*
 * Simulates a radio library for tests. ReadSimWorld loads radios and a spectrum from the JSON file
 * named by ZARVO_SIM_WINRADIO. SimWinRadioLibrary hands out handles whose tunes can be delayed,
 * hang until released, fail or vanish, and whose level is read from that spectrum. One
 * process-wide instance holds the handles, the world, the vanished serials and a call log under a
 * single mutex. Open rereads the world each time, so an edited file takes effect at the next open,
 * and Tune is the one call that gives up the lock while it waits.
 */
#include "SimWinRadioWorld.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <thread>

namespace
{
// Counters absent from the object read as -1, which Tune takes as off; they are read as doubles so
// values beyond int range survive.
SimRadio ReadRadio(const QJsonObject& object)
{
    SimRadio radio;
    radio.serial = object.value(QLatin1String("serial")).toString().toUtf8();
    radio.present = object.value(QLatin1String("present")).toBool(true);
    radio.r = object.value(QLatin1String("R")).toInt(0);
    radio.openFails = object.value(QLatin1String("openFails")).toBool(false);
    radio.powerUpFails = object.value(QLatin1String("powerUpFails")).toBool(false);
    radio.tuneFailsAfter = static_cast<long long>(object.value(QLatin1String("tuneFailsAfter")).toDouble(-1));
    radio.vanishAfter = static_cast<long long>(object.value(QLatin1String("vanishAfter")).toDouble(-1));
    radio.hangAfter = static_cast<long long>(object.value(QLatin1String("hangAfter")).toDouble(-1));
    return radio;
}

// A steady 0 to 3 dB of noise per frequency, so repeated sweeps agree.
double Noise(unsigned seed, long long hz)
{
    // Only whole kHz enter the hash, so every frequency within one kHz gets the same noise, and x
    // % 300 / 100 keeps it between 0.00 and 2.99 dB.
    unsigned long long x = static_cast<unsigned long long>(hz / 1000) * 0x9E3779B97F4A7C15ULL + seed;
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 32;
    return static_cast<double>(x % 300) / 100.0;
}
}

double SimWorld::LevelAt(long long hz) const
{
    // The noise-raised floor is replaced by the strongest carrier whose band covers hz. For
    // example, a carrier at 471.0 MHz that is 200 kHz wide at -61 dB covers 470.9 to 471.1 MHz, so
    // at 471,050,000 Hz the offset is 50 kHz and the level is -61 unless a stronger carrier also
    // covers it.
    double level = noiseFloor + Noise(seed, hz);
    for (const SimCarrier& carrier : carriers) {
        const double offsetKHz = std::fabs(static_cast<double>(hz) / 1000.0 - carrier.mhz * 1000.0);
        if (offsetKHz <= carrier.widthKHz / 2.0 && carrier.level > level)
            level = carrier.level;
    }
    return level;
}

SimWorld ReadSimWorld()
{
    SimWorld world;
    const QString path = qEnvironmentVariable("ZARVO_SIM_WINRADIO");
    // Without the variable or a readable file the world keeps its defaults; a file that is not a
    // JSON object reads as an empty one, leaving latency 0, floor -110 and seed 1.
    if (path.isEmpty())
        return world;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return world;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    world.latencyMs = root.value(QLatin1String("latencyMs")).toInt(0);
    const QJsonObject spectrum = root.value(QLatin1String("spectrum")).toObject();
    world.noiseFloor = spectrum.value(QLatin1String("noiseFloor")).toDouble(-110);
    world.seed = static_cast<unsigned>(spectrum.value(QLatin1String("seed")).toInt(1));
    for (const QJsonValue& value : spectrum.value(QLatin1String("carriers")).toArray()) {
        const QJsonObject object = value.toObject();
        world.carriers.push_back({object.value(QLatin1String("mhz")).toDouble(),
                                  object.value(QLatin1String("level")).toDouble(),
                                  object.value(QLatin1String("widthKHz")).toDouble()});
    }
    // The key's presence alone sets hasWr1000, so an empty object still makes a radio with
    // ReadRadio's defaults.
    if (root.contains(QLatin1String("wr1000"))) {
        world.hasWr1000 = true;
        world.wr1000 = ReadRadio(root.value(QLatin1String("wr1000")).toObject());
    }
    for (const QJsonValue& value : root.value(QLatin1String("g3")).toArray())
        world.g3.push_back(ReadRadio(value.toObject()));
    return world;
}

SimWinRadioLibrary& SimWinRadioLibrary::Instance()
{
    struct Holder
    {
        SimWinRadioLibrary* library = new SimWinRadioLibrary;
        ~Holder()
        {
            // A call still hanging or sleeping out its latency comes back to
            // the state: it stays.
            if (library->CallsUnderway() == 0)
                delete library;
        }
    };
    // Created on the first call; Holder's destructor runs at exit.
    static Holder holder;
    return *holder.library;
}

int SimWinRadioLibrary::Open(const SimRadio& radio)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_world = ReadSimWorld();
    // Handle numbers only increase, so a closed handle's number is not handed out again by this
    // counter.
    const int handle = m_nextHandle++;
    m_handles[handle].radio = radio;
    return handle;
}

void SimWinRadioLibrary::Close(int handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handles.erase(handle);
}

SimHandle* SimWinRadioLibrary::Find(int handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_handles.find(handle);
    // Returns null for a handle never opened or already closed.
    return found == m_handles.end() ? nullptr : &found->second;
}

bool SimWinRadioLibrary::Tune(int handle, long long hz)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto found = m_handles.find(handle);
    if (found == m_handles.end())
        return false;
    const int latency = m_world.latencyMs;
    // The lock is released while sleeping so other calls and Close can run, and the handle is
    // looked up again afterwards because Close may have removed it in the meantime.
    if (latency > 0) {
        ++m_sleeping;
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(latency));
        lock.lock();
        --m_sleeping;
        found = m_handles.find(handle);
        if (found == m_handles.end())
            return false;
    }
    SimHandle& radio = found->second;
    // done is the zero-based count of earlier tunes on this handle, so hangAfter 2 hangs the third
    // tune; the count rises even for tunes that then fail.
    const long long done = radio.tunings++;
    if (radio.radio.hangAfter >= 0 && done == radio.radio.hangAfter) {
        // Waiting for m_releases to change rather than for a flag means one ReleaseHang frees
        // every call hanging at that moment, and a release made before this point does not count.
        const unsigned long long releases = m_releases;
        ++m_hanging;
        m_release.wait(lock, [&] { return m_releases != releases; });
        --m_hanging;
        found = m_handles.find(handle);
        if (found == m_handles.end())
            return false;
    }
    SimHandle& tuned = found->second;
    // From vanishAfter on, every tune fails and the serial is recorded once; vanishing is checked
    // before tuneFailsAfter, so it wins when both apply.
    if (tuned.radio.vanishAfter >= 0 && done >= tuned.radio.vanishAfter) {
        if (!tuned.vanished)
            m_vanished.push_back(tuned.radio.serial);
        tuned.vanished = true;
        return false;
    }
    if (tuned.radio.tuneFailsAfter >= 0 && done >= tuned.radio.tuneFailsAfter)
        return false;
    tuned.hz = hz;
    return true;
}

double SimWinRadioLibrary::Level(int handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_handles.find(handle);
    // An unknown handle reads the bare noise floor, without the per-frequency noise.
    return found == m_handles.end() ? m_world.noiseFloor : m_world.LevelAt(found->second.hz);
}

std::vector<QByteArray> SimWinRadioLibrary::VanishedSerials()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vanished;
}

void SimWinRadioLibrary::ReleaseHang()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_releases;
    m_release.notify_all();
}

int SimWinRadioLibrary::HangingCalls()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hanging;
}

int SimWinRadioLibrary::CallsUnderway()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hanging + m_sleeping;
}

int SimWinRadioLibrary::OpenHandles()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_handles.size());
}

void SimWinRadioLibrary::LogCall(const char* format, ...)
{
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    // Formatting happens before the lock is taken, and a line longer than 255 characters is cut
    // short.
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.emplace_back(line);
    // Only the newest MaximumLoggedCalls entries are kept.
    if (m_calls.size() > MaximumLoggedCalls)
        m_calls.pop_front();
}

int SimWinRadioLibrary::TakeCallLog(char* buffer, int size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string text;
    for (const std::string& call : m_calls)
        text += call + '\n';
    const int length = static_cast<int>(text.size());
    // A null or too small buffer returns the length needed without copying or clearing, and the
    // buffer needs room for the terminator as well. For example, calls "a" and "bc" make "a\nbc\n"
    // of length 5: size 5 only returns 5, while size 6 copies the text and empties the log.
    if (!buffer || size <= length)
        return length;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    m_calls.clear();
    return length;
}
