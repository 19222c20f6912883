/*
 * Simulates a one- or two-channel receiver that talks to hosts in text lines. Settings are token
 * lists kept in a box map and in one map per channel. SetDefaults fills them, ApplyConfig overlays
 * the configuration, and Apply is the one path that changes a value and records what changed.
 * OnLine serves host GET, SET, METER, UPDATE, NOTED and SCAN lines from those maps. OnTick drifts
 * the meter levels, sends meter samples, retries unacknowledged notes and drives the per-channel
 * scanners. Control applies operator commands. Carriers and LevelsAt model the radio side, where
 * receivers see each other's tuned frequencies.
 */
#include "CSimKt7Receiver.h"

#include "CSimKt7Schema.h"

#include <QVariant>

#include <algorithm>
#include <cstdlib>

namespace
{
// A pair of dashes in GROUP_CHAN means the frequency is not tied to any group channel.
const QString Dashes = QStringLiteral("--");

// Keeps a channel name as one token in a space-separated line: "Lead Vox" becomes "Lead_Vox".
QString Blanked(QString text)
{
    return text.replace(QLatin1Char(' '), QLatin1Char('_'));
}

// *on is true only for "on"; the result is false for any word other than "on" or "off".
bool Switch(const QString& word, bool* on)
{
    *on = word == QLatin1String("on");
    return *on || word == QLatin1String("off");
}
}

// The seed uses hardwareId + 1, so hardware id 0 still gives a nonzero state; xorshift started
// from zero would stay at zero.
CSimKt7Receiver::CSimKt7Receiver(const CSimReceiverConfig& config, Network* network)
    : CSimDevice(config, network)
    , m_nCarrierSeed(config.hardwareId)
    , m_nRandom(0x2545F4914F6CDD1DULL * (quint64(config.hardwareId) + 1))
{
    // KT7S gets one channel and any other model two. The value, drift and scanner lists grow
    // together, so one index serves all three.
    const int channels = config.model == QLatin1String("KT7S") ? 1 : 2;
    for (int channel = 0; channel < channels; ++channel) {
        m_channels.append(Values());
        m_drift.append(Drift());
        m_scanners.push_back(std::make_unique<CSimKt7Scanner>(static_cast<CSimKt7Scanner::Owner*>(this), channel + 1, config.scanMsPerPoint));
    }
    // Defaults must exist before ApplyConfig stores over them.
    SetDefaults();
    ApplyConfig();
}

CSimKt7Receiver::~CSimKt7Receiver() = default;

// Both model names share one factory; the constructor picks the channel count from the model.
void CSimKt7Receiver::Register()
{
    const Factory factory = [](const CSimReceiverConfig& config, Network* network) -> std::unique_ptr<CSimDevice> {
        return std::make_unique<CSimKt7Receiver>(config, network);
    };
    CSimDevice::Register(QStringLiteral("KT7S"), factory);
    CSimDevice::Register(QStringLiteral("KT7D"), factory);
}

// Null when the network has no band plans or none matches the configured band; callers then fall
// back to empty or zero values.
const CSimBandPlans::Band* CSimKt7Receiver::Plan() const
{
    const CSimBandPlans* bands = m_pNetwork->Bands();
    return bands ? bands->FindBand(m_config.band) : nullptr;
}

// The range is inclusive: Random(-1, 1) takes the state modulo 3 and adds -1. LevelsAt draws from
// the same stream as the drift, so sweeps change the later drift.
int CSimKt7Receiver::Random(int low, int high) const
{
    // xorshift64: the same receiver drifts the same way in every run.
    m_nRandom ^= m_nRandom << 13;
    m_nRandom ^= m_nRandom >> 7;
    m_nRandom ^= m_nRandom << 17;
    return low + static_cast<int>(m_nRandom % quint64(high - low + 1));
}

// Values

