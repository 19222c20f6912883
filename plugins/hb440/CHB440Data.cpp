#include "CHB440Data.h"

#include "CHB440SharedState.h"
#include "IBandManager.h"
#include "IHB440DataOwner.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr unsigned char SysExStart = 0xF0;
constexpr unsigned char SysExEnd = 0xF7;
constexpr unsigned char NoHubAddress = 0x7F;
constexpr unsigned char DeviceFamily = 0x04;
constexpr unsigned char ReplyBit = 0x10;
constexpr unsigned char HandshakeDevice = 0x20;
// The record type a settings packet carries in its byte 8.
constexpr unsigned char SettingsRecord = 0x2C;
constexpr int RequestSize = 11;
constexpr int InquiryReplySize = 31;
constexpr int MaxPacketBytes = 25;
constexpr int MinOutSize = 32;
constexpr int GraceMs = 6000;
constexpr int HubSilentMs = 4000;
constexpr int OverdueMs = 3000;
constexpr int DesignSwitchMs = 1000;
constexpr int HeaderDeadlineMs = 300;
constexpr int PacketDeadlineMs = 1000;
constexpr int HighestBandCode = 30;

// Channels in the order of their mask bits, highest first: the order in
// which a report carries its values.
constexpr int MaskOrder[CHB440Data::ChannelCount] = {0, 8, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15};

// Byte (of the three mask bytes) and bit of a channel.
void MaskPosition(int channel, int* byte, unsigned char* bit)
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

void SetMaskBit(unsigned char* mask, int channel)
{
    int byte = 0;
    unsigned char bit = 0;
    MaskPosition(channel, &byte, &bit);
    mask[byte] |= bit;
}

bool HasMaskBit(const unsigned char* mask, int channel)
{
    int byte = 0;
    unsigned char bit = 0;
    MaskPosition(channel, &byte, &bit);
    return (mask[byte] & bit) != 0;
}

// The characters a receiver takes in its name.
bool IsNameByte(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == 'b' ||
           std::strchr(" *_()?-+/", byte) != nullptr;
}

const unsigned char HeaderTemplate[CHB440Data::HeaderSize] = {
    0xF0, 0x7E, 0x00, 0x07, 0x01, 0x20, 'B', 'I', 'N', ' ', 0x00, 0x00, 0x00, 0x00,
    'S',  'C',  'A',  'N',  0x00, 'X',  'X', 'X', '.', 'S', 'E',  'T',  0xF7};

CHB440SharedState& Shared()
{
    return CHB440SharedState::Instance();
}

CTimeStamp FromNow(int ms)
{
    return CTimeStamp(CTimeStamp::Now().GetTicks() + CTimeStamp::MsToTicks(ms));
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

int CountThresholds(int value, std::initializer_list<int> thresholds)
{
    int lit = 0;
    for (int threshold : thresholds) {
        if (value < threshold)
            break;
        ++lit;
    }
    return lit;
}
}

CHB440Data::CHB440Data(IHB440DataOwner* owner, IBandManager* bandManager, int deviceType, int address)
    : m_nDeviceType(deviceType)
    , m_nAddress(address)
    , m_pOwner(owner)
    , m_pBandManager(bandManager)
{
    if (m_nAddress != -1)
        for (int i = 0; i < ChannelCount; ++i)
            m_receivers[i] = CreateReceiver(i);
    if (m_nAddress != -1 && m_pOwner && m_pOwner->IsLive()) {
        Shared().m_liveSince = CTimeStamp::Now();
    } else {
        Shared().m_liveSince = CTimeStamp();
        Shared().m_bScanInProgress = false;
    }
}

CHB440Data::~CHB440Data()
{
    for (W6Data*& receiver : m_receivers) {
        // The record ends its scan as it goes; no scan runs here any longer.
        if (receiver && receiver->IsScanning())
            Shared().m_bScanInProgress = false;
        delete receiver;
        receiver = nullptr;
    }
}

IZarvoComponent* CHB440Data::GetLinkClient() const
{
    return m_pOwner ? m_pOwner->GetLinkClient() : nullptr;
}

