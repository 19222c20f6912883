/*
 * Keeps the state of one receiver behind a hub channel. The engine feeds each hub report into
 * SetParameter, which updates the presence stamps and stores the value; depending on state it then
 * drives a scan step or records an RF sample into the history queues. Presence is judged either by
 * use or by a recent battery reading, chosen from the shared start-up grace, battery-meter and
 * live stamps. A scan claims the receiver's link in a shared list, so only one receiver per link
 * scans; each RF B report then settles a level, writes it into the current sweep and tunes the
 * next position through the engine. Change counters let readers notice new scan and history data.
 */
#include "W6Data.h"

#include "CHB440Data.h"
#include "CHB440SharedState.h"
#include "IBandManager.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

namespace
{
constexpr int GraceAfterBatteryOnMs = 6000;
constexpr int PresenceMs = 4000;
constexpr int ScanEndedMs = 3000;
// Converts seconds to CTimeStamp ticks, 10^7 per second, for the recording duration in
// RecordSample.
constexpr qint64 TicksPerSecond = 10000000;
// Sweeps times positions above which every fourth sweep is dropped.
constexpr qint64 MaxStoredLevels = 1600000;
constexpr float LowestLevel = -120.5f;

float CodeToDb(int code)
{
    // The scale is linear: code 0 gives -120.5 dB, and code 100 gives 100 × 1.22 − 120.5 = 1.5 dB.
    return static_cast<float>(code) * 1.22f - 120.5f;
}

CHB440SharedState& Shared()
{
    return CHB440SharedState::Instance();
}

// The stamp is set and less than ms old.
bool Within(const CTimeStamp& stamp, int ms)
{
    // An unset stamp (0 ticks) is never within, so a reading never taken never counts as recent.
    return stamp.GetTicks() != 0 && stamp.ElapsedMs() < ms;
}
}

W6Data::W6Data(CHB440Data* engine, int channel)
    : m_pEngine(engine)
    , m_nChannel(channel)
{
    // Tuning starts at its never-received values. Band must be set before SetScanRange, which
    // reads it.
    m_parameters[Band][0] = NoBand;
    m_parameters[Group][0] = NoGroup;
    m_parameters[Channel][0] = NoChannel;
    SetScanRange(-2, 0, -1, -1);
    // Empty stamps mean no start or stop limit, since ScanStep ignores stamps with 0 ticks.
    SetSchedule(CTimeStamp(), CTimeStamp(), false);
}

W6Data::~W6Data()
{
    // Ending the scan takes the link out of the shared scanning list; left in, no other receiver
    // on that link could start a scan.
    if (m_bScanning)
        EndScan();
}

IBandManager* W6Data::BandManager() const
{
    return m_pEngine ? m_pEngine->GetBandManager() : nullptr;
}

IZarvoComponent* W6Data::Link() const
{
    return m_pEngine ? m_pEngine->GetLinkClient() : nullptr;
}

double W6Data::Frequency(int band, int group, int channel) const
{
    IBandManager* bandManager = BandManager();
    if (!bandManager)
        return 0.0;
    // A band manager error yields 0.0 MHz instead of reaching the caller.
    try {
        return bandManager->GetFrequency(band, group, channel);
    } catch (const BandManagerException&) {
        return 0.0;
    }
}

void W6Data::GetParameter(void* out, int n)
{
    if (n < 0 || n >= ParameterCount)
        return;
    auto* bytes = static_cast<unsigned char*>(out);
    if (n == RfLevelA || n == RfLevelB) {
        // The last level read counts until the next one, however late the
        // hub's next report comes; one from an earlier trip counts for nothing.
        *bytes = m_bScanning || m_rfRead[n - RfLevelA] ? Stored(n) : 0;
    } else if (IsPresent() || n > Battery) {
        // Parameters above Battery are returned even for an absent receiver; the name copies all 8
        // bytes, the others one. An absent receiver reads 0 for parameters 0, 3 and 4 and 6 for
        // the battery.
        std::memcpy(bytes, m_parameters[n].data(), n == Name ? NameLength : 1);
    } else {
        *bytes = n == Battery ? 6 : 0;
    }
}

