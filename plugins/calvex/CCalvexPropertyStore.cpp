/*
 * Keeps a receiver's property values as token lists keyed by wire name and channel, with -1 for
 * box-wide values and 0 or 1 for the two channels, each stamped with the time it was stored. Every
 * read or write of the map goes through one non-recursive mutex, and the typed getters and setters
 * funnel into GetTokens, SetTokens or SetString, converting through the schema's enum tables or
 * through a numeric range with an offset between wire and program values. Readings that must be
 * fresh compare their stamp with the global persistence interval. Whole stores are copied, merged
 * and saved as prefixed name/value pairs, while the user sort keys live outside the value map.
 */
#include "CCalvexPropertyStore.h"

#include "CCalvexGlobals.h"
#include "TextConversions.h"

#include <QtDebug>

namespace
{
const QString ModelName = QStringLiteral("MODEL_NAME");
const QString HardwareId = QStringLiteral("HARDWARE_ID");
const QString FreqBand = QStringLiteral("FREQ_BAND");
const QString ChanName = QStringLiteral("CHAN_NAME");
const QString GroupChan = QStringLiteral("GROUP_CHAN");
const QString Frequency = QStringLiteral("FREQUENCY");
const QString BandLimits = QStringLiteral("BANDLIMITS");
const QString Rssi = QStringLiteral("RSSI");
const QString NoValue = QStringLiteral("--");
const QString UserSort = QStringLiteral("USER_SORT");

constexpr int ChanNameLength = 12;
constexpr int CustomGroupSlots = 60;

bool ParseDecimal(const QString& text, int* value)
{
    return ParseInt(text, value);
}

QString CustomGroupName(int group)
{
    return QStringLiteral("CUSTOM_GROUP_C%1").arg(group);
}

// Logs a value that could not be converted; callers then fall back to their default.
void BadValue(const QString& name, int channel, const QString& text)
{
    qDebug("%s (%d) contains bad value \"%s\"", qPrintable(name), channel, qPrintable(text));
}
}

// The mutex is not copied: the copy is built with its own unlocked one, and only the values and
// the three sort keys come across.
CCalvexPropertyStore::CCalvexPropertyStore(const CCalvexPropertyStore& other)
    : values(other.values)
    , boxSortKey(other.boxSortKey)
{
    channelSortKey[0] = other.channelSortKey[0];
    channelSortKey[1] = other.channelSortKey[1];
}

CCalvexPropertyStore& CCalvexPropertyStore::operator=(const CCalvexPropertyStore& other)
{
    if (this == &other)
        return *this;
    values = other.values;
    channelSortKey[0] = other.channelSortKey[0];
    channelSortKey[1] = other.channelSortKey[1];
    boxSortKey = other.boxSortKey;
    return *this;
}

// Raw access

QStringList CCalvexPropertyStore::GetTokens(const QString& name, int channel) const
{
    // The store lock is not recursive: the model is read before it is taken.
    if (name != ModelName && channel >= GetModelName())
        return {};
    // Reached only for MODEL_NAME itself or a channel below the model code: KT7S (1) allows
    // channels -1 and 0, KT7D (2) also 1, and an unknown model (0) only -1. Exempting MODEL_NAME
    // stops GetModelName from recursing back here.
    QMutexLocker locker(&mutex);
    const auto found = values.constFind({name, channel});
    return found == values.constEnd() ? QStringList() : found->tokens;
}

QString CCalvexPropertyStore::GetString(const QString& name, int channel) const
{
    return GetTokens(name, channel).join(QLatin1Char(' '));
}

CTimeStamp CCalvexPropertyStore::GetTimestamp(const QString& name, int channel) const
{
    QMutexLocker locker(&mutex);
    const auto found = values.constFind({name, channel});
    return found == values.constEnd() ? CTimeStamp() : found->stored;
}

bool CCalvexPropertyStore::Has(const QString& name, int channel) const
{
    QMutexLocker locker(&mutex);
    return values.contains({name, channel});
}

bool CCalvexPropertyStore::IsEmpty() const
{
    QMutexLocker locker(&mutex);
    return values.isEmpty();
}