bool CHB440Data::IsDesignMode() const
{
    return Shared().m_liveSince.GetTicks() == 0;
}

bool CHB440Data::IsInStartupGrace() const
{
    const CTimeStamp& liveSince = Shared().m_liveSince;
    return liveSince.GetTicks() != 0 && liveSince.ElapsedMs() < GraceMs;
}

// ---------------------------------------------------------------- messages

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

int CHB440Data::ProcessReply(const QByteArray& message, int length)
{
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
        // The receiver did answer; its record takes no reply before it counts as present.
        m_inquiryUnanswered[channel] = CTimeStamp();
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
    // An answer that ends a silence longer than a request may take: the
    // receiver was away and is back.
    const bool back = IsLateSince(channel, m_inquiryUnanswered[channel]);
    m_inquiryUnanswered[channel] = CTimeStamp();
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
        // Back, or answering for the first time a request already late: the
        // request starts afresh.
        if (back || (!m_requestAnswered[channel] && IsProgrammingOverdue(channel))) {
            m_programmingRequested[channel] = CTimeStamp::Now();
            m_settingsSent[channel] = CTimeStamp();
        }
        m_requestAnswered[channel] = true;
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

// ------------------------------------------------------- mode and polling

void CHB440Data::SetLive(bool live)
{
    m_designSwitch = CTimeStamp();
    if (live) {
        if (m_nAddress == -1) {
            Shared().m_liveSince = CTimeStamp::Now();
            return;
        }
        // Every receiver in use is inquired first, and what the program holds
        // is pushed where the receiver differs. A record with no tuning yet (a
        // slot given no band, a scene's receiver that never reported) has
        // nothing to push: its receiver's first reply fills it.
        for (int i = 0; i < ChannelCount; ++i) {
            const bool push = m_receivers[i]->IsInUse() && m_receivers[i]->HasValidTuning();
            m_programmingRequested[i] = push ? CTimeStamp::Now() : CTimeStamp();
            m_requestAnswered[i] = false;
            m_inquiryUnanswered[i] = CTimeStamp();
            m_settingsSent[i] = CTimeStamp();
            m_heardThisTrip[i] = false;
        }
        return;
    }
    if (m_nAddress == -1) {
        Shared().m_liveSince = CTimeStamp();
        return;
    }
    for (int i = 0; i < ChannelCount; ++i) {
        if (m_receivers[i]->IsScanning())
            EndReceiverScan(i);
        m_receivers[i]->SetRecording(false);
    }
}

bool CHB440Data::CanFinishDesignSwitch()
{
    if (IsDesignMode())
        return true;
    if (m_designSwitch.GetTicks() == 0)
        m_designSwitch = CTimeStamp::Now();
    if (m_nAddress == -1)
        return m_designSwitch.ElapsedMs() > DesignSwitchMs;
    if (IsTransferBusy())
        return false;
    for (int i = 0; i < ChannelCount; ++i) {
        if (m_receivers[i]->IsScanning()) {
            EndReceiverScan(i);
            return false;
        }
        // A request is waited for as long as a request may take from when it was made.
        if (IsProgrammingRequested(i) && m_programmingRequested[i].ElapsedMs() <= OverdueMs)
            return false;
    }
    return true;
}

bool CHB440Data::IsHubConnected()
{
    if (IsDesignMode() || IsInStartupGrace())
        return true;
    if (m_lastReply.GetTicks() == 0)
        return false;
    return m_lastReply.ElapsedMs() < HubSilentMs;
}

bool CHB440Data::IsReceiverOnline(int i)
{
    W6Data* receiver = GetReceiver(i);
    if (!receiver || !IsHubConnected() || !receiver->IsInUse())
        return false;
    if (IsDesignMode() || IsInStartupGrace() || receiver->IsScanning())
        return true;
    // A scan ended because its receiver went quiet shows it gone at once.
    if (receiver->ScanEndedRecently() && !receiver->IsLost())
        return true;
    return receiver->IsReporting();
}

int CHB440Data::CountOnlineReceivers()
{
    int count = 0;
    for (int i = 0; i < ChannelCount; ++i)
        count += IsReceiverOnline(i) ? 1 : 0;
    return count;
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

bool CHB440Data::IsUnheardThisTrip(int i)
{
    W6Data* receiver = GetReceiver(i);
    return receiver && receiver->IsInUse() && !receiver->IsScanning() && !IsDesignMode() && !IsInStartupGrace() &&
           !m_heardThisTrip[i];
}

bool CHB440Data::IsLateSince(int i, const CTimeStamp& since) const
{
    return IsProgrammingRequested(i) && since.GetTicks() != 0 &&
           std::min(since.ElapsedMs(), m_programmingRequested[i].ElapsedMs()) > OverdueMs;
}

int CHB440Data::GetReceiverStatus(int i)
{
    if (IsInStartupGrace())
        return 0;
    W6Data* receiver = GetReceiver(i);
    int status = 0;
    if (!receiver || !receiver->IsInUse())
        status |= StatusNotInUse;
    if (receiver && !receiver->IsScanning()) {
        if (!IsReceiverOnline(i))
            status |= StatusOffline;
        if (IsProgrammingOverdue(i))
            status |= StatusProgrammingOverdue;
        if (receiver->IsVersionUnsupported())
            status |= StatusUnsupportedVersion;
        if (receiver->HasBadCountry(nullptr))
            status |= StatusBadCountry;
    }
    return status;
}

int CHB440Data::GetMeterSegments(int i, int parameter)
{
    W6Data* receiver = GetReceiver(i);
    if (!receiver || parameter < 0 || parameter > W6Data::Battery)
        return 0;
    const bool rf = parameter == W6Data::RfLevelA || parameter == W6Data::RfLevelB;
    if (IsDesignMode() || !IsReceiverOnline(i) || receiver->HasBadCountry(nullptr) || (receiver->IsScanning() && !rf))
        return 0;
    // What the record holds from before this trip is no level of a receiver
    // that is here now.
    if (!m_heardThisTrip[i])
        return parameter == W6Data::Battery ? -1 : 0;
    if (parameter == W6Data::Battery && !receiver->HasBatteryReading())
        return -1;
    const int value = receiver->GetValue(parameter);
    switch (parameter) {
    case W6Data::AudioLevel:
        return CountThresholds(value, {3, 5, 9, 18, 25, 36, 51});
    case W6Data::RfLevelA:
    case W6Data::RfLevelB:
        return CountThresholds(value, {29, 36, 42, 50, 57});
    case W6Data::Battery:
        return CountThresholds(value, {8, 9, 10});
    default:
        return CountThresholds(value, {33});
    }
}

// --------------------------------------------------------- receiver records

W6Data* CHB440Data::CreateReceiver(int i)
{
    auto* receiver = new W6Data(this, i);
    const unsigned char name[W6Data::NameLength] = {' ', 0, 0, 0, 0, 0, 0, 0};
    const unsigned char squelch = 33;
    const unsigned char unlocked = 1;
    receiver->SetParameter(name, W6Data::Name, true);
    receiver->SetParameter(&squelch, W6Data::Squelch, true);
    receiver->SetParameter(&unlocked, W6Data::Unlocked, true);
    return receiver;
}

bool CHB440Data::RecreateReceiver(int i)
{
    if (!GetReceiver(i))
        return false;
    if (m_receivers[i]->IsScanning())
        Shared().m_bScanInProgress = false;
    delete m_receivers[i];
    m_receivers[i] = CreateReceiver(i);
    // A fresh record has nothing to push and nothing newly reported.
    m_programmingRequested[i] = CTimeStamp();
    m_newlyPresent[i] = false;
    m_inquiryUnanswered[i] = CTimeStamp();
    m_requestAnswered[i] = false;
    m_settingsOwed[i] = false;
    m_settingsSent[i] = CTimeStamp();
    m_heardThisTrip[i] = false;
    return true;
}

W6Data* CHB440Data::GetReceiver(int i) const
{
    return i >= 0 && i < ChannelCount ? m_receivers[i] : nullptr;
}

void CHB440Data::SetReceiverInUse(int i, bool inUse)
{
    W6Data* receiver = GetReceiver(i);
    if (!receiver)
        return;
    if (!inUse && m_pOwner)
        m_pOwner->AnnounceChannelReleased(i);
    if (IsDesignMode()) {
        if (inUse && GetReceiverName(i).isEmpty() && m_pOwner) {
            const QString name =
                QStringLiteral("%1-%2").arg(m_pOwner->GetHubNumber()).arg(m_pOwner->GetChannelLabel(i));
            receiver->SetParameter(CleanName(name).constData(), W6Data::Name, false);
        } else if (!inUse) {
            receiver->SetParameter(CleanName(QString()).constData(), W6Data::Name, false);
        }
    }
    if (!inUse && receiver->IsScanning())
        EndReceiverScan(i);
    receiver->SetInUse(inUse);
}

QString CHB440Data::GetReceiverName(int i)
{
    W6Data* receiver = GetReceiver(i);
    if (!receiver)
        return QString();
    const QByteArray bytes = receiver->GetNameBytes();
    QString name = QString::fromLatin1(bytes.constData(), qstrnlen(bytes.constData(), W6Data::NameLength));
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name;
}

int CHB440Data::GetBandCode(int i)
{
    W6Data* receiver = GetReceiver(i);
    return receiver ? receiver->GetValue(W6Data::Band) : W6Data::NoBand;
}

int CHB440Data::GetGroup(int i)
{
    W6Data* receiver = GetReceiver(i);
    if (!receiver)
        return W6Data::NoGroup;
    return receiver->IsScanning() ? receiver->GetSavedGroup() : receiver->GetValue(W6Data::Group);
}

int CHB440Data::GetChannel(int i)
{
    W6Data* receiver = GetReceiver(i);
    if (!receiver)
        return W6Data::NoChannel;
    return receiver->IsScanning() ? receiver->GetSavedChannel() : receiver->GetValue(W6Data::Channel);
}

float CHB440Data::GetSquelch(int i)
{
    W6Data* receiver = GetReceiver(i);
    const int code = receiver ? receiver->GetValue(W6Data::Squelch) : 33;
    return static_cast<float>(53 - code) * 0.5f - 10.0f;
}

bool CHB440Data::IsLocked(int i)
{
    W6Data* receiver = GetReceiver(i);
    return receiver && receiver->GetValue(W6Data::Unlocked) == 0;
}

bool CHB440Data::IsChanged(int i) const
{
    if (i >= 0)
        return GetReceiver(i) && m_receivers[i]->IsChanged();
    for (W6Data* receiver : m_receivers)
        if (receiver && receiver->IsChanged())
            return true;
    return false;
}

void CHB440Data::SetChanged(int i, bool changed)
{
    if (i >= 0) {
        if (W6Data* receiver = GetReceiver(i))
            receiver->SetChanged(changed);
        return;
    }
    for (W6Data* receiver : m_receivers)
        if (receiver)
            receiver->SetChanged(changed);
}

void CHB440Data::SetScanStarted(int i, bool started)
{
    if (i >= 0 && i < ChannelCount)
        m_scanStarted[i] = started;
}

bool CHB440Data::IsScanStarted(int i) const
{
    return i >= 0 && i < ChannelCount && m_scanStarted[i];
}

void CHB440Data::SetRfAutoLogging(bool on)
{
    m_bRfAutoLogging = on;
    for (W6Data* receiver : m_receivers)
        if (receiver)
            receiver->SetRfAutoLogging(on);
}

bool CHB440Data::IsBandInUse(int band)
{
    for (W6Data* receiver : m_receivers)
        if (receiver && receiver->IsInUse() && receiver->GetValue(W6Data::Band) == band)
            return true;
    return false;
}

// ------------------------------------------------- programming and scans

QByteArray CHB440Data::CleanName(const QString& name)
{
    QByteArray bytes(W6Data::NameLength, ' ');
    const int count = std::min(static_cast<int>(name.size()), W6Data::NameLength);
    for (int k = 0; k < count; ++k) {
        QChar c = name.at(k);
        if (c != QLatin1Char('b') && c.isLower())
            c = c.toUpper();
        const char16_t unit = c.unicode();
        if (unit < 0x80 && IsNameByte(static_cast<unsigned char>(unit)))
            bytes[k] = static_cast<char>(unit);
    }
    return bytes;
}

int CHB440Data::SquelchCode(float squelchDb)
{
    const float db = std::isnan(squelchDb) ? 0.0f : std::clamp(squelchDb, -10.0f, 10.0f);
    return 53 - static_cast<int>((db + 10.0f) * 2.0f);
}

bool CHB440Data::IsPlannedTuning(int band, int group, int channelIndex) const
{
    if (band == W6Data::NoBand)
        return group == W6Data::NoGroup && channelIndex == W6Data::NoChannel;
    // Bands are known by their band-file ids, which need not run from 0.
    if (!m_pBandManager || !m_pBandManager->GetBandIds().contains(band))
        return false;
    if (group == W6Data::NoGroup)
        return channelIndex == W6Data::NoChannel;
    if (group < 0 || group >= m_pBandManager->GetGroupCount(band))
        return false;
    return channelIndex == W6Data::NoChannel ||
           (channelIndex >= 0 && channelIndex < m_pBandManager->GetChannelCount(band, group));
}

bool CHB440Data::HardwareCodes(int band, int group, int channelIndex, int* groupCode, int* channelCode)
{
    *groupCode = m_pBandManager ? m_pBandManager->GetGroupCode(band, group) : -1;
    *channelCode = m_pBandManager ? m_pBandManager->GetChannelCode(band, group, channelIndex) : -1;
    if (*groupCode >= 0 && *groupCode < 0x80 && *channelCode >= 0 && *channelCode < 0x80)
        return true;
    qDebug("%s", qPrintable(QStringLiteral("W6: No hardware code for band %1 group %2 channel %3")
                                .arg(band)
                                .arg(group)
                                .arg(channelIndex)));
    return false;
}

int CHB440Data::PacketLength() const
{
    const unsigned char* end = static_cast<const unsigned char*>(std::memchr(m_packet, SysExEnd, MaxPacketBytes));
    return end ? static_cast<int>(end - m_packet) + 1 : MaxPacketBytes + 1;
}

bool CHB440Data::IsTransferBusy() const
{
    return (IsPacketPending() && m_bAwaitingPacket) || m_transferDeadline.GetTicks() != 0;
}

bool CHB440Data::StartTransfer(int channel, const QByteArray& packet)
{
    if (IsDesignMode()) {
        AbortTransfer();
        return true;
    }
    if (IsTransferBusy()) {
        qDebug("File transfer already in progress.");
        return false;
    }
    W6Data* receiver = GetReceiver(channel);
    if (!receiver || (!receiver->IsPresent() && !receiver->IsScanning()))
        return false;
    if (packet.isEmpty() || static_cast<unsigned char>(packet[0]) != SysExStart)
        return false;

    std::memcpy(m_header, HeaderTemplate, HeaderSize);
    m_header[2] = static_cast<unsigned char>(m_nAddress & 0x7F);
    m_header[18] = static_cast<unsigned char>(channel);
    std::memset(m_packet, 0, PacketSize);
    std::memcpy(m_packet, packet.constData(), std::min<std::size_t>(MaxPacketBytes, std::size_t(packet.size())));
    const int length = PacketLength();
    unsigned char checksum = 0;
    for (int k = 1; k <= length - 3; ++k)
        checksum ^= m_packet[k];
    m_packet[length - 2] = checksum;
    m_header[10] = static_cast<unsigned char>(m_packet[6] + 1);
    return true;
}

bool CHB440Data::RequestProgramming(int channel, int band, int group, int channelIndex, int squelchCode,
                                    int lockCode, const char* name8)
{
    W6Data* receiver = GetReceiver(channel);
    if (!receiver)
        return false;
    QByteArray name(W6Data::NameLength, ' ');
    if (name8)
        std::memcpy(name.data(), name8, W6Data::NameLength);

    const unsigned char values[] = {static_cast<unsigned char>(band), static_cast<unsigned char>(group),
                                    static_cast<unsigned char>(channelIndex), static_cast<unsigned char>(squelchCode),
                                    static_cast<unsigned char>(lockCode)};
    const int numbers[] = {W6Data::Band, W6Data::Group, W6Data::Channel, W6Data::Squelch, W6Data::Unlocked};
    for (int k = 0; k < 5; ++k)
        receiver->SetParameter(&values[k], numbers[k], false);
    receiver->SetParameter(name.constData(), W6Data::Name, false);

    // Without a tuning there is nothing to send: no request waits, and the
    // receiver's next reply fills the record.
    if (!receiver->HasValidTuning()) {
        m_programmingRequested[channel] = CTimeStamp();
        return false;
    }
    if (m_programmingRequested[channel].GetTicks() == 0) {
        m_programmingRequested[channel] = CTimeStamp::Now();
        m_requestAnswered[channel] = false;
        m_settingsSent[channel] = CTimeStamp();
        qDebug("Request programming of parameters for receiver %d", channel);
    } else {
        qDebug("Continue previous request for programming of parameters for receiver %d", channel);
    }
    // Without hardware codes no packet is built: the request stays, and fails
    // as settings the receiver does not take.
    int groupCode = -1;
    int channelCode = -1;
    if (!HardwareCodes(band, group, channelIndex, &groupCode, &channelCode)) {
        if (m_settingsSent[channel].GetTicks() == 0)
            m_settingsSent[channel] = CTimeStamp::Now();
        return false;
    }

    const int address = m_nAddress & 0x7F;
    const auto byte = [](int value) { return static_cast<char>(value & 0x7F); };
    QByteArray packet;
    packet.append(char(0xF0)).append(char(0x7E)).append(byte(address)).append(char(0x07)).append(char(0x02));
    packet.append(char(0x00)).append(char(0x0F)).append(char(0x00)).append(char(SettingsRecord));
    packet.append(byte(groupCode)).append(byte(channelCode)).append(byte(receiver->GetValue(W6Data::Setting)));
    packet.append(byte(squelchCode)).append(byte(lockCode)).append(byte(name[0])).append(char(0x00));
    for (int k = 1; k < W6Data::NameLength; ++k)
        packet.append(byte(name[k]));
    packet.append(char(0x00)).append(char(SysExEnd));
    if (!StartTransfer(channel, packet))
        return false;
    // The settings packet took the place of any queued tune and moves the
    // receiver off its scan position: a scanning record must tune again
    // before the next level counts.
    for (W6Data* scanning : m_receivers)
        if (scanning && scanning->IsScanning())
            scanning->ClearScanStep();
    return true;
}

bool CHB440Data::ProgramReceiver(int channel, int band, int group, int channelIndex, float squelchDb, bool locked,
                                 const QString& name)
{
    return RequestProgramming(channel, band, group, channelIndex, SquelchCode(squelchDb), locked ? 0 : 1,
                              CleanName(name).constData());
}

bool CHB440Data::ScanTune(int channel, int group, int channelIndex)
{
    W6Data* receiver = GetReceiver(channel);
    if (m_nAddress == -1 || !receiver)
        return false;
    int groupCode = -1;
    int channelCode = -1;
    if (!HardwareCodes(receiver->GetValue(W6Data::Band), group, channelIndex, &groupCode, &channelCode))
        return false;
    const char packet[] = {char(0xF0), 0x7E, char(m_nAddress & 0x7F), 0x07, 0x02, 0x00, 0x03, 0x00, 0x09,
                           char(groupCode), char(channelCode), 0x00, char(SysExEnd)};
    return StartTransfer(channel, QByteArray(packet, sizeof packet));
}

bool CHB440Data::StartReceiverScan(int channel)
{
    W6Data* receiver = GetReceiver(channel);
    if (!receiver)
        return false;
    const bool lockedBefore = receiver->GetValue(W6Data::Unlocked) == 0;
    // A scan the record refuses (a receiver gone quiet, another scan on the
    // link) leaves the receiver, its request and the lock to restore alone.
    if (!receiver->BeginScan())
        return false;
    m_lockBeforeScan[channel] = lockedBefore;
    qDebug("Before scan, receiver lock is %d", lockedBefore ? 1 : 0);
    ProgramReceiver(channel, receiver->GetValue(W6Data::Band), GetGroup(channel), GetChannel(channel),
                    GetSquelch(channel), true, GetReceiverName(channel));
    Shared().m_bScanInProgress = true;
    m_scanStarted[channel] = true;
    return true;
}

bool CHB440Data::EndReceiverScan(int channel)
{
    W6Data* receiver = GetReceiver(channel);
    if (!receiver)
        return false;
    // Only a scan has something to give back: a receiver that is not
    // scanning (its start refused, or never asked) is sent nothing and keeps
    // its settings, its history and its online state.
    if (!receiver->IsScanning())
        return true;
    Shared().m_bScanInProgress = false;
    const bool ended = receiver->EndScan();
    if (receiver->HasValidTuning()) {
        const bool locked = m_lockBeforeScan[channel];
        qDebug("Setting lock to %d", locked ? 1 : 0);
        m_settingsOwed[channel] = true;
        ProgramReceiver(channel, receiver->GetValue(W6Data::Band), GetGroup(channel), GetChannel(channel),
                        GetSquelch(channel), locked, GetReceiverName(channel));
    }
    return ended;
}

void CHB440Data::EndQuietScans()
{
    for (int i = 0; i < ChannelCount; ++i) {
        W6Data* receiver = m_receivers[i];
        if (!receiver || !receiver->HasScanGoneQuiet())
            continue;
        qDebug("W6: Receiver %d stopped reporting during its scan; the scan ends", i);
        receiver->MarkLost();
        EndReceiverScan(i);
    }
}

void CHB440Data::AbortTransfer()
{
    if (IsTransferBusy()) {
        for (W6Data* receiver : m_receivers)
            if (receiver && receiver->IsScanning())
                receiver->ClearScanStep();
        qDebug("Timeout on MIDI file transfer.");
    }
    std::memset(m_header, 0, HeaderSize);
    std::memset(m_packet, 0, PacketSize);
    m_transferDeadline = CTimeStamp();
    m_bAwaitingPacket = false;
}

// ------------------------------------------------- the records' operations

bool CHB440Data::IsInUse(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver && receiver->IsInUse();
}

void CHB440Data::SetBadCountry(int i, int code)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->SetBadCountry(code);
}

bool CHB440Data::HasBadCountry(int i, int* code) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver && receiver->HasBadCountry(code);
}

