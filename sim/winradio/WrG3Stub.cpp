// Our stand-in for the G3 family's driver library: the entry points the
// program resolves, with the results it relies on. Every call but the tuning
// and reading of each sweep point goes into the call log.
#include "SimWinRadioWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#define WRSIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
SimWinRadioLibrary& g_library = SimWinRadioLibrary::Instance();

bool Known(int handle)
{
    return g_library.Find(handle) != nullptr;
}

// A setting of a known handle succeeds (1).
int Set(const char* name, int handle, int value)
{
    g_library.LogCall("%s(%d, %d)", name, handle, value);
    return Known(handle) ? 1 : 0;
}

bool Listed(const SimRadio& radio)
{
    if (!radio.present)
        return false;
    const std::vector<QByteArray> vanished = g_library.VanishedSerials();
    return std::find(vanished.begin(), vanished.end(), radio.serial) == vanished.end();
}
}

WRSIM_EXPORT int OpenRadioDevice(int port)
{
    g_library.LogCall("OpenRadioDevice(%d) = 0", port);
    return 0;
}

WRSIM_EXPORT int G3Open(const char* serial)
{
    int handle = 0;
    for (const SimRadio& radio : ReadSimWorld().g3)
        if (serial && radio.serial == serial && Listed(radio)) {
            handle = radio.openFails ? 0 : g_library.Open(radio);
            break;
        }
    g_library.LogCall("G3Open(%s) = %d", serial ? serial : "null", handle);
    return handle;
}

WRSIM_EXPORT int CloseRadioDevice(int handle)
{
    g_library.LogCall("CloseRadioDevice(%d)", handle);
    g_library.Close(handle);
    return 1;
}

WRSIM_EXPORT int SetAtten(int handle, int on) { return Set("SetAtten", handle, on); }

WRSIM_EXPORT int SetPower(int handle, int on)
{
    g_library.LogCall("SetPower(%d, %d)", handle, on);
    SimHandle* radio = g_library.Find(handle);
    if (!radio || (on && radio->radio.powerUpFails))
        return 0;
    return 1;
}

WRSIM_EXPORT int SetAGC(int handle, int mode) { return Set("SetAGC", handle, mode); }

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

// The callback and its context as 0 when null.
WRSIM_EXPORT int CodecStart(int handle, void* callback, void* context)
{
    g_library.LogCall("CodecStart(%d, %s, %s)", handle, callback ? "callback" : "0", context ? "context" : "0");
    return Known(handle) ? 1 : 0;
}

WRSIM_EXPORT int CodecStop(int handle)
{
    g_library.LogCall("CodecStop(%d)", handle);
    return Known(handle) ? 1 : 0;
}

WRSIM_EXPORT int SetFMW(int handle, int on) { return Set("SetFMW", handle, on); }

// Fills the buffer with {int32 record size, serial text and its NUL} records
// and returns their count.
WRSIM_EXPORT int G3GetRadioList(void* buffer, int size)
{
    g_library.LogCall("G3GetRadioList(%d)", size);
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

WRSIM_EXPORT int G3GetInfo(int handle, void*)
{
    g_library.LogCall("G3GetInfo(%d)", handle);
    return Known(handle) ? 1 : 0;
}

// Sim only: lets a call that hangs return, tells how many do and how many
// handles are open, and hands out the call log (see TakeCallLog).
WRSIM_EXPORT void WinRadioSimReleaseHang() { g_library.ReleaseHang(); }
WRSIM_EXPORT int WinRadioSimHangingCalls() { return g_library.HangingCalls(); }
WRSIM_EXPORT int WinRadioSimOpenHandles() { return g_library.OpenHandles(); }
WRSIM_EXPORT int WinRadioSimTakeCallLog(char* buffer, int size) { return g_library.TakeCallLog(buffer, size); }
