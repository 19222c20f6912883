/*
 * Loads the serial link driver library once for the whole process through a replaceable loader,
 * keeps its five entry points in one shared record, and lets each binding list the ports, open one
 * by name, write to it and drain the bytes the driver pushes. Load must come first: Connect, Write
 * and Read answer false while the shared handle is null. Connect hands the driver OnReceive with
 * the binding as context. That callback fills the ring on the driver's thread and Read empties it
 * on the GUI thread; the two meet only through the atomic slots and write count.
 */
#include "CSerialLinkDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <dlfcn.h>

#include <algorithm>
#include <vector>

namespace
{
class SystemLibraryLoader : public ISerialLinkLibraryLoader
{
public:
    // RTLD_NOW resolves every symbol at open, so a library with an unresolvable dependency fails
    // here rather than at its first call; RTLD_LOCAL keeps its symbols out of the process's global
    // lookup.
    void* Open(const QString& path) override
    {
        // An absolute path: the dynamic loader searches nowhere else.
        return dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    }
    // dlsym yields null for a name the library lacks, which HasAllEntryPoints then rejects.
    void* Resolve(void* library, const char* name) override { return dlsym(library, name); }
};

// The library as every binding of the process shares it.
struct SerialLinkLibrary
{
    void* handle = nullptr;
    ZvEnumDeviceWFunc enumDevices = nullptr;
    ZvDeviceConnectNameWFunc connectName = nullptr;
    ZvDeviceDisconnectFunc disconnect = nullptr;
    ZvDeviceWriteFunc write = nullptr;
    ZvDeviceReadFunc read = nullptr;

    // Load keeps the library usable only when all five pointers are non-null.
    bool HasAllEntryPoints() const { return enumDevices && connectName && disconnect && write && read; }
};

SystemLibraryLoader g_systemLoader;
// Replaced by SetLoader; the system loader is used otherwise.
ISerialLinkLibraryLoader* g_loader = &g_systemLoader;
SerialLinkLibrary g_library;
}

CSerialLinkDriver::CSerialLinkDriver()
{
    // Relaxed stores suffice: the driver cannot see this binding before Connect passes it as the
    // callback context.
    for (std::atomic<unsigned char>& slot : m_ring)
        slot.store(0, std::memory_order_relaxed);
}

CSerialLinkDriver::~CSerialLinkDriver()
{
    if (m_pfnOpenPortDisconnect)
        m_pfnOpenPortDisconnect(m_nPort);
}

// A relative value in the variable draws a warning and falls back to the file name in the
// executable's directory, exactly as an unset or empty variable does.
QString CSerialLinkDriver::LibraryPath()
{
    const QString configured = qEnvironmentVariable(SerialLinkLibraryVariable);
    if (!configured.isEmpty()) {
        if (QDir::isAbsolutePath(configured))
            return configured;
        qWarning("%s is not an absolute path and is ignored", SerialLinkLibraryVariable);
    }
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(SerialLinkLibraryFileName));
}

void CSerialLinkDriver::SetLoader(ISerialLinkLibraryLoader* loader)
{
    g_loader = loader ? loader : &g_systemLoader;
    // A default-constructed record has a null handle, so the next Load opens the library through
    // the new loader.
    g_library = SerialLinkLibrary();
}

bool CSerialLinkDriver::IsLibraryUsable()
{
    return g_library.handle != nullptr;
}

// A binding arriving after another has loaded the library skips Open but still rechecks the entry
// points and enumerates its own port list. When Open fails, the port list keeps whatever it held
// before.
void CSerialLinkDriver::Load()
{
    if (!g_library.handle) {
        void* handle = g_loader->Open(LibraryPath());
        if (!handle) {
            qWarning(" Failed to load Serial ZarvoLink Driver.\n");
            return;
        }
        g_library.handle = handle;
        g_library.enumDevices = reinterpret_cast<ZvEnumDeviceWFunc>(g_loader->Resolve(handle, "ZvEnumDeviceW"));
        g_library.connectName =
            reinterpret_cast<ZvDeviceConnectNameWFunc>(g_loader->Resolve(handle, "ZvDeviceConnectNameW"));
        g_library.disconnect = reinterpret_cast<ZvDeviceDisconnectFunc>(g_loader->Resolve(handle, "ZvDeviceDisconnect"));
        g_library.write = reinterpret_cast<ZvDeviceWriteFunc>(g_loader->Resolve(handle, "ZvDeviceWrite"));
        g_library.read = reinterpret_cast<ZvDeviceReadFunc>(g_loader->Resolve(handle, "ZvDeviceRead"));
    }
    if (g_library.HasAllEntryPoints()) {
        Enumerate();
    } else {
        qWarning("Missing entry point(s) in Serial ZarvoLink Driver.\n");
        // Clearing the shared handle makes every binding unusable, and the next Load calls Open
        // again.
        g_library.handle = nullptr;
    }
}

