// The hub engine's incoming messages: reports, inquiry replies and the
// file dump's handshakes.
#include "CHB440Data.h"

#include "CHB440DataWire.h"
#include "IBandManager.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

using namespace HB440Wire;

namespace
{
constexpr unsigned char ReplyBit = 0x10;
constexpr unsigned char HandshakeDevice = 0x20;
constexpr int InquiryReplySize = 31;
constexpr int HighestBandCode = 30;

// Channels in the order of their mask bits, highest first: the order in
// which a report carries its values.
constexpr int MaskOrder[CHB440Data::ChannelCount] = {0, 8, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15};

bool HasMaskBit(const unsigned char* mask, int channel)
{
    int byte = 0;
    unsigned char bit = 0;
    MaskPosition(channel, &byte, &bit);
    return (mask[byte] & bit) != 0;
}

int RejectShort(int length)
{
    qDebug("W6: Rejected short reply (%d bytes)", length);
    return CHB440Data::Rejected;
}

// Every byte of a System Exclusive frame between F0 and F7 is 7-bit: from
// first up to the end of the frame (its closing F7 left out).
bool HasOnlyDataBytes(const unsigned char* message, int first, int length)
{
    const int end = length > 0 && message[length - 1] == SysExEnd ? length - 1 : length;
    for (int k = first; k < end; ++k) {
        if (message[k] & 0x80) {
            qDebug("W6: Rejected reply with 8-bit data (byte %d is 0x%02X)", k, message[k]);
            return false;
        }
    }
    return true;
}
}

int CHB440Data::ProcessReply(const QByteArray& message, int length)
{
    HoldFailures();
    const int size = length < 0 ? static_cast<int>(message.size())
                                : std::min(length, static_cast<int>(message.size()));
    const auto* bytes = reinterpret_cast<const unsigned char*>(message.constData());
    if (size >= 4 && bytes[0] == SysExStart && bytes[1] == 0x00 && bytes[2] == 0x01 && bytes[3] == 0x00)
        return ParseReply(bytes, size);
    if (size >= 4 && bytes[0] == SysExStart && bytes[1] == 0x7E && bytes[2] == HandshakeDevice)
        return ProcessHandshake(bytes[3]);
    return NotForUs;
}

int CHB440Data::ParseReply(const unsigned char* message, int length)
{
    if (!message || length < 6 || message[5] != DeviceFamily)
        return NotForUs;
    const unsigned char addressByte = message[4];
    if (addressByte != NoHubAddress) {
        if (!(addressByte & ReplyBit))
            return Rejected;
        const int address = addressByte & ~ReplyBit;
        if (address > 3)
            return NotForUs;
        if (m_nAddress == -1)
            return address - 5;
        if (address != m_nAddress)
            return NotForUs;
        m_lastReply = CTimeStamp::Now();
        NoteAnswered();
    }
    if (length < 7)
        return RejectShort(length);
    if (!(message[6] & ReplyBit))
        return RequestSeen;
    // A reply that names no hub has no records to go to in the discovery engine.
    if (m_nAddress == -1)
        return NotForUs;
    const int command = message[6] & ~ReplyBit;
    if (command <= 5)
        return ParseReport(message, length, command);
    if (command == Inquiry)
        return ParseInquiry(message, length);
    return Rejected;
}

int CHB440Data::ParseReport(const unsigned char* message, int length, int command)
{
    if (length < 10)
        return RejectShort(length);
    const unsigned char* mask = message + 7;
    int count = 0;
    for (int channel : MaskOrder)
        count += HasMaskBit(mask, channel) ? 1 : 0;
    // The values and the closing F7.
    if (length < 10 + count + 1)
        return RejectShort(length);
    if (!HasOnlyDataBytes(message, 7, length))
        return Rejected;
    if (command == W6Data::Battery && message[4] != NoHubAddress)
        m_lastBatteryReport = CTimeStamp::Now();
    int at = 10;
    for (int channel : MaskOrder) {
        if (!HasMaskBit(mask, channel))
            continue;
        const unsigned char value = message[at++];
        W6Data* receiver = m_receivers[channel];
        m_heardThisTrip[channel] = true;
        const bool wasActive = receiver->IsReporting() || receiver->IsScanning();
        receiver->SetParameter(&value, command, false);
        if (!wasActive && receiver->IsReporting())
            m_newlyPresent[channel] = true;
    }
    // The poll asks the hub about all its channels, and it answers with the
    // receivers it has: one it leaves out has no level now. A reply that
    // names no hub may answer for another.
    if (message[4] != NoHubAddress)
        for (int channel = 0; channel < ChannelCount; ++channel)
            if (!HasMaskBit(mask, channel))
                m_receivers[channel]->SetUnreported(command);
    return command;
}

