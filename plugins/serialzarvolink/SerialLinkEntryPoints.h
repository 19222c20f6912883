#pragma once

// The call shapes of the serial link driver library "ZvQtserialLink", as the
// binding calls them and as our stand-in library implements them. Plain C:
// every result is an int that is negative on failure. Names are 16-bit
// characters (wchar_t is 32 bits wide on Linux).
extern "C" {
// Called by the driver, on a thread of its own, with received bytes; returns
// the count it took.
typedef int (*ZvReceiveCallback)(const char* bytes, int count, void* context);

// Fills buffer with a NUL-terminated, ","-separated list of device names.
typedef int (*ZvEnumDeviceWFunc)(char16_t* buffer, int capacity);
// Opens the named device; stores the open port's handle in *port.
typedef int (*ZvDeviceConnectNameWFunc)(const char16_t* name, int mode, int flags, ZvReceiveCallback callback,
                                        void* context, int* port);
typedef int (*ZvDeviceDisconnectFunc)(int port);
typedef int (*ZvDeviceWriteFunc)(int port, const char* bytes, int count);
// Must be present for the library to be used; the program never calls it.
typedef int (*ZvDeviceReadFunc)(int port, char* bytes, int count);
}

// The driver library's file name in the program directory.
inline constexpr const char* SerialLinkLibraryFileName = "libZvQtserialLink.so";
// An absolute path here replaces the program directory's copy (tests).
inline constexpr const char* SerialLinkLibraryVariable = "ZARVO_SERIAL_LINK_LIBRARY";
// The capacity, in characters, of the enumeration buffer.
inline constexpr int SerialLinkEnumCapacity = 1024;
