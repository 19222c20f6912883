/*
 * Checks how CAlertFilterMap keeps an enabled bit and an integer threshold for each GUID, writes
 * them as name/value pairs and reads them back. It also checks how the scene GUID helpers swap the
 * first group of an id between its program form and its scene form. Save appends to whatever list
 * it is handed. Load reads only items named exactly "FilterItem", so a Load followed by a Save
 * gives back only the filter lines. Unknown ids read as a clear bit and zero and are remembered,
 * so they show up in the next Save.
 */
#include "CAlertFilterMap.h"
#include "GuidText.h"
#include "SceneGuid.h"

#include <gtest/gtest.h>

namespace
{
using Items = QList<QPair<QString, QString>>;

// Builds a GUID from brace-wrapped text. The ids used below carry the program first group, while
// saved text carries the scene group.
GUID Id(const char* text)
{
    return StringToGUID(QString::fromLatin1(text));
}

// Makes one name/value pair. The name defaults to the key Load accepts; a test passes another name
// to show what Load ignores.
QPair<QString, QString> Item(const char* value, const char* name = "FilterItem")
{
    return qMakePair(QString::fromLatin1(name), QString::fromLatin1(value));
}
}

TEST(CAlertFilterMap, SavesFilterItemsInIdOrderWithTheSceneGroup)
{
    CAlertFilterMap map;
    // These are set out of id order. Save lists entries sorted by id, not by insertion, and writes
    // each as id text, true or false, and the threshold, separated by single spaces.
    map.SetItem(Id("{57AA4642-0000-0000-0000-000000000002}"), false, -5);
    map.SetItem(Id("{57AA4642-0000-0000-0000-000000000001}"), true, 30);
    Items items{Item("x", "Other")};
    map.Save(&items);
    const Items expected{
        Item("x", "Other"),
        Item("{57AA46B0-0000-0000-0000-000000000001} true 30"),
        Item("{57AA46B0-0000-0000-0000-000000000002} false -5"),
    };
    EXPECT_EQ(items, expected);

    // A fresh map reading the same list skips the leading "Other" pair, so its Save yields only
    // the two filter lines.
    CAlertFilterMap loaded;
    loaded.Load(items);
    Items again;
    loaded.Save(&again);
    EXPECT_EQ(again, expected.mid(1));
    EXPECT_TRUE(loaded.IsEnabled(Id("{57AA4642-0000-0000-0000-000000000001}")));
    EXPECT_EQ(loaded.GetValue(Id("{57AA4642-0000-0000-0000-000000000002}")), -5);
}

TEST(CAlertFilterMap, LoadParsesWellFormedPairsAndSkipsTheRest)
{
    const GUID id = Id("{57AA4642-1111-2222-3333-444455556666}");
    struct Case
    {
        QPair<QString, QString> item;
        bool applied;
        bool enabled;
        int threshold;
    };
    // Each row is read into a map that already holds the id with false and 0. Applied rows must
    // overwrite both values; the rest must leave them. Only lowercase "true" sets the bit, so
    // "True" and "1" still apply, but with a clear bit. An extra space, a trailing space, a
    // fraction, a missing number, a number beyond int range or a differently cased key drops the
    // whole item. The lowercase id and the 00000001 first group both resolve to the same program
    // id.
    const Case cases[] = {
        {Item("{57AA46B0-1111-2222-3333-444455556666} true 12"), true, true, 12},
        {Item("{57AA46B0-1111-2222-3333-444455556666} false -3"), true, false, -3},
        {Item("{57aa46b0-1111-2222-3333-444455556666} true 1"), true, true, 1},
        {Item("{00000001-1111-2222-3333-444455556666} true 7"), true, true, 7},
        {Item("{57AA46B0-1111-2222-3333-444455556666} True 9"), true, false, 9},
        {Item("{57AA46B0-1111-2222-3333-444455556666} 1 9"), true, false, 9},
        {Item("{57AA46B0-1111-2222-3333-444455556666}  true 9"), false, false, 0},
        {Item("{57AA46B0-1111-2222-3333-444455556666} true 9 "), false, false, 0},
        {Item("{57AA46B0-1111-2222-3333-444455556666} true 3.5"), false, false, 0},
        {Item("{57AA46B0-1111-2222-3333-444455556666} true "), false, false, 0},
        {Item("{57AA46B0-1111-2222-3333-444455556666} true 99999999999"), false, false, 0},
        {Item("{57AA46B0-1111-2222-3333-444455556666} true 9", "filteritem"), false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.second.toStdString());
        CAlertFilterMap map;
        map.SetItem(id, false, 0);
        map.Load({c.item});
        Items saved;
        map.Save(&saved);
        ASSERT_EQ(saved.size(), 1);   // nothing else was added
        if (c.applied) {
            EXPECT_EQ(map.IsEnabled(id), c.enabled);
            EXPECT_EQ(map.GetValue(id), c.threshold);
        } else {
            EXPECT_FALSE(map.IsEnabled(id));
            EXPECT_EQ(map.GetValue(id), 0);
        }
    }
}

