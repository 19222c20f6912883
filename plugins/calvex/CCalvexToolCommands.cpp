// Everything the tool sends: pacing, the request list, missing-property
// requests, metering and update subscriptions, programming, and the device
// timer that drives them.
#include "CBandManagerConnection.h"
#include "CCalvexGlobals.h"
#include "CCalvexTool.h"
#include "IRavikDownloader.h"
#include "IRavikSender.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"
#include "TextConversions.h"

#include <QSet>
#include <QtDebug>

#include <algorithm>

namespace
{
const QString Meter = QStringLiteral("METER");
const QString Update = QStringLiteral("UPDATE");

QStringList SplitCommand(const QString& text)
{
    return text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
}

QStringList MeterTokens(int channel)
{
    return {Meter, QString::number(channel + 1), QStringLiteral("ALL"),
            QString::number(CCalvexGlobals::Instance().meterInterval.load() / 25)};
}

QString UpdateCommand(int channel)
{
    return QStringLiteral("UPDATE %1 ADD").arg(channel + 1);
}

// The property and value of a tracked SET: "SET", the channel number unless
// a box property, the name and the value tokens.
bool ReadSet(const QStringList& tokens, QString* name, int* channel, QStringList* values)
{
    if (tokens.size() < 3 || tokens.first() != QLatin1String("SET"))
        return false;
    int at = 1;
    int number = 0;
    *channel = -1;
    if (ParseInt(tokens.at(1), &number)) {
        *channel = number - 1;
        ++at;
    }
    if (at >= tokens.size())
        return false;
    *name = tokens.at(at);
    *values = tokens.mid(at + 1);
    return true;
}

const QString Frequency = QStringLiteral("FREQUENCY");
const QString GroupChan = QStringLiteral("GROUP_CHAN");

// A frequency and a group and channel are one tuning of a channel: the
// receiver leaves its group and channel when it is sent a frequency, and
// takes the channel's frequency when it is sent a group and channel.
QStringList TuningOf(const QString& name)
{
    if (name == Frequency || name == GroupChan)
        return {Frequency, GroupChan};
    return {name};
}

// Whether tokens are a SET of one of the properties named on channel.
bool IsSetOf(const QStringList& tokens, const QStringList& names, int channel)
{
    QString name;
    int setChannel = -1;
    QStringList values;
    return ReadSet(tokens, &name, &setChannel, &values) && setChannel == channel && names.contains(name);
}

void RemoveSets(QList<CCalvexRequest>* requests, const QStringList& names, int channel)
{
    requests->erase(std::remove_if(requests->begin(), requests->end(),
                                   [&](const CCalvexRequest& request) {
                                       return IsSetOf(request.tokens, names, channel);
                                   }),
                    requests->end());
}

// The values a device holds once it has taken every SET of requests: base
// with the pending values over it, the latest of a property last; a
// frequency leaves the channel's group and channel.
CCalvexPropertyStore WithPendingSets(const CCalvexPropertyStore& base, const QList<CCalvexRequest>& requests)
{
    CCalvexPropertyStore expected(base);
    for (const CCalvexRequest& request : requests) {
        QString name;
        int channel = -1;
        QStringList values;
        if (!ReadSet(request.tokens, &name, &channel, &values))
            continue;
        expected.SetTokens(name, channel, values);
        if (name == Frequency)
            expected.SetTokens(GroupChan, channel, {QStringLiteral("--"), QStringLiteral("--")});
    }
    return expected;
}

// What a device holds once it has taken every SET it has not taken yet: those
// given up on, and the pending ones over them.
CCalvexPropertyStore WithSetsNotTaken(const CCalvexPropertyStore& base, const QList<CCalvexRequest>& abandoned,
                                      const QList<CCalvexRequest>& pending)
{
    return WithPendingSets(WithPendingSets(base, abandoned), pending);
}

// The values store holds of the properties that decide the fate of a SET of
// name: its own, and for a tuning the channel's whole tuning, as a plain
// frequency tells no group and channel apart from another; those it holds
// none of are missing.
QMap<QString, QStringList> DecidingValues(const CCalvexPropertyStore& store, const QString& name, int channel)
{
    QMap<QString, QStringList> values;
    for (const QString& property : TuningOf(name)) {
        const QStringList tokens = store.GetTokens(property, channel);
        if (!tokens.isEmpty())
            values.insert(property, tokens);
    }
    return values;
}

// What the values a receiver holds of those properties make of a SET it has
// not confirmed.
enum class SetFate
{
    Taken,
    SendAgain,
    ChangedAtReceiver
};

SetFate FateOf(const CCalvexRequest& request, const QMap<QString, QStringList>& holds)
{
    QString name;
    int channel = -1;
    QStringList values;
    ReadSet(request.tokens, &name, &channel, &values);
    if (holds.value(name) == values)
        return SetFate::Taken;
    // Without a value it had at the edit, or now, a change at the receiver
    // cannot be told: the user's value goes out. Of a tuning, what is known
    // on both sides is compared.
    for (auto now = holds.cbegin(); now != holds.cend(); ++now) {
        const QStringList had = request.before.value(now.key());
        if (!had.isEmpty() && !now->isEmpty() && had != *now)
            return SetFate::ChangedAtReceiver;
    }
    return SetFate::SendAgain;
}

// Asked on every tick of every tool: made once.
const QStringList& UpdateTokens(int channel)
{
    static const QStringList tokens[2] = {SplitCommand(UpdateCommand(0)), SplitCommand(UpdateCommand(1))};
    return tokens[channel];
}
}