// The driver fills the buffer with comma-separated names: "COM1,,COM3" gives ["COM1", "", "COM3"],
// and an empty text gives one empty name, because empty parts are kept.
void CSerialLinkDriver::Enumerate()
{
    m_portNames.clear();
    std::vector<char16_t> buffer(SerialLinkEnumCapacity, u'\0');
    if (g_library.enumDevices(buffer.data(), SerialLinkEnumCapacity) < 0) {
        qWarning("Failed enumerating devices in Serial ZarvoLink Driver\n");
        g_library.handle = nullptr;
        return;
    }
    // Up to the NUL, or the whole buffer when the driver left none.
    const auto end = std::find(buffer.begin(), buffer.end(), u'\0');
    // Copied unit for unit: a byte order mark is a character of a name here.
    const QString text(reinterpret_cast<const QChar*>(buffer.data()), end - buffer.begin());
    m_portNames = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
}

bool CSerialLinkDriver::Connect(const QString& portName)
{
    if (!g_library.handle)
        return false;
    // A copy gives the driver a NUL-terminated UTF-16 string.
    std::u16string name(reinterpret_cast<const char16_t*>(portName.utf16()), portName.size());
    if (g_library.connectName(name.c_str(), 0, 1, &CSerialLinkDriver::OnReceive, this, &m_nPort) < 0)
        return false;
    // Recorded only after a successful open, so the destructor closes only a port this binding
    // really holds.
    m_pfnOpenPortDisconnect = g_library.disconnect;
    return true;
}

bool CSerialLinkDriver::Disconnect()
{
    ZvDeviceDisconnectFunc disconnect = m_pfnOpenPortDisconnect;
    // Cleared first, so a later destructor does not close the same port again.
    m_pfnOpenPortDisconnect = nullptr;
    if (!g_library.handle) {
        // The library stays in memory: the port is closed all the same, so its
        // callbacks stop.
        if (disconnect)
            disconnect(m_nPort);
        return false;
    }
    return g_library.disconnect(m_nPort) >= 0;
}

bool CSerialLinkDriver::Write(const QByteArray& bytes, int count)
{
    // Keeps the driver from reading past the end of the array.
    if (!g_library.handle || count < 0 || count > bytes.size())
        return false;
    return g_library.write(m_nPort, bytes.constData(), count) >= 0;
}

bool CSerialLinkDriver::Read(QByteArray* into, unsigned int maximum, int* count)
{
    if (!g_library.handle)
        return false;
    // Counts are running totals, so differences stay right when quint32 wraps; RingSize is a power
    // of two, so masking gives the slot.
    quint32 read = m_nReadCount;
    for (;;) {
        const quint32 written = m_nWriteCount.load(std::memory_order_acquire);
        // The slot the driver fills next is the oldest unread one once the
        // ring is full: with RingSize unread bytes the oldest may already be
        // overwritten, so at most RingSize - 1 are trusted.
        if (written - read >= RingSize) {
            // Example: RingSize 1024, read 0, written 1500: 477 bytes are lost, read becomes 477,
            // and 1023 stay unread.
            const quint32 lost = written - read - (RingSize - 1);
            m_nLostBytes += lost;
            read += lost;
        }
        const quint32 taken = std::min<quint32>(written - read, maximum);
        if (static_cast<quint32>(into->size()) < taken)
            into->resize(static_cast<qsizetype>(taken));
        char* out = into->data();
        for (quint32 i = 0; i < taken; ++i)
            out[i] = static_cast<char>(m_ring[(read + i) & (RingSize - 1)].load(std::memory_order_acquire));
        // A byte copied from a slot the driver has begun to overwrite meanwhile
        // is dropped with everything older.
        const quint32 after = m_nWriteCount.load(std::memory_order_acquire);
        // If the writer has moved a full ring past read, a copied slot may hold a newer byte, so
        // the loop runs again and the skip above drops the stale part.
        if (taken == 0 || after - read < RingSize) {
            m_nReadCount = read + taken;
            *count = static_cast<int>(taken);
            return true;
        }
    }
}

int CSerialLinkDriver::OnReceive(const char* bytes, int count, void* context)
{
    auto* driver = static_cast<CSerialLinkDriver*>(context);
    // A null context or byte pointer, or a count of zero or less, stores nothing and reports 0
    // bytes taken.
    if (!driver || !bytes || count <= 0)
        return 0;
    quint32 written = driver->m_nWriteCount.load(std::memory_order_relaxed);
    for (int i = 0; i < count; ++i) {
        // Each byte is stored before the count that publishes it; a reader that acquires the count
        // therefore sees the byte. The writer never waits for the reader: overflow shows only as
        // old bytes being overwritten.
        driver->m_ring[written & (RingSize - 1)].store(static_cast<unsigned char>(bytes[i]), std::memory_order_release);
        driver->m_nWriteCount.store(++written, std::memory_order_release);
    }
    return count;
}

quint32 CSerialLinkDriver::TakeLostBytes()
{
    const quint32 lost = m_nLostBytes;
    m_nLostBytes = 0;
    return lost;
}