void CCalvexPropertyStore::SetTokens(const QString& name, int channel, const QStringList& tokens)
{
    // Only CHAN_NAME is normalised: its first token alone is kept, with leading and trailing
    // underscores stripped but never down to an empty name, e.g. "_Mic_" becomes "Mic" and "___"
    // becomes "_".
    QStringList stored = tokens;
    if (name == ChanName && !stored.isEmpty()) {
        QString first = stored.first();
        while (first.size() > 1 && first.startsWith(QLatin1Char('_')))
            first.remove(0, 1);
        while (first.size() > 1 && first.endsWith(QLatin1Char('_')))
            first.chop(1);
        stored = QStringList{first};
    }
    // The stamp is taken before locking; the entry is created on first write and overwritten
    // afterwards, so rewriting the same tokens still refreshes its age.
    const CTimeStamp now = CTimeStamp::Now();
    QMutexLocker locker(&mutex);
    CCalvexPropertyValue& value = values[{name, channel}];
    value.tokens = stored;
    value.stored = now;
}

void CCalvexPropertyStore::SetString(const QString& name, int channel, const QString& text)
{
    // Non-empty text is stored as one token even if it holds spaces; empty text deletes the entry,
    // so Has turns false and getters fall back to their defaults.
    if (!text.isEmpty()) {
        SetTokens(name, channel, QStringList{text});
        return;
    }
    QMutexLocker locker(&mutex);
    values.remove({name, channel});
}

void CCalvexPropertyStore::Clear()
{
    QMutexLocker locker(&mutex);
    values.clear();
}

void CCalvexPropertyStore::ClearMeters()
{
    // Seven reported readings on both channels are deleted, so they read as absent until fresh
    // reports arrive; TX_EXT_DC and TX_TYPE are included although the schema lists them among
    // channel properties.
    static const char* const meters[] = {"AUDIO_INDICATOR", "ANTENNA", "TX_BAT", "TX_BAT_MINS",
                                         "RSSI",            "TX_EXT_DC", "TX_TYPE"};
    for (int channel = 0; channel < 2; ++channel)
        for (const char* name : meters)
            SetString(QString::fromLatin1(name), channel, QString());
}

void CCalvexPropertyStore::ClearExceptIdentity()
{
    // Model text, band and hardware id are read before Clear and written back afterwards; any that
    // were absent stay absent, as empty text and id -1 both delete. Clear leaves the sort keys
    // alone.
    const QString model = GetModelNameText();
    const QString band = GetFreqBand();
    const int hardwareId = GetHardwareId();
    Clear();
    SetString(ModelName, -1, model);
    SetFreqBand(band);
    SetHardwareId(hardwareId);
}

void CCalvexPropertyStore::CopyValuesFrom(const CCalvexPropertyStore& other)
{
    if (this == &other)
        return;
    // Copied out first: only this store's lock is taken.
    QMap<CCalvexPropertyKey, CCalvexPropertyValue> copy = other.values;
    QMutexLocker locker(&mutex);
    values = std::move(copy);
}

void CCalvexPropertyStore::AddMissingFrom(const CCalvexPropertyStore& other)
{
    MergeFrom(other, false);
}

void CCalvexPropertyStore::OverlayFrom(const CCalvexPropertyStore& other)
{
    MergeFrom(other, true);
}

void CCalvexPropertyStore::MergeFrom(const CCalvexPropertyStore& other, bool replace)
{
    if (this == &other)
        return;
    // The source is snapshotted under its own lock, which is released before this store's lock is
    // taken, so the two locks are never held together and two stores merging into each other
    // cannot block one another.
    QMap<CCalvexPropertyKey, CCalvexPropertyValue> copy;
    {
        QMutexLocker locker(&other.mutex);
        copy = other.values;
    }
    QMutexLocker locker(&mutex);
    // Stamps travel with the values: replace overwrites every shared key, otherwise keys already
    // here keep their tokens and stamps.
    for (auto it = copy.constBegin(); it != copy.constEnd(); ++it)
        if (replace || !values.contains(it.key()))
            values.insert(it.key(), it.value());
}

void CCalvexPropertyStore::CopySortKeys(const CCalvexPropertyStore& other)
{
    // Sort keys are plain members outside the map, copied without either lock.
    channelSortKey[0] = other.channelSortKey[0];
    channelSortKey[1] = other.channelSortKey[1];
    boxSortKey = other.boxSortKey;
}

