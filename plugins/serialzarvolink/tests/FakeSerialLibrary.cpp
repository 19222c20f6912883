/*
 * Stands in for the serial driver library behind CSerialLinkDriver's loader seam. The constructor
 * installs the object as both the loader and the global instance, and the destructor removes it.
 * Resolve hands out static entry points, which have no object pointer and so reach the instance
 * through the global. Ports are kept in a map by handle, with closed entries left in place, so
 * writes stay visible after a disconnect.
 */
#include "FakeSerialLibrary.h"

#include <algorithm>
#include <string>

namespace
{
// Set only while an instance lives; the static entry points rely on it, so they may only be called
// then.
FakeSerialLibrary* g_fake = nullptr;
// Its address serves as a non-null library handle; the value itself is never read.
int g_libraryTag = 0;
}

FakeSerialLibrary::FakeSerialLibrary()
{
    g_fake = this;
    // Registered after g_fake is set, so any entry point the driver resolves already finds the
    // instance.
    CSerialLinkDriver::SetLoader(this);
}

FakeSerialLibrary::~FakeSerialLibrary()
{
    CSerialLinkDriver::SetLoader(nullptr);
    g_fake = nullptr;
}

void* FakeSerialLibrary::Open(const QString& path)
{
    ++m_nOpens;
    m_lastOpenedPath = path;
    return m_bOpenFails ? nullptr : &g_libraryTag;
}

void* FakeSerialLibrary::Resolve(void*, const char* name)
{
    const std::string entry(name);
    // Checked first, so naming a known entry point here makes Resolve report it missing.
    if (entry == m_missingEntryPoint)
        return nullptr;
    if (entry == "ZvEnumDeviceW")
        return reinterpret_cast<void*>(&EnumDevice);
    if (entry == "ZvDeviceConnectNameW")
        return reinterpret_cast<void*>(&ConnectName);
    if (entry == "ZvDeviceDisconnect")
        return reinterpret_cast<void*>(&Disconnect);
    if (entry == "ZvDeviceWrite")
        return reinterpret_cast<void*>(&Write);
    if (entry == "ZvDeviceRead")
        return reinterpret_cast<void*>(&Read);
    return nullptr;
}

void FakeSerialLibrary::Deliver(const QString& port, const QByteArray& bytes)
{
    // Handles only grow and the map is ordered by handle, so a reverse walk finds the newest open
    // port with that name. Closed ports are skipped, and bytes for an unmatched port are dropped.
    for (auto it = m_ports.rbegin(); it != m_ports.rend(); ++it) {
        if (it->second.name == port && it->second.open) {
            it->second.callback(bytes.constData(), static_cast<int>(bytes.size()), it->second.context);
            return;
        }
    }
}

// Gathers writes from every handle opened under the name, closed ones included, in handle order.
QList<QByteArray> FakeSerialLibrary::Written(const QString& port) const
{
    QList<QByteArray> written;
    for (const auto& entry : m_ports)
        if (entry.second.name == port)
            written += entry.second.written;
    return written;
}

int FakeSerialLibrary::EnumDevice(char16_t* buffer, int capacity)
{
    ++g_fake->m_nEnumerations;
    // A negative result returns before the buffer is touched.
    if (g_fake->m_nEnumResult < 0)
        return g_fake->m_nEnumResult;
    const QString& text = g_fake->m_enumText;
    // Copies at most capacity characters. "COM1,COM2" with capacity 9 fills the buffer and gets no
    // NUL, and with capacity 4 it is cut to "COM1", also without a NUL.
    const int length = std::min<int>(text.size(), capacity);
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), length, buffer);
    if (!g_fake->m_bEnumNoNul && length < capacity)
        buffer[length] = u'\0';
    return g_fake->m_nEnumResult;
}

int FakeSerialLibrary::ConnectName(const char16_t* name, int, int, ZvReceiveCallback callback, void* context,
                                   int* port)
{
    ++g_fake->m_nConnects;
    if (g_fake->m_bConnectFails)
        return -1;
    // The first connect gets handle 7, and each later one gets the next number.
    const int handle = g_fake->m_nNextHandle++;
    Port& entry = g_fake->m_ports[handle];
    // The name's length comes from its NUL terminator.
    entry.name = QString(reinterpret_cast<const QChar*>(name), qsizetype(std::char_traits<char16_t>::length(name)));
    entry.callback = callback;
    entry.context = context;
    entry.open = true;
    *port = handle;
    return 0;
}

int FakeSerialLibrary::Disconnect(int port)
{
    const auto it = g_fake->m_ports.find(port);
    // An unknown or already closed handle fails with -1; the entry stays in the map so Written
    // still reports it.
    if (it == g_fake->m_ports.end() || !it->second.open)
        return -1;
    it->second.open = false;
    g_fake->m_disconnected.append(it->second.name);
    return 0;
}

int FakeSerialLibrary::Write(int port, const char* bytes, int count)
{
    const auto it = g_fake->m_ports.find(port);
    // Returns -1 on any failure, otherwise the full count, as if every byte were written.
    if (g_fake->m_bWriteFails || it == g_fake->m_ports.end() || !it->second.open)
        return -1;
    it->second.written.append(QByteArray(bytes, count));
    return count;
}

int FakeSerialLibrary::Read(int, char*, int)
{
    // Always fails; received bytes arrive only through Deliver.
    return -1;
}