void CSimKt7Receiver::SetDefaults()
{
    const int id = m_config.hardwareId;
    // The host address stays in 2..251, clear of the .1 gateway: id 1003 gives 2 + 3 = 5, so
    // 192.168.10.5.
    const int host = 2 + id % 250;
    // CustomGroupSlots zeros joined by spaces; it is split again below, so each custom group
    // starts as that many "0" tokens.
    const QString zeros = QStringList(CustomGroupSlots, QStringLiteral("0")).join(QLatin1Char(' '));
    int low = 0;
    int high = 0;
    const CSimBandPlans::Band* plan = Plan();
    // Without a plan or a range, BANDLIMITS reads 0 0 0 0.
    if (!plan || !plan->Range(&low, &high))
        low = high = 0;
    // The last three MAC octets are the id's low 24 bits as upper-case hex: id 0x012345 gives
    // ...:01:23:45.
    m_box = {
        {QStringLiteral("MODEL_NAME"), {m_config.model}},
        {QStringLiteral("HARDWARE_ID"), {QString::number(id)}},
        {QStringLiteral("FREQ_BAND"), {m_config.band}},
        {QStringLiteral("SW_VERSION"), {m_config.version}},
        {QStringLiteral("MAC_ADDR"),
         {QStringLiteral("00:0E:DD:%1:%2:%3")
              .arg((id >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
              .arg((id >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
              .arg(id & 0xFF, 2, 16, QLatin1Char('0'))
              .toUpper()}},
        {QStringLiteral("CURRENT_IP_ADDR"), {QStringLiteral("192.168.10.%1").arg(host)}},
        {QStringLiteral("CURRENT_GATEWAY"), {QStringLiteral("192.168.10.1")}},
        {QStringLiteral("CURRENT_SUBNET"), {QStringLiteral("255.255.255.0")}},
        {QStringLiteral("IP_ADDR"), {QStringLiteral("192.168.10.%1").arg(host)}},
        {QStringLiteral("GATEWAY"), {QStringLiteral("192.168.10.1")}},
        {QStringLiteral("SUBNET"), {QStringLiteral("255.255.255.0")}},
        {QStringLiteral("IP_MODE"), {QStringLiteral("DHCP")}},
        {QStringLiteral("BANDLIMITS"),
         {QStringLiteral("0"), QStringLiteral("0"), QString::number(low), QString::number(high)}},
    };
    // The groups are CUSTOM_GROUP_C1 to C6, matching the six custom group codes that
    // FrequencyOfCodes accepts.
    for (int group = 1; group <= 6; ++group)
        m_box.insert(QStringLiteral("CUSTOM_GROUP_C%1").arg(group), zeros.split(QLatin1Char(' ')));

    for (int channel = 0; channel < ChannelCount(); ++channel) {
        // Each receiver starts on channels of its band's first group of its own.
        QStringList groupChan = {Dashes, Dashes};
        // Used with dashed codes when the band has no usable first group.
        int kHz = 500000;
        if (plan && !plan->groups.isEmpty() && !plan->groups.first().channels.isEmpty()) {
            const CSimBandPlans::Group& group = plan->groups.first();
            // The index spreads receivers over the group. With id 3 and four channels, channel 0
            // takes index 6 % 4 = 2 and channel 1 takes index 3. The qint64 keeps id * 2 from
            // overflowing.
            const CSimBandPlans::Channel& tuned = group.channels.at((qint64(id) * 2 + channel) % group.channels.size());
            groupChan = QStringList{QString::number(group.code), QString::number(tuned.code)};
            kHz = tuned.kHz;
        }
        // Names read KT7_<id>A, KT7_<id>B. FREQUENCY is zero-padded to six digits, so 500000 kHz
        // stays 500000 and 95000 becomes 095000.
        m_channels[channel] = {
            {QStringLiteral("CHAN_NAME"), {QStringLiteral("KT7_%1%2").arg(id).arg(QChar(QLatin1Char('A' + channel)))}},
            {QStringLiteral("FREQUENCY"), {QStringLiteral("%1").arg(kHz, 6, 10, QLatin1Char('0'))}},
            {QStringLiteral("GROUP_CHAN"), groupChan},
            {QStringLiteral("SQUELCH"), {QStringLiteral("10")}},
            {QStringLiteral("MUTE"), {QStringLiteral("OFF")}},
            {QStringLiteral("FRONT_PANEL_LOCK"), {QStringLiteral("OFF")}},
            {QStringLiteral("TX_LOCK"), {QStringLiteral("UNLOCK")}},
            {QStringLiteral("TX_GAIN"), {QStringLiteral("10")}},
            {QStringLiteral("TX_POWER"), {QStringLiteral("NORM")}},
            {QStringLiteral("TX_TRIM"), {QStringLiteral("0")}},
            {QStringLiteral("TX_IR_LOCK"), {QStringLiteral("NOCHANGE")}},
            {QStringLiteral("TX_IR_GAIN"), {QStringLiteral("NOCHANGE")}},
            {QStringLiteral("TX_IR_POWER"), {QStringLiteral("NOCHANGE")}},
            {QStringLiteral("TX_IR_TRIM"), {QStringLiteral("NOCHANGE")}},
            {QStringLiteral("TX_IR_CUSTOM_GPS"), {QStringLiteral("OFF")}},
            {QStringLiteral("AUDIO_GAIN"), {QStringLiteral("16")}},
            {QStringLiteral("TX_TYPE"), {QStringLiteral("KT1")}},
            {QStringLiteral("TX_IR_BAT_TYPE"), {QStringLiteral("NOCHANGE")}},
            {QStringLiteral("TX_BAT_TYPE"), {QStringLiteral("ALKALINE")}},
            {QStringLiteral("TX_EXT_DC"), {QStringLiteral("UNKNOWN")}},
            {QStringLiteral("TX_CHANGE_BAT"), {QStringLiteral("NO")}},
            {QStringLiteral("RSSI"), {QStringLiteral("40"), QStringLiteral("44")}},
            {QStringLiteral("AUDIO_INDICATOR"), {QStringLiteral("120")}},
            {QStringLiteral("TX_BAT"), {QStringLiteral("4")}},
            {QStringLiteral("ANTENNA"), {QStringLiteral("BOTH")}},
            {QStringLiteral("TX_BAT_MINS"), {QStringLiteral("36")}},
        };
    }
}

void CSimKt7Receiver::ApplyConfig()
{
    // An unknown ignored name stops the whole configuration. Values already applied stay, and
    // later ones are skipped.
    for (const QString& name : m_config.ignoreGets) {
        if (!CSimKt7Schema::Find(name)) {
            m_strConfigError = QStringLiteral("ignoreGets: no property %1").arg(name);
            return;
        }
        m_ignoredGets.insert(name);
    }
    // Box properties are applied before any channel, under channel -1.
    for (auto value = m_config.properties.cbegin(); value != m_config.properties.cend(); ++value)
        if (!ConfigValue(value.key(), value.value(), -1))
            return;
    // More channel maps than the model has channels is an error, and no channel values are
    // applied.
    if (m_config.channels.size() > ChannelCount()) {
        m_strConfigError = QStringLiteral("%1 channels for a %2").arg(m_config.channels.size()).arg(m_config.model);
        return;
    }
    for (int channel = 0; channel < m_config.channels.size(); ++channel) {
        const QVariantMap& values = m_config.channels.at(channel);
        // In key order, so GROUP_CHAN comes after FREQUENCY and tunes last.
        for (auto value = values.cbegin(); value != values.cend(); ++value)
            if (!ConfigValue(value.key(), value.value(), channel))
                return;
    }
}

// Turns one config value into tokens and stores it through Apply. A list gives one token per item,
// while text or a number is split on spaces, so 10 and "10" both give ["10"]. Any other type is an
// error.
bool CSimKt7Receiver::ConfigValue(const QString& key, const QVariant& value, int channel)
{
    const QString where = channel < 0 ? QStringLiteral("properties") : QStringLiteral("channel %1").arg(channel + 1);
    QString name = key;
    QStringList tokens;
    if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant& item : value.toList())
            tokens.append(item.toString());
    } else if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::Double
               || value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
        tokens = value.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    } else {
        m_strConfigError = QStringLiteral("%1: %2 is neither text, number nor list").arg(where, key);
        return false;
    }
    // A channel's "name" key sets CHAN_NAME as a single token with its spaces blanked.
    if (key == QLatin1String("name") && channel >= 0) {
        name = QStringLiteral("CHAN_NAME");
        tokens = QStringList{Blanked(value.toString())};
    }
    const CSimKt7Schema::Property* property = CSimKt7Schema::Find(name);
    // Box keys must name Box-scoped properties and channel keys any other scope. MODEL_NAME and
    // HARDWARE_ID come from the receiver's config fields instead.
    const bool fits = property
        && (channel < 0 ? property->scope == CSimKt7Schema::Box : property->scope != CSimKt7Schema::Box)
        && name != QLatin1String("MODEL_NAME") && name != QLatin1String("HARDWARE_ID");
    if (!fits) {
        m_strConfigError = QStringLiteral("%1: unknown key %2").arg(where, key);
        return false;
    }
    // A custom group may list its first slots only.
    if (name.startsWith(QLatin1String("CUSTOM_GROUP_C")) && tokens.size() < CustomGroupSlots)
        tokens += QStringList(CustomGroupSlots - tokens.size(), QStringLiteral("0"));
    // The changes are neither pushed nor noted here.
    Changes changed;
    QString error;
    if (!Apply(name, channel, tokens, &changed, &error)) {
        m_strConfigError = QStringLiteral("%1: %2").arg(where, error);
        return false;
    }
    return true;
}

QStringList CSimKt7Receiver::Value(const QString& name, int channel) const
{
    // A channel past the last gives an empty list, as does an unknown name.
    if (channel >= ChannelCount())
        return {};
    return ValuesOf(channel).value(name);
}

const CSimKt7Scanner* CSimKt7Receiver::Scanner(int channel) const
{
    // Null for any channel outside 0..ChannelCount() - 1.
    return channel >= 0 && channel < ChannelCount() ? m_scanners.at(channel).get() : nullptr;
}

QList<int> CSimKt7Receiver::CustomGroup(int number) const
{
    QList<int> kHz;
    // A missing group gives an empty list, and a token that is not a number counts as 0.
    for (const QString& token : m_box.value(QStringLiteral("CUSTOM_GROUP_C%1").arg(number)))
        kHz.append(token.toInt());
    return kHz;
}

int CSimKt7Receiver::FrequencyOfCodes(const QString& group, const QString& channel) const
{
    int groupCode = 0;
    int channelCode = 0;
    // Returns 0 for unreadable codes or for codes with no channel; Apply treats 0 as no channel.
    if (!CSimKt7Schema::ReadNumber(group, &groupCode) || !CSimKt7Schema::ReadNumber(channel, &channelCode))
        return 0;
    // Codes CustomGroupCodes to CustomGroupCodes + 5 select CUSTOM_GROUP_C1 to C6, so
    // CustomGroupCodes + 2 reads C3.
    if (groupCode >= CustomGroupCodes && groupCode < CustomGroupCodes + 6) {
        // A custom group's channel code is its slot.
        const QList<int> slotKHz = CustomGroup(groupCode - CustomGroupCodes + 1);
        // The channel code is a 0-based slot index, and an empty slot, holding 0 or less, counts
        // as no channel.
        return channelCode >= 0 && channelCode < slotKHz.size() ? qMax(0, slotKHz.at(channelCode)) : 0;
    }
    const CSimBandPlans::Band* plan = Plan();
    const CSimBandPlans::Group* found = plan ? plan->FindByCode(groupCode) : nullptr;
    const CSimBandPlans::Channel* tuned = found ? found->FindByCode(channelCode) : nullptr;
    return tuned ? tuned->kHz : 0;
}

bool CSimKt7Receiver::Apply(const QString& name, int channel, const QStringList& tokens, Changes* changed,
                            QString* error)
{
    const CSimKt7Schema::Property* property = CSimKt7Schema::Find(name);
    // A change is recorded only when the value really differs, so setting the current value
    // produces no change and no push.
    const auto storeIn = [&](int where, const QString& key, const QStringList& value) {
        Values& values = ValuesOf(where);
        if (values.value(key) != value) {
            values.insert(key, value);
            changed->append(Change{where, key});
        }
    };
    const auto store = [&](const QString& key, const QStringList& value) { storeIn(channel, key, value); };
    // GROUP_CHAN is handled before the schema check: it needs exactly two tokens and tunes
    // FREQUENCY along with it.
    if (name == QLatin1String("GROUP_CHAN")) {
        if (tokens.size() != 2) {
            *error = QStringLiteral("GROUP_CHAN needs two codes");
            return false;
        }
        // Two dashes untune the channel without touching FREQUENCY.
        if (tokens.at(0) == Dashes && tokens.at(1) == Dashes) {
            store(name, tokens);
            return true;
        }
        const int kHz = FrequencyOfCodes(tokens.at(0), tokens.at(1));
        if (kHz <= 0) {
            *error = QStringLiteral("no channel %1 in group %2 of band %3").arg(tokens.at(1), tokens.at(0), m_config.band);
            return false;
        }
        // GROUP_CHAN is stored before FREQUENCY, so changes list them in that order.
        store(name, tokens);
        store(QStringLiteral("FREQUENCY"), {QStringLiteral("%1").arg(kHz, 6, 10, QLatin1Char('0'))});
        return true;
    }
    // An empty token is refused even when the schema would accept it.
    if (!property || !CSimKt7Schema::Accepts(*property, tokens) || tokens.contains(QString())) {
        *error = QStringLiteral("%1 does not take \"%2\"").arg(name, tokens.join(QLatin1Char(' ')));
        return false;
    }
    if (name == QLatin1String("CHAN_NAME") && tokens.first().size() > NameLength) {
        *error = QStringLiteral("CHAN_NAME is longer than %1 characters").arg(NameLength);
        return false;
    }
    store(name, tokens);
    // A frequency set directly no longer matches a group channel, so GROUP_CHAN goes to dashes.
    if (name == QLatin1String("FREQUENCY")) {
        store(QStringLiteral("GROUP_CHAN"), {Dashes, Dashes});
    } else if (name == QLatin1String("HARDWARE_ID")) {
        // Later control replies print the new id; the carrier seed keeps the id from construction.
        m_config.hardwareId = tokens.first().toInt();
    } else if (name.startsWith(QLatin1String("CUSTOM_GROUP_C"))) {
        // Channels on the group follow its slots.
        const QString code = QString::number(CustomGroupCodes + name.right(1).toInt() - 1);
        // Only the name's last digit is read: CUSTOM_GROUP_C2 gives code CustomGroupCodes + 1.
        for (int other = 0; other < ChannelCount(); ++other) {
            const QStringList groupChan = m_channels.at(other).value(QStringLiteral("GROUP_CHAN"));
            if (groupChan.value(0) != code)
                continue;
            const int kHz = FrequencyOfCodes(groupChan.at(0), groupChan.value(1));
            // A channel whose slot was emptied keeps its frequency but loses its group codes.
            if (kHz <= 0)
                storeIn(other, QStringLiteral("GROUP_CHAN"), {Dashes, Dashes});
            else
                storeIn(other, QStringLiteral("FREQUENCY"), {QStringLiteral("%1").arg(kHz, 6, 10, QLatin1Char('0'))});
        }
    } else if (property->scope == CSimKt7Schema::Meter) {
        // A set level shows as set, with no drift on top, until the next drift step.
        m_drift[channel] = Drift();
    }
    return true;
}

// Lines

QStringList CSimKt7Receiver::CurrentTokens(const QString& name, int channel) const
{
    // Box values never drift.
    const QStringList stored = ValuesOf(channel).value(name);
    if (channel < 0)
        return stored;
    const Drift& drift = m_drift.at(channel);
    int level = 0;
    // Each antenna's level moves by its own drift and is clamped to 0..255: a stored 40 with drift
    // -3 reads 37. A token that is not a number passes through unchanged.
    if (name == QLatin1String("RSSI") && stored.size() == 2) {
        QStringList levels = stored;
        for (int antenna = 0; antenna < 2; ++antenna)
            if (CSimKt7Schema::ReadNumber(stored.at(antenna), &level))
                levels[antenna] = QString::number(qBound(0, level + drift.rssi[antenna], 255));
        return levels;
    }
    if (name == QLatin1String("AUDIO_INDICATOR") && CSimKt7Schema::ReadNumber(stored.value(0), &level))
        return {QString::number(qBound(0, level + drift.audio, 255))};
    return stored;
}

QString CSimKt7Receiver::Line(const QString& verb, const QString& name, int channel) const
{
    // Line("REPORT", "SQUELCH", 0) gives "REPORT 1 SQUELCH 10". Box lines carry no channel number.
    QString line = verb;
    if (channel >= 0)
        line += QLatin1Char(' ') + QString::number(channel + 1);
    return line + QLatin1Char(' ') + name + QLatin1Char(' ') + CurrentTokens(name, channel).join(QLatin1Char(' '));
}

QString CSimKt7Receiver::MetaReport(int channel) const
{
    // Properties follow schema order, limited to those marked for the meta report and in the asked
    // scope.
    QString line = channel < 0 ? QStringLiteral("REPORT ALL") : QStringLiteral("REPORT %1 ALL").arg(channel + 1);
    for (const CSimKt7Schema::Property& property : CSimKt7Schema::All()) {
        if (!property.inMetaReport || (channel < 0) != (property.scope == CSimKt7Schema::Box))
            continue;
        line += QLatin1Char(' ') + property.name + QLatin1Char(' ')
            + CurrentTokens(property.name, channel).join(QLatin1Char(' '));
    }
    return line;
}

void CSimKt7Receiver::SendSample(const MeterSubscription& meter)
{
    const int channel = meter.channel;
    const QStringList rssi = CurrentTokens(QStringLiteral("RSSI"), channel);
    // The plain form carries RSSI alone, with no ALL marker.
    if (m_bPlainSample) {
        Send(QStringLiteral("SAMPLE %1 RSSI %2").arg(channel + 1).arg(rssi.join(QLatin1Char(' '))), meter.host);
        return;
    }
    Send(QStringLiteral("SAMPLE %1 ALL RSSI %2 AUDIO_INDICATOR %3 TX_BAT %4 ANTENNA %5")
             .arg(QString::number(channel + 1), rssi.join(QLatin1Char(' ')),
                  CurrentTokens(QStringLiteral("AUDIO_INDICATOR"), channel).join(QLatin1Char(' ')),
                  CurrentTokens(QStringLiteral("TX_BAT"), channel).join(QLatin1Char(' ')),
                  CurrentTokens(QStringLiteral("ANTENNA"), channel).join(QLatin1Char(' '))),
         meter.host);
}

QList<quint32> CSimKt7Receiver::UpdateHosts(int channel) const
{
    QList<quint32> hosts;
    // A box change, channel -1, goes to every subscribed host, and each host appears once even
    // when subscribed to both channels.
    for (const UpdateSubscription& update : m_updates)
        if ((channel < 0 || update.channel == channel) && !hosts.contains(update.host))
            hosts.append(update.host);
    return hosts;
}

void CSimKt7Receiver::Push(const Changes& changes, quint32 except)
{
    // The host that made a change is skipped, since HandleSet has already answered it.
    for (const Change& change : changes)
        for (quint32 host : UpdateHosts(change.channel))
            if (host != except)
                Send(Line(QStringLiteral("REPORT"), change.name, change.channel), host);
}

void CSimKt7Receiver::Note(const Changes& changes)
{
    for (const Change& change : changes) {
        // Ids cycle from 1 to 32767: after 32767, 32767 % 32767 + 1 gives 1. Every host gets the
        // same id for one change.
        const int id = m_nNextNote;
        m_nNextNote = m_nNextNote % 32767 + 1;
        const QString line = Line(QStringLiteral("NOTE %1").arg(id), change.name, change.channel);
        for (quint32 host : UpdateHosts(change.channel)) {
            Send(line, host);
            // The first send counts as try 1; OnTick resends until a NOTED arrives or the tries
            // run out.
            m_notes.append(PendingNote{host, id, line, m_pNetwork->NowMs(), 1});
        }
    }
}

// Lines from hosts

void CSimKt7Receiver::OnLine(const QString& line, quint32 hostId)
{
    // The base class sees every line first, including those from client id 0.
    CSimDevice::OnLine(line, hostId);
    // Client id 0 addresses every host: a host going by it cannot be answered alone.
    if (!hostId)
        return;
    // Unknown verbs and empty lines get no reply.
    const QStringList tokens = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString verb = tokens.value(0);
    if (verb == QLatin1String("GET")) {
        HandleGet(tokens, hostId);
    } else if (verb == QLatin1String("SET")) {
        HandleSet(tokens, hostId);
    } else if (verb == QLatin1String("METER")) {
        HandleMeter(tokens, hostId);
    } else if (verb == QLatin1String("UPDATE")) {
        HandleUpdate(tokens, hostId);
    } else if (verb == QLatin1String("NOTED")) {
        int id = 0;
        // Removes the note only for the host that acknowledged it; other hosts keep theirs
        // pending.
        if (tokens.size() == 2 && CSimKt7Schema::ReadNumber(tokens.at(1), &id))
            m_notes.erase(std::remove_if(m_notes.begin(), m_notes.end(),
                                         [&](const PendingNote& note) { return note.host == hostId && note.id == id; }),
                          m_notes.end());
    } else if (verb == QLatin1String("SCAN")) {
        HandleScan(tokens, hostId);
    }
}

// Returns true with channel -1 when the next token is not a number, which addresses the box. A
// number is consumed and must be 1..ChannelCount(), so "GET 0 ..." or "GET 3 ..." on a one-channel
// receiver fails.
bool CSimKt7Receiver::ReadChannel(const QStringList& tokens, int* at, int* channel) const
{
    *channel = -1;
    int number = 0;
    if (*at >= tokens.size() || !CSimKt7Schema::ReadNumber(tokens.at(*at), &number))
        return true;
    ++*at;
    *channel = number - 1;
    return *channel >= 0 && *channel < ChannelCount();
}

void CSimKt7Receiver::HandleGet(const QStringList& tokens, quint32 host)
{
    int at = 1;
    int channel = -1;
    // Every refusal here is silent: the host gets no reply.
    if (m_bIgnoreGet || !ReadChannel(tokens, &at, &channel) || at >= tokens.size())
        return;
    const QString name = tokens.at(at);
    if (m_ignoredGets.contains(name))
        return;
    if (name == QLatin1String("ALL")) {
        Send(MetaReport(channel), host);
        return;
    }
    const CSimKt7Schema::Property* property = CSimKt7Schema::Find(name);
    // A name in the wrong scope for the address gets no reply, like an unknown one.
    if (property && (channel < 0) == (property->scope == CSimKt7Schema::Box))
        Send(Line(QStringLiteral("REPORT"), name, channel), host);
}

void CSimKt7Receiver::HandleSet(const QStringList& tokens, quint32 host)
{
    int at = 1;
    int channel = -1;
    if (m_bIgnoreSet || !ReadChannel(tokens, &at, &channel) || at >= tokens.size())
        return;
    const QString name = tokens.at(at);
    // The echo repeats the host's own tokens: "SET 1 SQUELCH 12" is answered "REPORT 1 SQUELCH
    // 12", even when nothing changed.
    const QString echo = QStringLiteral("REPORT ") + tokens.mid(1).join(QLatin1Char(' '));
    // FLASH is only echoed and changes no value.
    if (name == QLatin1String("FLASH")) {
        Send(echo, host);
        return;
    }
    const CSimKt7Schema::Property* property = CSimKt7Schema::Find(name);
    if (!property || (channel < 0) != (property->scope == CSimKt7Schema::Box))
        return;
    Changes changed;
    QString error;
    // HARDWARE_ID can be set by a host even where the schema marks it not settable.
    const bool settable = property->settable || name == QLatin1String("HARDWARE_ID");
    if (!settable || !Apply(name, channel, tokens.mid(at + 1), &changed, &error)) {
        // Refused: the host hears the value the receiver keeps.
        Send(Line(QStringLiteral("REPORT"), name, channel), host);
        return;
    }
    Send(echo, host);
    // Side changes, such as FREQUENCY following GROUP_CHAN, reach the setter as separate reports;
    // the other subscribed hosts get every change through Push.
    for (const Change& change : std::as_const(changed))
        if (change.channel != channel || change.name != name)
            Send(Line(QStringLiteral("REPORT"), change.name, change.channel), host);
    Push(changed, host);
}

void CSimKt7Receiver::HandleMeter(const QStringList& tokens, quint32 host)
{
    int at = 1;
    int channel = -1;
    int units = 0;
    // The expected form is "METER <channel> ALL <units>" or "METER <channel> ALL STOP", and a
    // channel is required.
    if (tokens.size() != 4 || !ReadChannel(tokens, &at, &channel) || channel < 0
        || tokens.at(2) != QLatin1String("ALL"))
        return;
    const auto same = [&](const MeterSubscription& meter) { return meter.host == host && meter.channel == channel; };
    if (tokens.at(3) == QLatin1String("STOP")) {
        m_meters.erase(std::remove_if(m_meters.begin(), m_meters.end(), same), m_meters.end());
        return;
    }
    if (!CSimKt7Schema::ReadNumber(tokens.at(3), &units) || units < 1 || units > MaxMeterUnits)
        return;
    const qint64 now = m_pNetwork->NowMs();
    // Both due times are now, so the first sample and battery report go out on the next tick.
    // Subscribing again replaces the entry and restarts its timing.
    const MeterSubscription meter{host, channel, units * MeterUnitMs, now, now};
    auto existing = std::find_if(m_meters.begin(), m_meters.end(), same);
    if (existing != m_meters.end())
        *existing = meter;
    else
        m_meters.append(meter);
}

void CSimKt7Receiver::HandleUpdate(const QStringList& tokens, quint32 host)
{
    int at = 1;
    int channel = -1;
    // The expected form is "UPDATE <channel> ADD" or "UPDATE <channel> DELETE"; other words are
    // ignored.
    if (tokens.size() != 3 || !ReadChannel(tokens, &at, &channel) || channel < 0)
        return;
    const auto same = [&](const UpdateSubscription& update) { return update.host == host && update.channel == channel; };
    const bool known = std::any_of(m_updates.begin(), m_updates.end(), same);
    // Each host-channel pair is kept at most once.
    if (tokens.at(2) == QLatin1String("ADD") && !known)
        m_updates.append(UpdateSubscription{host, channel});
    else if (tokens.at(2) == QLatin1String("DELETE"))
        m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(), same), m_updates.end());
}

