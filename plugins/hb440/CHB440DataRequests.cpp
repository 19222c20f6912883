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
// A hub answers a question within this time, one that answers late too: an
// answer that comes later than this after an inquiry answers a question put
// after it.
constexpr int ReplyWaitMs = 1000;
// At most one inquiry of all hubs together in this time, outside the start-up grace.
constexpr int InquiryGapMs = 500;
// A hub its link polled this recently waits for its turn; one whose link no
// longer polls it (a link gone or not connected) holds no other hub back. A
// transfer of another hub on the link keeps it from being polled for up to 1.3 s.
constexpr int TurnWaitMs = 2000;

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
    HoldFailures();
    if (m_transferDeadline.GetTicks() != 0 && m_transferDeadline.ElapsedMs() > 0)
        AbortTransfer();
    EndQuietScans();

    if (type == FileDumpHeader || type == FileDumpPacket) {
        if (out.size() < MinOutSize)
            out.resize(MinOutSize);
        if (m_transferDeadline.GetTicks() != 0)
            return 0;
        if (type == FileDumpHeader) {
            QueueWaitingSettings();
            if (!IsHeaderPending())
                return 0;
            std::memcpy(out.data(), m_header, HeaderSize);
            m_header[0] = 0;
            // The receiver's time to take its settings runs from here.
            const int channel = m_header[18];
            if (m_packet[8] == SettingsRecord && IsProgrammingRequested(channel) &&
                m_request[channel].settingsSent.GetTicks() == 0)
                SetSettingsSent(channel, CTimeStamp::Now());
            m_bAwaitingPacket = true;
            m_transferDeadline = FromNow(HeaderDeadlineMs);
            NoteAsked();
            return HeaderSize;
        }
        if (!IsPacketPending())
            return 0;
        const int length = PacketLength();
        std::memcpy(out.data(), m_packet, static_cast<std::size_t>(length));
        m_packet[0] = 0;
        m_bAwaitingPacket = false;
        m_transferDeadline = FromNow(PacketDeadlineMs);
        NoteAsked();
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
    if (type == Inquiry) {
        Unanswered& asked = m_unanswered[receiver];
        if (asked.since.GetTicks() == 0)
            asked.since = CTimeStamp::Now();
        if (asked.unjudged.GetTicks() == 0)
            asked.unjudged = CTimeStamp::Now();
    }
    unsigned char mask[3] = {0, 0, 0};
    for (int i = 0; i < ChannelCount; ++i) {
        if (receiver != -1 ? i == receiver
                           : m_nAddress == -1 || type == 5 || (m_receivers[i] && m_receivers[i]->IsPresent()))
            SetMaskBit(mask, i);
    }
    for (int k = 0; k < 3; ++k)
        out[7 + k] = static_cast<char>(mask[k]);
    // A parameter request without address goes to every hub of the link it
    // is sent on; which link that is, this engine does not know: it counts
    // as a question to every hub. A hub whose own link asks it nothing (the
    // link gone, or held by a transfer) is asked by the others' requests.
    if (m_nAddress == -1) {
        for (CHB440Data* hub : std::as_const(Shared().m_hubEngines))
            hub->NoteAsked();
    } else {
        NoteAsked();
    }
    return RequestSize;
}

int CHB440Data::GetNextLinkMessage(QByteArray& out)
{
    // Polled, the hub waits for its inquiry turn, even while its transfer runs.
    m_lastLinkPoll = CTimeStamp::Now();
    // A scan queues its next tune as soon as it may: the hub's inquiry turn
    // goes before a queued tune, so that the receivers beside the scan are
    // still asked, and confirm what they were sent.
    const bool tuneQueued = IsHeaderPending() && m_packet[8] == TuneRecord && !IsTransferBusy();
    const bool turnBeforeTune = tuneQueued && TakeInquiryTurn();
    int length = turnBeforeTune ? GetNextOutgoing(out, Inquiry, -1) : 0;
    if (length == 0)
        length = GetNextOutgoing(out, FileDumpHeader, -1);
    if (length == 0)
        length = GetNextOutgoing(out, FileDumpPacket, -1);
    // While its transfer runs the hub could send no inquiry: it keeps its turn.
    if (length == 0 && !turnBeforeTune && !IsTransferBusy() && TakeInquiryTurn())
        length = GetNextOutgoing(out, Inquiry, -1);
    return length;
}

bool CHB440Data::TakeInquiryTurn()
{
    CTimeStamp& lastInquiry = Shared().m_lastInquiry;
    if (!IsInStartupGrace()) {
        if (lastInquiry.GetTicks() != 0 && lastInquiry.ElapsedMs() < InquiryGapMs)
            return false;
        // The hub that waited longest goes first; of two that never had a
        // turn, the one made first.
        bool before = true;
        for (const CHB440Data* other : std::as_const(Shared().m_hubEngines)) {
            if (other == this) {
                before = false;
                continue;
            }
            if (other->m_lastLinkPoll.GetTicks() == 0 || other->m_lastLinkPoll.ElapsedMs() > TurnWaitMs)
                continue;
            const qint64 theirs = other->m_lastInquiryTurn.GetTicks();
            const qint64 ours = m_lastInquiryTurn.GetTicks();
            if (theirs < ours || (theirs == ours && before))
                return false;
        }
    }
    m_lastInquiryTurn = CTimeStamp::Now();
    lastInquiry = m_lastInquiryTurn;
    return true;
}

// A pending request goes before the cursor's turn while its receiver answers.
// One whose inquiry its hub has not answered past yet waits: its answer may
// be on its way, or the hub hears nothing (a cut cable); once the hub answers
// again, it is asked first again. One that missed two inquiries in a row does
// not answer (it is away), and a request that is late does not get taken:
// both wait for the cursor, so that neither holds the others back.
bool CHB440Data::IsRequestServedFirst(int i) const
{
    const Unanswered& asked = m_unanswered[i];
    return IsProgrammingRequested(i) && asked.unjudged.GetTicks() == 0 && asked.missed < 2 &&
           !IsProgrammingOverdue(i);
}

