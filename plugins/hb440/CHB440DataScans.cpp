// The hub engine's receiver scans: their start, tuning steps and end.
#include "CHB440Data.h"

#include "CHB440DataWire.h"

#include <QDebug>

using namespace HB440Wire;

bool CHB440Data::ScanTune(int channel, int group, int channelIndex)
{
    W6Data* receiver = GetReceiver(channel);
    if (m_nAddress == -1 || !receiver)
        return false;
    // Settings waiting for the link go first; the scan tunes at a later report.
    if (HasSettingsWaiting())
        return false;
    int groupCode = -1;
    int channelCode = -1;
    if (!HardwareCodes(receiver->GetValue(W6Data::Band), group, channelIndex, &groupCode, &channelCode))
        return false;
    const char packet[] = {char(0xF0), 0x7E, char(m_nAddress & 0x7F), 0x07, 0x02, 0x00, 0x03, 0x00, char(TuneRecord),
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