void CSimKt7Receiver::HandleScan(const QStringList& tokens, quint32 host)
{
    int channel = 0;
    // The channel number is the third token; the scanner gets the whole line to read the rest.
    if (tokens.size() < 3 || !CSimKt7Schema::ReadNumber(tokens.at(2), &channel) || channel < 1
        || channel > ChannelCount())
        return;
    m_scanners.at(channel - 1)->OnLine(tokens, host, m_pNetwork->NowMs());
}

// Time

void CSimKt7Receiver::OnTick(qint64 nowMs)
{
    CSimDevice::OnTick(nowMs);
    // Each drift step moves each RSSI offset by up to 1 within -4..4 and the audio offset by up to
    // 8 within -40..40.
    if (nowMs >= m_nNextDriftMs) {
        m_nNextDriftMs = nowMs + DriftMs;
        for (Drift& drift : m_drift) {
            for (int& rssi : drift.rssi)
                rssi = qBound(-4, rssi + Random(-1, 1), 4);
            drift.audio = qBound(-40, drift.audio + Random(-8, 8), 40);
        }
    }
    for (MeterSubscription& meter : m_meters) {
        if (nowMs >= meter.nextMs) {
            SendSample(meter);
            meter.nextMs += meter.periodMs;
            // After a stall the rate starts afresh instead of sending a burst.
            if (meter.nextMs <= nowMs)
                meter.nextMs = nowMs + meter.periodMs;
        }
        if (nowMs >= meter.nextMinutesMs) {
            Send(Line(QStringLiteral("SAMPLE"), QStringLiteral("TX_BAT_MINS"), meter.channel), meter.host);
            meter.nextMinutesMs += BatteryMinutesMs;
            if (meter.nextMinutesMs <= nowMs)
                meter.nextMinutesMs = nowMs + BatteryMinutesMs;
        }
    }
    // A silenced receiver holds its notes, and tells them once it answers.
    for (auto note = m_notes.begin(); note != m_notes.end() && !m_pNetwork->IsSilenced(this);) {
        if (nowMs - note->sentMs < NoteRetryMs) {
            ++note;
        } else if (note->tries >= NoteTries) {
            note = m_notes.erase(note);
        } else {
            ++note->tries;
            note->sentMs = nowMs;
            Send(note->line, note->host);
            ++note;
        }
    }
    for (auto& scanner : m_scanners)
        scanner->OnTick(nowMs);
}

