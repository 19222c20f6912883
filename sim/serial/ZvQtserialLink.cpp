// Our stand-in for the serial link driver library: the five entry points the
// program calls, over a world of simulated ports read from the JSON file
// named by ZARVO_SIM_SERIAL (no file: no port, as on a computer without
// serial devices), and the sim-only entry points through which tests change
// that world while it runs and read its state. The program never resolves
// the sim-only ones.
#include "SerialLinkEntryPoints.h"
#include "SimSerialPort.h"
#include "SimSerialWorld.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#define ZV_EXPORT extern "C" __attribute__((visibility("default")))

using namespace zvsim;

namespace
{
// The library's whole state. Never destroyed: a port thread may still run
// while the process ends.
struct Library
{
    std::mutex mutex;
    std::map<int, std::shared_ptr<SimSerialPort>> ports;
    int nextHandle = 1;
    // Cuts and repairs made through ZvSimSetCut, by port name, until the
    // world file changes.
    std::map<QString, bool> cutOverrides;
    // Ports closed from inside their own callback: kept, as their thread
    // still runs for a moment.
    std::vector<std::shared_ptr<SimSerialPort>> closedFromCallback;
    // What the last session of each closed port saw, and what its device
    // held, which the port's next session takes back.
    std::map<QString, SimPortStats> closedStats;
    // The world file as last read, to notice changes.
    QString worldPath;
    QDateTime worldModified;
    qint64 worldSize = -1;
    QString stateFile;
    // Hanging calls wait for the generation to move on.
    std::condition_variable released;
    quint64 releaseGeneration = 0;
    int hangingCalls = 0;
};

Library& Lib()
{
    static Library* library = new Library;
    return *library;
}

// Unit for unit, so that a byte order mark stays part of a name.
QString FromUtf16(const char16_t* text)
{
    return text ? QString(reinterpret_cast<const QChar*>(text), qsizetype(std::char_traits<char16_t>::length(text)))
                : QString();
}

// Notes the world just read: its file stamp and its state file. Lock held.
void RememberWorld(Library& lib, const SimWorld& world)
{
    lib.worldPath = WorldPath();
    const QFileInfo info(lib.worldPath);
    lib.worldModified = info.exists() ? info.lastModified() : QDateTime();
    lib.worldSize = info.exists() ? info.size() : -1;
    lib.stateFile = world.stateFile;
}

SimWorld ReadAndRememberWorld()
{
    SimWorld world = ReadWorld();
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    RememberWorld(lib, world);
    return world;
}

QString Hex(const std::vector<std::uint8_t>& bytes)
{
    QStringList parts;
    for (std::uint8_t byte : bytes)
        parts << QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
    return parts.join(QLatin1Char(' '));
}

// Lock held.
QByteArray StateJson(Library& lib)
{
    std::map<QString, SimPortStats> all = lib.closedStats;
    for (const auto& entry : lib.ports)
        all[entry.second->Name()] = entry.second->Stats();
    QJsonArray ports;
    for (const auto& entry : all) {
        const SimPortStats& stats = entry.second;
        QJsonObject port;
        port.insert(QStringLiteral("name"), entry.first);
        port.insert(QStringLiteral("open"), stats.open);
        port.insert(QStringLiteral("cut"), stats.cut);
        port.insert(QStringLiteral("writes"), double(stats.writes));
        port.insert(QStringLiteral("bytesFromProgram"), double(stats.bytesFromProgram));
        port.insert(QStringLiteral("bytesToProgram"), double(stats.bytesToProgram));
        port.insert(QStringLiteral("lastWrite"), Hex(stats.lastWrite));
        if (!stats.device.isEmpty())
            port.insert(QStringLiteral("device"), stats.device);
        ports.append(port);
    }
    QJsonObject root;
    root.insert(QStringLiteral("ports"), ports);
    root.insert(QStringLiteral("hangingCalls"), lib.hangingCalls);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Rewrites the world's state file, when it names one.
void WriteStateFile()
{
    Library& lib = Lib();
    QString path;
    QByteArray json;
    {
        std::lock_guard<std::mutex> lock(lib.mutex);
        if (lib.stateFile.isEmpty())
            return;
        path = lib.stateFile;
        json = StateJson(lib);
    }
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(json) == json.size())
        file.commit();
}

// Applies a changed world file to the open ports; the newest change wins
// over cuts made through ZvSimSetCut.
void WatchWorld()
{
    Library& lib = Lib();
    {
        std::lock_guard<std::mutex> lock(lib.mutex);
        const QFileInfo info(WorldPath());
        const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
        const qint64 size = info.exists() ? info.size() : -1;
        if (WorldPath() == lib.worldPath && modified == lib.worldModified && size == lib.worldSize)
            return;
    }
    const SimWorld world = ReadWorld();
    {
        std::lock_guard<std::mutex> lock(lib.mutex);
        RememberWorld(lib, world);
        lib.cutOverrides.clear();
        for (const auto& entry : lib.ports)
            if (const SimPortConfig* config = world.FindPort(entry.second->Name()))
                entry.second->Reconfigure(*config);
    }
    WriteStateFile();
}

// Blocks a hanging call for up to ms, or until ZvSimRelease.
void WaitReleased(int ms)
{
    Library& lib = Lib();
    std::unique_lock<std::mutex> lock(lib.mutex);
    const quint64 generation = lib.releaseGeneration;
    ++lib.hangingCalls;
    lib.released.wait_for(lock, std::chrono::milliseconds(ms),
                          [&lib, generation] { return lib.releaseGeneration != generation; });
    --lib.hangingCalls;
}

std::shared_ptr<SimSerialPort> FindOpenPort(int handle)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    const auto it = lib.ports.find(handle);
    return it == lib.ports.end() ? nullptr : it->second;
}

