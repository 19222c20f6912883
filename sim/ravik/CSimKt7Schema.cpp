/*
 * Builds the KT7 property table once and answers name lookups and value checks against it. Make
 * turns each entry's value string into allowed words and an optional numeric range: "a..b" sets
 * the range, "*" adds nothing, and any other word is allowed as written. All keeps the table in a
 * function-local static. Find indexes it by name in a second static that is built from All on
 * first use. Accepts checks the token count first, then each token against the entry.
 */
#include "CSimKt7Schema.h"

#include <QMap>

namespace
{
// The top of every kHz range in the table: BANDLIMITS, the custom groups and FREQUENCY.
constexpr int MaxKHz = 9999999;

// Values: words separated by blanks; "a..b" is a number range; "*" any text.
CSimKt7Schema::Property Make(const char* name, CSimKt7Schema::Scope scope, int tokens, bool meta, bool settable,
                             const char* values)
{
    CSimKt7Schema::Property property;
    property.name = QLatin1String(name);
    property.scope = scope;
    property.tokens = tokens;
    property.inMetaReport = meta;
    property.settable = settable;
    for (const QString& word : QString::fromLatin1(values).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // dots > 0 needs a lower bound before the dots, so a word that starts with ".." is kept as
        // a plain word. A second range in the same string replaces the first, since a property
        // holds one range.
        const int dots = word.indexOf(QLatin1String(".."));
        // A string of only "*" leaves neither words nor a range, which Accepts reads as any text.
        if (word == QLatin1String("*"))
            continue;
        if (dots > 0) {
            property.numeric = true;
            property.minimum = word.left(dots).toInt();
            property.maximum = word.mid(dots + 2).toInt();
        } else {
            property.words.append(word);
        }
    }
    return property;
}

QList<CSimKt7Schema::Property> Build()
{
    using S = CSimKt7Schema;
    // A QByteArray, so its constData can feed Make; it lives until Build returns, past every Make
    // call.
    const QByteArray kHz = "0.." + QByteArray::number(MaxKHz);
    const char* lock = "UNKNOWN UNLOCK FREQ POWER FREQ_AND_POWER NOCHANGE";
    // A range and words may mix: TX_GAIN takes 12, UNKNOWN or NOCHANGE, but not 31.
    const char* gain = "0..30 UNKNOWN NOCHANGE";
    const char* power = "UNKNOWN NORM HIGH NOCHANGE";
    // -10, 0 and 15 are plain words, not a range, so a token must match them exactly; "+15" and
    // "015" are refused.
    const char* trim = "UNKNOWN -10 0 15 NOCHANGE NONE";
    QList<S::Property> all = {
        Make("MODEL_NAME", S::Box, 1, true, false, "*"),
        Make("HARDWARE_ID", S::Box, 1, true, false, "0..255"),
        Make("FREQ_BAND", S::Box, 1, true, false, "*"),
        Make("SW_VERSION", S::Box, 1, true, false, "*"),
        Make("MAC_ADDR", S::Box, 1, true, false, "*"),
        Make("CURRENT_IP_ADDR", S::Box, 1, true, false, "*"),
        Make("CURRENT_GATEWAY", S::Box, 1, true, false, "*"),
        Make("CURRENT_SUBNET", S::Box, 1, true, false, "*"),
        Make("IP_ADDR", S::Box, 1, true, true, "*"),
        Make("GATEWAY", S::Box, 1, true, true, "*"),
        Make("SUBNET", S::Box, 1, true, true, "*"),
        Make("IP_MODE", S::Box, 1, true, true, "MANUAL DHCP"),
        Make("BANDLIMITS", S::Box, 4, true, true, kHz.constData()),
    };
    // CUSTOM_GROUP_C1 to C6 each take exactly 60 kHz tokens, are settable and are left out of the
    // meta-report.
    for (int group = 1; group <= 6; ++group)
        all.append(Make(QByteArray("CUSTOM_GROUP_C" + QByteArray::number(group)).constData(), S::Box, 60, false, true,
                        kHz.constData()));
    // FREQUENCY's range starts at 1 where the other kHz ranges start at 0, so a channel cannot be
    // set to 0 kHz.
    all += {
        Make("CHAN_NAME", S::Channel, 1, true, true, "*"),
        Make("FREQUENCY", S::Channel, 1, true, true, ("1.." + QByteArray::number(MaxKHz)).constData()),
        Make("GROUP_CHAN", S::Channel, 2, true, true, "*"),
        Make("SQUELCH", S::Channel, 1, true, true, "0..20"),
        Make("MUTE", S::Channel, 1, true, true, "OFF ON"),
        Make("FRONT_PANEL_LOCK", S::Channel, 1, true, true, "OFF ON"),
        Make("TX_LOCK", S::Channel, 1, true, true, lock),
        Make("TX_GAIN", S::Channel, 1, true, true, gain),
        Make("TX_POWER", S::Channel, 1, true, true, power),
        Make("TX_TRIM", S::Channel, 1, true, true, trim),
        Make("TX_IR_LOCK", S::Channel, 1, true, true, lock),
        Make("TX_IR_GAIN", S::Channel, 1, true, true, gain),
        Make("TX_IR_POWER", S::Channel, 1, true, true, power),
        Make("TX_IR_TRIM", S::Channel, 1, true, true, trim),
        Make("TX_IR_CUSTOM_GPS", S::Channel, 1, true, true, "OFF ON"),
        Make("AUDIO_GAIN", S::Channel, 1, false, true, "0..32 UNKNOWN"),
        Make("TX_TYPE", S::Channel, 1, false, true, "*"),
        Make("TX_IR_BAT_TYPE", S::Channel, 1, false, true, "NOCHANGE ALKALINE LITHIUM NIMH"),
        Make("TX_BAT_TYPE", S::Channel, 1, false, true, "UNKNOWN ALKALINE LITHIUM NIMH LI_ION"),
        Make("TX_EXT_DC", S::Channel, 1, false, true, "UNKNOWN EXT"),
        Make("TX_CHANGE_BAT", S::Channel, 1, false, true, "*"),
        Make("RSSI", S::Meter, 2, true, false, "0..255"),
        Make("AUDIO_INDICATOR", S::Meter, 1, true, false, "0..255"),
        Make("TX_BAT", S::Meter, 1, true, false, "0..5 UNKNOWN"),
        Make("ANTENNA", S::Meter, 1, true, false, "NONE A B BOTH"),
        Make("TX_BAT_MINS", S::Meter, 1, false, false, "0..9999 CALIBRAT"),
    };
    return all;
}
}