void CSimKt7Receiver::OnHostGone(quint32 hostId)
{
    // Drops all of the host's meters, update subscriptions, pending notes and scanner state; the
    // values stay.
    m_meters.erase(std::remove_if(m_meters.begin(), m_meters.end(),
                                  [&](const MeterSubscription& meter) { return meter.host == hostId; }),
                   m_meters.end());
    m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(),
                                   [&](const UpdateSubscription& update) { return update.host == hostId; }),
                    m_updates.end());
    m_notes.erase(std::remove_if(m_notes.begin(), m_notes.end(),
                                 [&](const PendingNote& note) { return note.host == hostId; }),
                  m_notes.end());
    for (auto& scanner : m_scanners)
        scanner->OnHostGone(hostId);
}

void CSimKt7Receiver::OnReset()
{
    // Clears subscriptions for every host but keeps all values.
    m_meters.clear();
    m_updates.clear();
    m_notes.clear();
    for (auto& scanner : m_scanners)
        scanner->Reset();
}

// Control

QString CSimKt7Receiver::Control(const QStringList& words)
{
    const QString command = words.value(0);
    if (command == QLatin1String("set"))
        return ControlSet(words);
    if (command == QLatin1String("knob"))
        return ControlKnob(words);
    // Any command other than set or knob goes to the scanner commands, which answer with a usage
    // error for anything but hold or free.
    return ControlScanner(words);
}

