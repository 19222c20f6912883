/*
 * Tests CMultipleHistoryConnection, an IHistorySource that combines several member sources. The
 * combined recording state comes from asking members in order and stopping at the first that
 * decides it. An auto-logging answer is held until recording is started or the last member is
 * removed. Traces and samples number every member's series in one sequence, annotations go to a
 * separately chosen current member, and the channel flag is sent to all members. Each member takes
 * one reference however often it is added. The fixture declares its members before the combined
 * source, so they are destroyed after it releases them.
 */
#include "CMultipleHistoryConnection.h"
#include "FakeHistorySource.h"
#include "GUID.h"
#include "InterfaceIds.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Distinct pointer values that serve only as owners for the FindSource and SetOwner checks.
IZarvoComponent* const ComponentA = reinterpret_cast<IZarvoComponent*>(0x1000);
IZarvoComponent* const ComponentB = reinterpret_cast<IZarvoComponent*>(0x2000);

// Members owned by the test, in the combined source in their order.
class CombinedSource : public ::testing::Test
{
protected:
    // Creates a member owned by the fixture, sets its state and appends it to the combined source,
    // so members keep the order of the AddMember calls.
    FakeHistorySource* AddMember(int state, IZarvoComponent* owner = ComponentA, const QString& name = "0")
    {
        m_members.push_back(std::make_unique<FakeHistorySource>(owner, name));
        FakeHistorySource* member = m_members.back().get();
        member->m_nState = state;
        m_combined.AddSource(member);
        return member;
    }
    // Empties each member's call log so that later Calls counts cover only what follows.
    void ClearCalls()
    {
        for (auto& member : m_members)
            member->m_calls.clear();
    }

    std::vector<std::unique_ptr<FakeHistorySource>> m_members;
    CMultipleHistoryConnection m_combined;
};
}

TEST_F(CombinedSource, WithoutMembersIsStoppedWithOneTraceOfNoSeries)
{
    // With no members the state is HistoryStopped, and one placeholder trace with zero series is
    // still reported.
    EXPECT_EQ(m_combined.GetRecordingState(), HistoryStopped);
    const QList<CHistoryTraceInfo> traces = m_combined.GetTraces();
    ASSERT_EQ(traces.size(), 1);
    EXPECT_EQ(traces[0], CHistoryTraceInfo("RF Level", "dB", -100.0f, -40.0f, 0));
    EXPECT_EQ(m_combined.GetName(), QStringLiteral("Multiple Source"));
    EXPECT_EQ(m_combined.GetInterfaceId(), IID_IHistorySource);
    EXPECT_FALSE(m_combined.GetChannelFlag());
    EXPECT_TRUE(m_combined.GetAnnotations().isEmpty());

    CTimeStamp start(5);
    int duration = 7;
    // No member can supply a time window, so the call fails and leaves the start and duration it
    // was given untouched. GetNames likewise leaves both strings alone.
    EXPECT_FALSE(m_combined.GetTimeWindow(&start, nullptr, &duration));
    EXPECT_EQ(start.GetTicks(), 5);
    EXPECT_EQ(duration, 7);
    QString name = "kept";
    QString file = "kept";
    m_combined.GetNames(&name, &file);
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(file, "kept");
}

TEST_F(CombinedSource, StateTable)
{
    // In the first two rows the second member decides the answer and the third member is never
    // asked. When no member decides it, every member is asked and the answer is HistoryStopped.
    const struct
    {
        std::vector<int> states;
        int combined;
        // Members asked, in order, before the answer.
        int asked;
    } cases[] = {
        {{2, 1, 3}, HistoryRecording, 2},
        {{2, 3, 1}, HistoryAutoLogging, 2},
        {{2, 2, 4}, HistoryStopped, 3},
        {{4}, HistoryStopped, 1},
    };
    for (const auto& c : cases) {
        // Members outlive the combined source that holds them.
        std::vector<std::unique_ptr<FakeHistorySource>> members;
        CMultipleHistoryConnection combined;
        for (int state : c.states) {
            members.push_back(std::make_unique<FakeHistorySource>());
            members.back()->m_nState = state;
            combined.AddSource(members.back().get());
        }
        EXPECT_EQ(combined.GetRecordingState(), c.combined);
        // A member must have been asked exactly once if its index is below the asked count, and
        // not at all otherwise.
        for (std::size_t i = 0; i < members.size(); ++i)
            EXPECT_EQ(members[i]->Calls("GetRecordingState"), static_cast<int>(i) < c.asked ? 1 : 0);
    }
}