QList<QPair<CCalvexPropertyKey, QStringList>> CCalvexPropertyStore::GetEntries() const
{
    QList<QPair<CCalvexPropertyKey, QStringList>> entries;
    // Snapshot of keys and tokens taken under the lock; the stamps are left out.
    QMutexLocker locker(&mutex);
    entries.reserve(values.size());
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        entries.append({it.key(), it->tokens});
    return entries;
}

QString CCalvexPropertyStore::GetUserSortKey(int index) const
{
    // Indexes 0 and 1 are the channel keys; any other index, such as -1 from a "P:" pair, selects
    // the box key.
    return index == 0 || index == 1 ? channelSortKey[index] : boxSortKey;
}

void CCalvexPropertyStore::SetUserSortKey(int index, const QString& key)
{
    if (index == 0 || index == 1)
        channelSortKey[index] = key;
    else
        boxSortKey = key;
}

// Generic conversions

bool CCalvexPropertyStore::IsStale(const QString& name, int channel) const
{
    // Stale when the stamp has zero ticks or is older than the global persistence interval,
    // initially 1000 ms; e.g. a reading stored 1200 ms ago is stale.
    const CTimeStamp stamp = GetTimestamp(name, channel);
    return stamp.GetTicks() == 0 || stamp.ElapsedMs() > CCalvexGlobals::Instance().propertyPersistence.load();
}

int CCalvexPropertyStore::GetEnum(const QString& name, int channel, int defaultCode, const CCalvexEnumValue* table,
                                  bool checkAge) const
{
    const QString text = GetString(name, channel);
    // Absent text and UNKNOWN in any letter case give the default before the table is searched, so
    // a table's own UNKNOWN row is never matched here.
    if (text.isEmpty() || text.compare(QLatin1String("UNKNOWN"), Qt::CaseInsensitive) == 0)
        return defaultCode;
    // Stale values also give the default, but only when the caller asks for the age check.
    if (checkAge && IsStale(name, channel))
        return defaultCode;
    // Table text must match exactly, including case; an unlisted text is logged and gives the
    // default.
    for (const CCalvexEnumValue* row = table; !row->text.isEmpty(); ++row)
        if (row->text == text)
            return row->code;
    BadValue(name, channel, text);
    return defaultCode;
}

int CCalvexPropertyStore::GetNumber(const QString& name, int channel, int defaultValue, const CCalvexEnumValue* table,
                                    int minimum, int maximum, int offset, bool checkAge) const
{
    // Age is checked first, so a stale value is neither parsed nor logged.
    if (checkAge && IsStale(name, channel))
        return defaultValue;
    const QString text = GetString(name, channel);
    if (text.isEmpty())
        return defaultValue;
    // Table texts match without regard to case and return their code as is, bypassing range and
    // offset.
    if (table) {
        const QString lower = text.toLower();
        for (const CCalvexEnumValue* row = table; !row->text.isEmpty(); ++row)
            if (row->text.toLower() == lower)
                return row->code;
    }
    int value = 0;
    if (ParseDecimal(text, &value)) {
        // Wire value plus offset, summed in 64 bits so it cannot overflow, must land in [minimum,
        // maximum]; e.g. SQUELCH wire "5" with offset -10 gives -5, while "25" gives 15 and is
        // rejected.
        const qint64 result = qint64(value) + offset;
        if (result >= minimum && result <= maximum)
            return int(result);
    }
    BadValue(name, channel, text);
    return defaultValue;
}

void CCalvexPropertyStore::SetEnum(const QString& name, int channel, int clearCode, const CCalvexEnumValue* table,
                                   int code)
{
    // The clear code deletes the entry; a code the table lacks is logged and also deletes it.
    if (code == clearCode) {
        SetString(name, channel, QString());
        return;
    }
    for (const CCalvexEnumValue* row = table; !row->text.isEmpty(); ++row) {
        if (row->code == code) {
            SetString(name, channel, row->text);
            return;
        }
    }
    qDebug("Enumerated value %s cannot be set to %d", qPrintable(name), code);
    SetString(name, channel, QString());
}

