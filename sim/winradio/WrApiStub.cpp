// Our stand-in for the WR-1000 family's driver library: the entry points the
// program resolves, with the results it relies on.
#include "SimWinRadioWorld.h"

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
}

WRSIM_EXPORT int OpenRadioDevice(int)
{
    const SimWorld world = ReadSimWorld();
    if (!world.hasWr1000 || !world.wr1000.present || world.wr1000.openFails)
        return 0;
    return g_library.Open(world.wr1000);
}

WRSIM_EXPORT int CloseRadioDevice(int handle)
{
    g_library.Close(handle);
    return -1;
}

// The 72-byte record: its first int32 holds its size, R stands at byte 36.
WRSIM_EXPORT int GetRadioDeviceInfo(int handle, void* record)
{
    SimHandle* radio = g_library.Find(handle);
    if (!radio || !record)
        return 0;
    int size = 0;
    std::memcpy(&size, record, sizeof size);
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

WRSIM_EXPORT int SetMode(int handle, int) { return Known(handle) ? -1 : 0; }
WRSIM_EXPORT int SetAtten(int handle, int) { return Known(handle) ? -1 : 0; }
WRSIM_EXPORT int SetMute(int handle, int) { return Known(handle) ? -1 : 0; }

WRSIM_EXPORT int SetPower(int handle, int on)
{
    SimHandle* radio = g_library.Find(handle);
    if (!radio || (on && radio->radio.powerUpFails))
        return 0;
    return -1;
}

WRSIM_EXPORT int SetVolume(int handle, int) { return Known(handle) ? -1 : 0; }
WRSIM_EXPORT int SetBFOOffset(int handle, int) { return Known(handle) ? -1 : 0; }
WRSIM_EXPORT int SetScanMode(int handle, int) { return Known(handle) ? -1 : 0; }

WRSIM_EXPORT unsigned int GetFrequency(int handle)
{
    SimHandle* radio = g_library.Find(handle);
    return radio ? static_cast<unsigned int>(radio->hz) : 0;
}

WRSIM_EXPORT int GetMode(int) { return 2; }
WRSIM_EXPORT int GetAtten(int) { return 0; }
WRSIM_EXPORT int GetMute(int) { return 0; }
WRSIM_EXPORT int GetPower(int handle) { return Known(handle) ? -1 : 0; }
WRSIM_EXPORT int GetVolume(int) { return 0; }
WRSIM_EXPORT int GetBFOOffset(int) { return 0; }

// Sim only: lets a call that hangs return, and tells how many do.
WRSIM_EXPORT void WinRadioSimReleaseHang() { g_library.ReleaseHang(); }
WRSIM_EXPORT int WinRadioSimHangingCalls() { return g_library.HangingCalls(); }
