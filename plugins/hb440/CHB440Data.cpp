// The hub engine: construction, mode and polling state, and the receiver
// records. Messages, replies, the file dump and scans have files of their own.
#include "CHB440Data.h"

#include "CHB440DataWire.h"
#include "IBandManager.h"
#include "IHB440DataOwner.h"

#include <algorithm>
#include <initializer_list>

using namespace HB440Wire;

namespace
{
// IsInStartupGrace holds for the first 6000 ms live; meanwhile the hub and in-use receivers count
// as online and statuses carry no flags.
constexpr int GraceMs = 6000;
// IsHubConnected: the hub is gone after owing an answer this long, or after this long since the
// later of its last answer and the last question to any hub.
constexpr int HubSilentMs = 4000;
// The discovery engine finishes a design switch once more than 1000 ms passed since the first
// CanFinishDesignSwitch call.
constexpr int DesignSwitchMs = 1000;

// Counts the thresholds reached before the first one the value falls below, so lists must ascend.
// Value 20 with {3, 5, 9, 18, 25, 36, 51} reaches four and stops at 25, giving 4; value 2 gives 0,
// and 51 or more gives 7.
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
    // Only a hub engine gets records and joins the shared engine list; the discovery engine keeps
    // every slot null.
    if (m_nAddress != -1) {
        for (int i = 0; i < ChannelCount; ++i)
            m_receivers[i] = CreateReceiver(i);
        Shared().m_hubEngines.append(this);
    }
    // The live time is shared, so constructing any engine resets it. A hub engine under a live
    // owner restarts the grace; anything else puts all engines into design mode and clears the
    // shared scan flag.
    if (m_nAddress != -1 && m_pOwner && m_pOwner->IsLive()) {
        Shared().m_liveSince = CTimeStamp::Now();
    } else {
        Shared().m_liveSince = CTimeStamp();
        Shared().m_bScanInProgress = false;
    }
}

CHB440Data::~CHB440Data()
{
    Shared().m_hubEngines.removeAll(this);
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
    // Zero ticks in the shared live time mean design mode, so all engines switch together.
    return Shared().m_liveSince.GetTicks() == 0;
}

bool CHB440Data::IsInStartupGrace() const
{
    const CTimeStamp& liveSince = Shared().m_liveSince;
    return liveSince.GetTicks() != 0 && liveSince.ElapsedMs() < GraceMs;
}

// ------------------------------------------------------- mode and polling

void CHB440Data::SetLive(bool live)
{
    // A later CanFinishDesignSwitch then starts its wait afresh.
    m_designSwitch = CTimeStamp();
    if (live) {
        if (m_nAddress == -1) {
            Shared().m_liveSince = CTimeStamp::Now();
            return;
        }
        // Questions left from the last trip are answered by nobody now.
        m_owed = Owed();
        m_bHubGone = false;
        // Every receiver in use is inquired first, and what the program holds
        // is pushed where the receiver differs. A record with no tuning yet (a
        // slot given no band, a scene's receiver that never reported) has
        // nothing to push: its receiver's first reply fills it.
        for (int i = 0; i < ChannelCount; ++i) {
            // Only an in-use receiver with valid tuning gets a request stamped now. Levels are
            // forgotten and nothing is heard yet, so meters stay blank until the receiver reports.
            const bool push = m_receivers[i]->IsInUse() && m_receivers[i]->HasValidTuning();
            m_programmingRequested[i] = push ? CTimeStamp::Now() : CTimeStamp();
            m_request[i] = RequestProgress();
            m_unanswered[i] = Unanswered();
            m_bAway[i] = false;
            m_settingsWaiting[i] = false;
            m_heardThisTrip[i] = false;
            m_receivers[i]->ForgetLevels();
        }
        return;
    }
    // The discovery engine's zero stamp puts every engine into design mode.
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
    // Polled until true; the first call after SetLive stamps when the switch began.
    if (IsDesignMode())
        return true;
    if (m_designSwitch.GetTicks() == 0)
        m_designSwitch = CTimeStamp::Now();
    if (m_nAddress == -1)
        return m_designSwitch.ElapsedMs() > DesignSwitchMs;
    // A hub engine waits out a transfer and ends one scan per call, returning false each time. It
    // also waits on any request made no more than OverdueMs ago.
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
    if (m_bHubGone)
        return false;
    // Example: last answer at 10 s, last question to any hub at 12 s. At 15 s the link is not
    // quiet; at 16 s it is and the hub is gone, and m_bHubGone keeps it so.
    const qint64 lastContact = std::max(m_lastAnswer.GetTicks(), Shared().m_lastQuestion.GetTicks());
    const bool linkQuiet = CTimeStamp::Now().GetTicks() - lastContact >= CTimeStamp::MsToTicks(HubSilentMs);
    m_bHubGone = OwedMs() >= HubSilentMs || linkQuiet;
    return !m_bHubGone;
}