std::shared_ptr<SimSerialPort> FindOpenPort(const QString& name)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    for (const auto& entry : lib.ports)
        if (entry.second->Name() == name)
            return entry.second;
    return nullptr;
}
}

ZV_EXPORT int ZvEnumDeviceW(char16_t* buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return -1;
    const SimWorld world = ReadAndRememberWorld();
    if (world.enumerateFails)
        return -1;
    const QString text = world.EnumerationText();
    const int length = std::min<int>(text.size(), capacity - 1);
    std::memcpy(buffer, text.utf16(), sizeof(char16_t) * static_cast<std::size_t>(length));
    buffer[length] = u'\0';
    return length;
}

ZV_EXPORT int ZvDeviceConnectNameW(const char16_t* name, int, int, ZvReceiveCallback callback, void* context,
                                   int* port)
{
    if (!name || !callback || !port)
        return -1;
    const QString portName = FromUtf16(name);
    const SimWorld world = ReadAndRememberWorld();
    const SimPortConfig* found = world.FindPort(portName);
    if (!found)
        return -1;
    SimPortConfig config = *found;
    if (config.hangConnect)
        WaitReleased(config.hangMs);
    if (config.connectFails)
        return -1;

    Library& lib = Lib();
    {
        std::lock_guard<std::mutex> lock(lib.mutex);
        for (const auto& entry : lib.ports)
            if (entry.second->Name() == portName)
                return -1; // busy
        const auto override = lib.cutOverrides.find(portName);
        if (override != lib.cutOverrides.end())
            config.cut = override->second;
        const int handle = lib.nextHandle++;
        // The devices behind a port keep what was set in them while it was closed.
        const auto closed = lib.closedStats.find(portName);
        lib.ports[handle] = std::make_shared<SimSerialPort>(
            config, callback, context, SimSerialPort::Hooks{&WriteStateFile, &WatchWorld},
            closed != lib.closedStats.end() ? closed->second : SimPortStats());
        lib.closedStats.erase(portName);
        *port = handle;
    }
    WriteStateFile();
    return 0;
}