QString CSimKt7Receiver::ControlSet(const QStringList& words)
{
    int channel = 0;
    // The form is "set <hardware id> <channel> <NAME> <value>...". Channel 0 addresses the box,
    // since it becomes -1 below.
    if (words.size() < 5 || !CSimKt7Schema::ReadNumber(words.at(2), &channel))
        return QStringLiteral("ERR usage: set <hardware id> <channel> <NAME> <value>...");
    if (channel < 0 || channel > ChannelCount())
        return QStringLiteral("ERR a %1 has no channel %2").arg(m_config.model).arg(channel);
    --channel;
    const QString name = words.at(3);
    const CSimKt7Schema::Property* property = CSimKt7Schema::Find(name);
    // Unlike a host SET, the settable flag is not checked, so levels such as RSSI can be set here.
    // MODEL_NAME cannot.
    if (!property || name == QLatin1String("MODEL_NAME")
        || (channel < 0) != (property->scope == CSimKt7Schema::Box))
        return QStringLiteral("ERR no property %1 on channel %2").arg(name).arg(channel + 1);
    Changes changed;
    QString error;
    if (!Apply(name, channel, words.mid(4), &changed, &error))
        return QStringLiteral("ERR ") + error;
    // Levels go out with the samples; settings go to the hosts as notes.
    if (property->scope != CSimKt7Schema::Meter)
        Note(changed);
    // For example, "OK set 7 1 SQUELCH 12".
    return QStringLiteral("OK set %1 %2 %3").arg(m_config.hardwareId).arg(channel + 1).arg(words.mid(3).join(QLatin1Char(' ')));
}

