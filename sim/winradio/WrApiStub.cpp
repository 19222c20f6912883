// Our stand-in for the WR-1000 family's driver library: the entry points the
// program resolves, with the results it relies on. Every call but the tuning
// and reading of each sweep point goes into the call log.
#include "SimWinRadioWorld.h"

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

// A setting of a known handle succeeds (-1).
int Set(const char* name, int handle, int value)
{
    g_library.LogCall("%s(%d, %d)", name, handle, value);
    return Known(handle) ? -1 : 0;
}

int Get(const char* name, int handle, int result)
{
    g_library.LogCall("%s(%d)", name, handle);
    return result;
}
}

WRSIM_EXPORT int OpenRadioDevice(int port)
{
    const SimWorld world = ReadSimWorld();
    const bool attached = world.hasWr1000 && world.wr1000.present && !world.wr1000.openFails;
    const int handle = attached ? g_library.Open(world.wr1000) : 0;
    g_library.LogCall("OpenRadioDevice(%d) = %d", port, handle);
    return handle;
}

WRSIM_EXPORT int CloseRadioDevice(int handle)
{
    g_library.LogCall("CloseRadioDevice(%d)", handle);
    g_library.Close(handle);
    return -1;
}

// The 72-byte record: its first int32 holds its size, R stands at byte 36.
WRSIM_EXPORT int GetRadioDeviceInfo(int handle, void* record)
{
    int size = 0;
    if (record)
        std::memcpy(&size, record, sizeof size);
    g_library.LogCall("GetRadioDeviceInfo(%d, %d)", handle, size);
    SimHandle* radio = g_library.Find(handle);
    if (!radio || !record)
        return 0;
    if (size < 40)
        return 0;
    std::memcpy(static_cast<char*>(record) + 36, &radio->radio.r, sizeof radio->radio.r);
    return -1;
}

// S in 16 bits, the level being S - 121 dBm.
WRSIM_EXPORT int GetSignalStrength(int handle)
{
    const long s = std::lround(g_library.Level(handle) + 121.0);
    return static_cast<int>(s < 0 ? 0 : (s > 0xFFFF ? 0xFFFF : s));
}

WRSIM_EXPORT int GetRawSignalStrength(int handle)
{
    const long raw = std::lround((g_library.Level(handle) + 130.0) * 255.0 / 100.0);
    return static_cast<int>(raw < 0 ? 0 : (raw > 255 ? 255 : raw));
}

WRSIM_EXPORT int SetFrequency(int handle, unsigned int hz)
{
    return g_library.Tune(handle, hz) ? -1 : 0;
}

WRSIM_EXPORT int SetMode(int handle, int mode) { return Set("SetMode", handle, mode); }
WRSIM_EXPORT int SetAtten(int handle, int on) { return Set("SetAtten", handle, on); }
WRSIM_EXPORT int SetMute(int handle, int on) { return Set("SetMute", handle, on); }

WRSIM_EXPORT int SetPower(int handle, int on)
{
    g_library.LogCall("SetPower(%d, %d)", handle, on);
    SimHandle* radio = g_library.Find(handle);
    if (!radio || (on && radio->radio.powerUpFails))
        return 0;
    return -1;
}

WRSIM_EXPORT int SetVolume(int handle, int volume) { return Set("SetVolume", handle, volume); }
WRSIM_EXPORT int SetBFOOffset(int handle, int offset) { return Set("SetBFOOffset", handle, offset); }
WRSIM_EXPORT int SetScanMode(int handle, int on) { return Set("SetScanMode", handle, on); }

WRSIM_EXPORT unsigned int GetFrequency(int handle)
{
    g_library.LogCall("GetFrequency(%d)", handle);
    SimHandle* radio = g_library.Find(handle);
    return radio ? static_cast<unsigned int>(radio->hz) : 0;
}

WRSIM_EXPORT int GetMode(int handle) { return Get("GetMode", handle, 2); }
WRSIM_EXPORT int GetAtten(int handle) { return Get("GetAtten", handle, 0); }
WRSIM_EXPORT int GetMute(int handle) { return Get("GetMute", handle, 0); }
WRSIM_EXPORT int GetPower(int handle) { return Get("GetPower", handle, Known(handle) ? -1 : 0); }
WRSIM_EXPORT int GetVolume(int handle) { return Get("GetVolume", handle, 0); }
WRSIM_EXPORT int GetBFOOffset(int handle) { return Get("GetBFOOffset", handle, 0); }

// Sim only: lets a call that hangs return, tells how many do and how many
// handles are open, and hands out the call log (see TakeCallLog).
WRSIM_EXPORT void WinRadioSimReleaseHang() { g_library.ReleaseHang(); }
WRSIM_EXPORT int WinRadioSimHangingCalls() { return g_library.HangingCalls(); }
WRSIM_EXPORT int WinRadioSimOpenHandles() { return g_library.OpenHandles(); }
WRSIM_EXPORT int WinRadioSimTakeCallLog(char* buffer, int size) { return g_library.TakeCallLog(buffer, size); }