bool CHB440Data::HasValidTuning(int i)
{
    W6Data* receiver = GetReceiver(i);
    return receiver && receiver->HasValidTuning();
}

bool CHB440Data::IsScanning(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver && receiver->IsScanning();
}

void CHB440Data::ClearScanStep(int i)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->ClearScanStep();
}

int CHB440Data::GetScanGroup(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver ? receiver->GetScanGroup() : W6Data::NoGroup;
}

int CHB440Data::GetScanStepIndex(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver ? receiver->GetScanStepIndex() : 0;
}

int CHB440Data::GetScanPosition(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver ? receiver->GetScanPosition() : 0;
}

CTimeStamp CHB440Data::GetScanStartTime(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver ? receiver->GetScanStartTime() : CTimeStamp();
}

void CHB440Data::SetSchedule(int i, CTimeStamp start, CTimeStamp stop, bool single)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->SetSchedule(start, stop, single);
}

void CHB440Data::GetSchedule(int i, CTimeStamp* start, CTimeStamp* stop, bool* single) const
{
    if (const W6Data* receiver = GetReceiver(i))
        receiver->GetSchedule(start, stop, single);
}

int CHB440Data::GetScanChangeCount(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver ? receiver->GetScanChangeCount() : 0;
}

int CHB440Data::GetHistoryChangeCount(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver ? receiver->GetHistoryChangeCount() : 0;
}