void CCalvexTool::SendCommand(const QString& text, bool track, const QString& kind)
{
    QMutexLocker locker(&m_mutex);
    if (m_nRavikId.load() == -1)
        return;
    if (track) {
        CCalvexRequest request;
        request.tokens = SplitCommand(text);
        request.firstSent = CTimeStamp::Now();
        request.lastSent = request.firstSent;
        QString name;
        int channel = -1;
        QStringList values;
        if (ReadSet(request.tokens, &name, &channel, &values))
            request.before = DecidingValues(m_reported, name, channel);
        m_requests.append(request);
    }
    if (m_lastSend.GetTicks() != 0
        && m_lastSend.ElapsedMs() < CCalvexGlobals::Instance().messageInterval.load()) {
        m_outputQueue.append(text);
        m_outputKinds.append(kind);
        return;
    }
    SendNow(text);
}

void CCalvexTool::SendAnswer(const QString& text, const QString& kind)
{
    QMutexLocker locker(&m_mutex);
    // A device that keeps talking would otherwise fill the queue faster than
    // the pacing empties it.
    if (!IsQueued(kind))
        SendCommand(text, false, kind);
}

void CCalvexTool::AnswerNote(const QString& id)
{
    QMutexLocker locker(&m_mutex);
    // Every note is answered. One left unanswered comes again: a repeated one
    // waits once, and a device that sends new notes faster than the pacing
    // lets the answers out hears of the others when it repeats them.
    const QString answer = QStringLiteral("NOTED ") + id;
    const auto waiting = std::count_if(m_outputKinds.cbegin(), m_outputKinds.cend(), [](const QString& kind) {
        return kind.startsWith(QLatin1String("NOTED "));
    });
    if (waiting < MaxQueuedNotes)
        SendAnswer(answer, answer);
}

bool CCalvexTool::IsQueued(const QString& kind) const
{
    return m_outputKinds.contains(kind);
}

void CCalvexTool::SendNow(const QString& text)
{
    QMutexLocker locker(&m_mutex);
    if (m_pSender)
        m_pSender->Send(static_cast<quint32>(m_nRavikId.load()), QStringLiteral("* %1 *").arg(text));
    m_lastSend = CTimeStamp::Now();
}

int CCalvexTool::FindRequest(const QStringList& tokens) const
{
    for (int i = 0; i < m_requests.size(); ++i)
        if (m_requests.at(i).tokens == tokens)
            return i;
    return -1;
}

void CCalvexTool::RemoveRequests(const QStringList& tokens)
{
    m_requests.erase(std::remove_if(m_requests.begin(), m_requests.end(),
                                    [&tokens](const CCalvexRequest& request) { return request.tokens == tokens; }),
                     m_requests.end());
}

