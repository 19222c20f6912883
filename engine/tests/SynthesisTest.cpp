// The synthesis: the generator, candidate lists, pruning edges, the kept
// results, the printed lines, and the round trip through the analysis.
#include "DataFileReader.h"
#include "KelmorDriver.h"
#include "KelmoratException.h"
#include "ReferenceFC.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

using namespace Kelmor;

namespace
{
// The build-time source directory; every fixture folder below is found relative to it.
const std::string SourceDir = ZARVO_SOURCE_DIR;
const std::string Shipped = SourceDir + "/../data/Compatibility";
// The shipped series with a United States user list ("Duplex Gap").
const std::string DuplexGap = SourceDir + "/tests/fixtures/duplex-gap";
const std::string Basic = SourceDir + "/tests/fixtures/basic";
const std::string Differential = SourceDir + "/tests/fixtures/differential";

// Builds a request for one group at a power of 10mW; each fixed frequency is stored with an empty
// text beside it.
SeriesRequest Series(const char* series, const char* band, const char* rule, int32_t count,
                     std::vector<int32_t> fixed = {})
{
    SeriesRequest request;
    request.seriesName = series;
    request.bandName = band;
    request.ruleName = rule;
    request.powerText = "10mW";
    request.requestedCount = count;
    for (int32_t f : fixed)
        request.fixedFrequencies.push_back(FixedFrequency{f, std::string()});
    return request;
}

// Runs the command-line entry point on a data folder and captures all it writes; the exit code is
// passed back only when a pointer is given.
std::string RunOutput(const std::vector<std::string>& arguments, const std::string& data, int* code = nullptr)
{
    std::ostringstream out;
    const int exitCode = Run(arguments, out, data);
    if (code)
        *code = exitCode;
    return out.str();
}

// Copies one request's candidate list by index, using the engine's count and accessor, so the list
// can be searched and sorted-checked.
std::vector<int32_t> Candidates(const ZarvoFC& engine, size_t request)
{
    std::vector<int32_t> candidates;
    for (size_t i = 0; i < engine.CandidateCount(request); ++i)
        candidates.push_back(engine.Candidate(request, i));
    return candidates;
}

bool Holds(const std::vector<int32_t>& list, int32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The production engine and the reference engine on one data folder.
struct Engines
{
    // Both engines load the same three files, so every case can hold both to the same expected
    // values.
    explicit Engines(const std::string& data)
        : engine(data + "/FCSeries.txt", data + "/FCContinents.txt", data + "/FCUserDefined.txt")
        , reference(data + "/FCSeries.txt", data + "/FCContinents.txt", data + "/FCUserDefined.txt")
    {
    }
    ZarvoFC engine;
    ReferenceFC reference;
};
}

TEST(Synthesis, GeneratorSequencesFollowTheSeed)
{
    ZarvoFC engine(Basic + "/FCSeries.txt", Basic + "/FCContinents.txt", Basic + "/FCUserDefined.txt");
    const struct {
        int32_t seed;
        std::vector<int> draws;
    } cases[] = {
        {1, {41, 18467, 6334, 26500, 19169}},
        {0, {38, 7719, 21238, 2437, 8855}},
        {-1, {35, 29739, 3374, 11141, 31308}},
    };
    for (const auto& c : cases) {
        // Initialize reseeds the generator, so each case's sequence starts afresh whatever was
        // drawn before; seeds 0 and -1 each give their own sequence.
        engine.Initialize(c.seed, "Testland", "-", {}, {});
        for (int expected : c.draws)
            EXPECT_EQ(engine.NextRandom(), expected) << "seed " << c.seed;
    }
}

TEST(Synthesis, PositionsBeyondOneDrawTakeTwo)
{
    ZarvoFC engine(Basic + "/FCSeries.txt", Basic + "/FCContinents.txt", Basic + "/FCUserDefined.txt");
    KelmorRandom random;
    random.Seed(5);
    engine.Initialize(5, "Testland", "-", {}, {});
    // Up to 32768 candidates a position is one draw, as it always was.
    EXPECT_EQ(engine.DrawPosition(1000), size_t(random.Next() % 1000));
    EXPECT_EQ(engine.DrawPosition(32768), size_t(random.Next()));
    // The high draw goes into its own variable so the two Next calls run in a fixed order; within
    // one expression their order would be unspecified. For 45600 candidates, high is shifted 15
    // bits, the second draw is ORed in, and the result is reduced modulo 45600.
    const size_t high = size_t(random.Next());
    EXPECT_EQ(engine.DrawPosition(45600), ((high << 15) | size_t(random.Next())) % 45600);

    // A band of 45,600 candidates (470-698 MHz at 5 kHz) gets channels from
    // beyond its 32,768th candidate (633.84 MHz).
    std::ostringstream out;
    // Arguments: experiments, results to keep, seed, country, user list, then the group's series,
    // band, rule, count and power.
    EXPECT_EQ(Kelmor::Run({"1", "1", "3", "Testland", "-", "T", "X", "std", "40", "10mW"}, out, Differential), ExitDone);
    std::smatch match;
    const std::string text = out.str();
    // The result line lists the placed frequencies after "requested:", and the capture takes them
    // up to the newline.
    ASSERT_TRUE(std::regex_search(text, match, std::regex("---> T X std 10mW 40 of 40 requested:(.*)\n")));
    std::istringstream frequencies(match[1].str());
    int32_t f = 0;
    int32_t highest = 0;
    while (frequencies >> f)
        highest = std::max(highest, f);
    // 633840 is 470000 + 5*32768, so a channel above it can only come from a position past the
    // first 32768 candidates.
    EXPECT_GT(highest, 633840);
}

TEST(Synthesis, CandidatesFollowTheBandTvChannelsAndUserList)
{
    Engines both(Differential);
    // Band W covers 470000 to 490000 on a 25 kHz grid: 800 candidates, the last being 489975.
    // Protecting Digital 15 (476000 to 482000, both edges included) removes 6000/25 + 1 = 241
    // points, which leaves 475975 and 482025 as the nearest candidates.
    const struct {
        const char* user;
        std::vector<TvRequest> tv;
        SeriesRequest series;
        size_t count;
        std::vector<int32_t> present;
        std::vector<int32_t> absent;
    } cases[] = {
        // A range's high end is never a candidate.
        {"-", {}, Series("T", "W", "std", 1), 800, {470000, 489975}, {490000}},
        // Explicit lists as they are; out-of-order and overlapping ranges sorted.
        {"-", {}, Series("T", "L", "std", 1), 47, {470137}, {470000}},
        {"-", {}, Series("T", "O", "std", 1), 80 + 100 + 100, {470000, 471500, 474000 - 25, 482975}, {483000}},
        // No grid without a positive step.
        {"-", {}, Series("T", "Z", "std", 1), 0, {}, {}},
        // A protected TV channel takes both its edges.
        {"-", {{"Digital", 15}}, Series("T", "W", "std", 1), 800 - 241, {475975, 482025}, {476000, 482000}},
        {"Grid", {}, Series("T", "W", "std", 1), 600, {470025, 470050, 489950}, {470075}},
    };
    for (const auto& c : cases) {
        // Each engine must match the expected values on its own, not only agree with the other.
        for (ZarvoFC* engine : {static_cast<ZarvoFC*>(&both.engine), static_cast<ZarvoFC*>(&both.reference)}) {
            engine->Initialize(1, "Testland", c.user, c.tv, {c.series});
            // PrepareCandidates runs after Initialize; list 0 belongs to the only request.
            engine->PrepareCandidates();
            const std::vector<int32_t> candidates = Candidates(*engine, 0);
            EXPECT_EQ(candidates.size(), c.count) << c.series.bandName;
            EXPECT_TRUE(std::is_sorted(candidates.begin(), candidates.end()));
            for (int32_t f : c.present)
                EXPECT_TRUE(Holds(candidates, f)) << c.series.bandName << " " << f;
            for (int32_t f : c.absent)
                EXPECT_FALSE(Holds(candidates, f)) << c.series.bandName << " " << f;
        }
    }
}

TEST(Synthesis, CandidateListsAreCapped)
{
    std::vector<SystemType> series;
    std::vector<ContinentInfo> continents;
    std::string detail;
    ASSERT_TRUE(DataFileReader::Parse("series=S\nband={B;1;T;;;;;;;100000 3000000}\nrules={r;p;0;0;1;0;0;0;0;0;;;;;;}\n"
                                      "TV={P,1,2;100,200}\nmod={M;0 1,0,0;\n}\ncountry=C\nend.\n",
                                      false, series, continents, detail))
        << detail;
    // This engine is built from parsed vectors instead of files.
    ZarvoFC engine(std::move(series), std::move(continents));
    SeriesRequest request = Series("S", "B", "r", 1);
    request.powerText = "p";
    engine.Initialize(1, "C", "-", {}, {request});
    // The band's range spans 2,900,000 kHz, yet the list stops at the cap of 2^20 = 1,048,576
    // entries.
    EXPECT_EQ(engine.BuildCandidates(engine.Requests()[0]).size(), size_t(1) << 20);
}

TEST(Synthesis, SpacingPrunesCandidatesCloserThanTheLargerSpacing)
{
    // Band K: 1 kHz grid; rule narrow spacing 40, rule std spacing 300.
    Engines both(Differential);
    const struct {
        int32_t placedRule; // index of the request the placed channel belongs to
        size_t pruned;
        int32_t spacing;
    } cases[] = {{0, 0, 40}, {0, 1, 300}, {1, 0, 300}, {1, 1, 300}};
    for (const auto& c : cases) {
        for (ZarvoFC* engine : {static_cast<ZarvoFC*>(&both.engine), static_cast<ZarvoFC*>(&both.reference)}) {
            engine->Initialize(1, "Testland", "-", {}, {Series("T", "K", "narrow", 1), Series("T", "K", "std", 1)});
            engine->PrepareCandidates();
            // One placed channel at 480000, owned by the request chosen by placedRule; pruning
            // then works on the list of request c.pruned.
            const std::vector<ChannelEntry> working{{480000, &engine->Requests()[size_t(c.placedRule)], 0}};
            engine->PruneCandidates(0, working, 0);
            const std::vector<int32_t> candidates = Candidates(*engine, c.pruned);
            EXPECT_TRUE(Holds(candidates, 480000 - c.spacing)) << c.placedRule << " " << c.pruned;
            EXPECT_TRUE(Holds(candidates, 480000 + c.spacing)) << c.placedRule << " " << c.pruned;
            EXPECT_FALSE(Holds(candidates, 480000 - c.spacing + 1)) << c.placedRule << " " << c.pruned;
            EXPECT_FALSE(Holds(candidates, 480000 + c.spacing - 1)) << c.placedRule << " " << c.pruned;
            // On a 1 kHz grid the removed window, from 480000-s+1 to 480000+s-1, holds 2s-1
            // points: for s = 300, 599 of 4000 go and 3401 remain; for s = 40, 79 go.
            EXPECT_EQ(candidates.size(), 4000u - (2 * size_t(c.spacing) - 1));
        }
    }
}

TEST(Synthesis, KeepsTheBestResultsLaterOnesBehindEqualOnes)
{
    // Each fake result stores its experiment number as the frequency of every entry, so a kept
    // result can be traced back to its experiment.
    auto result = [](size_t channels, int32_t experiment) {
        return std::vector<ChannelEntry>(channels, ChannelEntry{experiment, nullptr, 1});
    };
    std::vector<std::vector<ChannelEntry>> kept;
    const size_t sizes[] = {10, 12, 12, 9, 13};
    // With sizes 10, 12, 12, 9, 13 and room for three, 13 comes first, then the two 12s in arrival
    // order; 10 and 9 drop out.
    for (int32_t e = 0; e < 5; ++e)
        KeepResult(kept, result(sizes[e], e), 3);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].size(), 13u);
    EXPECT_EQ(kept[1].front().frequency, 1); // the earlier 12
    EXPECT_EQ(kept[2].front().frequency, 2);

    // With no results to keep nothing is kept; with one, the best.
    std::vector<std::vector<ChannelEntry>> none;
    std::vector<std::vector<ChannelEntry>> one;
    for (int32_t e = 0; e < 5; ++e) {
        // With room for none, KeepResult returns false for every result and the list stays empty.
        EXPECT_FALSE(KeepResult(none, result(sizes[e], e), 0));
        KeepResult(one, result(sizes[e], e), 1);
    }
    EXPECT_TRUE(none.empty());
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].size(), 13u);
}