void CCalvexPropertyStore::SetNumber(const QString& name, int channel, int clearCode, const CCalvexEnumValue* table,
                                     int minimum, int maximum, int offset, int value)
{
    // Order matters: clear code first, then the table, then the range, so a table code outside
    // [minimum, maximum] still writes its text.
    if (value == clearCode) {
        SetString(name, channel, QString());
        return;
    }
    if (table) {
        for (const CCalvexEnumValue* row = table; !row->text.isEmpty(); ++row) {
            if (row->code == value) {
                SetString(name, channel, row->text);
                return;
            }
        }
    }
    if (value < minimum || value > maximum) {
        qDebug("Value %s cannot be set to %d", qPrintable(name), value);
        SetString(name, channel, QString());
        return;
    }
    // Inverse of GetNumber: the offset is subtracted, e.g. SetSquelch(-5) writes "5".
    SetString(name, channel, QString::number(qint64(value) - offset));
}

// Enumerations

int CCalvexPropertyStore::GetModelName() const
{
    // No age check, and 0 when absent, unknown or unlisted; GetTokens uses this code as the
    // channel limit.
    return GetEnum(ModelName, -1, 0, ModelNameValues, false);
}

int CCalvexPropertyStore::GetIpMode() const
{
    return GetEnum(QStringLiteral("IP_MODE"), -1, -1, IpModeValues, false);
}

void CCalvexPropertyStore::SetIpMode(int code)
{
    SetEnum(QStringLiteral("IP_MODE"), -1, -1, IpModeValues, code);
}

int CCalvexPropertyStore::GetTxIrBatType(int channel) const
{
    return GetEnum(QStringLiteral("TX_IR_BAT_TYPE"), channel, -1, TxIrBatTypeValues, false);
}

void CCalvexPropertyStore::SetTxIrBatType(int channel, int code)
{
    SetEnum(QStringLiteral("TX_IR_BAT_TYPE"), channel, -1, TxIrBatTypeValues, code);
}

int CCalvexPropertyStore::GetTxBatType(int channel) const
{
    return GetEnum(QStringLiteral("TX_BAT_TYPE"), channel, 0, TxBatTypeValues, false);
}

int CCalvexPropertyStore::GetTxExtDc(int channel) const
{
    return GetEnum(QStringLiteral("TX_EXT_DC"), channel, -1, TxExtDcValues, false);
}

int CCalvexPropertyStore::GetAntenna(int channel) const
{
    return GetEnum(QStringLiteral("ANTENNA"), channel, 0, AntennaValues, true);
}

int CCalvexPropertyStore::GetMute(int channel) const
{
    return GetEnum(QStringLiteral("MUTE"), channel, -1, MuteValues, false);
}

void CCalvexPropertyStore::SetMute(int channel, int code)
{
    SetEnum(QStringLiteral("MUTE"), channel, -1, MuteValues, code);
}

int CCalvexPropertyStore::GetFrontPanelLock(int channel) const
{
    return GetEnum(QStringLiteral("FRONT_PANEL_LOCK"), channel, -1, FrontPanelLockValues, false);
}

void CCalvexPropertyStore::SetFrontPanelLock(int channel, int code)
{
    SetEnum(QStringLiteral("FRONT_PANEL_LOCK"), channel, -1, FrontPanelLockValues, code);
}

int CCalvexPropertyStore::GetTxLock(int channel) const
{
    return GetEnum(QStringLiteral("TX_LOCK"), channel, -1, TxLockValues, false);
}

int CCalvexPropertyStore::GetTxIrLock(int channel) const
{
    return GetEnum(QStringLiteral("TX_IR_LOCK"), channel, -1, TxLockValues, false);
}

void CCalvexPropertyStore::SetTxIrLock(int channel, int code)
{
    SetEnum(QStringLiteral("TX_IR_LOCK"), channel, -1, TxLockValues, code);
}

int CCalvexPropertyStore::GetTxPower(int channel) const
{
    return GetEnum(QStringLiteral("TX_POWER"), channel, -1, TxPowerValues, false);
}

int CCalvexPropertyStore::GetTxIrPower(int channel) const
{
    return GetEnum(QStringLiteral("TX_IR_POWER"), channel, -1, TxPowerValues, false);
}

void CCalvexPropertyStore::SetTxIrPower(int channel, int code)
{
    SetEnum(QStringLiteral("TX_IR_POWER"), channel, -1, TxPowerValues, code);
}