void CHB440Data::SetSortKey(int i, const QString& key)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->SetSortKey(key);
}

QString CHB440Data::GetSortKey(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver ? receiver->GetSortKey() : QString();
}

void CHB440Data::SetSelected(int i, bool selected)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->SetSelected(selected);
}

bool CHB440Data::IsSelected(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver && receiver->IsSelected();
}

void CHB440Data::SetRecording(int i, bool on)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->SetRecording(on);
}

bool CHB440Data::IsRecording(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver && receiver->IsRecording();
}

void CHB440Data::SetChannelFlag(int i, bool flag)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->SetChannelFlag(flag);
}

bool CHB440Data::GetChannelFlag(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver && receiver->GetChannelFlag();
}

void CHB440Data::SetTimeWindow(int i, CTimeStamp start, CTimeStamp stop, int durationSeconds)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->SetTimeWindow(start, stop, durationSeconds);
}

void CHB440Data::GetTimeWindow(int i, CTimeStamp* start, CTimeStamp* stop, int* durationSeconds) const
{
    if (const W6Data* receiver = GetReceiver(i))
        receiver->GetTimeWindow(start, stop, durationSeconds);
}

void CHB440Data::SetAnnotations(int i, const QList<CHistoryAnnotation>& annotations)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->SetAnnotations(annotations);
}