QString CSimKt7Receiver::ControlKnob(const QStringList& words)
{
    bool on = false;
    const QString knob = words.value(2);
    // One property's GETs alone.
    if (words.size() == 5 && knob == QLatin1String("ignore-get") && Switch(words.at(4), &on)) {
        if (!CSimKt7Schema::Find(words.at(3)))
            return QStringLiteral("ERR no property %1").arg(words.at(3));
        if (on)
            m_ignoredGets.insert(words.at(3));
        else
            m_ignoredGets.remove(words.at(3));
        return QStringLiteral("OK knob %1 ignore-get %2 %3").arg(m_config.hardwareId).arg(words.at(3), words.at(4));
    }
    bool* target = knob == QLatin1String("ignore-set") ? &m_bIgnoreSet
        : knob == QLatin1String("ignore-get")          ? &m_bIgnoreGet
        : knob == QLatin1String("plain-sample")        ? &m_bPlainSample
                                                       : nullptr;
    // Needs exactly four words and a known knob.
    if (words.size() != 4 || !target || !Switch(words.at(3), &on))
        return QStringLiteral("ERR usage: knob <hardware id> ignore-set|ignore-get [<NAME>]|plain-sample on|off");
    *target = on;
    return QStringLiteral("OK knob %1 %2 %3").arg(m_config.hardwareId).arg(knob, words.at(3));
}

