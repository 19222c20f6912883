/*
 * Checks the property schema held by the CCalvexGlobals singleton: the sizes, order and ids of the
 * box, channel and meter lists, exact-name lookup through Find, the token counts and flags of
 * sampled properties, and the enumeration tables that map wire texts to codes. The tests only read
 * this shared state, so they can run in any order.
 */
#include "CCalvexGlobals.h"
#include "CCalvexPropertySchema.h"

#include <gtest/gtest.h>

namespace
{
// Walks the table until the first row with empty text, so every table passed in must end with such
// a row; it returns the code of the first exact, case-sensitive text match, or INT_MIN when the
// text is absent.
int Lookup(const CCalvexEnumValue* table, const QString& text)
{
    for (const CCalvexEnumValue* row = table; !row->text.isEmpty(); ++row)
        if (row->text == text)
            return row->code;
    return INT_MIN;
}
}

TEST(CCalvexPropertySchema, ListsHoldTheFortyFivePropertiesInWireOrder)
{
    const CCalvexPropertySchema& schema = CCalvexGlobals::Instance().schema;
    EXPECT_EQ(schema.boxProperties.size(), 19u);
    EXPECT_EQ(schema.channelProperties.size(), 21u);
    EXPECT_EQ(schema.meterProperties.size(), 5u);
    EXPECT_EQ(schema.byName.size(), 45);
    EXPECT_EQ(schema.boxProperties.front().name, QStringLiteral("MODEL_NAME"));
    EXPECT_EQ(schema.channelProperties.back().name, QStringLiteral("TX_CHANGE_BAT"));
    EXPECT_EQ(schema.channelProperties.back().id, 691);

    // Ids ascend through the lists, which is the programming order.
    int last = 0;
    // last starts at 0 and is not reset between lists, so the first box id must be positive and
    // each list's first id must exceed the previous list's last id.
    for (const auto* list : {&schema.boxProperties, &schema.channelProperties, &schema.meterProperties}) {
        for (const CCalvexPropertyDef& property : *list) {
            EXPECT_GT(property.id, last) << qPrintable(property.name);
            last = property.id;
        }
    }
}

TEST(CCalvexPropertySchema, NamesAreExactAndCarryTheirTokenCounts)
{
    const CCalvexPropertySchema& schema = CCalvexGlobals::Instance().schema;
    ASSERT_NE(schema.Find(QStringLiteral("GROUP_CHAN")), nullptr);
    // Find compares names exactly, so the lowercase spelling of an existing name finds nothing.
    EXPECT_EQ(schema.Find(QStringLiteral("group_chan")), nullptr);

    const struct
    {
        const char* name;
        int tokens;
        bool settable;
        bool autoProgram;
        bool meta;
    } cases[] = {
        {"CUSTOM_GROUP_C3", 60, true, true, false}, {"BANDLIMITS", 4, true, false, true},
        {"RSSI", 2, false, false, true},            {"GROUP_CHAN", 2, true, true, true},
        {"IP_ADDR", 1, true, false, true},          {"AUDIO_GAIN", 1, true, true, false},
        {"TX_BAT_MINS", 1, false, false, false},    {"MODEL_NAME", 1, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CCalvexPropertyDef* property = schema.Find(QString::fromLatin1(c.name));
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->tokenCount, c.tokens);
        EXPECT_EQ(property->settable, c.settable);
        EXPECT_EQ(property->autoProgram, c.autoProgram);
        EXPECT_EQ(property->inMetaReport, c.meta);
    }
}

TEST(CCalvexPropertySchema, EnumerationTablesHoldTextsNotNumbers)
{
    EXPECT_EQ(Lookup(MuteValues, QStringLiteral("ON")), 1);
    // Matching is by text only: 65535 is the code of NOCHANGE, yet the digits themselves are not a
    // text in the table.
    EXPECT_EQ(Lookup(TxPowerValues, QStringLiteral("65535")), INT_MIN);
    EXPECT_EQ(Lookup(TxLockValues, QStringLiteral("NOCHANGE")), 4);
    EXPECT_EQ(Lookup(TxPowerValues, QStringLiteral("NOCHANGE")), 65535);
    // The two battery tables differ.
    EXPECT_EQ(Lookup(TxIrBatTypeValues, QStringLiteral("ALKALINE")), 0);
    EXPECT_EQ(Lookup(TxBatTypeValues, QStringLiteral("ALKALINE")), 1);
    EXPECT_EQ(Lookup(TxBatTypeValues, QStringLiteral("LI_ION")), 4);
    // LI_ION exists only in the transmitter battery table.
    EXPECT_EQ(Lookup(TxIrBatTypeValues, QStringLiteral("LI_ION")), INT_MIN);
    EXPECT_EQ(Lookup(TxTrimValues, QStringLiteral("NONE")), 0xFFFE);
}