const QList<CSimKt7Schema::Property>& CSimKt7Schema::All()
{
    // Built on the first call and kept for the program's life, so Find can hand out pointers into
    // it.
    static const QList<Property> all = Build();
    return all;
}

const CSimKt7Schema::Property* CSimKt7Schema::Find(const QString& name)
{
    // The name-to-index map is built on the first Find; the indexes stay valid because All never
    // changes after it is built.
    static const QMap<QString, int> byName = [] {
        QMap<QString, int> map;
        for (int i = 0; i < All().size(); ++i)
            map.insert(All().at(i).name, i);
        return map;
    }();
    // -1 marks an unknown name, which gives nullptr.
    const int index = byName.value(name, -1);
    return index < 0 ? nullptr : &All().at(index);
}

bool CSimKt7Schema::ReadNumber(const QString& token, int* value)
{
    // Base 10 only, so "0x1F" fails; on failure toInt leaves 0 in *value.
    bool ok = false;
    *value = token.toInt(&ok, 10);
    return ok;
}

bool CSimKt7Schema::Accepts(const Property& property, const QStringList& tokens)
{
    // The count comes first: RSSI needs exactly 2 tokens and a custom group exactly 60.
    if (tokens.size() != property.tokens)
        return false;
    // With neither words nor a range, any text of the right count passes.
    if (!property.numeric && property.words.isEmpty())
        return true;
    for (const QString& token : tokens) {
        int value = 0;
        // A token passes as an in-range number or as one of the words. With 0..20, "21" fails
        // unless "21" is also a word. Each token is checked alone, so BANDLIMITS' four frequencies
        // need not be in order.
        const bool inRange = property.numeric && ReadNumber(token, &value) && value >= property.minimum
            && value <= property.maximum;
        if (!inRange && !property.words.contains(token))
            return false;
    }
    return true;
}