bool CCalvexTool::RequestMissingProperties(const std::vector<CCalvexPropertyDef>& properties, int channel)
{
    QMutexLocker locker(&m_mutex);
    bool result = true;
    bool needAll = false;
    for (const CCalvexPropertyDef& property : properties) {
        if (m_reported.Has(property.name, channel))
            continue;
        result = false;
        if (property.inMetaReport) {
            needAll = true;
            continue;
        }
        const QStringList get = CommandTokens(QStringLiteral("GET"), channel, property.name);
        const int pending = FindRequest(get);
        if (pending < 0) {
            SendCommand(get.join(QLatin1Char(' ')), true);
        } else if (m_requests.at(pending).firstSent.ElapsedMs() > GetWithdrawMs) {
            // Withdrawn: a property the device never answers does not hold
            // the device initialization up for ever.
            m_requests.removeAt(pending);
            result = true;
        }
    }
    if (!result && needAll) {
        const QStringList get = CommandTokens(QStringLiteral("GET"), channel, QStringLiteral("ALL"));
        const int pending = FindRequest(get);
        if (pending < 0) {
            SendCommand(get.join(QLatin1Char(' ')), true);
        } else if (m_requests.at(pending).firstSent.ElapsedMs() > GetWithdrawMs) {
            m_requests.removeAt(pending);
            SendCommand(get.join(QLatin1Char(' ')), true);
        }
    }
    return result;
}

void CCalvexTool::EnsureMetering(const std::vector<CCalvexPropertyDef>&, int channel)
{
    QMutexLocker locker(&m_mutex);
    const QStringList meter = MeterTokens(channel);
    const int pending = FindRequest(meter);
    if (pending < 0) {
        if (!m_bUpgrading) {
            SendCommand(meter.join(QLatin1Char(' ')), true);
            // From now on its samples tell whether it still sends.
            m_bMetered = true;
        }
        return;
    }
    const CCalvexRequest& request = m_requests.at(pending);
    const int age = std::min(request.firstSent.ElapsedMs(), request.lastConfirmed.ElapsedMs());
    if (age <= CCalvexGlobals::Instance().propertyPersistence.load() || IsScanBusy(channel))
        return;
    qDebug("Attempting lost metering/update recovery; deleting \"%s\"",
           qPrintable(request.tokens.join(QLatin1Char(' '))));
    m_requests.removeAt(pending);
    const int update = FindRequest(UpdateTokens(channel));
    if (update >= 0)
        m_requests.removeAt(update);
}

void CCalvexTool::StopAllMetering()
{
    QMutexLocker locker(&m_mutex);
    for (int i = 0; i < m_requests.size();) {
        const QStringList tokens = m_requests.at(i).tokens;
        if (tokens.size() == 4 && tokens.at(0) == Meter) {
            m_requests.removeAt(i);
            SendCommand(QStringLiteral("METER %1 %2 STOP").arg(tokens.at(1), tokens.at(2)), false);
        } else {
            ++i;
        }
    }
}

bool CCalvexTool::CanFinishDesignSwitch()
{
    QMutexLocker locker(&m_mutex);
    m_bStopping = true;
    bool done = true;
    for (int channel = 0; channel < GetChannelCount(); ++channel) {
        if (IsScanBusy(channel)) {
            StopScan(channel);
            done = false;
        } else if (HasLocalScanState(channel)) {
            done = false;
        }
    }
    for (int i = 0; i < m_requests.size();) {
        const QStringList tokens = m_requests.at(i).tokens;
        if (tokens.size() == 3 && tokens.at(0) == Update && tokens.at(2) == QLatin1String("ADD")) {
            m_requests.removeAt(i);
            SendCommand(QStringLiteral("UPDATE %1 DELETE").arg(tokens.at(1)), false);
            done = false;
        } else if (tokens.size() == 4 && tokens.at(0) == Meter) {
            m_requests.removeAt(i);
            SendCommand(QStringLiteral("METER %1 %2 STOP").arg(tokens.at(1), tokens.at(2)), false);
            done = false;
        } else {
            ++i;
        }
    }
    return done && m_outputQueue.isEmpty();
}