int W6Data::GetValue(int n)
{
    unsigned char value = 0;
    // The name is 8 bytes and would overrun the one-byte value, so it reads as 0.
    if (n != Name)
        GetParameter(&value, n);
    return value;
}

QByteArray W6Data::GetNameBytes() const
{
    return QByteArray(reinterpret_cast<const char*>(m_parameters[Name].data()), NameLength);
}

void W6Data::SetParameter(const void* value, int n, bool quiet)
{
    const auto* bytes = static_cast<const unsigned char*>(value);
    // Every call marks the record changed, even one that the checks below then drop.
    m_bChanged = true;
    // A value the hub reports of the receiver: it is there.
    if (!quiet && n >= 0 && n <= Battery) {
        // Any live value from 0 to 5 clears a loss, and during a scan it restarts the quiet window
        // of HasScanGoneQuiet.
        m_bLost = false;
        if (m_bScanning)
            m_scanHeard = CTimeStamp::Now();
    }
    if (n == Battery) {
        // Battery codes 1-5 stamp an unsupported version and 6-10 a battery level; other codes
        // touch neither stamp.
        if (bytes[0] >= 1 && bytes[0] <= 5) {
            m_lastUnsupportedVersion = CTimeStamp::Now();
        } else if (bytes[0] >= 6 && bytes[0] <= 10) {
            m_lastBattery = CTimeStamp::Now();
            m_lastUnsupportedVersion = CTimeStamp();
        }
        // A quiet value never counts as the hub's latest report.
        m_bInLatestBatteryReport = !quiet && bytes[0] >= 6 && bytes[0] <= 10;
        // Back after a battery report left it out: the RF reports that left
        // it out meanwhile gave no level of the receiver that is here now.
        if (m_bInLatestBatteryReport && m_bLeftOut) {
            m_bLeftOut = false;
            for (int k = 0; k < 2; ++k) {
                m_rfRead[k] = m_rfRead[k] && !m_rfFromLeftOut[k];
                m_rfFromLeftOut[k] = false;
            }
        }
    }
    // Live values 0-4 of a receiver that is neither present nor scanning are dropped; the battery
    // and the settings still go through.
    if (!IsPresent() && !m_bScanning && n < Battery)
        return;
    // Only a live report marks the receiver in use, and for values 0-5 the receiver must already
    // be present. IsPresent still sees the previous battery value here, because the new one is
    // stored below.
    if (!quiet && !m_bInUse && (IsPresent() || n > Battery)) {
        m_bInUse = true;
        qDebug("Discovery (%d)", m_nChannel);
    }
    if (n < 0 || n >= ParameterCount)
        return;

    if (n == Name) {
        std::memcpy(m_parameters[n].data(), bytes, NameLength);
    } else {
        const unsigned char old = m_parameters[n][0];
        m_parameters[n][0] = bytes[0];
        // A band report always clears the bad-country code; only a different band resets the scan
        // range, whose positions belong to the old band.
        if (n == Band) {
            m_nBadCountry = -1;
            if (bytes[0] != old)
                SetScanRange(-2, 0, -1, -1);
        }
    }
    if (n == RfLevelA || n == RfLevelB) {
        // A level the hub actually reported replaces any 0 set by a left-out report.
        m_rfRead[n - RfLevelA] = true;
        m_rfFromLeftOut[n - RfLevelA] = false;
    }

    if (m_bScanning) {
        // Each RF B report advances the scan by one step, and while the scan runs, its levels are
        // not history samples.
        if (n == RfLevelB)
            ScanStep();
        // If m_bScanning is off after the step, the level is recorded below like any other.
        if (m_bScanning)
            return;
    }
    if (n == RfLevelA || n == RfLevelB)
        RecordSample(n, bytes[0]);
}