TEST_F(CombinedSource, AutoLoggingSticksUntilRecordingIsStarted)
{
    FakeHistorySource* stopped = AddMember(HistoryStopped);
    FakeHistorySource* logging = AddMember(HistoryAutoLogging);
    FakeHistorySource* recording = AddMember(HistoryRecording);
    ASSERT_EQ(m_combined.GetRecordingState(), HistoryAutoLogging);

    // The member stops auto-logging; the combined source does not ask again.
    logging->m_nState = HistoryStopped;
    ClearCalls();
    EXPECT_EQ(m_combined.GetRecordingState(), HistoryAutoLogging);
    EXPECT_EQ(stopped->Calls("GetRecordingState") + logging->Calls("GetRecordingState"), 0);

    // Stopping leaves every member as it was.
    m_combined.StopRecording();
    EXPECT_EQ(recording->Calls("StopRecording"), 0);
    EXPECT_EQ(recording->m_nState, HistoryRecording);

    // Starting starts the members that are neither recording nor auto-logging.
    logging->m_nState = HistoryAutoLogging;
    m_combined.StartRecording();
    EXPECT_EQ(stopped->Calls("StartRecording"), 1);
    EXPECT_EQ(logging->Calls("StartRecording"), 0);
    EXPECT_EQ(recording->Calls("StartRecording"), 0);

    // And the members are asked again.
    logging->m_nState = HistoryStopped;
    ClearCalls();
    // Starting dropped the held answer, so the first member is asked again and the combined state
    // reads as recording.
    EXPECT_EQ(m_combined.GetRecordingState(), HistoryRecording);
    EXPECT_EQ(stopped->Calls("GetRecordingState"), 1);

    // With nothing held, StopRecording now reaches the members and stops those that were
    // recording.
    m_combined.StopRecording();
    EXPECT_EQ(stopped->m_nState, HistoryStopped);
    EXPECT_EQ(recording->m_nState, HistoryStopped);
    EXPECT_EQ(m_combined.GetRecordingState(), HistoryStopped);
}

TEST_F(CombinedSource, RemovingTheLastMemberForgetsAutoLogging)
{
    FakeHistorySource* logging = AddMember(HistoryAutoLogging);
    ASSERT_EQ(m_combined.GetRecordingState(), HistoryAutoLogging);
    // Removing the last member drops the held auto-logging answer, so an empty source reads as
    // stopped again.
    m_combined.RemoveSource(logging);
    EXPECT_EQ(m_combined.GetRecordingState(), HistoryStopped);
}

TEST_F(CombinedSource, SeriesMapToMembersAntennas)
{
    FakeHistorySource* first = AddMember(HistoryStopped);
    FakeHistorySource* second = AddMember(HistoryStopped);
    // Series indexes run through the members in order: 0 and 1 belong to the first member, and 2
    // and 3 to the second. So index 3 is the second member's Antenna B and index 2 its Antenna A.
    first->m_series[1] = {"Antenna B", {10, 20}, {-90.0f, -80.0f}};
    second->m_series[1] = {"Antenna B", {10, 20, 30}, {-70.0f, -60.0f, -50.0f}};
    second->m_series[0] = {"Antenna A", {10}, {-99.0f}};
    EXPECT_EQ(m_combined.GetTraces()[0].seriesCount, 4);

    QVector<qint64> times;
    QVector<float> values;
    QString label;
    // The window 15 to 30 keeps the samples at 20 and 30 and drops the one at 10. The values come
    // from the second member, not the first.
    m_combined.GetSamples(0, 3, 15, 30, &times, &values, &label);
    EXPECT_EQ(label, "Antenna B");
    EXPECT_EQ(times, QVector<qint64>({20, 30}));
    EXPECT_EQ(values, QVector<float>({-60.0f, -50.0f}));
    // A window of 0 to 0 still returns the sample at 10.
    m_combined.GetSamples(0, 2, 0, 0, &times, &values, &label);
    EXPECT_EQ(label, "Antenna A");
    EXPECT_EQ(values, QVector<float>({-99.0f}));

    // Other traces and series outside the members leave the outputs alone.
    for (const auto& [trace, series] : {std::pair{1, 0}, {0, -1}, {0, -2}, {0, 4}}) {
        times = {1};
        label = "kept";
        m_combined.GetSamples(trace, series, 0, 0, &times, &values, &label);
        EXPECT_EQ(times, QVector<qint64>({1}));
        EXPECT_EQ(label, "kept");
    }
}

