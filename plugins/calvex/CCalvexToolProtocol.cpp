// The KT7 line protocol as the tool hears it: dispatch, reports, samples,
// notes and meta-reports, and the reported properties that enter the store.
#include "CBandManagerConnection.h"
#include "CCalvexGlobals.h"
#include "CCalvexTool.h"
#include "TextConversions.h"

#include <QScopedValueRollback>
#include <QtDebug>

namespace
{
const QString Report = QStringLiteral("REPORT");
const QString Sample = QStringLiteral("SAMPLE");
const QString Note = QStringLiteral("NOTE");
const QString All = QStringLiteral("ALL");
const QString Rssi = QStringLiteral("RSSI");
const QString GroupChan = QStringLiteral("GROUP_CHAN");
const QString NoValue = QStringLiteral("--");

int LevelOf(const QString& token)
{
    return StringToInt(token);
}
}

void CCalvexTool::OnMessage(quint32 clientId, const QString& text)
{
    // Every tool hears every device's lines: the others' are skipped without
    // the lock, and checked again under it.
    if (static_cast<int>(clientId) != m_nRavikId.load())
        return;
    QMutexLocker locker(&m_mutex);
    DispatchMessage(clientId, text);
}

// The first token picks the route. SCAN and RFLEVEL lines go to the scan handler. REPORT, SAMPLE
// and NOTE lines go to HandleReport. Every other verb is dropped. Example: "SAMPLE 2 RSSI 4 3"
// goes to HandleReport and, having five tokens, also stores levels 4 and 3 for channel 1.
void CCalvexTool::DispatchMessage(quint32 clientId, const QString& text)
{
    QMutexLocker locker(&m_mutex);
    // A value of -1 means no device is bound, so no client id can match.
    if (m_nRavikId.load() == -1 || static_cast<int>(clientId) != m_nRavikId.load())
        return;
    // Whatever it says, the device is heard.
    if (m_bAttached)
        m_lastHeard = CTimeStamp::Now();
    // simplified() trims the text and collapses runs of whitespace. A blank line therefore yields
    // no tokens and returns here.
    const QStringList tokens = SplitBySpace(text.simplified());
    if (tokens.isEmpty())
        return;
    const QString& verb = tokens.first();
    // m_bMetered is only set while attached. BuildAlerts reads it to decide whether stale levels
    // are kept.
    if (verb == Sample && m_bAttached)
        m_bMetered = true;
    // SCAN is handled before the m_bStopping check, so scan lines still arrive while the tool
    // stops. Reports and RFLEVEL lines do not.
    if (verb == QLatin1String("SCAN")) {
        HandleScanMessage(text, tokens);
        return;
    }
    if (m_bStopping)
        return;
    if (verb == Report || verb == Sample || verb == Note) {
        HandleReport(tokens);
        if (verb == Sample && tokens.size() == 5 && tokens.at(2) == Rssi) {
            // Only a channel the box has keeps samples.
            const int channel = StringToInt(tokens.at(1)) - 1;
            if (channel >= 0 && channel < GetChannelCount())
                StoreSample(channel, LevelOf(tokens.at(3)), LevelOf(tokens.at(4)));
        }
        return;
    }
    if (verb == QLatin1String("RFLEVEL"))
        HandleScanMessage(text, tokens);
}