void W6Data::SetInUse(bool inUse)
{
    m_bChanged = true;
    m_bInUse = inUse;
}

void W6Data::SetBadCountry(int code)
{
    m_bChanged = true;
    m_nBadCountry = code;
}

bool W6Data::HasBadCountry(int* code) const
{
    // code may be null; -1 means no bad country.
    if (code)
        *code = m_nBadCountry;
    return m_nBadCountry != -1;
}

bool W6Data::HasValidTuning()
{
    // False until band, group and channel have each been reported, since each starts at its
    // never-received value.
    return Stored(Band) != NoBand && Stored(Group) != NoGroup && Stored(Channel) != NoChannel;
}

void W6Data::SetSchedule(CTimeStamp start, CTimeStamp stop, bool single)
{
    m_bChanged = true;
    m_scanStart = start;
    m_scanStop = stop;
    m_bSingleScan = single;
}

void W6Data::GetSchedule(CTimeStamp* start, CTimeStamp* stop, bool* single) const
{
    if (start)
        *start = m_scanStart;
    if (stop)
        *stop = m_scanStop;
    if (single)
        *single = m_bSingleScan;
}

void W6Data::SetSortKey(const QString& key)
{
    m_bChanged = true;
    m_strSortKey = key;
}

void W6Data::SetSelected(bool selected)
{
    m_bChanged = true;
    m_bSelected = selected;
}

void W6Data::SetRecording(bool on)
{
    m_bChanged = true;
    // Switching on while already on keeps the queues and the running recording.
    if (on && !m_bRecording) {
        m_queues[0].Clear();
        m_queues[1].Clear();
        ++m_nHistoryChangeCount;
        // A new recording measures its duration from its own first sample.
        m_recordingReference = CTimeStamp();
    }
    m_bRecording = on;
}

void W6Data::SetRfAutoLogging(bool on)
{
    m_bChanged = true;
    // Switching off only marks the record. Switching on stops a manual recording and empties both
    // queues, because RecordSample then queues every sample.
    if (!on)
        return;
    m_bRecording = false;
    m_queues[0].Clear();
    m_queues[1].Clear();
    ++m_nHistoryChangeCount;
}

void W6Data::SetChannelFlag(bool flag)
{
    m_bChanged = true;
    m_bChannelFlag = flag;
}

void W6Data::SetTimeWindow(CTimeStamp start, CTimeStamp stop, int durationSeconds)
{
    m_bChanged = true;
    m_windowStart = start;
    m_windowStop = stop;
    m_nWindowDuration = durationSeconds;
}

void W6Data::GetTimeWindow(CTimeStamp* start, CTimeStamp* stop, int* durationSeconds) const
{
    if (start)
        *start = m_windowStart;
    if (stop)
        *stop = m_windowStop;
    if (durationSeconds)
        *durationSeconds = m_nWindowDuration;
}

void W6Data::SetFrequencyLabels(const QList<CFrequencyLabel>& labels)
{
    m_bChanged = true;
    m_frequencyLabels = labels;
    ++m_nScanChangeCount;
}

int W6Data::PresenceWindowMs() const
{
    return Shared().m_bScanInProgress ? 2 * PresenceMs : PresenceMs;
}

