// The engine against the reference engine (tests/oracle): random tasks on
// small, conflict-heavy bands must give byte-identical output. The tasks mix
// syntheses with dense fixed frequencies, self-spurs, ties at one frequency,
// protected TV channels, a user list and a band of more candidates than one
// draw reaches, and conflict-heavy analyses for the report's duplicate rule.
#include "KelmorDriver.h"
#include "ReferenceFC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>

using namespace Kelmor;

namespace
{
// The three fixture files that both engines load.
const std::string Data = std::string(ZARVO_SOURCE_DIR) + "/tests/fixtures/differential";

// A series name, a band name, and the rules the fixture defines for that band; a task draws one
// rule at random.
struct Band
{
    const char* series;
    const char* name;
    std::vector<const char*> rules;
};

// Synthesis draws from all of these; Analysis draws only indices 0 to 4.
const Band Bands[] = {
    {"T", "W", {"std", "tight", "zero", "narrow"}}, {"T", "F", {"std", "tight", "zero", "narrow"}},
    {"T", "S", {"std", "tight", "zero", "narrow"}}, {"T", "L", {"std", "tight", "zero", "narrow"}},
    {"T", "O", {"std", "tight", "zero", "narrow"}}, {"T", "Z", {"std", "zero"}},
    {"T", "E", {"odd", "wide"}},                    {"U", "W", {"std", "tight", "zero", "narrow"}},
    {"U", "F", {"std", "tight", "zero", "narrow"}},
};
// Used only by Wide, with a spread of 200000 around the centre.
const Band WideBand{"T", "X", {"std", "narrow"}};

// Frequencies where the spur band's spurs fall on the channel itself, and
// TV channel edges.
const int32_t SpecialFrequencies[] = {480000, 480050, 479000, 476500, 478000, 482000, 476000, 488000, 470000};

// Builds argument lists in the command-line layout: five head arguments, an optional TV group,
// then series groups. All randomness comes from m_random, so one seed fixes the whole sequence of
// tasks. m_given keeps every fixed frequency across tasks, so later groups can repeat one.
class TaskMaker
{
public:
    explicit TaskMaker(uint32_t seed)
        : m_random(seed)
    {
    }

    std::vector<std::string> Synthesis()
    {
        // The head holds a number from 1 to 4, a number from -1 to 3, a seed, the country, and a
        // fifth argument that is "-" two times in three.
        std::vector<std::string> arguments{Number(1, 4), Number(-1, 3), Seed(), "Testland", Pick({"-", "-", "Grid"})};
        AddTv(arguments);
        const int groups = Uniform(1, 3);
        for (int g = 0; g < groups; ++g)
            AddSeries(arguments, Bands[Uniform(0, int(std::size(Bands)) - 1)], Uniform(0, 10), Uniform(0, 4), 1500);
        return arguments;
    }

    // Many fixed frequencies in a narrow stretch: conflicts of every kind.
    std::vector<std::string> Analysis()
    {
        std::vector<std::string> arguments{Pick({"0", "1"}), "2", Seed(), "Testland", Pick({"-", "-", "Grid"})};
        AddTv(arguments);
        const int groups = Uniform(1, 3);
        for (int g = 0; g < groups; ++g)
            AddSeries(arguments, Bands[Uniform(0, 4)], Uniform(0, 3), Uniform(4, 10), Uniform(400, 3000));
        return arguments;
    }

    std::vector<std::string> Wide()
    {
        std::vector<std::string> arguments{Number(1, 2), "2", Seed(), "Testland", "-"};
        // Asks for 2 to 5 channels with at most 2 fixed.
        AddSeries(arguments, WideBand, Uniform(2, 5), Uniform(0, 2), 200000);
        return arguments;
    }

private:
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    std::string Number(int low, int high) { return std::to_string(Uniform(low, high)); }
    // Casting the 32-bit draw to int32_t lets seeds be negative.
    std::string Seed() { return std::to_string(int32_t(m_random())); }
    std::string Pick(std::initializer_list<const char*> texts)
    {
        // Chooses uniformly among the listed texts, so a text listed twice is twice as likely.
        return *(texts.begin() + Uniform(0, int(texts.size()) - 1));
    }