void CCalvexTool::TimerTick()
{
    QMutexLocker locker(&m_mutex);
    CCalvexGlobals& globals = CCalvexGlobals::Instance();
    if (IsLive() && m_nRavikId.load() != -1 && m_bAttached) {
        ++m_nTicksSinceAttach;
        if (m_bUpgrading) {
            if (auto* downloader = dynamic_cast<IRavikDownloader*>(ConnectToComponent(IID_IRavikDownloader))) {
                int state = 0;
                int progress = 0;
                int clientId = -1;
                downloader->GetStatus(&state, &progress, &clientId);
                --downloader->m_nRefCount;
                if (state == IRavikDownloader::DOWNLOAD_STATE_IDLE || clientId != m_nRavikId.load())
                    m_bUpgrading = false;
            }
        }

        while (!m_outputQueue.isEmpty()) {
            if (m_lastSend.GetTicks() != 0 && m_lastSend.ElapsedMs() < globals.messageInterval.load())
                break;
            m_outputKinds.removeFirst();
            SendNow(m_outputQueue.takeFirst());
        }

        if (!m_bStopping) {
            const int channels = GetChannelCount();
            for (int channel = 0; channel < channels; ++channel)
                if (FindRequest(UpdateTokens(channel)) < 0)
                    SendCommand(UpdateCommand(channel), true);

            if (m_lastPropertyCheck.GetTicks() == 0 || m_lastPropertyCheck.ElapsedMs() > PropertyCheckMs) {
                m_lastPropertyCheck = CTimeStamp::Now();
                bool complete = RequestMissingProperties(globals.schema.boxProperties, -1);
                if (complete) {
                    // Every channel is asked before the pass gives up.
                    for (int channel = 0; channel < channels; ++channel) {
                        const bool ok = RequestMissingProperties(globals.schema.channelProperties, channel);
                        if (ok && globals.meterInterval.load() != 0)
                            EnsureMetering(globals.schema.meterProperties, channel);
                        complete = complete && ok;
                    }
                }
                if (complete) {
                    if (!m_target.IsEmpty()) {
                        // A custom group's channel is tuned by its frequency
                        // until the device reports the scene's group.
                        const std::map<int, QStringList> held = TakeCustomTuningsNotReported();
                        const QStringList lines = GenerateProgrammingCommands(m_reported, m_target, false);
                        QSet<int> frequency;
                        QSet<int> groupChannel;
                        for (const QString& line : lines) {
                            SendCommand(line, true);
                            QString name;
                            int channel = -1;
                            QStringList values;
                            ReadSet(SplitCommand(line), &name, &channel, &values);
                            if (name == Frequency)
                                frequency.insert(channel);
                            else if (name == GroupChan)
                                groupChannel.insert(channel);
                        }
                        m_target.Clear();
                        // A group and channel held back waits for a later pass,
                        // as the scene's or as one left to compare.
                        std::set<int> followUps;
                        for (const auto& tuning : held) {
                            m_target.SetTokens(GroupChan, tuning.first, tuning.second);
                            if (m_followUpChannels.count(tuning.first) != 0)
                                followUps.insert(tuning.first);
                        }
                        // A frequency tuned alone leaves the channel's group and
                        // channel to be compared again with what the device
                        // reports next; a channel the pass did not tune keeps
                        // the tuning it has, or is being sent.
                        for (int channel = 0; channel < channels; ++channel) {
                            if (!frequency.contains(channel) || groupChannel.contains(channel)
                                || held.count(channel) != 0)
                                continue;
                            m_target.SetGroupChan(channel, m_reported.GetGroup(channel),
                                                  m_reported.GetChannel(channel));
                            followUps.insert(channel);
                        }
                        m_followUpChannels = followUps;
                    }
                    m_bReady = true;
                    if (m_nReadyTicks < 0)
                        m_nReadyTicks = m_nTicksSinceAttach;
                }
            }

            const int ping = globals.pingInterval.load();
            if (ping != 0) {
                if (m_lastPing.GetTicks() == 0) {
                    m_lastPing = CTimeStamp::Now();
                } else if (m_lastPing.ElapsedMs() > ping) {
                    SendCommand(QStringLiteral("GET MODEL_NAME"), false);
                    m_lastPing = CTimeStamp::Now();
                }
            }

            for (int channel = 0; channel < channels; ++channel)
                ScanTimerEvents(channel);

            const bool silent = IsSilent();
            SettleSetsAfterSilence(silent);

            for (int i = 0; i < m_requests.size();) {
                CCalvexRequest& request = m_requests[i];
                if (request.tokens.value(0) != QLatin1String("SET")) {
                    ++i;
                    continue;
                }
                const QString line = JoinBySpace(request.tokens);
                if (request.firstSent.ElapsedMs() > SetAbandonMs) {
                    qDebug("KT7: (%08x) Abandoning old SET request: [%s]", static_cast<unsigned>(m_nRavikId.load()),
                           qPrintable(line));
                    CCalvexRequest given = m_requests.takeAt(i);
                    QString name;
                    int channel = -1;
                    QStringList values;
                    ReadSet(given.tokens, &name, &channel, &values);
                    // A receiver heard all along that reported another value
                    // (or tuning) than it had at the edit had it set at the
                    // receiver since, also while the SET was still sent: that
                    // value stands.
                    if (!given.unheard
                        && FateOf(given, ReportedDecidingValues(name, channel)) == SetFate::ChangedAtReceiver) {
                        qDebug("KT7: (%08x) SET request ends, the receiver's value changed since: [%s]",
                               static_cast<unsigned>(m_nRavikId.load()), qPrintable(line));
                        continue;
                    }
                    // No longer sent, but not forgotten: the receiver has
                    // other values than the scene's.
                    m_abandonedSets.append(given);
                    continue;
                }
                // Heard again, the receiver is read before it is sent more.
                if (request.unheard && !silent) {
                    ++i;
                    continue;
                }
                if (request.lastSent.ElapsedMs() > SetRetryMs) {
                    qDebug("KT7: (%08x) Retrying old SET request: [%s]\n", static_cast<unsigned>(m_nRavikId.load()),
                           qPrintable(line));
                    request.lastSent = CTimeStamp::Now();
                    SendCommand(line, false);
                }
                ++i;
            }
        }
    }

    m_bRfAutoLogging = IsRfAutoLogging();

    const int initialization = globals.initializationInterval.load();
    if (!m_bReady && initialization != 0 && m_attachTime.GetTicks() != 0
        && m_attachTime.ElapsedMs() > initialization) {
        qDebug("KT7: (%08x) Forcing lost client processing", static_cast<unsigned>(m_nRavikId.load()));
        DeviceLost();
    }
}