TEST(Synthesis, PrintsProgressAndResultLines)
{
    int code = -1;
    // N = 0 places nothing and reports 0 of 0; the fixed frequency counts
    // among the channels but not among the results.
    EXPECT_EQ(RunOutput({"2", "1", "7", "Testland", "-", "T", "W", "std", "0", "10mW", "500000"}, Basic, &code),
              "\nNo Conflicts\n"
              "Experiment 0 iterations 0 channels 1 best so far 1\n"
              "Experiment 1 iterations 0 channels 1 best so far 1\n"
              "\nSynthesis completed. Here is the best result:\n"
              "---> T W std 10mW 0 of 0 requested:\n");
    // A run that places nothing still ends with ExitDone.
    EXPECT_EQ(code, ExitDone);
    // No results to keep: there is no best one.
    EXPECT_EQ(RunOutput({"2", "0", "7", "Testland", "-", "T", "W", "std", "1", "10mW"}, Basic, &code),
              "\nNo Conflicts\n"
              "Experiment 0 iterations 1 channels 1 best so far 0\n"
              "Experiment 1 iterations 1 channels 1 best so far 0\n"
              "\nSynthesis completed. Here is the best result:\n");
    // A band whose only candidates lie in protected TV channels yields nothing.
    EXPECT_EQ(RunOutput({"1", "1", "7", "Testland", "-", "T", "MF", "tiny", "2", "10mW", "Digital", "15", "16"},
                        Differential),
              "\nNo Conflicts\n"
              "Experiment 0 iterations 0 channels 0 best so far 0\n"
              "\nSynthesis completed. Here is the best result:\n"
              "---> T MF tiny 10mW 0 of 2 requested:\n");
}

