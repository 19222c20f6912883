/*
 * Exercises the shared CNoteStore through the NotesTest fixture: the scene value form
 * "id#receiver#seconds#text#" with '#' escaped as $HASH$ and line breaks written as "\r\n", save
 * and load round trips, rejection of unreadable values, handling of malformed and repeated ids,
 * find, replace and delete by id, and change notices to open tools. Saved and Texts read the
 * singleton, so each test sees the store as its own calls left it.
 */
#include "NotesTestSupport.h"

namespace
{
using Items = QList<QPair<QString, QString>>;

// A well-formed fixed id, so expected scene strings can be written out in full.
const QString IdText = QStringLiteral("{57AA4642-0001-4002-8003-000000000004}");

// What SaveNotes writes for the shared store right now.
Items Saved()
{
    Items items;
    CNoteStore::Instance().SaveNotes(&items);
    return items;
}

// The store's note texts in store order, used to check positions after replacing and deleting.
QStringList Texts()
{
    QStringList texts;
    for (const NoteData& note : CNoteStore::Instance().GetNotes())
        texts << note.m_strText;
    return texts;
}

using CNoteStoreTest = NotesTest;
}

TEST_F(CNoteStoreTest, WritesTheSceneFormWithEscapedHashesAndLineBreaks)
{
    // The expected value shows the field order: id, receiver, seconds since the epoch (the 100
    // passed here) and text, each followed by '#'; a '#' inside a field becomes $HASH$ and '\n'
    // becomes "\r\n".
    NoteData note = Note(QStringLiteral("Ch #2"), QStringLiteral("Lines\nA#B"), 100);
    note.m_id = StringToGUID(IdText);
    EXPECT_EQ(CNoteStore::NoteToSceneValue(note), IdText + QStringLiteral("#Ch $HASH$2#100#Lines\r\nA$HASH$B#"));

    CNoteStore::Instance().AddOrReplaceNote(note);
    // One stored note saves as exactly one pair named "Note" holding that same value.
    EXPECT_EQ(Saved(), (Items{{QStringLiteral("Note"), CNoteStore::NoteToSceneValue(note)}}));
}

TEST_F(CNoteStoreTest, SaveAndLoadKeepOrderLineBreaksAndHashes)
{
    // Covers an empty line inside the text, a text made only of hashes, and 4294967295 seconds,
    // the largest value a load accepts (4294967296 is rejected in the unreadable-values test).
    const QList<NoteData> notes = {Note(QStringLiteral("Ch #2"), QStringLiteral("Lines\nA#B\n\nend"), 100),
                                   Note(QStringLiteral("General"), QStringLiteral("##"), 0),
                                   Note(QStringLiteral("Rack 3"), QStringLiteral("last"), 4294967295LL)};
    for (const NoteData& note : notes)
        CNoteStore::Instance().AddOrReplaceNote(note);
    const Items items = Saved();

    // Clearing first means the loaded notes can come only from the saved items.
    CNoteStore::Instance().Clear();
    CNoteStore::Instance().LoadNotes(items);

    const QVector<NoteData>& loaded = CNoteStore::Instance().GetNotes();
    ASSERT_EQ(loaded.size(), notes.size());
    // The i-th loaded note matches the i-th added one, so loading keeps the saved order.
    for (int i = 0; i < notes.size(); ++i) {
        EXPECT_TRUE(loaded[i].m_id == notes[i].m_id) << i;
        EXPECT_TRUE(loaded[i].SameContent(notes[i])) << i;
    }
    // The date keeps its full 2^32 - 1 seconds through save and load.
    EXPECT_EQ(loaded[2].m_date.toSecsSinceEpoch(), 4294967295LL);
}

TEST_F(CNoteStoreTest, TypedEscapesComeBackAsHashAndCarriageReturnsAreLost)
{
    // A typed $HASH$ is not escaped on save, so it loads back as '#'; "\r\n" comes back as "\n"
    // and a lone "\r" is dropped, so "x$HASH$y\r\nz\rw" becomes "x#y\nzw".
    CNoteStore::Instance().AddOrReplaceNote(
        Note(QStringLiteral("a$HASH$b"), QStringLiteral("x$HASH$y\r\nz\rw"), 5));
    CNoteStore::Instance().LoadNotes(Saved());
    ASSERT_EQ(CNoteStore::Instance().GetNotes().size(), 1);
    const NoteData& note = CNoteStore::Instance().GetNotes().first();
    EXPECT_EQ(note.m_strReceiverName, QStringLiteral("a#b"));
    EXPECT_EQ(note.m_strText, QStringLiteral("x#y\nzw"));
}