int CHB440Data::ChooseInquiryReceiver()
{
    // A receiver that was sent its settings is asked first, so that it
    // confirms them within its time; then one with settings to take, then
    // one that began reporting; the others wait their turn meanwhile. Each
    // search starts after the receiver served so last, so that one that keeps
    // turning up again (a receiver reported anew) holds none back.
    enum Pass
    {
        Sent,
        Requested,
        NewlyPresent
    };
    for (Pass pass : {Sent, Requested, NewlyPresent}) {
        for (int k = 1; k <= ChannelCount; ++k) {
            const int i = (m_nLastServedFirst + k) % ChannelCount;
            W6Data* receiver = m_receivers[i];
            if (!receiver || !receiver->IsPresent())
                continue;
            const bool served = IsRequestServedFirst(i);
            const bool take = pass == Sent        ? served && m_request[i].settingsSent.GetTicks() != 0
                              : pass == Requested ? served
                                                  : m_newlyPresent[i];
            if (take) {
                m_newlyPresent[i] = false;
                m_nLastServedFirst = i;
                return i;
            }
        }
    }
    int& cursor = m_nInquiryCursor;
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

// A request is judged by what its receiver answers, never by time alone: it
// is late once, for longer than a request may take, the receiver was sent the
// settings and, asked since, answered without them (settings that cannot be
// sent count as not taken); or it left its inquiries unanswered while its hub
// answered. One that waits for its turn is not: where hubs share a link, a
// hub's next turn may come later than the time a request may take. Nor is one
// whose inquiries went while the hub answered nothing at all (a cut cable, of
// any length): they make one miss, and the receiver is asked again.
bool CHB440Data::IsProgrammingOverdue(int i) const
{
    if (!IsProgrammingRequested(i) || m_programmingRequested[i].ElapsedMs() <= OverdueMs)
        return false;
    const RequestProgress& request = m_request[i];
    const Unanswered& asked = m_unanswered[i];
    const bool notTaken = request.answeredSinceSent && request.settingsSent.GetTicks() != 0 &&
                          request.settingsSent.ElapsedMs() > OverdueMs;
    const bool notAnswering = asked.missed >= 2 && asked.since.ElapsedMs() > OverdueMs;
    return notTaken || notAnswering;
}

// Overdue turns true only as time passes, and false again when a transfer
// that retries the request fails for the first time. Noted before the engine
// sends or takes any message, a failure is held before a retry hides it, and
// while the hub says nothing for a while: once it answers again, the
// receiver shows its failure at once.
void CHB440Data::HoldFailures()
{
    if (m_nAddress == -1)
        return;
    for (int i = 0; i < ChannelCount; ++i) {
        NoteAbsence(i);
        if (!IsProgrammingRequested(i))
            m_request[i].failureHeld = false;
        else if (IsReceiverOnline(i) && IsProgrammingOverdue(i))
            m_request[i].failureHeld = true;
    }
}

bool CHB440Data::IsProgrammingFailed(int i)
{
    if (!IsProgrammingRequested(i))
        return false;
    // A receiver just back is judged by what it answers from now on.
    NoteAbsence(i);
    return IsProgrammingOverdue(i) || (m_request[i].failureHeld && IsReceiverOnline(i));
}

void CHB440Data::NoteAbsence(int i)
{
    if (IsDesignMode() || IsInStartupGrace() || !m_receivers[i]->IsInUse())
        return;
    if (!IsReceiverOnline(i)) {
        // While its hub says nothing, nothing is known of the receiver.
        if (IsHubConnected())
            m_bAway[i] = true;
        return;
    }
    if (!m_bAway[i])
        return;
    m_bAway[i] = false;
    m_unanswered[i] = Unanswered();
    if (IsProgrammingRequested(i))
        RestartRequest(i);
}

void CHB440Data::RestartRequest(int i)
{
    m_programmingRequested[i] = CTimeStamp::Now();
    m_request[i] = RequestProgress();
}

void CHB440Data::NoteAsked()
{
    const CTimeStamp now = CTimeStamp::Now();
    Shared().m_lastQuestion = now;
    // A question after the last span has ended opens a new one.
    if (m_owed.until.GetTicks() < now.GetTicks()) {
        m_owed.closedMs = OwedMs();
        m_owed.from = now;
    }
    m_owed.until = FromNow(ReplyWaitMs);
}

qint64 CHB440Data::OwedMs() const
{
    if (m_owed.from.GetTicks() == 0)
        return m_owed.closedMs;
    const qint64 end = std::min(CTimeStamp::Now().GetTicks(), m_owed.until.GetTicks());
    return m_owed.closedMs + (end - m_owed.from.GetTicks()) / CTimeStamp::MsToTicks(1);
}

void CHB440Data::NoteAnswered()
{
    m_lastAnswer = CTimeStamp::Now();
    m_owed = Owed();
    m_bHubGone = false;
    // The hub answered a question put after these inquiries, and their
    // receivers did not answer. However many went while the hub answered
    // nothing, they are one miss.
    for (Unanswered& asked : m_unanswered) {
        if (asked.unjudged.GetTicks() != 0 && asked.unjudged.ElapsedMs() > ReplyWaitMs) {
            ++asked.missed;
            asked.unjudged = CTimeStamp();
        }
    }
}

void CHB440Data::SetSettingsSent(int i, const CTimeStamp& when)
{
    m_request[i].settingsSent = when;
    m_request[i].answeredSinceSent = false;
}