    void AddTv(std::vector<std::string>& arguments)
    {
        // A TV group appears in about one task in three, with 2 or 3 channels from 14 to 20, which
        // may repeat.
        if (Uniform(0, 2) != 0)
            return;
        arguments.push_back(Pick({"Analog", "Digital", "Wide"}));
        const int channels = Uniform(2, 3);
        for (int i = 0; i < channels; ++i)
            arguments.push_back(std::to_string(Uniform(14, 20)));
    }

    // A series group whose fixed frequencies lie within spread kHz of a
    // random point of 470-490 MHz, sometimes on a special frequency or on
    // one already given.
    void AddSeries(std::vector<std::string>& arguments, const Band& band, int count, int fixed, int spread)
    {
        // The fourth argument of a series group is its requested channel count.
        arguments.insert(arguments.end(), {band.series, band.name, band.rules[size_t(Uniform(0, int(band.rules.size()) - 1))],
                                           std::to_string(count)});
        const int centre = Uniform(470000, 490000);
        for (int i = 0; i < fixed; ++i) {
            int32_t f = 0;
            // Kind 0, one time in ten, uses a special frequency. Kind 1 repeats an earlier
            // frequency if one exists. Kind 2 uses any offset. Every other kind, including kind 1
            // with nothing given yet, uses a multiple of 25: a spread of 1500 gives 121 points
            // from -1500 to 1500.
            const int kind = Uniform(0, 9);
            if (kind == 0)
                f = SpecialFrequencies[Uniform(0, int(std::size(SpecialFrequencies)) - 1)];
            else if (kind == 1 && !m_given.empty())
                f = m_given[size_t(Uniform(0, int(m_given.size()) - 1))];
            else if (kind == 2)
                f = centre + Uniform(-spread, spread);
            else
                f = centre + 25 * Uniform(-spread / 25, spread / 25);
            m_given.push_back(f);
            arguments.push_back(std::to_string(f));
        }
        // Every group ends with the same power token.
        arguments.push_back("10mW");
    }

    std::mt19937 m_random;
    std::vector<int32_t> m_given;
};

// Quotes each argument, so failure messages show empty arguments and arguments with blanks.
std::string Describe(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments)
        text += "\"" + argument + "\" ";
    return text;
}

class Differential : public ::testing::Test
{
protected:
    // Runs the task on both engines; returns the engine's output.
    std::string Compare(const std::vector<std::string>& arguments)
    {
        std::ostringstream engineOut;
        std::ostringstream referenceOut;
        // Exit codes and whole outputs must match byte for byte; the engine's output is returned
        // so the callers can count what the tasks reached.
        const int engineCode = RunTask(engine, arguments, engineOut);
        const int referenceCode = RunTask(reference, arguments, referenceOut);
        EXPECT_EQ(engineCode, referenceCode) << Describe(arguments);
        EXPECT_EQ(engineOut.str(), referenceOut.str()) << Describe(arguments);
        return engineOut.str();
    }

    ZarvoFC engine{Data + "/FCSeries.txt", Data + "/FCContinents.txt", Data + "/FCUserDefined.txt"};
    ReferenceFC reference{Data + "/FCSeries.txt", Data + "/FCContinents.txt", Data + "/FCUserDefined.txt"};
};

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // Counts overlapping matches, because the search resumes one character past each hit.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
}

TEST_F(Differential, SynthesesPrintTheSame)
{
    // A fixed seed makes the sequence of tasks reproducible across runs.
    TaskMaker maker(20240611);
    std::string all;
    for (int i = 0; i < 400; ++i)
        all += Compare(maker.Synthesis());
    for (int i = 0; i < 12; ++i)
        all += Compare(maker.Wide());
    // The tasks reach what they are meant to reach.
    EXPECT_GT(Occurrences(all, "Experiment "), 300u);
    EXPECT_GT(Occurrences(all, " requested: "), 150u);
    EXPECT_GT(Occurrences(all, "Channel Frequency is Not Allowed in this Country"), 5u);
    EXPECT_GT(Occurrences(all, "TV Channel Conflicts"), 5u);
}