int CCalvexPropertyStore::GetTxTrim(int channel) const
{
    return GetEnum(QStringLiteral("TX_TRIM"), channel, -1, TxTrimValues, false);
}

int CCalvexPropertyStore::GetTxIrTrim(int channel) const
{
    return GetEnum(QStringLiteral("TX_IR_TRIM"), channel, -1, TxTrimValues, false);
}

void CCalvexPropertyStore::SetTxIrTrim(int channel, int code)
{
    SetEnum(QStringLiteral("TX_IR_TRIM"), channel, -1, TxTrimValues, code);
}

int CCalvexPropertyStore::GetTxIrCustomGps(int channel) const
{
    return GetEnum(QStringLiteral("TX_IR_CUSTOM_GPS"), channel, -1, TxIrCustomGpsValues, false);
}

void CCalvexPropertyStore::SetTxIrCustomGps(int channel, int code)
{
    SetEnum(QStringLiteral("TX_IR_CUSTOM_GPS"), channel, -1, TxIrCustomGpsValues, code);
}

// Numbers

int CCalvexPropertyStore::GetSquelch(int channel) const
{
    // Program range -10..10 is wire 0..20; 0xFFFFFF is both the read default and, on write, the
    // code that deletes the value.
    return GetNumber(QStringLiteral("SQUELCH"), channel, 0xFFFFFF, nullptr, -10, 10, -10, false);
}

void CCalvexPropertyStore::SetSquelch(int channel, int value)
{
    SetNumber(QStringLiteral("SQUELCH"), channel, 0xFFFFFF, nullptr, -10, 10, -10, value);
}

int CCalvexPropertyStore::GetAudioGain(int channel) const
{
    // Range 0..32 with no offset; the table's only row reads as -1, the same as the default.
    return GetNumber(QStringLiteral("AUDIO_GAIN"), channel, -1, AudioGainValues, 0, 32, 0, false);
}

void CCalvexPropertyStore::SetAudioGain(int channel, int value)
{
    SetNumber(QStringLiteral("AUDIO_GAIN"), channel, -1, AudioGainValues, 0, 32, 0, value);
}

int CCalvexPropertyStore::GetTxGain(int channel) const
{
    // Program range -10..20 is wire 0..30; table texts come back as their codes without a range
    // check.
    return GetNumber(QStringLiteral("TX_GAIN"), channel, 0xFFFFFF, TxGainValues, -10, 20, -10, false);
}

int CCalvexPropertyStore::GetTxIrGain(int channel) const
{
    return GetNumber(QStringLiteral("TX_IR_GAIN"), channel, 0xFFFFFF, TxGainValues, -10, 20, -10, false);
}

void CCalvexPropertyStore::SetTxIrGain(int channel, int value)
{
    SetNumber(QStringLiteral("TX_IR_GAIN"), channel, 0xFFFFFF, TxGainValues, -10, 20, -10, value);
}

// Texts

QString CCalvexPropertyStore::GetModelNameText() const { return GetString(ModelName, -1); }
void CCalvexPropertyStore::SetModelNameText(const QString& text) { SetString(ModelName, -1, text); }
QString CCalvexPropertyStore::GetSwVersion() const { return GetString(QStringLiteral("SW_VERSION"), -1); }
QString CCalvexPropertyStore::GetFreqBand() const { return GetString(FreqBand, -1); }
void CCalvexPropertyStore::SetFreqBand(const QString& band) { SetString(FreqBand, -1, band); }
QString CCalvexPropertyStore::GetMacAddr() const { return GetString(QStringLiteral("MAC_ADDR"), -1); }
QString CCalvexPropertyStore::GetCurrentIpAddr() const { return GetString(QStringLiteral("CURRENT_IP_ADDR"), -1); }
QString CCalvexPropertyStore::GetIpAddr() const { return GetString(QStringLiteral("IP_ADDR"), -1); }
void CCalvexPropertyStore::SetIpAddr(const QString& text) { SetString(QStringLiteral("IP_ADDR"), -1, text); }
QString CCalvexPropertyStore::GetCurrentGateway() const { return GetString(QStringLiteral("CURRENT_GATEWAY"), -1); }
QString CCalvexPropertyStore::GetGateway() const { return GetString(QStringLiteral("GATEWAY"), -1); }
void CCalvexPropertyStore::SetGateway(const QString& text) { SetString(QStringLiteral("GATEWAY"), -1, text); }
QString CCalvexPropertyStore::GetCurrentSubnet() const { return GetString(QStringLiteral("CURRENT_SUBNET"), -1); }
QString CCalvexPropertyStore::GetSubnet() const { return GetString(QStringLiteral("SUBNET"), -1); }
void CCalvexPropertyStore::SetSubnet(const QString& text) { SetString(QStringLiteral("SUBNET"), -1, text); }