TEST(Synthesis, SameCommandPrintsTheSameTwice)
{
    const std::vector<std::string> arguments{"20", "3", "-5", "United States", "-", "QMVN", "A", "median", "12",
                                             "10mW", "480000", "QMV", "L1", "robust", "6", "50mW", "Digital", "15",
                                             "16", "20"};
    // The same arguments, including seed -5, must give byte-identical output on a second run,
    // progress lines included.
    const std::string first = RunOutput(arguments, Shipped);
    EXPECT_EQ(RunOutput(arguments, Shipped), first);
    // With 20 experiments, numbered from 0, the last progress line is experiment 19.
    EXPECT_NE(first.find("Experiment 19 iterations"), std::string::npos);
}

TEST(Synthesis, ProgressLinesAreFlushedOneByOne)
{
    // Records the text at every flush.
    class FlushLog : public std::stringbuf
    {
    public:
        std::vector<std::string> flushed;

    protected:
        // The ostream calls sync on each flush; the log keeps the whole buffer as it stood at that
        // moment.
        int sync() override
        {
            flushed.push_back(str());
            return 0;
        }
    };
    FlushLog log;
    std::ostream out(&log);
    EXPECT_EQ(Kelmor::Run({"3", "1", "7", "Testland", "-", "T", "W", "std", "2", "10mW"}, out, Basic), ExitDone);
    for (const char* line : {"Experiment 0 ", "Experiment 1 ", "Experiment 2 "}) {
        EXPECT_TRUE(std::any_of(log.flushed.begin(), log.flushed.end(), [line](const std::string& text) {
            // A flush counts for a line when that line's last occurrence is followed by exactly
            // one newline, and that newline is the buffer's final character, meaning the line was
            // flushed as soon as it was complete.
            const size_t at = text.rfind(line);
            return at != std::string::npos && text.find('\n', at) == text.size() - 1;
        })) << line;
    }
}

