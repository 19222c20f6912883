/*
 * Tests the text form and the order of GUIDs. GUIDToString writes braced, upper-case, zero-padded
 * hexadecimal; StringToGUID reads that back and also takes text without braces, in lower case or
 * inside other text, giving zero for fields it cannot read. The interface-id table is checked in
 * both directions, random GUIDs are checked for repeats, and operator< is checked to compare the
 * fields in turn as unsigned values so that GUIDs can key std::map. Make builds the GUIDs these
 * checks need from the four fields.
 */
#include "GuidText.h"
#include "InterfaceIds.h"

#include <QSet>
#include <QString>

#include <gtest/gtest.h>

#include <map>

namespace
{
// Bytes not given stay zero because Data4 is value-initialised, so {1} sets only Data4[0].
GUID Make(quint32 d1, quint16 d2, quint16 d3, std::initializer_list<quint8> d4)
{
    GUID guid{d1, d2, d3, {}};
    int i = 0;
    for (quint8 byte : d4)
        guid.Data4[i++] = byte;
    return guid;
}
}

TEST(GuidText, InterfaceIdsReadAsTheirTable)
{
    struct Case
    {
        GUID iid;
        const char* text;
    };
    const Case cases[] = {
        {IID_IZarvoComponent, "{57AA4642-6126-4DD8-91EB-CC1E6E14335F}"},
        {IID_IZarvoPrototype, "{57AA4642-942B-4BC3-BCC6-67FA16FC6D9E}"},
        {IID_IZarvoTool, "{57AA4642-EEBA-48D8-87F9-65E256D9F41D}"},
        {IID_ISummarySource, "{57AA4642-4EAB-4A23-85A3-F14FA77A8F83}"},
        {IID_IZarvoLinkDevice, "{57AA4642-3C7C-43BE-8FCA-696E35D1CBD5}"},
        {IID_IW6Channel, "{57AA4642-AE8A-4882-828F-08B36DEC30CF}"},
        {IID_IHB440Tool, "{57AA4642-001D-45A8-91F9-42CFE62AD926}"},
        {IID_IAlertMaster, "{57AA4642-1D5A-4AFE-80DC-A6EFAF79BFDB}"},
        {IID_IAlertSource, "{57AA4642-E152-4199-A36B-33EDCDF8F426}"},
        {IID_IHistorySource, "{57AA4642-5645-49A9-827D-DA02A2A1FEAD}"},
        {IID_IScanner, "{57AA4642-CAC5-44A6-9170-AC1DD60B4589}"},
        {IID_ITunable, "{57AA4642-1FD5-42F1-97DB-AD65406F431A}"},
        {IID_IBandManager, "{57AA4642-2EC9-432E-A786-89C27C486F48}"},
        {IID_IFileObject, "{57AA4642-245B-4D36-9F4B-26B076903B3F}"},
        {IID_IRavikSender, "{57AA4642-9ABF-4786-908B-C45B87AC2D71}"},
        {IID_IRavikListener, "{57AA4642-FB8D-4E75-A4F2-D1B519BF95F1}"},
        {IID_IRavikActivator, "{57AA4642-8799-4051-9D36-33D77914D090}"},
        {IID_IRavikDownloader, "{57AA4642-BEE1-466C-B9C9-5D50AAE107C2}"},
        {IID_ICalvexChannel, "{57AA4642-DB3A-4648-8F4B-5877D6BB82AC}"},
        {IID_ICalvexTool, "{57AA4642-F24D-43CE-8728-D12F470C0426}"},
    };
    // Each id is written to text and read back, so the table is checked in both directions.
    for (const Case& c : cases) {
        EXPECT_EQ(GUIDToString(c.iid), QLatin1String(c.text));
        EXPECT_EQ(StringToGUID(QLatin1String(c.text)), c.iid) << c.text;
    }
}