QString CCalvexPropertyStore::GetTxChangeBat(int channel) const
{
    return GetString(QStringLiteral("TX_CHANGE_BAT"), channel);
}

void CCalvexPropertyStore::SetTxType(int channel, const QString& text)
{
    SetString(QStringLiteral("TX_TYPE"), channel, text);
}

QString CCalvexPropertyStore::GetTxType(int channel) const
{
    const QString text = GetString(QStringLiteral("TX_TYPE"), channel);
    // UNKNOWN becomes a single space rather than an empty string.
    return text == QLatin1String("UNKNOWN") ? QStringLiteral(" ") : text;
}

// Values with rules of their own

int CCalvexPropertyStore::GetHardwareId() const
{
    // -1 when absent or not a decimal; SetHardwareId(-1) deletes the entry, so -1 round-trips.
    const QString text = GetString(HardwareId, -1);
    if (text.isEmpty())
        return -1;
    int id = 0;
    if (!ParseDecimal(text, &id)) {
        qDebug("HARDWARE_ID contains bad value \"%s\"", qPrintable(text));
        return -1;
    }
    return id;
}

void CCalvexPropertyStore::SetHardwareId(int id)
{
    SetString(HardwareId, -1, id == -1 ? QString() : QString::number(id));
}

bool CCalvexPropertyStore::GetBandLimits(int limits[4]) const
{
    const QStringList tokens = GetTokens(BandLimits, -1);
    if (tokens.isEmpty())
        return false;
    // Parsed into a scratch array so that limits is left untouched on failure; fewer than four
    // tokens fails, and any beyond four are ignored.
    int read[4] = {};
    bool good = tokens.size() >= 4;
    for (int i = 0; good && i < 4; ++i)
        good = ParseDecimal(tokens.at(i), &read[i]);
    if (!good) {
        qDebug("BANDLIMITS contains bad value \"%s\"", qPrintable(tokens.join(QLatin1Char(' '))));
        return false;
    }
    for (int i = 0; i < 4; ++i)
        limits[i] = read[i];
    return true;
}

void CCalvexPropertyStore::SetBandLimits(const int limits[4])
{
    QStringList tokens;
    for (int i = 0; i < 4; ++i)
        tokens.append(QString::number(limits[i]));
    SetTokens(BandLimits, -1, tokens);
}

std::vector<int> CCalvexPropertyStore::GetCustomGroup(int group) const
{
    // Only groups 1 to 6 exist; others give an empty vector, as do an absent value and any token
    // that is not a decimal.
    if (group < 1 || group > 6)
        return {};
    const QString name = CustomGroupName(group);
    const QStringList tokens = GetTokens(name, -1);
    if (tokens.isEmpty())
        return {};
    std::vector<int> frequencies(CustomGroupSlots, 0);
    // At least sixty tokens are needed and only the first sixty are read, so a group written with
    // fewer reads back empty.
    bool good = tokens.size() >= CustomGroupSlots;
    for (int i = 0; good && i < CustomGroupSlots; ++i)
        good = ParseDecimal(tokens.at(i), &frequencies[i]);
    if (!good) {
        BadValue(name, 0, tokens.join(QLatin1Char(' ')));
        return {};
    }
    return frequencies;
}

void CCalvexPropertyStore::SetCustomGroup(int group, const std::vector<int>& frequencies)
{
    // Writes one token per frequency given, without padding to sixty.
    if (group < 1 || group > 6)
        return;
    QStringList tokens;
    tokens.reserve(int(frequencies.size()));
    for (int kHz : frequencies)
        tokens.append(QString::number(kHz));
    SetTokens(CustomGroupName(group), -1, tokens);
}