TEST_F(Differential, AnalysesPrintTheSame)
{
    TaskMaker maker(1234567);
    std::string all;
    for (int i = 0; i < 150; ++i)
        all += Compare(maker.Analysis());
    EXPECT_GT(Occurrences(all, "Multiple Channels at Identical Frequency"), 10u);
    EXPECT_GT(Occurrences(all, "Channel to Channel Spacing Conflicts"), 20u);
    EXPECT_GT(Occurrences(all, "Spur Conflicts"), 10u);
    EXPECT_GT(Occurrences(all, "T S - 480.000,10mW with T S - 480.000,10mW"), 0u); // a self-spur
    EXPECT_GT(Occurrences(all, "Channel to Two Transmitter Third Order Intermod Spacing Conflicts"), 20u);
    EXPECT_GT(Occurrences(all, "Channel to Three Transmitter Third Order Intermod Spacing Conflicts"), 20u);
}

namespace
{
// Random channels on the 25 kHz grid of 470-608 MHz, as the benchmarks draw
// them.
std::vector<std::string> WideTask(const char* rule, size_t channels, uint32_t seed, std::vector<std::string> tv = {})
{
    // The set keeps the channels distinct and ascending; slots 0 to 5519 give 470000 to 607975.
    std::mt19937 random(seed);
    std::set<int32_t> chosen;
    std::uniform_int_distribution<int32_t> slot(0, (608000 - 470000) / 25 - 1);
    while (chosen.size() < channels)
        chosen.insert(470000 + 25 * slot(random));
    // Requested count "0" means only the fixed frequencies are analysed. Any TV arguments go
    // before the series group, and the power token comes before the frequencies.
    std::vector<std::string> arguments{"0", "5", "1", "Testland", "-"};
    arguments.insert(arguments.end(), tv.begin(), tv.end());
    arguments.insert(arguments.end(), {"T", "A", rule, "0", "10mW"});
    for (int32_t f : chosen)
        arguments.push_back(std::to_string(f));
    return arguments;
}

size_t Lines(const std::string& text)
{
    return size_t(std::count(text.begin(), text.end(), '\n'));
}
}

// Filters wider than the band: every channel finds the products of nearly
// every other, each three-transmitter product up to sixteen times (four
// channels, four victims), and the report keeps one. The first task is the
// benchmarks' A3 (some 46,000 lines).
TEST_F(Differential, WideFilterAnalysesPrintTheSame)
{
    const std::string large = Compare(WideTask("wide", 150, 20240611));
    EXPECT_GT(Lines(large), 40000u);
    // Printed in blocks of 256 kB, the report reads as the one held.
    std::string held;
    // The engine still holds the last task, so Analyze builds the report again. Framing the title
    // and each item with line feeds must reproduce the printed text exactly.
    for (const ReportGroup& group : engine.Analyze()) {
        held += "\n" + group.title + "\n";
        for (const std::string& item : group.items)
            held += "\n" + item + "\n";
    }
    EXPECT_EQ(held, large);
    // Each group title is printed only once.
    EXPECT_EQ(Occurrences(large, "Channel to Three Transmitter Third Order Intermod Spacing Conflicts"), 1u);
    EXPECT_EQ(Occurrences(large, "Channel to Two Transmitter Fifth Order Intermod Spacing Conflicts"), 1u);

    // With channel spacing, protected TV channels and channels on one
    // frequency, spacing records hide products across the whole report.
    std::string all;
    // Seeds 1 to 6 give 50 to 100 channels, with TV channels 15 and 17 of the Wide modulation
    // protected.
    for (uint32_t seed = 1; seed <= 6; ++seed)
        all += Compare(WideTask("spaced", 40 + 10 * seed, seed, {"Wide", "15", "17"}));
    EXPECT_GT(Occurrences(all, "Channel to Channel Spacing Conflicts"), 5u);
    EXPECT_GT(Occurrences(all, "TV Channel Conflicts"), 5u);
    EXPECT_GT(Occurrences(all, "Channel to Two Transmitter Ninth Order Intermod Spacing Conflicts"), 3u);
}