QString CSimKt7Receiver::ControlScanner(const QStringList& words)
{
    const bool hold = words.value(0) == QLatin1String("hold");
    int channel = 0;
    // hold takes every word from the fourth on as the tag; free takes exactly three words.
    if ((hold ? words.size() < 4 : words.size() != 3) || !CSimKt7Schema::ReadNumber(words.at(2), &channel))
        return hold ? QStringLiteral("ERR usage: hold <hardware id> <channel> <tag>")
                    : QStringLiteral("ERR usage: free <hardware id> <channel>");
    if (channel < 1 || channel > ChannelCount())
        return QStringLiteral("ERR a %1 has no channel %2").arg(m_config.model).arg(channel);
    CSimKt7Scanner& scanner = *m_scanners.at(channel - 1);
    return hold ? scanner.Hold(words.mid(3).join(QLatin1Char(' ')), m_pNetwork->NowMs()) : scanner.Free();
}

// The air

QList<CSimCarrier> CSimKt7Receiver::Carriers() const
{
    QList<CSimCarrier> carriers;
    // Each channel with a positive FREQUENCY radiates one carrier at -40..-60 dBm. With seed 3 on
    // channel 1, (21 + 13) % 21 = 13 gives -53 dBm.
    for (int channel = 0; channel < ChannelCount(); ++channel) {
        int kHz = 0;
        if (CSimKt7Schema::ReadNumber(m_channels.at(channel).value(QStringLiteral("FREQUENCY")).value(0), &kHz)
            && kHz > 0)
            carriers.append(CSimCarrier{kHz, -(40 + static_cast<int>((qint64(m_nCarrierSeed) * 7 + channel * 13) % 21))});
    }
    return carriers;
}

