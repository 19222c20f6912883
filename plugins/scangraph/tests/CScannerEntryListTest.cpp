/*
 * Tests the static list of scanner entries: insertion at either end, lookup by provider and exact
 * hint, the defaults of a new entry, freeing members when their group is removed, and the
 * eight-byte addresses that name listed entries. The list is shared state, so the fixture clears
 * it before and after every test. Entries come from two separate fake tools, so lookups can be
 * checked against a provider as well as a hint.
 */
#include "CScannerEntry.h"
#include "CScannerEntryList.h"
#include "FakeComponents.h"

#include <gtest/gtest.h>

namespace
{
class CScannerEntryListTest : public ::testing::Test
{
protected:
    CScannerEntryListTest() { CScannerEntryList::Clear(); }
    ~CScannerEntryListTest() override { CScannerEntryList::Clear(); }

    // The hint also serves as the name; atFront puts the entry at the head of the list instead of
    // the end.
    CScannerEntry* Add(IZarvoComponent* provider, const QString& hint, bool atFront = false)
    {
        CScannerEntry* entry = CScannerEntryList::CreateScannerEntry(provider, hint, hint);
        CScannerEntryList::Add(entry, atFront);
        return entry;
    }

    FakeTool m_device;
    FakeTool m_other;
};
}

TEST_F(CScannerEntryListTest, FindsByProviderAndExactHint)
{
    CScannerEntry* first = Add(m_device.GetComponentInterface(), QStringLiteral("0"));
    CScannerEntry* second = Add(m_device.GetComponentInterface(), QStringLiteral("Rx"));
    CScannerEntry* pc = Add(m_other.GetComponentInterface(), QStringLiteral("0"), true);
    EXPECT_EQ(CScannerEntryList::Entries(), (QVector<CScannerEntry*>{pc, first, second}));
    EXPECT_EQ(CScannerEntryList::Find(m_device.GetComponentInterface(), QStringLiteral("0")), first);
    // Hints match exactly, case included, so "rx" does not find "Rx".
    EXPECT_EQ(CScannerEntryList::Find(m_device.GetComponentInterface(), QStringLiteral("rx")), nullptr);
    EXPECT_EQ(CScannerEntryList::Find(m_other.GetComponentInterface(), QStringLiteral("0")), pc);
    EXPECT_EQ(CScannerEntryList::Find(nullptr, QString()), nullptr);
}

TEST_F(CScannerEntryListTest, NewScannerEntriesTakeTheDefaults)
{
    CScannerEntry* entry = Add(m_device.GetComponentInterface(), QStringLiteral("0"));
    EXPECT_EQ(entry->m_listColour, QColor(255, 0, 0));
    EXPECT_EQ(entry->m_backgroundColour, QColor(Qt::white));
    EXPECT_EQ(entry->m_gridColour, QColor(123, 123, 123));
    EXPECT_EQ(entry->m_traceColour, QColor(255, 0, 0));
    EXPECT_EQ(entry->m_pGroup, nullptr);
    EXPECT_EQ(entry->m_nSavedStart, -1);
    EXPECT_EQ(entry->m_nSavedStop, -1);
    EXPECT_EQ(entry->m_nSavedSingle, -1);
    EXPECT_FALSE(entry->IsGroup());

    // The colour follows the number of entries listed, ten to a round.
    for (int i = 1; i < 11; ++i)
        Add(m_device.GetComponentInterface(), QString::number(i));
    // With eleven entries, indices 7 to 9 have no colour, and index 10 takes index 0's colour
    // again.
    const QVector<CScannerEntry*>& entries = CScannerEntryList::Entries();
    EXPECT_EQ(entries[1]->m_listColour, QColor(216, 0, 255));
    EXPECT_EQ(entries[6]->m_listColour, QColor(255, 138, 0));
    EXPECT_FALSE(entries[7]->m_listColour.isValid());
    EXPECT_FALSE(entries[9]->m_listColour.isValid());
    EXPECT_EQ(entries[10]->m_listColour, QColor(255, 0, 0));
}

TEST_F(CScannerEntryListTest, RemovingAGroupFreesItsMembers)
{
    // A default-constructed entry stands in for a group here.
    auto* group = new CScannerEntry;
    CScannerEntryList::Add(group, false);
    CScannerEntry* member = Add(m_device.GetComponentInterface(), QStringLiteral("0"));
    member->m_pGroup = group;
    EXPECT_EQ(CScannerEntryList::MemberCount(group), 1);
    // The member's group pointer is cleared, and only the member stays listed.
    CScannerEntryList::Remove(group);
    EXPECT_EQ(member->m_pGroup, nullptr);
    EXPECT_EQ(CScannerEntryList::Entries().size(), 1);
}

TEST_F(CScannerEntryListTest, AddressesAreEightBytesAndNameOnlyLiveEntries)
{
    CScannerEntry* entry = Add(m_device.GetComponentInterface(), QStringLiteral("0"));
    const QByteArray bytes = CScannerEntryList::AddressBytes(entry);
    ASSERT_EQ(bytes.size(), 8);
    quintptr address = 0;
    ASSERT_TRUE(CScannerEntryList::ReadAddress(bytes, &address));
    EXPECT_EQ(CScannerEntryList::FromAddress(address), entry);
    // Exactly eight bytes are read: four are refused, and so is the ninth byte added by the next
    // check.
    EXPECT_FALSE(CScannerEntryList::ReadAddress(bytes.left(4), &address));
    EXPECT_FALSE(CScannerEntryList::ReadAddress(bytes + '\0', &address));

    CScannerEntryList::Remove(entry);
    // The same address no longer names anything once its entry is removed.
    EXPECT_EQ(CScannerEntryList::FromAddress(address), nullptr);
}
