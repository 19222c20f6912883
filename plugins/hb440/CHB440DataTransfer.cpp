// The hub engine's MIDI file dump and the settings it carries to a receiver.
#include "CHB440Data.h"

#include "CHB440DataWire.h"
#include "IBandManager.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace HB440Wire;

namespace
{
constexpr int MaxPacketBytes = 25;

const unsigned char HeaderTemplate[CHB440Data::HeaderSize] = {
    0xF0, 0x7E, 0x00, 0x07, 0x01, 0x20, 'B', 'I', 'N', ' ', 0x00, 0x00, 0x00, 0x00,
    'S',  'C',  'A',  'N',  0x00, 'X',  'X', 'X', '.', 'S', 'E',  'T',  0xF7};
}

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

    // Queued settings of another receiver that this transfer takes the place
    // of wait for the link, as if it had been busy.
    const int queued = m_header[18];
    if (IsHeaderPending() && m_packet[8] == SettingsRecord && queued != channel && queued < ChannelCount)
        m_settingsWaiting[queued] = true;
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
        RestartRequest(channel);
        qDebug("Request programming of parameters for receiver %d", channel);
    } else {
        qDebug("Continue previous request for programming of parameters for receiver %d", channel);
    }
    // Without hardware codes no packet is built: the request stays, and fails
    // as settings the receiver does not take.
    int groupCode = -1;
    int channelCode = -1;
    if (!HardwareCodes(band, group, channelIndex, &groupCode, &channelCode)) {
        if (m_request[channel].settingsSent.GetTicks() == 0) {
            SetSettingsSent(channel, CTimeStamp::Now());
            // Settings that cannot be sent are known not to be taken.
            m_request[channel].answeredSinceSent = true;
        }
        return false;
    }

    // Settings that find the link busy with another transfer go out as soon
    // as it ends, before a scan's next tune: the inquiry that would otherwise
    // bring them again may not come while a scan keeps the hub busy.
    if (IsTransferBusy() && !IsDesignMode()) {
        qDebug("File transfer already in progress.");
        m_settingsWaiting[channel] = true;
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
    m_settingsWaiting[channel] = false;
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

bool CHB440Data::HasSettingsWaiting() const
{
    if (IsHeaderPending() && m_packet[8] == SettingsRecord)
        return true;
    return std::find(std::begin(m_settingsWaiting), std::end(m_settingsWaiting), true) != std::end(m_settingsWaiting);
}

void CHB440Data::QueueWaitingSettings()
{
    if (IsTransferBusy() || IsHeaderPending())
        return;
    for (int i = 0; i < ChannelCount; ++i) {
        if (!m_settingsWaiting[i])
            continue;
        m_settingsWaiting[i] = false;
        // A request answered meanwhile, or a receiver gone, is left to the inquiries.
        W6Data* receiver = m_receivers[i];
        if (!IsProgrammingRequested(i) || !receiver || !receiver->IsPresent())
            continue;
        const QByteArray name = receiver->GetNameBytes();
        if (RequestProgramming(i, receiver->GetValue(W6Data::Band), receiver->GetValue(W6Data::Group),
                               receiver->GetValue(W6Data::Channel), receiver->GetValue(W6Data::Squelch),
                               receiver->GetValue(W6Data::Unlocked), name.constData()))
            return;
    }
}

void CHB440Data::AbortTransfer()
{
    if (IsTransferBusy()) {
        for (W6Data* receiver : m_receivers)
            if (receiver && receiver->IsScanning())
                receiver->ClearScanStep();
        qDebug("Timeout on MIDI file transfer.");
        // The first failed transfer of a request not yet late: the request
        // counts as sent again from the transfer that follows. A late one
        // stays late.
        const int channel = m_header[18];
        if (m_packet[8] == SettingsRecord && channel < ChannelCount && IsProgrammingRequested(channel)) {
            RequestProgress& request = m_request[channel];
            if (!request.transferFailed && !request.failureHeld && !IsProgrammingOverdue(channel))
                SetSettingsSent(channel, CTimeStamp());
            request.transferFailed = true;
        }
    }
    std::memset(m_header, 0, HeaderSize);
    std::memset(m_packet, 0, PacketSize);
    m_transferDeadline = CTimeStamp();
    m_bAwaitingPacket = false;
    // After a failed transfer the hub's late handshakes may still come: the
    // settings waiting for the link come again through the inquiries.
    std::fill(std::begin(m_settingsWaiting), std::end(m_settingsWaiting), false);
}