TEST(Synthesis, NeedsInitialize)
{
    ZarvoFC engine(Basic + "/FCSeries.txt", Basic + "/FCContinents.txt", Basic + "/FCUserDefined.txt");
    std::vector<SeriesRequest> requests;
    int32_t channels = 0;
    int32_t best = 0;
    try {
        // Synthesize on an engine that was never initialised must throw with exactly this message.
        engine.Synthesize(1, requests, channels, best);
        FAIL() << "no failure";
    } catch (const KelmoratException& failure) {
        EXPECT_EQ(failure.GetMessage(), "ZarvoFC::Synthesize()  Did not call Initialize()");
    }
}

TEST(Synthesis, BestResultPassesTheAnalysis)
{
    // Shipped series with spacing above 0; TV modulations within the channel
    // width; a tracking and a fixed filter with a receive spur; a user list.
    const struct {
        const char* user;
        std::vector<std::string> groups;
        const std::string& data;
    } tasks[] = {
        {"-", {"QMVN", "A", "median", "14", "10mW", "QMV", "L1", "robust", "8", "50mW", "Digital", "15", "16", "20"},
         Shipped},
        {"-", {"QMVN", "B", "quantity", "20", "10mW", "Analog", "38", "39"}, Shipped},
        {"Duplex Gap", {"QMVN", "X-B", "robust", "6", "10mW"}, DuplexGap},
        {"-", {"HJ", "J", "median", "10", "10mW", "QMV", "M1", "median", "10", "10mW"}, Shipped},
    };
    for (const auto& task : tasks) {
        ReferenceFC reference(task.data + "/FCSeries.txt", task.data + "/FCContinents.txt",
                              task.data + "/FCUserDefined.txt");
        // Five seeds per task, a negative one among them.
        for (int32_t seed : {1, 2, 3, 77, -9}) {
            std::vector<std::string> arguments{"3", "1", std::to_string(seed), "United States", task.user};
            arguments.insert(arguments.end(), task.groups.begin(), task.groups.end());
            const std::string output = RunOutput(arguments, task.data);

            // Each result line's frequencies become its group's fixed ones.
            std::vector<std::string> analysis{"0", "1", "1", "United States", task.user};
            const std::regex resultLine("---> (\\S+) (\\S+) (\\S+) (\\S+) \\d+ of \\d+ requested:([^\n]*)\n");
            size_t groups = 0;
            for (std::sregex_iterator it(output.begin(), output.end(), resultLine), end; it != end; ++it) {
                // Captures 1 to 3 are the series, band and rule, and capture 4 is the power.
                analysis.insert(analysis.end(), {(*it)[1], (*it)[2], (*it)[3], "0", (*it)[4]});
                std::istringstream frequencies((*it)[5].str());
                std::string f;
                while (frequencies >> f)
                    analysis.push_back(f);
                ++groups;
            }
            ASSERT_GT(groups, 0u) << output;
            // From the first modulation token on, the task's tail (modulation and channel numbers)
            // is copied, so the analysis protects the same TV channels; the last token is never
            // taken as a modulation.
            for (size_t i = 0; i + 1 < task.groups.size(); ++i) {
                if (task.groups[i] == "Digital" || task.groups[i] == "Analog")
                    analysis.insert(analysis.end(), task.groups.begin() + std::ptrdiff_t(i), task.groups.end());
            }
            // The reference engine's analysis: independent of the engine's channel test.
            std::ostringstream report;
            // The reference engine analyses the best result, and the report must hold nothing but
            // the no-conflict line.
            RunTask(reference, analysis, report);
            EXPECT_EQ(report.str(), "\nNo Conflicts\n") << output;
        }
    }
}