namespace
{
// A working list of random channels near 480 MHz at 1 kHz resolution: many
// products land exactly on the edges of spacings and filter reaches.
struct Channel
{
    int32_t frequency;
    // An index into the engine's Requests(), drawn below the number of requests in the task.
    size_t request;
};

// Entries point into the given engine's own request list, so each engine gets its own list, built
// after its Initialize. The third field is the 1-based position.
std::vector<ChannelEntry> Entries(const ZarvoFC& engine, const std::vector<Channel>& channels)
{
    std::vector<ChannelEntry> entries;
    for (const Channel& c : channels)
        entries.push_back(ChannelEntry{c.frequency, &engine.Requests()[c.request], int32_t(entries.size() + 1)});
    return entries;
}

SeriesRequest Series(const char* series, const char* band, const char* rule)
{
    SeriesRequest request;
    request.seriesName = series;
    request.bandName = band;
    request.ruleName = rule;
    request.powerText = "10mW";
    return request;
}

// Requests for bands near 480 MHz, used when a task is not tiny.
const SeriesRequest NearRequests[] = {
    Series("T", "K", "narrow"), Series("T", "KF", "narrow"), Series("T", "K", "std"), Series("T", "W", "narrow"),
    Series("T", "F", "narrow"), Series("T", "E", "wide"),    Series("T", "E", "odd"), Series("U", "F", "tight"),
    Series("T", "S", "narrow"), Series("T", "KF", "std"),
};

// Requests for the M and MF bands, used with the narrow spreads of tiny tasks.
const SeriesRequest TinyRequests[] = {
    Series("T", "M", "tiny"),
    Series("T", "M", "lopsided"),
    Series("T", "MF", "tiny"),
    Series("T", "MF", "lopsided"),
};

class ListMaker
{
public:
    explicit ListMaker(uint32_t seed)
        : m_random(seed)
    {
    }

    // Every other task works on a few hundred kHz, where the products of
    // nearly every triple fall on some edge.
    std::vector<SeriesRequest> Requests()
    {
        // m_tiny is drawn here and read by List, so each List call must follow the Requests call
        // of the same task.
        m_tiny = Uniform(0, 1) == 1;
        std::vector<SeriesRequest> requests;
        const int count = Uniform(1, 4);
        for (int i = 0; i < count; ++i) {
            requests.push_back(m_tiny ? TinyRequests[Uniform(0, int(std::size(TinyRequests)) - 1)]
                                      : NearRequests[Uniform(0, int(std::size(NearRequests)) - 1)]);
        }
        return requests;
    }

    std::vector<Channel> List(size_t requests, int minimum, int maximum)
    {
        std::vector<Channel> channels;
        const int count = Uniform(minimum, maximum);
        // A tiny task spreads 10 to 120 around a centre from 479980 to 480120; otherwise the
        // spread is 500 to 6000 around 480000. One channel in ten repeats an earlier frequency.
        const int spread = m_tiny ? Uniform(10, 120) : Uniform(500, 6000);
        const int centre = m_tiny ? Uniform(479980, 480120) : 480000;
        for (int i = 0; i < count; ++i) {
            const int32_t f = i > 0 && Uniform(0, 9) == 0 ? channels[size_t(Uniform(0, i - 1))].frequency
                                                           : centre + Uniform(-spread, spread);
            channels.push_back(Channel{f, size_t(Uniform(0, int(requests) - 1))});
        }
        // A stable sort keeps equal frequencies in draw order, so the list, including which
        // request each tie belongs to, depends only on the seed.
        std::stable_sort(channels.begin(), channels.end(),
                         [](const Channel& a, const Channel& b) { return a.frequency < b.frequency; });
        return channels;
    }