bool W6Data::PresenceFollowsUse() const
{
    const CTimeStamp& batteryStart = Shared().m_batteryCheckStart;
    const bool inGrace = m_pEngine && m_pEngine->IsInStartupGrace();
    // During the start-up grace, presence is always judged by the battery.
    if (inGrace)
        return false;
    // With the meters off, or on for under 6 s, presence is the in-use flag.
    if (batteryStart.GetTicks() == 0 || batteryStart.ElapsedMs() < GraceAfterBatteryOnMs)
        return true;
    // Hubs sharing a slow link may not have been asked for the batteries yet:
    // until the hub's first battery report since going live or since the
    // meters came on, no receiver is judged by its battery.
    const CTimeStamp& liveSince = Shared().m_liveSince;
    // When not live, the battery decides.
    if (!m_pEngine || liveSince.GetTicks() == 0)
        return false;
    // Example: live since 10 s, meters on at 20 s, and the hub's last battery report at 15 s give
    // 15 < 20, so presence follows use until the hub reports batteries again.
    const qint64 since = std::max(liveSince.GetTicks(), batteryStart.GetTicks());
    return m_pEngine->GetLastBatteryReport().GetTicks() < since;
}

// A hub that answers late asks for the battery less often than the presence
// window: live, the battery reading holds while it is the last one the hub
// gave and the hub still answers. The hub's next battery report without the
// receiver ends it.
bool W6Data::IsBatteryCurrent()
{
    if (Within(m_lastBattery, PresenceWindowMs()))
        return true;
    // Without a fresh stamp, the latest battery report holds only while live and while the hub is
    // connected; either ending drops it.
    return m_bInLatestBatteryReport && Shared().m_liveSince.GetTicks() != 0 && m_pEngine &&
           m_pEngine->IsHubConnected();
}

bool W6Data::IsPresent()
{
    if (PresenceFollowsUse())
        return m_bInUse;
    const unsigned char battery = Stored(Battery);
    // A stored battery value outside 6-10, such as a version code from 1 to 5, never counts as
    // present.
    return battery >= 6 && battery <= 10 && IsBatteryCurrent();
}

bool W6Data::IsReporting()
{
    if (m_bLost)
        return false;
    if (PresenceFollowsUse())
        return m_bInUse;
    // Unlike IsPresent, this does not check the stored battery value, only that the reading is
    // current.
    return IsBatteryCurrent();
}

// Every poll leaves out the hub's empty channels: only a change marks the record.
void W6Data::SetUnreported(int n)
{
    if (n == Battery) {
        // The record changes only if the receiver was in the previous battery report, so a second
        // report that leaves it out changes nothing.
        m_bChanged |= m_bInLatestBatteryReport;
        m_bLeftOut = m_bLeftOut || m_bInLatestBatteryReport;
        m_bInLatestBatteryReport = false;
    } else if ((n == RfLevelA || n == RfLevelB) && !m_bScanning) {
        // A scan reads its own levels.
        bool& read = m_rfRead[n - RfLevelA];
        // Changed only when this turns a real level or an unread antenna into a read 0; repeated
        // left-out reports leave the record unchanged.
        m_bChanged |= !read || m_parameters[n][0] != 0;
        m_parameters[n][0] = 0;
        read = true;
        m_rfFromLeftOut[n - RfLevelA] = true;
    }
}

void W6Data::ForgetLevels()
{
    m_rfRead[0] = false;
    m_rfRead[1] = false;
    m_rfFromLeftOut[0] = false;
    m_rfFromLeftOut[1] = false;
    m_bInLatestBatteryReport = false;
    m_bLeftOut = false;
}

bool W6Data::HasBatteryReading()
{
    // With the meters off, no receiver has a battery reading, however recent.
    if (Shared().m_batteryCheckStart.GetTicks() == 0)
        return false;
    return IsBatteryCurrent();
}

bool W6Data::IsVersionUnsupported()
{
    return Within(m_lastUnsupportedVersion, PresenceWindowMs());
}

bool W6Data::ScanEndedRecently()
{
    return Within(m_scanEnd, ScanEndedMs);
}

bool W6Data::HasScanGoneQuiet()
{
    return m_bScanning && !Within(m_scanHeard, PresenceWindowMs());
}

void W6Data::MarkLost()
{
    m_bChanged = true;
    m_bLost = true;
    // A sweep is finished once the position came back to the first.
    if (!m_sweeps.empty() && m_nScanPosition != m_nScanFirst) {
        m_sweeps.pop_back();
        // The bump tells scan readers that the sweep count fell.
        ++m_nScanChangeCount;
    }
}