TEST_F(CombinedSource, MembersAreCountedOnceAndReleased)
{
    auto member = std::make_unique<FakeHistorySource>(ComponentB, "3");
    {
        CMultipleHistoryConnection combined;
        // Adding the same member twice and adding null leave one entry and one reference.
        combined.AddSource(member.get());
        combined.AddSource(member.get());
        combined.AddSource(nullptr);
        EXPECT_EQ(combined.GetSources().size(), 1);
        EXPECT_EQ(member->m_nRefCount.load(), 1);
        // FindSource must match both the owner and the name.
        EXPECT_EQ(combined.FindSource(ComponentB, "3"), member.get());
        EXPECT_EQ(combined.FindSource(ComponentB, "4"), nullptr);
        EXPECT_EQ(combined.FindSource(ComponentA, "3"), nullptr);
        combined.RemoveSource(member.get());
        EXPECT_EQ(member->m_nRefCount.load(), 0);
        // Removing a member that is no longer held changes nothing.
        combined.RemoveSource(member.get());
        EXPECT_EQ(member->m_nRefCount.load(), 0);
        combined.AddSource(member.get());
    }
    // The member re-added just before the scope ends is released when the combined source is
    // destroyed.
    EXPECT_EQ(member->m_nRefCount.load(), 0);
}

TEST_F(CombinedSource, RemovingAMemberKeepsTheOthersOrder)
{
    FakeHistorySource* a = AddMember(HistoryStopped);
    FakeHistorySource* b = AddMember(HistoryStopped);
    FakeHistorySource* c = AddMember(HistoryStopped);
    m_combined.RemoveSource(b);
    // Removal closes the gap without reordering the remaining members.
    EXPECT_EQ(m_combined.GetSources(), QList<IHistorySource*>({a, c}));
}

TEST_F(CombinedSource, AnnotationsBelongToTheCurrentMember)
{
    FakeHistorySource* first = AddMember(HistoryStopped);
    FakeHistorySource* second = AddMember(HistoryStopped);
    CHistoryAnnotation note;
    note.time = 42;
    note.text = "Mic 3 drops";
    second->m_annotations = {note};

    // No member is current yet, so the annotations are dropped instead of being sent to any
    // member.
    m_combined.SetAnnotations({note});
    EXPECT_TRUE(first->m_annotations.isEmpty());
    m_combined.SetCurrentSource(second);
    ASSERT_EQ(m_combined.GetAnnotations().size(), 1);
    EXPECT_EQ(m_combined.GetAnnotations()[0].text, "Mic 3 drops");
    // Making a member current takes no reference beyond the one AddSource took.
    EXPECT_EQ(second->m_nRefCount.load(), 1);

    m_combined.RemoveSource(second);
    // Removing the current member leaves no current member. Reads are then empty and writes do not
    // reach the removed member.
    EXPECT_TRUE(m_combined.GetAnnotations().isEmpty());
    m_combined.SetAnnotations({note, note});
    EXPECT_EQ(second->m_annotations.size(), 1);
    m_combined.SetCurrentSource(first);
    m_combined.SetAnnotations({note, note});
    EXPECT_EQ(first->m_annotations.size(), 2);
}

TEST_F(CombinedSource, ChannelFlagGoesToEveryMember)
{
    FakeHistorySource* first = AddMember(HistoryStopped);
    FakeHistorySource* second = AddMember(HistoryStopped);
    // Setting the flag writes it to every member. Reading it answers true while any member still
    // has it set.
    m_combined.SetChannelFlag(true);
    EXPECT_TRUE(first->m_bChannelFlag);
    EXPECT_TRUE(second->m_bChannelFlag);
    first->m_bChannelFlag = false;
    EXPECT_TRUE(m_combined.GetChannelFlag());
    second->m_bChannelFlag = false;
    EXPECT_FALSE(m_combined.GetChannelFlag());
    // The owner is stored as given. A combined source reports itself as unselected and with a
    // change count of 0.
    m_combined.SetOwner(ComponentA);
    EXPECT_EQ(m_combined.GetComponent(), ComponentA);
    EXPECT_FALSE(m_combined.IsSelected());
    EXPECT_EQ(m_combined.GetChangeCount(), 0);
}
