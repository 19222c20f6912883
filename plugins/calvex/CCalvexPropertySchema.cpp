/*
 * Builds the fixed table of receiver properties: every box, channel and meter property with its
 * numeric id, wire name, whether SET may program it, whether each programming pass sends it, its
 * token count and whether GET ALL reports it. The constructor fills the three lists in wire order
 * through small lambdas and then indexes all of them by name, and Find answers lookups from that
 * index afterwards. The enumeration tables beside it map wire texts to codes for the property
 * store's readers and writers, which scan each table until its empty-text row.
 */
#include "CCalvexPropertySchema.h"

CCalvexPropertyDef::CCalvexPropertyDef(CalvexPropertyId id, const QString& name, bool settable, bool autoProgram,
                                       int tokenCount, bool inMetaReport)
    : id(id)
    , name(name)
    , settable(settable)
    , autoProgram(autoProgram)
    , tokenCount(tokenCount)
    , inMetaReport(inMetaReport)
{
}

// Each table's final row has empty text and stops the scan; its code 0 is never returned by a
// lookup.
const CCalvexEnumValue ModelNameValues[] = {{QStringLiteral("KT7S"), 1}, {QStringLiteral("KT7D"), 2}, {QString(), 0}};
const CCalvexEnumValue IpModeValues[] = {{QStringLiteral("MANUAL"), 1}, {QStringLiteral("DHCP"), 3}, {QString(), 0}};
const CCalvexEnumValue TxIrBatTypeValues[] = {{QStringLiteral("NOCHANGE"), 65535},
                                              {QStringLiteral("ALKALINE"), 0},
                                              {QStringLiteral("LITHIUM"), 1},
                                              {QStringLiteral("NIMH"), 2},
                                              {QString(), 0}};
const CCalvexEnumValue TxBatTypeValues[] = {{QStringLiteral("UNKNOWN"), 0}, {QStringLiteral("ALKALINE"), 1},
                                            {QStringLiteral("LITHIUM"), 2}, {QStringLiteral("NIMH"), 3},
                                            {QStringLiteral("LI_ION"), 4},  {QString(), 0}};
const CCalvexEnumValue TxExtDcValues[] = {{QStringLiteral("UNKNOWN"), -1}, {QStringLiteral("EXT"), 1}, {QString(), 0}};
const CCalvexEnumValue AntennaValues[] = {{QStringLiteral("NONE"), 1}, {QStringLiteral("A"), 2},
                                          {QStringLiteral("B"), 3},    {QStringLiteral("BOTH"), 4},
                                          {QString(), 0}};
const CCalvexEnumValue MuteValues[] = {{QStringLiteral("OFF"), 0}, {QStringLiteral("ON"), 1}, {QString(), 0}};
const CCalvexEnumValue FrontPanelLockValues[] = {{QStringLiteral("OFF"), 0}, {QStringLiteral("ON"), 1}, {QString(), 0}};
const CCalvexEnumValue TxIrCustomGpsValues[] = {{QStringLiteral("OFF"), 0}, {QStringLiteral("ON"), 1}, {QString(), 0}};
const CCalvexEnumValue AudioGainValues[] = {{QStringLiteral("UNKNOWN"), -1}, {QString(), 0}};
const CCalvexEnumValue TxBatValues[] = {{QStringLiteral("UNKNOWN"), -1}, {QString(), 0}};
const CCalvexEnumValue TxLockValues[] = {{QStringLiteral("UNKNOWN"), -1}, {QStringLiteral("UNLOCK"), 0},
                                         {QStringLiteral("FREQ"), 1},     {QStringLiteral("POWER"), 2},
                                         {QStringLiteral("FREQ_AND_POWER"), 3},
                                         {QStringLiteral("NOCHANGE"), 4}, {QString(), 0}};
const CCalvexEnumValue TxGainValues[] = {{QStringLiteral("UNKNOWN"), 0xFFFFFF},
                                         {QStringLiteral("NOCHANGE"), 0xFFFF},
                                         {QString(), 0}};
const CCalvexEnumValue TxPowerValues[] = {{QStringLiteral("UNKNOWN"), -1}, {QStringLiteral("NORM"), 0},
                                          {QStringLiteral("HIGH"), 1},     {QStringLiteral("NOCHANGE"), 65535},
                                          {QString(), 0}};
// Some texts here are numerals; the store's enum readers match them as exact strings, not as
// numbers.
const CCalvexEnumValue TxTrimValues[] = {{QStringLiteral("UNKNOWN"), -1},     {QStringLiteral("-10"), -10},
                                         {QStringLiteral("0"), 0},            {QStringLiteral("15"), 15},
                                         {QStringLiteral("NOCHANGE"), 65535}, {QStringLiteral("NONE"), 0xFFFE},
                                         {QString(), 0}};