void W6Data::RecordSample(int n, unsigned char level)
{
    const CTimeStamp now = CTimeStamp::Now();
    // With RF auto logging on, every sample is queued regardless of the recording flag and the
    // time window.
    if (!m_pEngine || !m_pEngine->IsRfAutoLogging()) {
        if (!m_bRecording)
            return;
        // Samples before the window start are dropped without starting the duration count.
        if (m_windowStart.GetTicks() != 0 && now.GetTicks() < m_windowStart.GetTicks())
            return;
        if (m_recordingReference.GetTicks() == 0)
            m_recordingReference = now;
        // A duration overrides the window stop: 60 s after a first sample at T ends at T +
        // 600,000,000 ticks. With neither set, the recording never ends here.
        const CTimeStamp end = m_nWindowDuration != 0
                                   ? CTimeStamp(m_recordingReference.GetTicks() + m_nWindowDuration * TicksPerSecond)
                                   : m_windowStop;
        // The first sample past the end stops the recording and is itself dropped.
        if (end.GetTicks() != 0 && end.GetTicks() < now.GetTicks()) {
            m_recordingReference = CTimeStamp();
            m_bRecording = false;
            ++m_nHistoryChangeCount;
            return;
        }
    }
    m_queues[n == RfLevelA ? 0 : 1].AddSample(level);
    ++m_nHistoryChangeCount;
    // Only a manual recording sets the channel flag.
    if (m_bRecording)
        m_bChannelFlag = true;
}

void W6Data::SetScanRange(int group, int stepIndex, int first, int last)
{
    m_bChanged = true;
    IBandManager* bandManager = BandManager();
    const int band = Stored(Band);
    // -2, as passed by the constructor and by a band change, becomes -1, the whole band.
    if (group < -1)
        group = -1;
    // An unknown band, or a group without channels, leaves nothing to scan.
    const int count = bandManager && bandManager->GetGroupCount(band) > 0 ? bandManager->GetChannelCount(band, group) : 0;
    // A group with no channels clears the range and its frequencies, leaving no scan positions.
    if (count <= 0)
        group = NoGroup;
    m_nScanGroup = group;

    if (group == NoGroup) {
        m_dScanLowMHz = 0.0;
        m_dScanHighMHz = 0.0;
        m_nScanFirst = NoChannel;
        m_nScanLast = NoChannel;
        m_nScanStepIndex = 0;
        m_scanChannels.clear();
    } else {
        // If either bound is negative, the range becomes the whole group.
        if (first < 0 || last < 0) {
            first = 0;
            last = count - 1;
        }
        // Positions outside the group have no frequency to tune to.
        last = std::min(last, count - 1);
        // Example: first 50 and last 80 in a group of 40 give last 39 and first 39, a single
        // position.
        first = std::min(first, last);
        m_nScanFirst = first;
        m_nScanLast = last;
        m_scanChannels.clear();
        for (int position = first; position <= last; ++position)
            m_scanChannels.append(position);
        const double f1 = Frequency(band, group, first);
        const double f2 = Frequency(band, group, last);
        // A single-channel group uses 2.0 MHz. One position in a larger group uses the group's
        // span divided by its count.
        double spacing = 2.0;
        if (first != last)
            spacing = (f2 - f1) / (last - first);
        else if (count > 1)
            spacing = (Frequency(band, group, count - 1) - Frequency(band, group, 0)) / count;
        // Example: first at 470.0 MHz and last at 480.0 MHz ten positions on give a spacing of
        // 1.0, so the range runs from 469.5 to 480.5 MHz, half a step beyond each end.
        m_dScanLowMHz = f1 - spacing / 2;
        m_dScanHighMHz = f2 + spacing / 2;
        m_nScanStepIndex = stepIndex;
    }

    qDebug("W6Data discarding scan information");
    // Any range change, even to the same range, discards the sweeps, whose positions may no longer
    // match.
    m_sweeps.clear();
    ++m_nScanChangeCount;
}