void CCalvexTool::EndSetsGivenUp(const QString& name, int channel, const QStringList& tokens)
{
    QMutexLocker locker(&m_mutex);
    // A notice that may be held over a silence tells nothing of what the
    // receiver holds now.
    if (m_heldNoticeValues.count({name, channel}) != 0)
        return;
    const QStringList taken = CommandTokens(QStringLiteral("SET"), channel, name) + tokens;
    const QStringList tuning = TuningOf(name);
    const QMap<QString, QStringList> holds = ReportedDecidingValues(name, channel);
    for (int i = 0; i < m_abandonedSets.size();) {
        const CCalvexRequest& request = m_abandonedSets.at(i);
        // One given up on while the receiver was silent waits for its value
        // read afresh: a report now may be a notice held over the silence.
        if (request.unheard) {
            ++i;
            continue;
        }
        // A value given up on that the receiver holds after all is no failure.
        bool ended = request.tokens == taken;
        if (!ended && IsSetOf(request.tokens, tuning, channel)
            && FateOf(request, holds) == SetFate::ChangedAtReceiver) {
            // Changed at the receiver since the user's edit: its value stands.
            qDebug("KT7: (%08x) SET request given up on ends, the receiver's value changed since: [%s]",
                   static_cast<unsigned>(m_nRavikId.load()), qPrintable(JoinBySpace(request.tokens)));
            ended = true;
        }
        if (ended)
            m_abandonedSets.removeAt(i);
        else
            ++i;
    }
}

void CCalvexTool::TakeReadAfresh(const QString& name, int channel, const QStringList& tokens)
{
    QMutexLocker locker(&m_mutex);
    if (m_bHandlingNote) {
        if (m_sentWhileSilent.count({name, channel}) != 0)
            ReadAfresh(name, channel);
        return;
    }
    for (QList<CCalvexRequest>* list : {&m_requests, &m_abandonedSets}) {
        for (CCalvexRequest& request : *list) {
            if (request.unheard && request.asked.GetTicks() != 0 && IsSetOf(request.tokens, TuningOf(name), channel))
                request.read.insert(name, tokens);
        }
    }
}