void CSimKt7Receiver::SendScanLine(const QString& line, quint32 hostId)
{
    // Lets the scanners send through this receiver's link.
    Send(line, hostId);
}

QList<int> CSimKt7Receiver::LevelsAt(const QList<int>& kHz)
{
    // Levels are positive numbers read as minus dBm, so a lower value is a stronger signal.
    const QList<CSimCarrier> carriers = m_pNetwork->OnAir(this);
    QList<int> levels;
    levels.reserve(kHz.size());
    for (int frequency : kHz) {
        // The noise floor near -100 dBm; a carrier falls off 10 dB every 25 kHz.
        int level = 100 + Random(-3, 3);
        for (const CSimCarrier& carrier : carriers) {
            const qint64 distance = std::abs(qint64(frequency) - carrier.kHz);
            if (distance < 250)
                level = qMin(level, static_cast<int>(-carrier.levelDbm + distance * 2 / 5));
        }
        // A carrier stronger than 0 dBm still reads 0.
        levels.append(qMax(0, level));
    }
    return levels;
}

QList<int> CSimKt7Receiver::SweepOfTag(const QString& tag) const
{
    const CSimBandPlans::Band* plan = Plan();
    // Without a band plan there is nothing to sweep.
    if (!plan)
        return {};
    // A tag of this program: ZVT4:station:family:band:group:first:last:step.
    const QStringList fields = tag.split(QLatin1Char(':'));
    // A tag with the wrong shape, another band or no group sweeps the whole tunable band.
    if (fields.size() != 8 || fields.at(0) != QLatin1String("ZVT4") || fields.at(3) != plan->name
        || fields.at(4) == QLatin1String("-"))
        return plan->tunableKHz;
    QList<int> kHz;
    QStringList numbers;
    const QString group = fields.at(4);
    if (group.size() == 2 && group.at(0) == QLatin1Char('U') && group.at(1) >= QLatin1Char('1')
        && group.at(1) <= QLatin1Char('6')) {
        // A custom group's channels are its filled slots by frequency; their
        // numbers are the slot numbers.
        const QList<int> slotKHz = CustomGroup(group.at(1).digitValue());
        QList<QPair<int, int>> filled;
        for (int slot = 0; slot < slotKHz.size(); ++slot)
            if (slotKHz.at(slot) > 0)
                filled.append({slotKHz.at(slot), slot});
        // Sorting pairs orders by frequency, with the slot breaking ties.
        std::sort(filled.begin(), filled.end());
        for (const auto& channel : std::as_const(filled)) {
            kHz.append(channel.first);
            numbers.append(QString::number(channel.second + 1));
        }
    } else if (const CSimBandPlans::Group* found = plan->FindByName(group)) {
        for (const CSimBandPlans::Channel& channel : found->channels) {
            kHz.append(channel.kHz);
            numbers.append(channel.number);
        }
    } else {
        return plan->tunableKHz;
    }
    // "-" means the first or last channel. An unknown first channel, or a last one before the
    // first, sweeps the whole group. With numbers 1, 2, 5, 9 and a range 2 to 5, indices 1..2 give
    // two frequencies.
    int first = fields.at(5) == QLatin1String("-") ? 0 : numbers.indexOf(fields.at(5));
    int last = fields.at(6) == QLatin1String("-") ? numbers.size() - 1 : numbers.indexOf(fields.at(6));
    if (first < 0 || last < first)
        return kHz;
    return kHz.mid(first, last - first + 1);
}