bool W6Data::CanStartScan()
{
    // Hubs without a link share the null entry, so only one of them can scan at a time.
    return !m_bScanning && IsReporting() && !Shared().m_scanningLinks.contains(Link());
}

bool W6Data::BeginScan()
{
    m_bChanged = true;
    if (!IsReporting())
        return false;
    // A running scan is restarted without claiming the link again or overwriting the saved tuning.
    if (!m_bScanning) {
        QList<IZarvoComponent*>& links = Shared().m_scanningLinks;
        if (links.contains(Link()))
            return false;
        links.append(Link());
        m_nSavedGroup = Stored(Group);
        m_nSavedChannel = Stored(Channel);
    }
    m_sweeps.clear();
    m_scanStartTime = CTimeStamp();
    ++m_nScanChangeCount;
    // The history shows a dip to the floor where the scan begins.
    m_queues[0].AddSample(0);
    m_queues[1].AddSample(0);
    ++m_nHistoryChangeCount;
    m_bScanning = true;
    // Stamping now gives HasScanGoneQuiet a full presence window before the first report arrives.
    m_scanHeard = CTimeStamp::Now();
    // Because it is not waiting, the first step tunes the first position without measuring.
    m_bWaiting = false;
    m_nScanPosition = m_nScanFirst;
    m_fLastLevel = LowestLevel;
    return true;
}

bool W6Data::EndScan()
{
    m_bChanged = true;
    // Only a running scan removes its link from the shared list, so a second EndScan leaves in
    // place a claim made since by another receiver.
    if (m_bScanning)
        Shared().m_scanningLinks.removeAll(Link());
    m_bScanning = false;
    // The levels the scan read were those of the frequencies it stepped
    // through: the receiver's own come with the hub's next report.
    m_rfRead[0] = false;
    m_rfRead[1] = false;
    m_queues[0].AddSample(0);
    m_queues[1].AddSample(0);
    ++m_nHistoryChangeCount;
    m_scanEnd = CTimeStamp::Now();
    ++m_nScanChangeCount;
    return true;
}