TEST(GuidText, BracesAndCaseAreOptional)
{
    const QString text = QStringLiteral("{57AA4642-2EC9-432E-A786-89C27C486F48}");
    EXPECT_EQ(GUIDToString(IID_IBandManager), text);
    EXPECT_EQ(StringToGUID(text), IID_IBandManager);
    EXPECT_EQ(StringToGUID(QStringLiteral("57AA4642-2EC9-432E-A786-89C27C486F48")), IID_IBandManager);
    EXPECT_EQ(StringToGUID(text.toLower()), IID_IBandManager);
    // The braced part is picked out of the surrounding words, and lower case is accepted.
    EXPECT_EQ(StringToGUID(QStringLiteral("FilterItem {57aa4642-2ec9-432e-a786-89c27c486f48} x")), IID_IBandManager);
}

TEST(GuidText, ZeroPaddedUpperCase)
{
    // Data1 pads to eight digits (A becomes 0000000A); Data4 is written as two bytes, 0001, then
    // the other six, 02030405FEFF.
    EXPECT_EQ(GUIDToString(Make(0xA, 0xB, 0xC, {0, 1, 2, 3, 4, 5, 0xFE, 0xFF})),
              QStringLiteral("{0000000A-000B-000C-0001-02030405FEFF}"));
}

TEST(GuidText, UnreadableFieldsBecomeZero)
{
    const GUID zero{};
    EXPECT_EQ(StringToGUID(QString()), zero);
    EXPECT_EQ(StringToGUID(QStringLiteral("not a guid")), zero);
    // A string that stops after Data2 keeps the two fields it read and leaves the rest zero.
    EXPECT_EQ(StringToGUID(QStringLiteral("{57AA4642-2EC9}")), Make(0x57AA4642, 0x2EC9, 0, {}));
    // Data2 above FFFF and a non-hexadecimal Data3 read 0; the rest is kept.
    EXPECT_EQ(StringToGUID(QStringLiteral("{57AA4642-12EC9-XYZ-A786-89C27C486F48}")),
              Make(0x57AA4642, 0, 0, {0xA7, 0x86, 0x89, 0xC2, 0x7C, 0x48, 0x6F, 0x48}));
    // A closing brace before the opening one leaves nothing to read.
    EXPECT_EQ(StringToGUID(QStringLiteral("}57AA4642-2EC9-432E-A786-89C27C486F48{")), zero);
}

TEST(GuidText, RandomGuidsDiffer)
{
    QSet<QString> seen;
    for (int i = 0; i < 100; ++i)
        seen.insert(GUIDToString(CreateRandomGUID()));
    // A hundred distinct texts mean that no random GUID repeated.
    EXPECT_EQ(seen.size(), 100);
}

TEST(Guid, OrderComparesUnsignedFieldsInTurn)
{
    const GUID base = Make(0x57AA4642, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8});
    GUID lastByte = base;
    lastByte.Data4[7] = 9;
    EXPECT_NE(base, lastByte);
    EXPECT_TRUE(base < lastByte);
    EXPECT_FALSE(lastByte < base);
    EXPECT_FALSE(base < base);

    // Compared as signed, 255 would be -1 and sort first.
    EXPECT_TRUE(Make(0, 0, 0, {1}) < Make(0, 0, 0, {255}));   // bytes are unsigned
    // Data1 0x80000000 must sort above 0x7FFFFFFF even though the first one has every other field
    // at its maximum.
    EXPECT_TRUE(Make(0x7FFFFFFF, 0xFFFF, 0xFFFF, {255, 255, 255, 255, 255, 255, 255, 255})
                < Make(0x80000000, 0, 0, {}));                // so is Data1
    EXPECT_TRUE(Make(1, 0x7FFF, 9, {}) < Make(1, 0x8000, 0, {}));
    EXPECT_TRUE(Make(1, 1, 0xFFFE, {9}) < Make(1, 1, 0xFFFF, {0}));

    // Maps keyed by GUID follow the order.
    std::map<GUID, int> map{{lastByte, 2}, {base, 1}, {Make(0, 0, 0, {}), 0}};
    // The map got its entries out of order; walking it must give the values 0, 1, 2.
    int expected = 0;
    for (const auto& entry : map)
        EXPECT_EQ(entry.second, expected++);
}