QList<CHistoryAnnotation> CHB440Data::GetAnnotations(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver ? receiver->GetAnnotations() : QList<CHistoryAnnotation>();
}

void CHB440Data::SetFrequencyLabels(int i, const QList<CFrequencyLabel>& labels)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->SetFrequencyLabels(labels);
}

QList<CFrequencyLabel> CHB440Data::GetFrequencyLabels(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver ? receiver->GetFrequencyLabels() : QList<CFrequencyLabel>();
}

W6SampleQueue* CHB440Data::GetSampleQueue(int i, bool antennaB) const
{
    W6Data* receiver = GetReceiver(i);
    return receiver ? receiver->GetSampleQueue(antennaB) : nullptr;
}

void CHB440Data::GetParameter(int i, void* out, int n)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->GetParameter(out, n);
}

void CHB440Data::SetParameter(int i, const void* value, int n, bool quiet)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->SetParameter(value, n, quiet);
}

bool CHB440Data::IsPresent(int i)
{
    W6Data* receiver = GetReceiver(i);
    return receiver && receiver->IsPresent();
}

bool CHB440Data::IsReporting(int i)
{
    W6Data* receiver = GetReceiver(i);
    return receiver && receiver->IsReporting();
}

bool CHB440Data::HasBatteryReading(int i)
{
    W6Data* receiver = GetReceiver(i);
    return receiver && receiver->HasBatteryReading();
}