void W6Data::ScanStep()
{
    const CTimeStamp now = CTimeStamp::Now();
    // Before the scheduled start, reports do nothing.
    if (m_scanStart.GetTicks() != 0 && now.GetTicks() < m_scanStart.GetTicks())
        return;
    // Past the stop time, the engine is asked to end the scan and nothing is measured.
    if (m_scanStop.GetTicks() != 0 && m_scanStop.GetTicks() < now.GetTicks()) {
        if (m_pEngine)
            m_pEngine->EndReceiverScan(m_nChannel);
        return;
    }
    if (m_scanStartTime.GetTicks() == 0)
        m_scanStartTime = now;
    // Step index 1 spreads the scan: the position advances by 5, and each level also fills the two
    // positions on either side.
    const bool spread = m_nScanStepIndex == 1;

    if (m_bWaiting) {
        // The level has to repeat, or 9 reports arrive, before it counts.
        const int code = std::max(Stored(RfLevelA), Stored(RfLevelB));
        ++m_nSettleCount;
        const float level = CodeToDb(code);
        // Example: reports of -80, -78 and -78 dB settle at the third, while a level that changes
        // every time is taken at the 9th report. A first report equal to the previous position's
        // settled level is taken at once.
        if (m_nSettleCount <= 8 && level != m_fLastLevel) {
            m_fLastLevel = level;
            return;
        }
        m_fLastLevel = level;
        const int size = m_nScanLast - m_nScanFirst + 1;
        // A sweep's vector is created zero-filled at the first position, so positions not yet
        // reached read 0.
        if (m_nScanPosition == m_nScanFirst)
            m_sweeps.push_back({now, QVector<float>(std::max(size, 0), 0.0f)});
        if (!m_sweeps.empty()) {
            QVector<float>& levels = m_sweeps.back().levels;
            const int reach = spread ? 2 : 0;
            // Example: spread at position 10 with first 0 writes indices 8 to 12; the bounds keep
            // the writes inside the range.
            for (int position = m_nScanPosition - reach; position <= m_nScanPosition + reach; ++position) {
                const int index = position - m_nScanFirst;
                if (position >= m_nScanFirst && position <= m_nScanLast && index < levels.size())
                    levels[index] = level;
            }
        }
        ++m_nScanChangeCount;
        m_nScanPosition += spread ? 5 : 1;

        // A single scan ends after one sweep; otherwise the position wraps, and the next accepted
        // level starts a new sweep.
        if (m_nScanPosition > m_nScanLast) {
            if (m_bSingleScan) {
                if (m_pEngine)
                    m_pEngine->EndReceiverScan(m_nChannel);
                return;
            }
            m_nScanPosition = m_nScanFirst;
            // Example: 200 positions and 8001 sweeps hold 1,600,200 levels, over the limit, so
            // 2000 sweeps at indices 1, 5 up to 7997 are dropped, and index 8000, the newest, is
            // kept.
            if (static_cast<qint64>(m_sweeps.size()) * size > MaxStoredLevels) {
                // Thin the history: every fourth sweep from the second oldest, never the newest.
                std::vector<W6ScanSweep> kept;
                for (std::size_t i = 0; i < m_sweeps.size(); ++i)
                    if (i % 4 != 1 || i + 1 == m_sweeps.size())
                        kept.push_back(std::move(m_sweeps[i]));
                m_sweeps.swap(kept);
            }
        }
    }

    int group = -1;
    int channel = -1;
    if (IBandManager* bandManager = BandManager())
        bandManager->MapIndex(Stored(Band), m_nScanGroup, m_nScanPosition, &group, &channel);
    // If the engine does not tune, the next report retunes instead of measuring.
    m_bWaiting = m_pEngine && m_pEngine->ScanTune(m_nChannel, group, channel);
    m_nSettleCount = 0;
}

void W6Data::GetScanSetup(int* band, int* group, QVector<int>* channels, double* lowMHz, double* highMHz,
                          double* progress)
{
    if (band)
        *band = Stored(Band);
    if (group)
        *group = m_nScanGroup;
    if (channels)
        *channels = m_scanChannels;
    if (lowMHz)
        *lowMHz = m_dScanLowMHz;
    if (highMHz)
        *highMHz = m_dScanHighMHz;
    if (progress) {
        *progress = 0.0;
        // Example: first 0, last 10 and position 5 give 0.5; a one-position range reports 0.
        if (m_bScanning && m_nScanLast != m_nScanFirst)
            *progress = double(m_nScanPosition - m_nScanFirst) / double(m_nScanLast - m_nScanFirst);
    }
}

QVector<float> W6Data::GetScanLevels(int sweep) const
{
    if (m_sweeps.empty())
        return {};
    const int newest = static_cast<int>(m_sweeps.size()) - 1;
    // Negative indices pick the oldest sweep.
    return m_sweeps[static_cast<std::size_t>(std::clamp(sweep, 0, newest))].levels;
}

QVector<qint64> W6Data::GetScanTimes() const
{
    QVector<qint64> times;
    times.reserve(static_cast<int>(m_sweeps.size()));
    // One entry per sweep, in the same order as GetScanLevels indexes them.
    for (const W6ScanSweep& sweep : m_sweeps)
        times.append(sweep.time.GetTicks());
    return times;
}

QVector<float> W6Data::GetStepSizes()
{
    IBandManager* bandManager = BandManager();
    // Without a band manager the list is empty.
    return bandManager ? bandManager->GetStepSizes(Stored(Band)) : QVector<float>();
}