// Expected layouts are "REPORT [ch] NAME values" and "NOTE id [ch] NAME values", with SAMPLE laid
// out like REPORT. Example: "REPORT 2 MUTE 1" gives channel 1, name MUTE and values ["1"]. A NOTE
// is answered with its second token before anything is stored.
void CCalvexTool::HandleReport(const QStringList& tokens)
{
    QMutexLocker locker(&m_mutex);
    const QString& verb = tokens.first();
    const int count = tokens.size();
    const bool note = verb == Note;
    // The rollback restores m_bHandlingNote on every return below. SetProperty reads it to tell
    // notice values from plain reports.
    const QScopedValueRollback<bool> handlingNote(m_bHandlingNote, note);
    if (count < (note ? 3 : 2))
        return;
    int position = note ? 2 : 1;

    int channel = -1;
    int number = 0;
    // A leading 0, or a token that is not a number, is not taken as a channel. The line stays
    // box-level, so with a 0 the "0" becomes the name, which SetProperty reads again as a channel.
    if (ParseInt(tokens.at(position), &number) && number != 0) {
        channel = number - 1;
        ++position;
        // A channel the box does not have drops the whole line, including a NOTE's answer.
        if (channel < 0 || channel >= GetChannelCount())
            return;
    }
    // A line that ends after its channel has nothing to store or answer.
    if (position >= count)
        return;
    if (note)
        AnswerNote(tokens.at(1));

    const QString& name = tokens.at(position);
    const QStringList values = tokens.mid(position + 1);
    // FLASH lines are neither stored nor used to remove any request.
    if (name == QLatin1String("FLASH"))
        return;
    if (name == All) {
        HandleMetaReport(channel, values);
        // For SAMPLE ALL, the RSSI tag is followed by two levels. The METER request for this
        // channel at the current interval is then confirmed. Example: a meterInterval of 500 gives
        // "METER 1 ALL 20" for channel 0. While upgrading, a matching sample stops all metering
        // instead.
        if (verb == Sample) {
            // Samples belong to a channel of the box.
            const int rssi = values.indexOf(Rssi);
            if (channel >= 0 && rssi >= 0 && rssi + 2 < values.size())
                StoreSample(channel, LevelOf(values.at(rssi + 1)), LevelOf(values.at(rssi + 2)));
            const QStringList meter{QStringLiteral("METER"), QString::number(channel + 1), All,
                                    QString::number(CCalvexGlobals::Instance().meterInterval.load() / 25)};
            for (CCalvexRequest& request : m_requests) {
                if (request.tokens != meter)
                    continue;
                if (m_bUpgrading) {
                    StopAllMetering();
                    return;
                }
                request.lastConfirmed = CTimeStamp::Now();
            }
            // Samples never remove GET or SET requests.
            return;
        }
    } else {
        SetProperty(name, channel, values);
    }

    // A notice that may be held over a silence answers no question and
    // confirms no SET: the receiver may hold another value by now.
    if (m_heldNoticeValues.count({name, channel}) != 0)
        return;
    // A SET is removed only when the request's tokens equal the verb, the channel, the name and
    // exactly the reported values. Example: "SET 1 MUTE 1" is removed by "REPORT 1 MUTE 1".
    RemoveRequests(CommandTokens(QStringLiteral("GET"), channel, name));
    if (name != All)
        RemoveRequests(CommandTokens(QStringLiteral("SET"), channel, name) + values);
}

// values holds runs of a tag followed by that tag's tokenCount values. An unknown tag skips a
// single token and tries the next one as a tag. A run that is too short ends the whole
// meta-report. The loop bound means a final lone token is never read as a tag.
void CCalvexTool::HandleMetaReport(int channel, const QStringList& values)
{
    QMutexLocker locker(&m_mutex);
    const CCalvexPropertySchema& schema = CCalvexGlobals::Instance().schema;
    int next = 0;
    while (next < values.size() - 1) {
        const QString& tag = values.at(next);
        const CCalvexPropertyDef* property = schema.Find(tag);
        if (!property) {
            qDebug("Meta-report contains unknown property tag \"%s\"", qPrintable(tag));
            ++next;
            continue;
        }
        const int remaining = values.size() - next - 1;
        if (remaining < property->tokenCount) {
            qDebug("Meta-report contains %d remaining tokens; property \"%s\" requires %d", remaining,
                   qPrintable(tag), property->tokenCount);
            return;
        }
        SetProperty(tag, channel, values.mid(next + 1, property->tokenCount));
        next += 1 + property->tokenCount;
    }
}