CCalvexPropertySchema::CCalvexPropertySchema()
{
    // Box properties take both flags per call: settable from IP_ADDR on, and programmed
    // automatically only for the six custom groups.
    const auto box = [this](CalvexPropertyId id, const char* name, bool settable, bool autoProgram, int tokens,
                            bool meta) {
        boxProperties.emplace_back(id, QString::fromLatin1(name), settable, autoProgram, tokens, meta);
    };
    box(100, "MODEL_NAME", false, false, 1, true);
    box(110, "HARDWARE_ID", false, false, 1, true);
    box(120, "FREQ_BAND", false, false, 1, true);
    box(200, "SW_VERSION", false, false, 1, true);
    box(210, "MAC_ADDR", false, false, 1, true);
    box(220, "CURRENT_IP_ADDR", false, false, 1, true);
    box(230, "CURRENT_GATEWAY", false, false, 1, true);
    box(240, "CURRENT_SUBNET", false, false, 1, true);
    box(300, "IP_ADDR", true, false, 1, true);
    box(310, "GATEWAY", true, false, 1, true);
    box(320, "SUBNET", true, false, 1, true);
    box(330, "IP_MODE", true, false, 1, true);
    // Four tokens, which the store's band-limit reader requires before it parses any of them.
    box(340, "BANDLIMITS", true, false, 4, true);
    // Sixty tokens each, one per slot, matching the count the store demands when reading a custom
    // group; none is in the GET ALL report.
    box(400, "CUSTOM_GROUP_C1", true, true, 60, false);
    box(410, "CUSTOM_GROUP_C2", true, true, 60, false);
    box(420, "CUSTOM_GROUP_C3", true, true, 60, false);
    box(430, "CUSTOM_GROUP_C4", true, true, 60, false);
    box(440, "CUSTOM_GROUP_C5", true, true, 60, false);
    box(450, "CUSTOM_GROUP_C6", true, true, 60, false);

    // Every channel property is settable and programmed on each pass; only token count and
    // meta-report membership vary.
    const auto channel = [this](CalvexPropertyId id, const char* name, int tokens, bool meta) {
        channelProperties.emplace_back(id, QString::fromLatin1(name), true, true, tokens, meta);
    };
    channel(500, "CHAN_NAME", 1, true);
    channel(510, "FREQUENCY", 1, true);
    // Two tokens, group then channel; the store accepts this value only with exactly two.
    channel(520, "GROUP_CHAN", 2, true);
    channel(530, "SQUELCH", 1, true);
    channel(540, "MUTE", 1, true);
    channel(550, "FRONT_PANEL_LOCK", 1, true);
    channel(560, "TX_LOCK", 1, true);
    channel(570, "TX_GAIN", 1, true);
    channel(580, "TX_POWER", 1, true);
    channel(590, "TX_TRIM", 1, true);
    channel(600, "TX_IR_LOCK", 1, true);
    channel(610, "TX_IR_GAIN", 1, true);
    channel(620, "TX_IR_POWER", 1, true);
    channel(630, "TX_IR_TRIM", 1, true);
    channel(640, "TX_IR_CUSTOM_GPS", 1, true);
    // From here to the end of the list the properties are absent from the meta-report.
    channel(650, "AUDIO_GAIN", 1, false);
    channel(660, "TX_TYPE", 1, false);
    channel(670, "TX_IR_BAT_TYPE", 1, false);
    channel(680, "TX_BAT_TYPE", 1, false);
    channel(690, "TX_EXT_DC", 1, false);
    // Ids ascend through each list, so sorting a pass by id keeps this wire order; 691 slots in
    // after 690.
    channel(691, "TX_CHANGE_BAT", 1, false);

    // Meters are reported by the receiver and never programmed: both flags are false.
    const auto meter = [this](CalvexPropertyId id, const char* name, int tokens, bool meta) {
        meterProperties.emplace_back(id, QString::fromLatin1(name), false, false, tokens, meta);
    };
    // RSSI carries two levels, which the store reads back as one pair.
    meter(700, "RSSI", 2, true);
    meter(710, "AUDIO_INDICATOR", 1, true);
    meter(720, "TX_BAT", 1, true);
    meter(730, "ANTENNA", 1, true);
    meter(740, "TX_BAT_MINS", 1, false);

    // Names are unique across the three lists, so no entry in byName replaces another; byName
    // holds copies of the definitions, not pointers into the vectors.
    for (const auto* list : {&boxProperties, &channelProperties, &meterProperties})
        for (const CCalvexPropertyDef& def : *list)
            byName.insert(def.name, def);
}

const CCalvexPropertyDef* CCalvexPropertySchema::Find(const QString& name) const
{
    // The pointer refers into byName and stays valid as long as byName is left unchanged; the
    // shared instance in CCalvexGlobals is declared const.
    const auto found = byName.constFind(name);
    return found == byName.constEnd() ? nullptr : &found.value();
}
