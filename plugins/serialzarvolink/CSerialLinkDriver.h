#pragma once

#include "SerialLinkEntryPoints.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <atomic>

// Opens the driver library and finds its entry points. The binding reaches the
// library only through this seam, so tests put entry points of their own behind it.
class ISerialLinkLibraryLoader
{
public:
    virtual ~ISerialLinkLibraryLoader() = default;
    // The library at that absolute path, loaded, or null.
    virtual void* Open(const QString& path) = 0;
    virtual void* Resolve(void* library, const char* name) = 0;
};

// Binds one component to the serial link driver library: the port list, one
// port opened by name, writes to it and a receive ring that the driver's
// callback fills. The library is loaded once per process and never unloaded;
// a failed entry-point check or enumeration in any binding makes it unusable
// for all of them until the next successful load.
//
// The ring is a lock-free single-producer, single-consumer queue: only the
// driver's callback (on a thread of the driver) stores bytes and advances the
// write count; only Read, on the GUI thread, takes them. Everything else runs
// on the GUI thread.
class CSerialLinkDriver
{
public:
    static constexpr quint32 RingSize = 1024;

    CSerialLinkDriver();
    // Closes a port this binding still holds open, so that no callback can
    // reach a deleted binding; the library stays loaded.
    ~CSerialLinkDriver();
    CSerialLinkDriver(const CSerialLinkDriver&) = delete;
    CSerialLinkDriver& operator=(const CSerialLinkDriver&) = delete;

    // Makes the library usable (loading it when no binding has) and lists the ports.
    void Load();
    bool Connect(const QString& portName);
    // False when the library is unusable; a port this binding opened is
    // closed all the same.
    bool Disconnect();
    // Writes the first count bytes; false for a count outside the array.
    bool Write(const QByteArray& bytes, int count);
    // Takes up to maximum bytes from the ring into the start of *into (grown
    // when needed) and sets *count; false (count untouched) while the library
    // is unusable. Bytes the driver overwrote before they were read are
    // skipped and counted for TakeLostBytes.
    bool Read(QByteArray* into, unsigned int maximum, int* count);
    // The driver's receive callback; context is the binding.
    static int OnReceive(const char* bytes, int count, void* context);

    // The driver offers neither signal; both always answer true.
    bool IsClearToSend() const { return true; }
    bool IsHardwarePresent() const { return true; }

    QStringList GetPortNames() const { return m_portNames; }
    int GetPortHandle() const { return m_nPort; }
    // Bytes stored by the callback and not yet taken (may exceed the ring).
    quint32 GetAvailable() const { return m_nWriteCount.load(std::memory_order_acquire) - m_nReadCount; }
    // The bytes skipped since the last call because the driver overwrote them.
    quint32 TakeLostBytes();

    // The absolute path the library is loaded from.
    static QString LibraryPath();
    // Installs a loader (null restores the system's) and forgets the loaded
    // library, so that the next Load opens it again. Tests only.
    static void SetLoader(ISerialLinkLibraryLoader* loader);
    static bool IsLibraryUsable();

private:
    void Enumerate();

    int m_nPort = -1;
    QStringList m_portNames;
    // The disconnect entry point a port of this binding was opened through;
    // null while no port is open.
    ZvDeviceDisconnectFunc m_pfnOpenPortDisconnect = nullptr;
    // Every byte slot is atomic: the reader may look at a slot while the
    // driver overwrites it.
    std::array<std::atomic<unsigned char>, RingSize> m_ring;
    // Running totals; the position of a count is count AND (RingSize - 1).
    std::atomic<quint32> m_nWriteCount{0};
    quint32 m_nReadCount = 0;
    quint32 m_nLostBytes = 0;
};