TEST_F(CNoteStoreTest, UnreadableValuesAddNothingAndLeaveTheOtherNotes)
{
    // Each case sits between two copies of this value with the same id; the second copy replaces
    // the first, so a store of exactly one note shows the middle pair added nothing.
    const QString good = IdText + QStringLiteral("#General#100#fine#");
    // Cases: an empty value, too few fields, a missing closing '#', empty, negative, non-numeric
    // or too large seconds, and a pair name other than exactly "Note" (case matters and "Notes"
    // does not match).
    const struct
    {
        const char* value;
        const char* name;
    } cases[] = {
        {"", "Note"},
        {"{57AA4642-0001-4002-8003-000000000005}", "Note"},
        {"{57AA4642-0001-4002-8003-000000000005}#General", "Note"},
        {"{57AA4642-0001-4002-8003-000000000005}#General#100", "Note"},
        {"{57AA4642-0001-4002-8003-000000000005}#General#100#text", "Note"},
        {"{57AA4642-0001-4002-8003-000000000005}#General##text#", "Note"},
        {"{57AA4642-0001-4002-8003-000000000005}#General#-1#text#", "Note"},
        {"{57AA4642-0001-4002-8003-000000000005}#General#abc#text#", "Note"},
        {"{57AA4642-0001-4002-8003-000000000005}#General#4294967296#text#", "Note"},
        {"{57AA4642-0001-4002-8003-000000000005}#General#100#text#", "note"},
        {"{57AA4642-0001-4002-8003-000000000005}#General#100#text#", "Notes"},
    };
    for (const auto& c : cases) {
        CNoteStore::Instance().LoadNotes({{QStringLiteral("Note"), good},
                                          {QString::fromLatin1(c.name), QString::fromLatin1(c.value)},
                                          {QStringLiteral("Note"), good}});
        ASSERT_EQ(CNoteStore::Instance().GetNotes().size(), 1) << c.name << " " << c.value;
        EXPECT_EQ(CNoteStore::Instance().GetNotes().first().m_strText, QStringLiteral("fine")) << c.value;
    }
}

TEST_F(CNoteStoreTest, AnythingAfterTheFourthHashIsIgnored)
{
    // Fields after the fourth '#' are dropped: the note keeps text "t" and 7 seconds.
    CNoteStore::Instance().LoadNotes({{QStringLiteral("Note"), IdText + QStringLiteral("#R#7#t#more#and more")}});
    ASSERT_EQ(CNoteStore::Instance().GetNotes().size(), 1);
    EXPECT_EQ(CNoteStore::Instance().GetNotes().first().m_strText, QStringLiteral("t"));
    EXPECT_EQ(CNoteStore::Instance().GetNotes().first().m_date.toSecsSinceEpoch(), 7);
}

TEST_F(CNoteStoreTest, MalformedIdsGetFreshIdsSoNoNoteIsLost)
{
    // Bad hex digits, missing braces, a short last group and an empty id; each value also carries
    // its id as text, so every note is loaded.
    const QStringList ids = {QStringLiteral("{57AA4642-XXXX-4002-8003-000000000004}"),
                             QStringLiteral("{57AA4642-ZZZZ-4002-8003-000000000004}"),
                             QStringLiteral("57AA4642-0001-4002-8003-000000000004"),
                             QStringLiteral("{57AA4642-0001-4002-8003-00000000000}"),
                             QString()};
    Items items;
    for (const QString& id : ids)
        items.append({QStringLiteral("Note"), id + QStringLiteral("#R#1#") + id + QStringLiteral("#")});
    // A well-formed id in lower case is read as the same GUID as IdText.
    items.append({QStringLiteral("Note"), IdText.toLower() + QStringLiteral("#R#1#lower case#")});
    CNoteStore::Instance().LoadNotes(items);

    const QVector<NoteData>& notes = CNoteStore::Instance().GetNotes();
    ASSERT_EQ(notes.size(), ids.size() + 1);
    // If the count of distinct ids equals the note count, the fresh ids collide neither with each
    // other nor with the kept one.
    std::set<GUID> distinct;
    for (const NoteData& note : notes)
        distinct.insert(note.m_id);
    EXPECT_EQ(int(distinct.size()), notes.size());
    EXPECT_TRUE(notes.last().m_id == StringToGUID(IdText)) << "a well-formed id in lower case is kept";
}