QString CCalvexPropertyStore::GetChanName(int channel) const
{
    const QString text = GetString(ChanName, channel);
    QString name = text;
    // Underscores, stored in place of spaces, show as spaces again; a name over twelve characters
    // is logged and cut to twelve.
    name.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (name.size() > ChanNameLength) {
        qDebug("CHAN_NAME (%d) contains bad value \"%s\"", channel, qPrintable(text));
        name.truncate(ChanNameLength);
    }
    return name;
}

void CCalvexPropertyStore::SetChanName(int channel, const QString& text)
{
    // Cut to twelve characters first; then spaces and every character other than letters, digits,
    // '!', '#', '-' and '.' become underscores, e.g. "Lead Vox/2" is stored as "Lead_Vox_2" and "
    // Mic" as "Mic" once SetTokens trims the edge underscore.
    QString name = text.left(ChanNameLength);
    for (QChar& c : name) {
        const bool kept = c.isLetter() || c.isDigit() || c == QLatin1Char(' ') || c == QLatin1Char('!')
            || c == QLatin1Char('#') || c == QLatin1Char('-') || c == QLatin1Char('.');
        if (!kept || c == QLatin1Char(' '))
            c = QLatin1Char('_');
    }
    SetString(ChanName, channel, name);
}

int CCalvexPropertyStore::GetGroupChanToken(int channel, int index) const
{
    const QStringList tokens = GetTokens(GroupChan, channel);
    if (tokens.isEmpty())
        return -1;
    // Exactly two tokens are required; "--" in the requested slot means none and gives -1, as does
    // any other bad form, which is also logged.
    if (tokens.size() == 2) {
        const QString& token = tokens.at(index);
        if (token == NoValue)
            return -1;
        int value = 0;
        if (ParseDecimal(token, &value))
            return value;
    }
    qDebug("GROUP_CHAN (%d) contains bad value \"%s\"", channel, qPrintable(tokens.join(QLatin1Char(' '))));
    return -1;
}

int CCalvexPropertyStore::GetGroup(int channel) const
{
    return GetGroupChanToken(channel, 0);
}

int CCalvexPropertyStore::GetChannel(int channel) const
{
    return GetGroupChanToken(channel, 1);
}

void CCalvexPropertyStore::SetGroupChan(int channel, int group, int channelCode)
{
    // -1 is written as "--" so GetGroup and GetChannel read it back as -1.
    const auto token = [](int code) { return code == -1 ? NoValue : QString::number(code); };
    SetTokens(GroupChan, channel, {token(group), token(channelCode)});
}

int CCalvexPropertyStore::GetFrequency(int channel) const
{
    const QString text = GetString(Frequency, channel);
    // 0 means no frequency: absent or unparsable text reads as 0, and SetFrequency(0) deletes the
    // entry.
    if (text.isEmpty())
        return 0;
    int kHz = 0;
    if (!ParseDecimal(text, &kHz)) {
        qDebug("FREQUENCY (%d) contains bad value \"%s\"", channel, qPrintable(text));
        return 0;
    }
    return kHz;
}

void CCalvexPropertyStore::SetFrequency(int channel, int kHz)
{
    if (kHz == 0) {
        SetString(Frequency, channel, QString());
        return;
    }
    // Zero-padded to six digits, e.g. 98500 is stored as "098500"; group and channel are then set
    // to none, so GetGroup and GetChannel return -1 until they are set again.
    SetString(Frequency, channel, QString::asprintf("%06d", kHz));
    SetGroupChan(channel, -1, -1);
}

int CCalvexPropertyStore::GetRssi(int channel, int which) const
{
    // which picks the first or second of the two levels; any other value gives -1.
    if (which != 0 && which != 1)
        return -1;
    const QString text = GetString(Rssi, channel);
    // Absent or stale readings give -1.
    if (text.isEmpty() || IsStale(Rssi, channel))
        return -1;
    // Split from the joined text, so two stored tokens and one token holding a space parse alike;
    // e.g. "-62 -70" with which 1 gives -70.
    const QStringList parts = text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    int levels[2] = {};
    if (parts.size() == 2 && ParseDecimal(parts.at(0), &levels[0]) && ParseDecimal(parts.at(1), &levels[1]))
        return levels[which];
    qDebug("RSSI (%d) contains bad value \"%s\"", channel, qPrintable(text));
    return -1;
}