QStringList CCalvexTool::FreshReadTokens(const QString& name, int channel)
{
    const CCalvexPropertyDef* definition = CCalvexGlobals::Instance().schema.Find(name);
    return CommandTokens(QStringLiteral("GET"), channel,
                         definition && definition->inMetaReport ? QStringLiteral("ALL") : name);
}

void CCalvexTool::ReadAfresh(const QString& name, int channel)
{
    QMutexLocker locker(&m_mutex);
    const QStringList get = FreshReadTokens(name, channel);
    const int pending = FindRequest(get);
    if (pending >= 0) {
        if (m_requests.at(pending).firstSent.ElapsedMs() <= GetWithdrawMs)
            return;
        // Unanswered so long, it is not answered: the question goes again.
        m_requests.removeAt(pending);
    }
    SendCommand(get.join(QLatin1Char(' ')), true);
}

QMap<QString, QStringList> CCalvexTool::ReportedDecidingValues(const QString& name, int channel) const
{
    QMap<QString, QStringList> values = DecidingValues(m_reported, name, channel);
    for (const QString& property : TuningOf(name))
        if (m_heldNoticeValues.count({property, channel}) != 0)
            values.remove(property);
    return values;
}

void CCalvexTool::SettleSetsAfterSilence(bool silent)
{
    QMutexLocker locker(&m_mutex);
    for (QList<CCalvexRequest>* list : {&m_requests, &m_abandonedSets}) {
        for (int i = 0; i < list->size();) {
            CCalvexRequest& request = (*list)[i];
            QString name;
            int channel = -1;
            QStringList values;
            if (!ReadSet(request.tokens, &name, &channel, &values)) {
                ++i;
                continue;
            }
            if (silent) {
                // Sent to a receiver that says nothing, maybe taken, maybe
                // not; still sent again meanwhile, as any SET.
                request.unheard = true;
                request.asked = CTimeStamp();
                request.askedAgain = false;
                request.read.clear();
                for (const QString& property : TuningOf(name))
                    m_sentWhileSilent.insert({property, channel});
                ++i;
                continue;
            }
            if (!request.unheard) {
                ++i;
                continue;
            }
            if (request.asked.GetTicks() == 0) {
                request.asked = CTimeStamp::Now();
                ReadAfresh(name, channel);
                ++i;
                continue;
            }
            // A tuning is read whole: the group and channel alone do not
            // tell one plain frequency from another.
            const bool read = request.read.size() == TuningOf(name).size();
            if (!read && request.asked.ElapsedMs() <= GetWithdrawMs) {
                ++i;
                continue;
            }
            // Unanswered, the question goes once more. The notices the
            // receiver told meanwhile may be older than what it holds: they
            // never decide.
            if (!read && !request.askedAgain) {
                request.asked = CTimeStamp::Now();
                request.askedAgain = true;
                ReadAfresh(name, channel);
                ++i;
                continue;
            }
            // Unanswered again, what was read decides, if anything: with
            // nothing known the SET goes again.
            if (!read)
                RemoveRequests(FreshReadTokens(name, channel));
            const QMap<QString, QStringList> holds = request.read;
            CCalvexRequest settled = list->takeAt(i);
            const QString line = JoinBySpace(settled.tokens);
            const unsigned device = static_cast<unsigned>(m_nRavikId.load());
            switch (FateOf(settled, holds)) {
            case SetFate::Taken:
                qDebug("KT7: (%08x) SET request sent while silent was taken: [%s]", device, qPrintable(line));
                break;
            case SetFate::ChangedAtReceiver:
                qDebug("KT7: (%08x) SET request sent while silent ends, the receiver's value changed since: [%s]",
                       device, qPrintable(line));
                break;
            case SetFate::SendAgain:
                settled.unheard = false;
                settled.asked = CTimeStamp();
                settled.askedAgain = false;
                settled.read.clear();
                settled.firstSent = CTimeStamp::Now();
                settled.lastSent = settled.firstSent;
                qDebug("KT7: (%08x) Sending again SET request the receiver did not take while silent: [%s]", device,
                       qPrintable(line));
                m_requests.append(settled);
                SendCommand(line, false);
                break;
            }
        }
    }
}

