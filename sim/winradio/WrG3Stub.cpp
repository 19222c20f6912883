// Our stand-in for the G3 family's driver library: the entry points the
// program resolves, with the results it relies on.
#include "SimWinRadioWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#define WRSIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
SimWinRadioLibrary g_library;

bool Known(int handle)
{
    return g_library.Find(handle) != nullptr;
}

bool Listed(const SimRadio& radio)
{
    if (!radio.present)
        return false;
    const std::vector<QByteArray> vanished = g_library.VanishedSerials();
    return std::find(vanished.begin(), vanished.end(), radio.serial) == vanished.end();
}
}

WRSIM_EXPORT int OpenRadioDevice(int) { return 0; }

WRSIM_EXPORT int G3Open(const char* serial)
{
    if (!serial)
        return 0;
    for (const SimRadio& radio : ReadSimWorld().g3)
        if (radio.serial == serial && Listed(radio))
            return radio.openFails ? 0 : g_library.Open(radio);
    return 0;
}

WRSIM_EXPORT int CloseRadioDevice(int handle)
{
    g_library.Close(handle);
    return 1;
}

WRSIM_EXPORT int SetAtten(int handle, int) { return Known(handle) ? 1 : 0; }

WRSIM_EXPORT int SetPower(int handle, int on)
{
    SimHandle* radio = g_library.Find(handle);
    if (!radio || (on && radio->radio.powerUpFails))
        return 0;
    return 1;
}

WRSIM_EXPORT int SetAGC(int handle, int) { return Known(handle) ? 1 : 0; }

// The tuning happens in the asynchronous half; the wait reports it.
WRSIM_EXPORT int G3SetFreqAsync(int handle, unsigned int hz)
{
    SimHandle* radio = g_library.Find(handle);
    if (!radio)
        return 0;
    return g_library.Tune(handle, hz) ? 1 : 0;
}

WRSIM_EXPORT int G3WaitFreqAsync(int handle) { return Known(handle) ? 1 : 0; }

// Raw R, the level being R x 100 / 255 - 130 dBm.
WRSIM_EXPORT int GetRawSignalStrength(int handle)
{
    const long raw = std::lround((g_library.Level(handle) + 130.0) * 255.0 / 100.0);
    return static_cast<int>(raw < 0 ? 0 : (raw > 255 ? 255 : raw));
}

WRSIM_EXPORT int CodecStart(int handle, void*, void*) { return Known(handle) ? 1 : 0; }
WRSIM_EXPORT int CodecStop(int handle) { return Known(handle) ? 1 : 0; }
WRSIM_EXPORT int SetFMW(int handle, int) { return Known(handle) ? 1 : 0; }

// Fills the buffer with {int32 record size, serial text and its NUL} records
// and returns their count.
WRSIM_EXPORT int G3GetRadioList(void* buffer, int size)
{
    if (!buffer || size < 0)
        return 0;
    std::memset(buffer, 0, static_cast<size_t>(size));
    char* out = static_cast<char*>(buffer);
    int used = 0;
    int count = 0;
    for (const SimRadio& radio : ReadSimWorld().g3) {
        if (!Listed(radio))
            continue;
        const int recordSize = 4 + radio.serial.size() + 1;
        if (used + recordSize > size)
            break;
        std::memcpy(out + used, &recordSize, 4);
        std::memcpy(out + used + 4, radio.serial.constData(), static_cast<size_t>(radio.serial.size()));
        used += recordSize;
        ++count;
    }
    return count;
}

WRSIM_EXPORT int G3GetInfo(int handle, void*) { return Known(handle) ? 1 : 0; }

// Sim only: lets a call that hangs return, and tells how many do.
WRSIM_EXPORT void WinRadioSimReleaseHang() { g_library.ReleaseHang(); }
WRSIM_EXPORT int WinRadioSimHangingCalls() { return g_library.HangingCalls(); }