int CCalvexPropertyStore::GetAudioIndicator(int channel) const
{
    // A fresh reading between 0 and 255, otherwise -1.
    return GetNumber(QStringLiteral("AUDIO_INDICATOR"), channel, -1, nullptr, 0, 255, 0, true);
}

int CCalvexPropertyStore::GetTxBat(int channel) const
{
    // Fresh level 0..5; the table's UNKNOWN row and every failure give -1.
    return GetNumber(QStringLiteral("TX_BAT"), channel, -1, TxBatValues, 0, 5, 0, true);
}

int CCalvexPropertyStore::GetTxBatMins(int channel) const
{
    const QString text = GetString(QStringLiteral("TX_BAT_MINS"), channel);
    // The calibration marker gives -1; otherwise the count is multiplied by five, e.g. "12" gives
    // 60.
    if (text == QLatin1String("CALIBRAT"))
        return -1;
    return 5 * StringToInt(text);
}

// Defaults and scene pairs

void CCalvexPropertyStore::SetDefaults()
{
    // Clear deletes every value but keeps the user sort keys.
    Clear();
    SetIpMode(3);
    // Replaced by the band's own limits once a band is chosen.
    const int limits[4] = {0, 0, 0, 0};
    SetBandLimits(limits);
    // Id -1 deletes the entry, leaving the box without a hardware id.
    SetHardwareId(-1);
    for (int channel = 0; channel < 2; ++channel) {
        SetChanName(channel, QStringLiteral("KT7"));
        // Program value 0 is stored as wire "10" through the squelch offset.
        SetSquelch(channel, 0);
        SetMute(channel, 0);
        SetFrontPanelLock(channel, 0);
        SetTxIrLock(channel, 4);
        // Each 0xFFFF code here matches a row of its table, so it is stored as that row's text
        // rather than range-checked.
        SetTxIrGain(channel, 0xFFFF);
        SetTxIrPower(channel, 0xFFFF);
        SetTxIrTrim(channel, 0xFFFF);
        SetTxIrCustomGps(channel, 0);
        SetTxIrBatType(channel, 0xFFFF);
    }
}

void CCalvexPropertyStore::SaveToPairs(QList<QPair<QString, QString>>* pairs) const
{
    QMutexLocker locker(&mutex);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        // Box values get "P:", channels 0 and 1 get "P1:" and "P2:", e.g. MUTE on channel 1
        // becomes "P2:MUTE"; pairs are appended to whatever the list already holds, and stamps are
        // not saved.
        const QString prefix = it.key().channel == -1 ? QStringLiteral("P:")
                                                      : QStringLiteral("P%1:").arg(it.key().channel + 1);
        pairs->append({prefix + it.key().name, it->tokens.join(QLatin1Char(' '))});
    }
}

void CCalvexPropertyStore::LoadFromPairs(const QList<QPair<QString, QString>>& pairs)
{
    // Existing values go, but sort keys remain until a USER_SORT pair replaces them; every loaded
    // value is stamped with the current time.
    Clear();
    for (const auto& pair : pairs) {
        const QString& name = pair.first;
        const int colon = name.indexOf(QLatin1Char(':'));
        // Names without a leading P or without a colon are skipped.
        if (!name.startsWith(QLatin1Char('P')) || colon < 0)
            continue;
        const QString number = name.mid(1, colon - 1);
        int channel = -1;
        if (!number.isEmpty()) {
            const int read = StringToInt(number);
            // Only 1 and 2 map to channels 0 and 1; any other number skips the pair, while an
            // empty number means box-wide (-1).
            if (read != 1 && read != 2)
                continue;
            channel = read - 1;
        }
        const QString property = name.mid(colon + 1);
        // USER_SORT is a sort key, not a property: "P:USER_SORT" sets the box key and
        // "P1:USER_SORT" the key of channel 0.
        if (property == UserSort) {
            SetUserSortKey(channel, pair.second);
            continue;
        }
        // Values split on single spaces with empty parts kept, so an empty value stores one empty
        // token rather than deleting the entry; CHAN_NAME is trimmed again by SetTokens.
        SetTokens(property, channel, pair.second.split(QLatin1Char(' '), Qt::KeepEmptyParts));
    }
}
