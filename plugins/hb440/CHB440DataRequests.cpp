// The hub engine's outgoing messages: parameter requests, the inquiry turn
// and when a programming request is late.
#include "CHB440Data.h"

#include "CHB440DataWire.h"

#include <algorithm>
#include <cstring>

using namespace HB440Wire;

namespace
{
constexpr int RequestSize = 11;
constexpr int MinOutSize = 32;
constexpr int HeaderDeadlineMs = 300;
constexpr int PacketDeadlineMs = 1000;

void SetMaskBit(unsigned char* mask, int channel)
{
    int byte = 0;
    unsigned char bit = 0;
    MaskPosition(channel, &byte, &bit);
    mask[byte] |= bit;
}
}

int CHB440Data::GetNextOutgoing(QByteArray& out, int type, int receiver)
{
    if (m_transferDeadline.GetTicks() != 0 && m_transferDeadline.ElapsedMs() > 0)
        AbortTransfer();
    EndQuietScans();

    if (type == FileDumpHeader || type == FileDumpPacket) {
        if (out.size() < MinOutSize)
            out.resize(MinOutSize);
        if (m_transferDeadline.GetTicks() != 0)
            return 0;
        if (type == FileDumpHeader) {
            if (!IsHeaderPending())
                return 0;
            std::memcpy(out.data(), m_header, HeaderSize);
            m_header[0] = 0;
            // The receiver's time to take its settings runs from here.
            const int channel = m_header[18];
            if (m_packet[8] == SettingsRecord && IsProgrammingRequested(channel) &&
                m_settingsSent[channel].GetTicks() == 0)
                m_settingsSent[channel] = CTimeStamp::Now();
            m_bAwaitingPacket = true;
            m_transferDeadline = FromNow(HeaderDeadlineMs);
            return HeaderSize;
        }
        if (!IsPacketPending())
            return 0;
        const int length = PacketLength();
        std::memcpy(out.data(), m_packet, static_cast<std::size_t>(length));
        m_packet[0] = 0;
        m_bAwaitingPacket = false;
        m_transferDeadline = FromNow(PacketDeadlineMs);
        return length;
    }

    if (type < 0 || type > Inquiry || receiver < -1 || receiver >= ChannelCount)
        return 0;
    if (m_nAddress == -1 && m_designSwitch.GetTicks() != 0)
        return 0;
    if (IsTransferBusy())
        return 0;

    static const unsigned char Request[RequestSize] = {0xF0, 0x00, 0x01, 0x00, NoHubAddress, DeviceFamily,
                                                       0x05, 0x00, 0x00, 0x00, SysExEnd};
    out = QByteArray(reinterpret_cast<const char*>(Request), RequestSize);
    if (m_nAddress != -1)
        out[4] = static_cast<char>(m_nAddress & 0x7F);
    out[6] = static_cast<char>(type);
    if (type == Inquiry && receiver == -1) {
        receiver = ChooseInquiryReceiver();
        if (receiver < 0)
            return 0;
    }
    if (type == Inquiry && m_inquiryUnanswered[receiver].GetTicks() == 0)
        m_inquiryUnanswered[receiver] = CTimeStamp::Now();
    unsigned char mask[3] = {0, 0, 0};
    for (int i = 0; i < ChannelCount; ++i) {
        if (receiver != -1 ? i == receiver
                           : m_nAddress == -1 || type == 5 || (m_receivers[i] && m_receivers[i]->IsPresent()))
            SetMaskBit(mask, i);
    }
    for (int k = 0; k < 3; ++k)
        out[7 + k] = static_cast<char>(mask[k]);
    return RequestSize;
}

// A pending request goes before the cursor's turn while its receiver answers.
// A receiver that left an inquiry unanswered (it is away) waits for the
// cursor, and so does a request that is overdue although the receiver answered
// it (the receiver does not take its settings); a request not answered yet
// keeps its place, so that a receiver never asked is asked.
bool CHB440Data::IsRequestServedFirst(int i) const
{
    if (!IsProgrammingRequested(i) || m_inquiryUnanswered[i].GetTicks() != 0)
        return false;
    return !IsProgrammingOverdue(i) || !m_requestAnswered[i];
}

int CHB440Data::ChooseInquiryReceiver()
{
    // A receiver that was sent its settings is asked first, so that it
    // confirms them within its time; the others wait their turn meanwhile.
    for (bool sent : {true, false}) {
        for (int i = 0; i < ChannelCount; ++i) {
            W6Data* receiver = m_receivers[i];
            if (!receiver || !receiver->IsPresent())
                continue;
            const bool take = sent ? IsRequestServedFirst(i) && m_settingsSent[i].GetTicks() != 0
                                   : m_newlyPresent[i] || IsRequestServedFirst(i);
            if (take) {
                m_newlyPresent[i] = false;
                return i;
            }
        }
    }
    int& cursor = Shared().m_nInquiryCursor;
    const int start = ((cursor % ChannelCount) + ChannelCount) % ChannelCount;
    cursor = (start + 1) % ChannelCount;
    W6Data* receiver = m_receivers[cursor];
    if (receiver && receiver->IsInUse())
        return cursor;
    if (!receiver || !receiver->IsScanning())
        return -1;
    // Past a scanning channel out of use the cursor runs on and takes nothing.
    for (;;) {
        cursor = (cursor + 1) % ChannelCount;
        if (cursor == start)
            return -1;
        receiver = m_receivers[cursor];
        if (!receiver || (!receiver->IsInUse() && !receiver->IsScanning()))
            return -1;
    }
}

bool CHB440Data::IsProgrammingRequested(int i) const
{
    return i >= 0 && i < ChannelCount && m_programmingRequested[i].GetTicks() != 0;
}

// A request is late only once its receiver was sent the settings, or asked,
// and has not taken them or answered in time: one that answers and waits for
// its turn is not.
bool CHB440Data::IsProgrammingOverdue(int i) const
{
    return IsLateSince(i, m_settingsSent[i]) || IsLateSince(i, m_inquiryUnanswered[i]);
}

bool CHB440Data::IsLateSince(int i, const CTimeStamp& since) const
{
    return IsProgrammingRequested(i) && since.GetTicks() != 0 &&
           std::min(since.ElapsedMs(), m_programmingRequested[i].ElapsedMs()) > OverdueMs;
}