bool CHB440Data::IsReceiverOnline(int i)
{
    W6Data* receiver = GetReceiver(i);
    // No record, a gone hub or a record not in use mean offline. Then design mode, the grace or a
    // scan mean online. A recently ended scan counts unless the record is lost; else its reporting
    // decides.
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

bool CHB440Data::IsUnheardThisTrip(int i)
{
    W6Data* receiver = GetReceiver(i);
    return receiver && receiver->IsInUse() && !receiver->IsScanning() && !IsDesignMode() && !IsInStartupGrace() &&
           !m_heardThisTrip[i];
}

int CHB440Data::GetReceiverStatus(int i)
{
    // Inside the grace no flag is set, not even StatusNotInUse; a scanning receiver gets at most
    // StatusNotInUse.
    if (IsInStartupGrace())
        return 0;
    W6Data* receiver = GetReceiver(i);
    int status = 0;
    if (!receiver || !receiver->IsInUse())
        status |= StatusNotInUse;
    if (receiver && !receiver->IsScanning()) {
        if (!IsReceiverOnline(i))
            status |= StatusOffline;
        if (IsProgrammingFailed(i))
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
    // RF meters keep showing during a scan; every other meter reads 0 then.
    if (IsDesignMode() || !IsReceiverOnline(i) || receiver->HasBadCountry(nullptr) || (receiver->IsScanning() && !rf))
        return 0;
    // What the record holds from before this trip is no level of a receiver
    // that is here now.
    if (!m_heardThisTrip[i])
        return parameter == W6Data::Battery ? -1 : 0;
    if (parameter == W6Data::Battery && !receiver->HasBatteryReading())
        return -1;
    const int value = receiver->GetValue(parameter);
    // Audio gives 0-7 segments, RF 0-5 and battery 0-3 (value 9 reaches 8 and 9 but not 10, giving
    // 2); any other parameter gives 0 or 1.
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
    // A new record's name is one blank, its squelch code is 33 (0 dB in GetSquelch) and it is
    // unlocked, all set quietly.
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
    // As in the destructor, a scanning record takes the shared scan flag with it.
    if (m_receivers[i]->IsScanning())
        Shared().m_bScanInProgress = false;
    delete m_receivers[i];
    m_receivers[i] = CreateReceiver(i);
    // A fresh record has nothing to push and nothing newly reported.
    m_programmingRequested[i] = CTimeStamp();
    m_newlyPresent[i] = false;
    m_request[i] = RequestProgress();
    m_unanswered[i] = Unanswered();
    m_settingsOwed[i] = false;
    m_bAway[i] = false;
    m_settingsWaiting[i] = false;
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
        // In design mode, a nameless channel taken into use is named "%1-%2" from the owner's hub
        // number and channel label, cut by CleanName; a release writes the cleaned empty name.
        if (inUse && GetReceiverName(i).isEmpty() && m_pOwner) {
            const QString name =
                QStringLiteral("%1-%2").arg(m_pOwner->GetHubNumber()).arg(m_pOwner->GetChannelLabel(i));
            receiver->SetParameter(CleanName(name).constData(), W6Data::Name, false);
        } else if (!inUse) {
            receiver->SetParameter(CleanName(QString()).constData(), W6Data::Name, false);
        }
    }
    // The scan ends before the record is marked not in use.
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
    // Reads up to 8 Latin-1 bytes, ending at the first zero, and drops trailing blanks, so the
    // default name of one blank reads as empty.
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
    // During a scan, the group saved when the scan began is reported, not the scan's; GetChannel
    // does the same.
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
    // 0.5 dB per code step: code 33 gives 0 dB, 53 gives -10 dB and 13 gives +10 dB; without a
    // record, 33 is assumed.
    return static_cast<float>(53 - code) * 0.5f - 10.0f;
}

bool CHB440Data::IsLocked(int i)
{
    W6Data* receiver = GetReceiver(i);
    // A stored Unlocked of 0 means locked; no record reads as unlocked.
    return receiver && receiver->GetValue(W6Data::Unlocked) == 0;
}

bool CHB440Data::IsChanged(int i) const
{
    // A negative channel asks about every record; a channel of 16 or more has no record and reads
    // false.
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

bool CHB440Data::IsPlannedTuning(int band, int group, int channelIndex) const
{
    // NoBand fits only NoGroup and NoChannel. A band must be one of the manager's ids, a group
    // must lie within its group count, and a channel must be NoChannel or within that group's
    // count; NoGroup pairs only with NoChannel.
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
