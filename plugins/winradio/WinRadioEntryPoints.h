#pragma once

// The driver libraries' entry points as the program calls them. Handles are
// int32, frequencies Hz in 32 bits; the results the program relies on are
// noted where they are used.

// wrapi32: the WR-1000 family.
using WrOpenRadioDevice = int (*)(int port);
using WrHandleCall = int (*)(int handle);
using WrHandleValueCall = int (*)(int handle, int value);
using WrGetRadioDeviceInfo = int (*)(int handle, void* record);
using WrSetFrequency = int (*)(int handle, unsigned int hz);
using WrGetFrequency = unsigned int (*)(int handle);

// wrg305api: the G3 family.
using G3SetFreqAsync = int (*)(int handle, unsigned int hz);
using G3CodecStart = int (*)(int handle, void* callback, void* context);
using G3GetRadioList = int (*)(void* buffer, int size);
using G3Open = int (*)(const char* serial);
using G3GetInfo = int (*)(int handle, void* record);
