/*
 * Checks how UniqueAlert tells alerts apart and orders them, and what the CAlertInfo code-and-text
 * constructor sets. Alert builds a CAlertInfo from GUID text, a code, text and a tick count, and
 * each UniqueAlert test pairs it with a source pointer and a collection time. Ordering compares
 * the source first, then the type's bytes as unsigned values, then the code; text, the alert's own
 * time and its images play no part in equality.
 */
#include "AlertRecords.h"
#include "GuidText.h"

#include <gtest/gtest.h>

namespace
{
GUID Id(const char* text)
{
    return StringToGUID(QString::fromLatin1(text));
}

CAlertInfo Alert(const char* type, int code, const char* text = "", qint64 ticks = 0)
{
    CAlertInfo alert(code, QString::fromLatin1(text));
    alert.m_guidType = Id(type);
    alert.m_timeStamp = CTimeStamp(ticks);
    return alert;
}
}

TEST(UniqueAlert, OrdersBySourceThenTypeBytesUnsignedThenCode)
{
    // The two addresses give source pointers of known order: low compares below high.
    auto* low = reinterpret_cast<IAlertSource*>(std::uintptr_t(0x1000));
    auto* high = reinterpret_cast<IAlertSource*>(std::uintptr_t(0x2000));
    const char* a = "{57AA4642-0001-0000-0000-000000000000}";
    const char* b = "{57AA4642-0001-0000-0080-000000000000}"; // Data4[0] 0x80 above 0x00
    const char* c = "{D7AA4642-0000-0000-0000-000000000000}"; // Data1 above 0x7FFFFFFF
    struct Case
    {
        IAlertSource* leftSource;
        const char* leftType;
        int leftCode;
        IAlertSource* rightSource;
        const char* rightType;
        int rightCode;
        bool less;
    } cases[] = {
        {low, c, 9, high, a, 0, true},  // source decides first
        {high, a, 0, low, c, 9, false},
        {low, a, 9, low, b, 0, true},   // then the type, bytes unsigned
        {low, b, 0, low, c, 0, true},
        {low, c, 0, low, a, 0, false},
        {low, a, 1, low, a, 2, true},   // then the code
        {low, a, 2, low, a, 1, false},
        {low, a, 1, low, a, 1, false},  // the same alert is not less
    };
    // Both alerts get the same collection time, so only source, type and code differ. Case c
    // against a comes out greater only if Data1 0xD7AA4642 is compared unsigned; as a signed value
    // it would be negative and sort first.
    for (const Case& t : cases)
    {
        UniqueAlert left(Alert(t.leftType, t.leftCode), t.leftSource, CTimeStamp(1));
        UniqueAlert right(Alert(t.rightType, t.rightCode), t.rightSource, CTimeStamp(1));
        EXPECT_EQ(left < right, t.less) << t.leftType << " " << t.leftCode << " / " << t.rightType << " " << t.rightCode;
    }
}

TEST(UniqueAlert, SameAlertWhatEverItsTextTimeOrImages)
{
    auto* source = reinterpret_cast<IAlertSource*>(std::uintptr_t(0x1000));
    auto* other = reinterpret_cast<IAlertSource*>(std::uintptr_t(0x3000));
    const char* type = "{57AA4642-0001-0000-0000-000000000000}";
    UniqueAlert first(Alert(type, 3, "low battery"), source, CTimeStamp(10));
    UniqueAlert again(Alert(type, 3, "very low battery", 99), source, CTimeStamp(20));
    EXPECT_TRUE(first == again);
    EXPECT_FALSE(first < again || again < first);
    // The type and code match but the source differs, so this counts as another alert.
    EXPECT_TRUE(first != UniqueAlert(Alert(type, 3), other, CTimeStamp(10)));
}

TEST(UniqueAlert, TakesTheCollectionTimeOnlyForAnUnstampedAlert)
{
    const char* type = "{57AA4642-0001-0000-0000-000000000000}";
    // An alert whose own ticks are 0 takes the collection time 500, while one stamped 42 keeps 42.
    EXPECT_EQ(UniqueAlert(Alert(type, 0), nullptr, CTimeStamp(500)).m_time.GetTicks(), 500);
    EXPECT_EQ(UniqueAlert(Alert(type, 0, "", 42), nullptr, CTimeStamp(500)).m_time.GetTicks(), 42);
}

TEST(CAlertInfo, CodeAndTextConstructorLeavesTheRestUnset)
{
    CAlertInfo alert(4, QStringLiteral("Not responding"));
    EXPECT_EQ(alert.m_guidType, GUID{});
    EXPECT_EQ(alert.m_nCode, 4);
    EXPECT_EQ(alert.m_strText, QStringLiteral("Not responding"));
    EXPECT_EQ(alert.m_timeStamp.GetTicks(), 0);
    EXPECT_TRUE(alert.m_imgIcon.isNull());
    EXPECT_TRUE(alert.m_imgStatus.isNull());
}