    // Public so the tests draw their own choices from the same stream.
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

private:
    std::mt19937 m_random;
    bool m_tiny = false;
};
}

TEST_F(Differential, PruningLeavesTheSameCandidates)
{
    ListMaker maker(99);
    for (int trial = 0; trial < 1000; ++trial) {
        const std::vector<SeriesRequest> requests = maker.Requests();
        engine.Initialize(1, "Testland", "-", {}, requests);
        reference.Initialize(1, "Testland", "-", {}, requests);
        const std::vector<Channel> channels = maker.List(requests.size(), 2, 22);
        const std::vector<ChannelEntry> engineList = Entries(engine, channels);
        const std::vector<ChannelEntry> referenceList = Entries(reference, channels);
        // Both engines receive identical arguments: the same channel index and the same first
        // request index, drawn once per channel.
        engine.PrepareCandidates();
        reference.PrepareCandidates();
        // Every channel prunes, as the fixed ones of an experiment do.
        for (size_t x = 0; x < channels.size(); ++x) {
            const size_t first = size_t(maker.Uniform(0, int(requests.size()) - 1));
            engine.PruneCandidates(first, engineList, x);
            reference.PruneCandidates(first, referenceList, x);
        }
        // Both the count and every candidate at each position must agree for every request.
        for (size_t q = 0; q < requests.size(); ++q) {
            ASSERT_EQ(engine.CandidateCount(q), reference.CandidateCount(q)) << "trial " << trial << " request " << q;
            for (size_t i = 0; i < engine.CandidateCount(q); ++i)
                ASSERT_EQ(engine.Candidate(q, i), reference.Candidate(q, i)) << "trial " << trial << " request " << q;
        }
    }
}

TEST_F(Differential, ChannelTestFindsTheSameConflicts)
{
    ListMaker maker(4711);
    size_t conflicts = 0;
    for (int trial = 0; trial < 1000; ++trial) {
        const std::vector<SeriesRequest> requests = maker.Requests();
        const std::vector<TvRequest> tv{{"Wide", 15}, {"Digital", 16}};
        engine.Initialize(1, "Testland", "-", tv, requests);
        reference.Initialize(1, "Testland", "-", tv, requests);
        const std::vector<Channel> channels = maker.List(requests.size(), 3, 30);
        const std::vector<ChannelEntry> engineList = Entries(engine, channels);
        const std::vector<ChannelEntry> referenceList = Entries(reference, channels);
        for (size_t a = 0; a < channels.size(); ++a) {
            std::vector<ConflictRecord> engineRecords;
            std::vector<ConflictRecord> referenceRecords;
            // Compares the recorded conflicts in order, by kind, frequencies and TV channel.
            engine.TestChannel(engineList, a, engine.TvEntries(), &engineRecords);
            reference.TestChannel(referenceList, a, reference.TvEntries(), &referenceRecords);
            ASSERT_EQ(engineRecords.size(), referenceRecords.size()) << "trial " << trial << " channel " << a;
            for (size_t r = 0; r < engineRecords.size(); ++r) {
                EXPECT_EQ(engineRecords[r].kind, referenceRecords[r].kind);
                EXPECT_EQ(engineRecords[r].frequencies, referenceRecords[r].frequencies);
                EXPECT_EQ(engineRecords[r].tvChannel, referenceRecords[r].tvChannel);
            }
            // A second call with no TV entries and no record vector must return the same value on
            // both engines.
            EXPECT_EQ(engine.TestChannel(engineList, a, {}, nullptr), reference.TestChannel(referenceList, a, {}, nullptr))
                << "trial " << trial << " channel " << a;
            conflicts += engineRecords.size();
        }
    }
    // Makes sure the random lists really produce conflicts to compare.
    EXPECT_GT(conflicts, 10000u);
}