int CHB440Data::ParseInquiry(const unsigned char* message, int length)
{
    if (length < InquiryReplySize)
        return RejectShort(length);
    int channel = -1;
    for (int candidate : MaskOrder) {
        if (HasMaskBit(message + 7, candidate)) {
            channel = candidate;
            break;
        }
    }
    if (channel < 0)
        return Rejected;
    W6Data* receiver = m_receivers[channel];
    if (!receiver->IsPresent()) {
        // The receiver did answer; its record takes no reply before it counts
        // as present, so whether it took its settings is still to be asked.
        m_unanswered[channel] = Unanswered();
        return Rejected;
    }

    const unsigned char* name = message + 14;
    for (int k = 0; k < W6Data::NameLength; ++k) {
        if (name[k] != 0 && !IsNameByte(name[k])) {
            qDebug("W6: Rejected inquiry response (bad name, char %d has value %d)", k,
                   static_cast<int>(static_cast<signed char>(name[k])));
            return Rejected;
        }
    }
    if (!HasOnlyDataBytes(message, 7, length))
        return Rejected;
    const int band = message[29];
    if (band > HighestBandCode) {
        qDebug("W6: Rejected inquiry response (garbage country code %d)", band);
        return Rejected;
    }
    const Unanswered asked = m_unanswered[channel];
    m_unanswered[channel] = Unanswered();
    m_heardThisTrip[channel] = true;
    int group = m_pBandManager ? m_pBandManager->FindGroupByCode(band, message[11]) : -1;
    int channelIndex = group >= 0 ? m_pBandManager->FindChannelByCode(band, group, message[12]) : -1;
    if (group < 0 || channelIndex < 0) {
        group = W6Data::NoGroup;
        channelIndex = W6Data::NoChannel;
    }

    const QByteArray storedName = receiver->GetNameBytes();
    const bool differs = std::strncmp(storedName.constData(), reinterpret_cast<const char*>(name),
                                      W6Data::NameLength) != 0 ||
                         group != receiver->GetValue(W6Data::Group) ||
                         channelIndex != receiver->GetValue(W6Data::Channel) ||
                         message[22] != receiver->GetValue(W6Data::Unlocked) ||
                         message[28] != receiver->GetValue(W6Data::Squelch) || m_settingsOwed[channel];

    if (m_programmingRequested[channel].GetTicks() != 0) {
        RequestProgress& request = m_request[channel];
        if (asked.missed >= 2) {
            // It had stopped answering and is back: its request starts afresh.
            RestartRequest(channel);
        } else if (request.settingsSent.GetTicks() != 0 && asked.since.GetTicks() != 0 &&
                   asked.since.GetTicks() >= request.settingsSent.GetTicks()) {
            // The answer to an inquiry put after the settings went out.
            request.answeredSinceSent = true;
        }
        if (band != receiver->GetValue(W6Data::Band)) {
            qDebug("Country mismatch.");
            receiver->SetBadCountry(band);
            m_programmingRequested[channel] = CTimeStamp();
            return Rejected;
        }
        if (differs) {
            RequestProgramming(channel, receiver->GetValue(W6Data::Band), receiver->GetValue(W6Data::Group),
                               receiver->GetValue(W6Data::Channel), receiver->GetValue(W6Data::Squelch),
                               receiver->GetValue(W6Data::Unlocked), storedName.constData());
            return InquiryAccepted;
        }
        m_programmingRequested[channel] = CTimeStamp();
        return InquiryAccepted;
    }

    if (receiver->HasBadCountry(nullptr))
        return InquiryAccepted;
    const unsigned char bandByte = static_cast<unsigned char>(band);
    const unsigned char groupByte = static_cast<unsigned char>(group);
    const unsigned char channelByte = static_cast<unsigned char>(channelIndex);
    receiver->SetParameter(&bandByte, W6Data::Band, false);
    receiver->SetParameter(&groupByte, W6Data::Group, false);
    receiver->SetParameter(&channelByte, W6Data::Channel, false);
    receiver->SetParameter(&message[13], W6Data::Setting, false);
    receiver->SetParameter(name, W6Data::Name, false);
    receiver->SetParameter(&message[22], W6Data::Unlocked, false);
    receiver->SetParameter(&message[28], W6Data::Squelch, false);
    if (!m_pBandManager || m_pBandManager->GetGroupCount(band) == 0) {
        qDebug("Unknown country code from receiver.");
        receiver->SetBadCountry(band);
        return Rejected;
    }
    if (group == W6Data::NoGroup || channelIndex == W6Data::NoChannel) {
        qDebug("Bad group or channel number from receiver.");
        return Rejected;
    }
    return InquiryAccepted;
}

int CHB440Data::ProcessHandshake(unsigned char code)
{
    if (!IsTransferBusy())
        return NotForUs;
    NoteAnswered();
    switch (code) {
    case 0x7F: {
        // The acknowledged data packet, when it carried a receiver's settings,
        // settles what a scan end owes it; not for a receiver that has gone
        // quiet, which the hub acknowledges without it being there.
        const int channel = m_header[18];
        if (!m_bAwaitingPacket && m_packet[8] == SettingsRecord && channel < ChannelCount &&
            m_receivers[channel] && !m_receivers[channel]->IsLost())
            m_settingsOwed[channel] = false;
        m_transferDeadline = CTimeStamp();
        return HandshakeAck;
    }
    case 0x7E:
        return HandshakeNak;
    case 0x7C:
        return HandshakeWait;
    case 0x7D:
        AbortTransfer();
        return HandshakeCancel;
    default:
        return NotForUs;
    }
}