bool CHB440Data::IsVersionUnsupported(int i)
{
    W6Data* receiver = GetReceiver(i);
    return receiver && receiver->IsVersionUnsupported();
}

bool CHB440Data::ScanEndedRecently(int i)
{
    W6Data* receiver = GetReceiver(i);
    return receiver && receiver->ScanEndedRecently();
}

void CHB440Data::SetScanRange(int i, int group, int stepIndex, int first, int last)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->SetScanRange(group, stepIndex, first, last);
}

bool CHB440Data::CanStartScan(int i)
{
    W6Data* receiver = GetReceiver(i);
    return receiver && receiver->CanStartScan();
}

void CHB440Data::GetScanSetup(int i, int* band, int* group, QVector<int>* channels, double* lowMHz, double* highMHz,
                              double* progress)
{
    if (W6Data* receiver = GetReceiver(i))
        receiver->GetScanSetup(band, group, channels, lowMHz, highMHz, progress);
}

QVector<float> CHB440Data::GetScanLevels(int i, int sweep) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver ? receiver->GetScanLevels(sweep) : QVector<float>();
}

QVector<qint64> CHB440Data::GetScanTimes(int i) const
{
    const W6Data* receiver = GetReceiver(i);
    return receiver ? receiver->GetScanTimes() : QVector<qint64>();
}

QVector<float> CHB440Data::GetStepSizes(int i)
{
    W6Data* receiver = GetReceiver(i);
    return receiver ? receiver->GetStepSizes() : QVector<float>();
}