ZV_EXPORT int ZvDeviceDisconnect(int handle)
{
    Library& lib = Lib();
    std::shared_ptr<SimSerialPort> port;
    {
        std::lock_guard<std::mutex> lock(lib.mutex);
        const auto it = lib.ports.find(handle);
        if (it == lib.ports.end())
            return -1;
        port = it->second;
        lib.ports.erase(it);
    }
    // No lock held while the port's thread ends: it may be waiting for one.
    port->Close();
    {
        std::lock_guard<std::mutex> lock(lib.mutex);
        lib.closedStats[port->Name()] = port->Stats();
        if (port->IsPortThread())
            lib.closedFromCallback.push_back(port);
    }
    WriteStateFile();
    return 0;
}

ZV_EXPORT int ZvDeviceWrite(int handle, const char* bytes, int count)
{
    if (count < 0 || (!bytes && count > 0))
        return -1;
    const std::shared_ptr<SimSerialPort> port = FindOpenPort(handle);
    if (!port)
        return -1;
    if (port->HangsWrites())
        WaitReleased(port->HangMs());
    return port->Write(reinterpret_cast<const std::uint8_t*>(bytes), static_cast<std::size_t>(count)) ? count : -1;
}

#ifndef ZVSIM_WITHOUT_READ
// Reading goes through the receive callback; the program never calls this.
ZV_EXPORT int ZvDeviceRead(int, char*, int)
{
    return -1;
}
#endif

// Sim-only entry points.

// Cuts (cut non-zero) or repairs the cable of a port, open or not yet open.
ZV_EXPORT int ZvSimSetCut(const char16_t* portName, int cut)
{
    const QString name = FromUtf16(portName);
    {
        Library& lib = Lib();
        std::lock_guard<std::mutex> lock(lib.mutex);
        lib.cutOverrides[name] = cut != 0;
    }
    if (const std::shared_ptr<SimSerialPort> port = FindOpenPort(name))
        port->SetCut(cut != 0);
    return 0;
}

// Sends bytes from the device side of an open port, in callbacks of chunk
// bytes (0: one callback); -1 when the port is not open.
ZV_EXPORT int ZvSimInject(const char16_t* portName, const unsigned char* bytes, int count, int chunk)
{
    if (count < 0 || (!bytes && count > 0) || chunk < 0)
        return -1;
    const std::shared_ptr<SimSerialPort> port = FindOpenPort(FromUtf16(portName));
    if (!port)
        return -1;
    port->Inject(bytes, static_cast<std::size_t>(count), static_cast<std::size_t>(chunk));
    return 0;
}

// Ends every hanging call at once.
ZV_EXPORT int ZvSimRelease()
{
    Library& lib = Lib();
    {
        std::lock_guard<std::mutex> lock(lib.mutex);
        ++lib.releaseGeneration;
    }
    lib.released.notify_all();
    return 0;
}

// Forgets cuts made at run time and the records of closed ports, with what
// was set in the devices behind them.
ZV_EXPORT int ZvSimReset()
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    lib.cutOverrides.clear();
    lib.closedStats.clear();
    return 0;
}

// The state as JSON text (UTF-8): {"ports": [{"name", "open", "cut",
// "writes", "bytesFromProgram", "bytesToProgram", "lastWrite", "device": what
// the device holds, a hub's receivers}] by name,
// "hangingCalls": the calls waiting for ZvSimRelease}.
// Copied with a NUL when capacity allows; returns the text's length.
ZV_EXPORT int ZvSimState(char* buffer, int capacity)
{
    QByteArray json;
    {
        Library& lib = Lib();
        std::lock_guard<std::mutex> lock(lib.mutex);
        json = StateJson(lib);
    }
    if (buffer && capacity > json.size()) {
        std::memcpy(buffer, json.constData(), static_cast<std::size_t>(json.size()));
        buffer[json.size()] = '\0';
    }
    return static_cast<int>(json.size());
}