TEST_F(CNoteStoreTest, ASecondPairWithTheSameIdReplacesTheFirstInPlace)
{
    const QString other = QStringLiteral("{57AA4642-0001-4002-8003-000000000009}");
    // The third pair has the first pair's id, so it replaces the first note at its place: texts
    // become "second", "other", and the receiver becomes "S".
    CNoteStore::Instance().LoadNotes({{QStringLiteral("Note"), IdText + QStringLiteral("#R#1#first#")},
                                      {QStringLiteral("Note"), other + QStringLiteral("#R#2#other#")},
                                      {QStringLiteral("Note"), IdText + QStringLiteral("#S#3#second#")}});
    EXPECT_EQ(Texts(), (QStringList{QStringLiteral("second"), QStringLiteral("other")}));
    EXPECT_EQ(CNoteStore::Instance().GetNotes().first().m_strReceiverName, QStringLiteral("S"));
}

TEST_F(CNoteStoreTest, FindsReplacesAndDeletesByIdKeepingOrder)
{
    QList<NoteData> notes = AddNotes({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    NoteData found;
    ASSERT_TRUE(CNoteStore::Instance().FindNote(notes[1].m_id, &found));
    EXPECT_EQ(found.m_strText, QStringLiteral("b"));
    NoteData untouched = Note(QStringLiteral("x"), QStringLiteral("untouched"));
    // A failed lookup leaves the out parameter as it was.
    EXPECT_FALSE(CNoteStore::Instance().FindNote(CreateRandomGUID(), &untouched));
    EXPECT_EQ(untouched.m_strText, QStringLiteral("untouched"));

    notes[0].m_strText = QStringLiteral("A");
    // Replacing by id keeps the note at position 0.
    CNoteStore::Instance().AddOrReplaceNote(notes[0]);
    EXPECT_EQ(Texts(), (QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")}));

    // An unknown id in the list is ignored while the known one is deleted.
    CNoteStore::Instance().DeleteNotes({notes[1].m_id, CreateRandomGUID()});
    EXPECT_EQ(Texts(), (QStringList{QStringLiteral("A"), QStringLiteral("c")}));
}

TEST_F(CNoteStoreTest, NotifiesOpenToolsOnlyOfRealChanges)
{
    CountingNotesTool* first = OpenCountingTool();
    CountingNotesTool* second = OpenCountingTool();
    // Read after both tools are open, so only the store calls below move the count.
    const int before = first->m_nChanges;

    CNoteStore::Instance().Clear();
    CNoteStore::Instance().DeleteNotes({CreateRandomGUID()});
    EXPECT_EQ(first->m_nChanges, before) << "clearing an empty store or deleting nothing";

    const QList<NoteData> notes = AddNotes({QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(first->m_nChanges, before + 2);
    CNoteStore::Instance().AddOrReplaceNote(notes[0]);
    // Replacing counts one notice even when the content is identical.
    EXPECT_EQ(first->m_nChanges, before + 3) << "a replacement notifies even when nothing changed";
    CNoteStore::Instance().DeleteNotes({CreateRandomGUID()});
    EXPECT_EQ(first->m_nChanges, before + 3);
    CNoteStore::Instance().DeleteNotes({notes[0].m_id});
    EXPECT_EQ(first->m_nChanges, before + 4);
    CNoteStore::Instance().Clear();
    EXPECT_EQ(first->m_nChanges, before + 5);
    // Both open tools receive the same number of notices.
    EXPECT_EQ(second->m_nChanges, first->m_nChanges);

    // Loading n notes clears once and tells each tool of every note.
    AddNotes({QStringLiteral("old")});
    const int beforeLoad = second->m_nChanges;
    // The store holds "old", so loading notifies once for clearing; "bad" is unreadable and
    // skipped, and "{1}" gets a fresh id, so two notes are kept: 1 + 2 = 3 notices.
    CNoteStore::Instance().LoadNotes({{QStringLiteral("Note"), IdText + QStringLiteral("#R#1#x#")},
                                      {QStringLiteral("Note"), QStringLiteral("bad")},
                                      {QStringLiteral("Note"), QStringLiteral("{1}#R#1#y#")}});
    EXPECT_EQ(second->m_nChanges, beforeLoad + 3);

    // A removed tool hears nothing more.
    m_framework.RemoveComponent(first->GetComponentInterface());
    CNoteStore::Instance().Clear();
    EXPECT_EQ(second->m_nChanges, beforeLoad + 4);
}
