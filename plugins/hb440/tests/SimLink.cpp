/*
 * SimLink runs the engines and the simulated hub against each other in process. Poll picks one
 * device in turn, or stays on the claiming device while m_bExclusive holds, and sends its message
 * to SimHub unless the cable is cut. It then advances the fake clock and lets Deliver split
 * whatever SimHub transmitted into frames. Digest offers each frame to the claimant first, then
 * the other hub engines, and the discovery engine last. m_bExclusive ties these steps together:
 * NextMessage and Digest set it from IsTransferBusy, and Poll reads it to decide whether to
 * rotate.
 */
#include "SimLink.h"

#include "CHB440Data.h"
#include "CHB440SharedState.h"

namespace
{
// A frame longer than this is dropped. It is also the size of the buffer that engines fill.
constexpr int FrameSize = 32;
// This timeout applies only when pacing is on.
constexpr int ReplyTimeoutMs = 200;
// The discovery poll's commands without and with a receiver scan running.
constexpr int Schedule[2][18] = {{0, 0, 1, 0, 0, 2, 0, 0, 5, 0, 0, 3, 0, 0, 4, 0, 0, 5},
                                 {0, 1, 2, 5, 1, 2, 0, 1, 2, 3, 1, 2, 0, 1, 2, 4, 1, 2}};
}

SimLink::SimLink(zvsim::SimHub& hub, FakeClock& clock)
    : m_hub(hub)
    , m_clock(clock)
{
}

void SimLink::AddHub(CHB440Data* engine)
{
    // This inserts before the last slot when discovery is set, so discovery stays last whichever
    // of AddHub or SetDiscovery runs first.
    m_devices.insert(m_devices.begin() + static_cast<std::ptrdiff_t>(m_devices.size() - (m_pDiscovery ? 1 : 0)),
                     engine);
}

void SimLink::SetDiscovery(CHB440Data* engine)
{
    m_pDiscovery = engine;
    m_devices.push_back(engine);
}

zvsim::SimClock::time_point SimLink::Now() const
{
    return zvsim::SimClock::time_point(std::chrono::milliseconds(m_clock.MonotonicMs()));
}

QByteArray SimLink::NextMessage(int device, bool* exclusive)
{
    CHB440Data* engine = m_devices[static_cast<std::size_t>(device)];
    CHB440SharedState& shared = CHB440SharedState::Instance();
    QByteArray out(FrameSize, 0);
    int length = 0;
    if (engine == m_pDiscovery) {
        // Starting from -1, the first poll uses position 0. The position then cycles from 0 to 17.
        m_nPollPosition = (m_nPollPosition + 1) % 18;
        const int command = Schedule[shared.m_bScanInProgress ? 1 : 0][m_nPollPosition];
        // When the check fails, length stays 0 and Poll moves to the next device.
        if (command != 5 || shared.m_batteryCheckStart.GetTicks() != 0 || engine->IsInStartupGrace())
            length = engine->GetNextOutgoing(out, command, -1);
        *exclusive = false;
        return out.left(length);
    }
    length = engine->GetNextLinkMessage(out);
    *exclusive = engine->IsTransferBusy();
    return out.left(length);
}

void SimLink::Poll(int stepMs)
{
    const int count = static_cast<int>(m_devices.size());
    // For example, when paced with a message sent at 1000 ms, a write is refused at 1180 ms and
    // allowed at 1220 ms.
    const bool mayWrite = !m_bPaced || m_nAwaitingSinceMs < 0 ||
                          m_clock.MonotonicMs() - m_nAwaitingSinceMs > ReplyTimeoutMs;
    // Each device gets at most one try per poll, and the first non-empty message ends the loop.
    for (int attempt = 0; mayWrite && attempt < count; ++attempt) {
        if (!m_bExclusive)
            m_nCurrent = (m_nCurrent + 1) % count;
        const QByteArray message = NextMessage(m_nCurrent, &m_bExclusive);
        if (!message.isEmpty()) {
            if (!m_bCut)
                m_hub.Receive(reinterpret_cast<const std::uint8_t*>(message.constData()),
                              static_cast<std::size_t>(message.size()), Now());
            // The timestamp is set even while the cable is cut, so a paced link then waits the
            // full 200 ms.
            m_nAwaitingSinceMs = m_clock.MonotonicMs();
            break;
        }
        if (m_bExclusive)
            break;
    }
    // Replies that SimHub has delayed become due only as the clock advances.
    m_clock.AdvanceMs(stepMs);
    Deliver();
}

void SimLink::Deliver()
{
    std::vector<std::vector<std::uint8_t>> replies;
    m_hub.Transmit(Now(), &replies);
    if (m_bCut)
        replies.clear();
    for (const std::vector<std::uint8_t>& reply : replies) {
        for (std::uint8_t byte : reply) {
            // As the link's splitter: a frame from F0 to F7, at most 32 bytes.
            if (byte == 0xF0)
                m_frame.clear();
            else if (m_frame.isEmpty())
                continue;
            m_frame.append(static_cast<char>(byte));
            // A 33rd byte without an F7 drops the frame, and bytes are skipped until the next F0.
            if (m_frame.size() > FrameSize) {
                m_frame.clear();
            } else if (byte == 0xF7) {
                const QByteArray frame = m_frame;
                m_frame.clear();
                // A taken reply lets a paced link write again at once.
                if (Digest(frame))
                    m_nAwaitingSinceMs = -1;
            }
        }
    }
}

bool SimLink::Digest(const QByteArray& frame)
{
    // The claiming engine first; what it does not take goes on to the other
    // hub engines, which leave the claim as it is.
    CHB440Data* claimant = m_bExclusive ? m_devices[static_cast<std::size_t>(m_nCurrent)] : nullptr;
    if (claimant) {
        const int result = claimant->ProcessReply(frame);
        // The flag is refreshed after each reply, so the claim ends as soon as the transfer
        // finishes.
        m_bExclusive = claimant->IsTransferBusy();
        if (result != CHB440Data::NotForUs)
            return true;
    }
    for (CHB440Data* engine : m_devices) {
        if (engine == m_pDiscovery || engine == claimant)
            continue;
        const int result = engine->ProcessReply(frame);
        if (!claimant)
            m_bExclusive = engine->IsTransferBusy();
        if (result != CHB440Data::NotForUs)
            return true;
    }
    // While any engine holds a claim, discovery is not offered the frame.
    if (!m_pDiscovery || m_bExclusive)
        return false;
    const int result = m_pDiscovery->ProcessReply(frame);
    // Results from -5 to -2 map to addresses 0 to 3; for example, -3 gives address 2.
    if (result >= -5 && result <= -2 && !m_foundHubs.contains(result + 5))
        m_foundHubs.append(result + 5);
    if (result == CHB440Data::RequestSeen)
        ++m_nRequestsSeen;
    return (result >= -5 && result <= -2) || result == CHB440Data::RequestSeen;
}

bool SimLink::RunUntil(const std::function<bool()>& done, int ms)
{
    const qint64 end = m_clock.MonotonicMs() + ms;
    // done() is checked before every poll, and fake time bounds the loop.
    while (!done() && m_clock.MonotonicMs() < end)
        Poll();
    return done();
}