TEST(CAlertFilterMap, LoadAddsNewIdsAndKeepsUnnamedOnes)
{
    CAlertFilterMap map;
    const GUID kept = Id("{57AA4642-0000-0000-0000-0000000000AA}");
    map.SetItem(kept, true, 4);
    // Load adds ids the map lacks and leaves entries the list does not name untouched, hence two
    // saved lines.
    map.Load({Item("{57AA46B1-0000-0000-0000-000000000001} true 2")});
    Items saved;
    map.Save(&saved);
    ASSERT_EQ(saved.size(), 2);
    EXPECT_TRUE(map.IsEnabled(kept));
    EXPECT_EQ(map.GetValue(kept), 4);
    // A first group above the scene group is kept as it was read.
    EXPECT_EQ(map.GetValue(Id("{57AA46B1-0000-0000-0000-000000000001}")), 2);
}

TEST(CAlertFilterMap, UnknownIdReadsAsClearBitAndZeroAndIsSavedLater)
{
    CAlertFilterMap map;
    const GUID unknown = Id("{57AA4642-9999-0000-0000-000000000000}");
    // Reading an unknown id inserts it with a clear bit and threshold 0, which is why the
    // following Save writes a line for it.
    EXPECT_FALSE(map.IsEnabled(unknown));
    EXPECT_EQ(map.GetValue(unknown), 0);
    Items saved;
    map.Save(&saved);
    EXPECT_EQ(saved, Items{Item("{57AA46B0-9999-0000-0000-000000000000} false 0")});

    CAlertFilterMap other;
    // With threshold 0, Passes accepts a value of 0 and rejects 1, because a value passes when it
    // is at or below the threshold.
    EXPECT_TRUE(other.Passes(unknown, 0));
    EXPECT_FALSE(other.Passes(unknown, 1));
}

TEST(CAlertFilterMap, PassesIsFalseWhileTheBitIsSetElseValueUpToTheThreshold)
{
    CAlertFilterMap map;
    const GUID on = Id("{57AA4642-0000-0000-0000-000000000001}");
    const GUID off = Id("{57AA4642-0000-0000-0000-000000000002}");
    map.SetItem(on, false, 30);
    map.SetItem(off, true, 30);
    // on has a clear bit and threshold 30, so 29 and 30 pass and 31 does not. off has its bit set,
    // so it fails at any value.
    EXPECT_TRUE(map.Passes(on, 29));
    EXPECT_TRUE(map.Passes(on, 30));
    EXPECT_FALSE(map.Passes(on, 31));
    EXPECT_FALSE(map.Passes(off, 0));
    EXPECT_FALSE(map.Passes(off, 31));
}

TEST(SceneGuid, WritesTheSceneGroupAndReadsBackTheProgramGroup)
{
    EXPECT_EQ(SceneGUIDToString(Id("{57AA4642-EEBA-48D8-87F9-65E256D9F41D}")),
              QStringLiteral("{57AA46B0-EEBA-48D8-87F9-65E256D9F41D}"));
    struct Case
    {
        const char* read;
        const char* id;
    };
    // Reading maps scene-group and zero first groups back to the program group. First groups above
    // the scene group, such as 57AA46B1 and FFFFFFFF, are kept as read.
    const Case cases[] = {
        {"{57AA46B0-EEBA-48D8-87F9-65E256D9F41D}", "{57AA4642-EEBA-48D8-87F9-65E256D9F41D}"},
        {"{00000000-EEBA-48D8-87F9-65E256D9F41D}", "{57AA4642-EEBA-48D8-87F9-65E256D9F41D}"},
        {"{57AA46B1-EEBA-48D8-87F9-65E256D9F41D}", "{57AA46B1-EEBA-48D8-87F9-65E256D9F41D}"},
        {"{FFFFFFFF-0000-0000-0000-000000000000}", "{FFFFFFFF-0000-0000-0000-000000000000}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GUIDToString(SceneStringToGUID(QString::fromLatin1(c.read))), QString::fromLatin1(c.id));
}
