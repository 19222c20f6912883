#pragma once

// The bytes and times of the hub's messages, shared by the files of the hub
// engine (CHB440Data*.cpp). Private to the engine.
#include "CHB440Data.h"
#include "CHB440SharedState.h"
#include "CTimeStamp.h"

#include <cstring>

namespace HB440Wire
{
constexpr unsigned char SysExStart = 0xF0;
constexpr unsigned char SysExEnd = 0xF7;
constexpr unsigned char NoHubAddress = 0x7F;
constexpr unsigned char DeviceFamily = 0x04;
// The record type a settings or tune packet carries in its byte 8.
constexpr unsigned char SettingsRecord = 0x2C;
constexpr unsigned char TuneRecord = 0x09;
constexpr int OverdueMs = 3000;

// Byte (of the three mask bytes) and bit of a channel.
inline void MaskPosition(int channel, int* byte, unsigned char* bit)
{
    if (channel == 0) {
        *byte = 0;
        *bit = 0x40;
    } else if (channel == 8) {
        *byte = 0;
        *bit = 0x20;
    } else if (channel < 8) {
        *byte = 1;
        *bit = static_cast<unsigned char>(0x40 >> (channel - 1));
    } else {
        *byte = 2;
        *bit = static_cast<unsigned char>(0x40 >> (channel - 9));
    }
}

// The characters a receiver takes in its name.
inline bool IsNameByte(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == 'b' ||
           std::strchr(" *_()?-+/", byte) != nullptr;
}

inline CHB440SharedState& Shared()
{
    return CHB440SharedState::Instance();
}

inline CTimeStamp FromNow(int ms)
{
    return CTimeStamp(CTimeStamp::Now().GetTicks() + CTimeStamp::MsToTicks(ms));
}
}