// Only names the schema knows reach the store. GROUP_CHAN codes must resolve in the band manager;
// otherwise the group and channel are stored as -1/-1 and the tokens are not kept. After storing,
// the held-notice set, abandoned SETs and pending requests are updated in that order.
void CCalvexTool::SetProperty(const QString& name, int channel, const QStringList& tokens)
{
    QMutexLocker locker(&m_mutex);
    // Example: "REPORT 0 MUTE 1" arrives from HandleReport as name "0", channel -1 and values
    // ["MUTE","1"]. It is re-run as SetProperty("MUTE", 0, ["1"]).
    if ((name == QLatin1String("0") || name == QLatin1String("1")) && channel == -1) {
        // The channel number was read as the name.
        qDebug("CCalvexTool::SetProperty: Received broken prop: \"%s\"", qPrintable(name));
        if (!tokens.isEmpty())
            SetProperty(tokens.first(), StringToInt(name), tokens.mid(1));
        return;
    }
    // A device could otherwise fill the store, and the scene, with any name.
    if (!CCalvexGlobals::Instance().schema.Find(name)) {
        qDebug("KT7: (%08x) Ignoring unknown property \"%s\"", static_cast<unsigned>(m_nRavikId.load()),
               qPrintable(name));
        return;
    }

    if (name == GroupChan) {
        // With no band index, nothing is looked up, and the tokens are still stored unchanged
        // below.
        if (m_nBandIndex == -1) {
            qDebug("Received GROUP_CHAN message from KT7 with no band");
        } else if (!m_pBandConnection) {
            qWarning("Received GROUP_CHAN message from KT7 with no band manager");
            m_reported.SetGroupChan(channel, -1, -1);
            return;
        } else if (tokens.size() != 2) {
            qWarning("Received GROUP_CHAN message malformed (%d tokens)", int(tokens.size()));
            m_reported.SetGroupChan(channel, -1, -1);
            return;
        } else if (tokens.at(0) != NoValue || tokens.at(1) != NoValue) {
            int groupCode = 0;
            int channelCode = 0;
            if (!ParseInt(tokens.at(0), &groupCode)) {
                qWarning("Received GROUP_CHAN message with unininterpretable group \"%s\"", qPrintable(tokens.at(0)));
                m_reported.SetGroupChan(channel, -1, -1);
                return;
            }
            if (!ParseInt(tokens.at(1), &channelCode)) {
                qWarning("Received GROUP_CHAN message with unininterpretable channel \"%s\"",
                         qPrintable(tokens.at(1)));
                m_reported.SetGroupChan(channel, -1, -1);
                return;
            }
            const QString band = m_reported.GetFreqBand();
            const int group = m_pBandConnection->FindGroupByCode(m_nBandIndex, groupCode);
            if (group == -1) {
                qWarning("KT7 reported bad group hardware code %d in band \"%s\"", groupCode, qPrintable(band));
                m_reported.SetGroupChan(channel, -1, -1);
                return;
            }
            int index = -1;
            // A BandManagerException from the lookup is treated like a channel code that is not
            // found.
            try {
                index = m_pBandConnection->FindChannelByCode(m_nBandIndex, group, channelCode);
            } catch (const BandManagerException&) {
                index = -1;
            }
            if (index == -1) {
                qWarning("KT7 reported bad channel hardware code %d in group \"%s\" of band \"%s\"", channelCode,
                         qPrintable(tokens.at(0)), qPrintable(band));
                m_reported.SetGroupChan(channel, -1, -1);
                return;
            }
            qDebug("KT7 reported B/G/C %s/%d/%d (Index %d/%d/%d)", qPrintable(band), groupCode, channelCode,
                   m_nBandIndex, group, index);
        }
    }

    m_reported.SetTokens(name, channel, tokens);
    // A key that was sent while the device was silent and comes back in a NOTE is held. Any other
    // report of that key releases it. HandleReport skips request removal for held keys.
    if (m_bHandlingNote && m_sentWhileSilent.count({name, channel}) != 0)
        m_heldNoticeValues.insert({name, channel});
    else
        m_heldNoticeValues.erase({name, channel});
    if (!m_abandonedSets.isEmpty())
        EndSetsGivenUp(name, channel, tokens);
    if (!m_requests.isEmpty() || !m_abandonedSets.isEmpty() || !m_sentWhileSilent.empty())
        TakeReadAfresh(name, channel, tokens);
    // The 13 characters compared are the "CUSTOM_GROUP_" prefix. Any custom group report rebuilds
    // the band connection.
    if (name.left(13) == QLatin1String("CUSTOM_GROUP_") && m_pBandConnection)
        m_pBandConnection->Rebuild();
}

// The result matches how requests store their tokens. Example: ("GET", 1, "MUTE") gives
// ["GET","2","MUTE"], and channel -1 leaves out the number.
QStringList CCalvexTool::CommandTokens(const QString& verb, int channel, const QString& name)
{
    QStringList tokens{verb};
    if (channel != -1)
        tokens.append(QString::number(channel + 1));
    tokens.append(name);
    return tokens;
}