std::map<int, QStringList> CCalvexTool::TakeCustomTuningsNotReported()
{
    // The scene's custom groups: those still to be sent, or sent and not
    // taken, else the device's own.
    CCalvexPropertyStore scene = WithSetsNotTaken(m_reported, m_abandonedSets, m_requests);
    scene.OverlayFrom(m_target);
    std::map<int, QStringList> taken;
    for (const auto& entry : m_target.GetEntries()) {
        if (entry.first.name != GroupChan)
            continue;
        int groupCode = -1;
        int channelCode = -1;
        if (!ReadGroupChan(entry.second, &groupCode, &channelCode))
            continue;
        const QString group = CBandManagerConnection::CustomGroupProperty(groupCode);
        if (group.isEmpty()
            || (m_reported.Has(group, -1) && m_reported.GetTokens(group, -1) == scene.GetTokens(group, -1)))
            continue;
        taken[entry.first.channel] = entry.second;
    }
    for (const auto& tuning : taken)
        m_target.SetString(GroupChan, tuning.first, QString());
    return taken;
}

CCalvexPropertyStore CCalvexTool::ExpectedStore() const
{
    return WithPendingSets(m_reported, m_requests);
}

CCalvexPropertyStore CCalvexTool::PendingSetValues() const
{
    return WithSetsNotTaken(CCalvexPropertyStore(), m_abandonedSets, m_requests);
}

CCalvexPropertyStore CCalvexTool::SceneStore() const
{
    CCalvexPropertyStore scene = WithSetsNotTaken(m_reported, m_abandonedSets, m_requests);
    scene.OverlayFrom(UnsentSceneValues());
    scene.AddMissingFrom(m_sceneValues);
    AgreeTunings(scene);
    return scene;
}

void CCalvexTool::ForgetUnsentValues(const QString& name, int channel)
{
    QMutexLocker locker(&m_mutex);
    const QStringList replaced = TuningOf(name);
    for (const QString& property : replaced)
        m_target.SetString(property, channel, QString());
    if (replaced.contains(GroupChan))
        m_followUpChannels.erase(channel);
    RemoveSets(&m_abandonedSets, replaced, channel);
}

QStringList CCalvexTool::GenerateProgrammingCommands(const CCalvexPropertyStore& reported,
                                                     const CCalvexPropertyStore& wanted, bool all)
{
    QMutexLocker locker(&m_mutex);
    const CCalvexPropertySchema& schema = CCalvexGlobals::Instance().schema;
    const int channels = reported.GetModelName();
    // Compared with what the device holds once it has taken the SETs still
    // pending: a value taken back before the device answered is sent all the
    // same, the device may hold the one it replaces already.
    const CCalvexPropertyStore expected = WithPendingSets(reported, m_requests);
    QList<QPair<CalvexPropertyId, QString>> kept;
    for (const auto& entry : wanted.GetEntries()) {
        const QString& name = entry.first.name;
        const int channel = entry.first.channel;
        const CCalvexPropertyDef* definition = schema.Find(name);
        if (!definition || !definition->settable || (!all && !definition->autoProgram))
            continue;
        // A channel the device does not have can never confirm a SET.
        if (channel >= channels)
            continue;
        if (entry.second == expected.GetTokens(name, channel))
            continue;
        // The new value supersedes every pending SET of the property, sent,
        // still queued or given up on: a retry of an older one would put the
        // old value back on the device. An edit's tuning supersedes the
        // channel's whole tuning, and the scene's still waiting for the
        // programming pass.
        const bool edit = &wanted != &m_target;
        const QStringList replaced = edit ? TuningOf(name) : QStringList{name};
        RemoveSets(&m_requests, replaced, channel);
        for (int i = m_outputQueue.size() - 1; i >= 0; --i) {
            if (IsSetOf(SplitCommand(m_outputQueue.at(i)), replaced, channel)) {
                m_outputQueue.removeAt(i);
                m_outputKinds.removeAt(i);
            }
        }
        if (edit)
            ForgetUnsentValues(name, channel);
        else
            RemoveSets(&m_abandonedSets, replaced, channel);
        const QStringList line = CommandTokens(QStringLiteral("SET"), channel, name) + entry.second;
        kept.append({definition->id, line.join(QLatin1Char(' '))});
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList lines;
    for (const auto& line : kept) {
        qDebug("GenerateProgrammingCommands: \"%s\"", qPrintable(line.second));
        lines.append(line.second);
    }
    return lines;
}
