/*
 * Tests the command-line helpers. ArgumentNumber reads a whole decimal int32 argument.
 * IsPowerToken recognises power tokens. ParseGroups splits the arguments from a start index into
 * TV requests and series requests, appends them to the two vectors, and returns whether the whole
 * list was well formed. WithTask puts a fixed five-argument task head before each case's groups,
 * so that groups start at index 5, the index passed to ParseGroups.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

using namespace Kelmor;

TEST(CommandLine, NumberArgumentsCountOnlyAsWholeDecimalInts)
{
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {{"12", 12}, {"-1", -1}, {"+7", 7}, {"0", 0}, {"12x", 0}, {"x12", 0}, {"", 0}, {"-", 0},
                 {"1.5", 0}, {" 5", 0}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
                 {"2147483648", 0}, {"99999999999999999999", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ArgumentNumber(c.text), c.value) << c.text;
}

TEST(CommandLine, PowerTokensAreNonZeroMilliwattsOrNotApplicable)
{
    for (const char* token : {"10mW", "N/A", "250mW", "-5mW"})
        EXPECT_TRUE(IsPowerToken(token)) << token;
    // Only the exact suffix "mW" counts, with no blank, and "0mW" is refused while "-5mW" is
    // accepted.
    for (const char* token : {"10mw", "0mW", "mW", "10 mW", "10mWx", "n/a", "10", "x10mW"})
        EXPECT_FALSE(IsPowerToken(token)) << token;
}

namespace
{
struct GroupCase
{
    std::vector<std::string> groups;
    bool wellFormed;
    size_t tvCount;
    size_t seriesCount;
};

std::vector<std::string> WithTask(const std::vector<std::string>& groups)
{
    std::vector<std::string> arguments{"0", "5", "7", "United States", "-"};
    arguments.insert(arguments.end(), groups.begin(), groups.end());
    return arguments;
}
}

TEST(CommandLine, GroupsAreTvOrSeriesByTheArgumentTwoAhead)
{
    // As the cases show, a nonzero number two arguments ahead makes a TV group, while 0 or a
    // non-number there makes a series group. A malformed tail returns false but keeps the groups
    // parsed before it, for example two TV requests in the trailing-argument case.
    const GroupCase cases[] = {
        {{}, true, 0, 0},
        {{"DIGITAL", "27", "28"}, true, 2, 0},
        {{"Digital", "27"}, true, 1, 0},                                  // two left: a TV group
        {{"Digital", "27", "Analog", "5"}, true, 0, 1},                   // single channel not last: series
        {{"S", "B", "0", "1"}, true, 0, 1},                               // third argument 0: series
        {{"S", "B", "median", "2", "470000", "10mW", "480000"}, true, 0, 1},
        {{"S", "B", "median", "2", "470000", "Digital", "14", "15"}, true, 2, 1},
        {{"S", "B", "median"}, false, 0, 0},                              // short series group
        {{"Digital", "27", "28", "x"}, false, 2, 0},                      // trailing single argument
        {{"S", "B", "median", "1", "10mW", "10mw"}, false, 0, 1},         // 10mw ends the group
        {{"S", "B", "median", "1", "10mW", "0mW", "X", "Y", "Z"}, true, 0, 2},
        {{"Digital", "x", "27", "y"}, false, 0, 0}, // a TV group of no channel, then a short series group
    };
    for (const GroupCase& c : cases) {
        std::vector<TvRequest> tv;
        std::vector<SeriesRequest> series;
        // The output sizes are checked even when parsing returns false.
        EXPECT_EQ(ParseGroups(WithTask(c.groups), 5, tv, series), c.wellFormed) << ::testing::PrintToString(c.groups);
        EXPECT_EQ(tv.size(), c.tvCount) << ::testing::PrintToString(c.groups);
        EXPECT_EQ(series.size(), c.seriesCount) << ::testing::PrintToString(c.groups);
    }
}

TEST(CommandLine, SeriesGroupTakesFrequenciesAndTheLastPowerToken)
{
    std::vector<TvRequest> tv;
    std::vector<SeriesRequest> series;
    // "3x" is not a whole number, so requestedCount is 0. Power tokens among the frequencies are
    // skipped and the last one, N/A, wins. "Analog" then starts a TV group of two channels.
    ASSERT_TRUE(ParseGroups(WithTask({"QMVN", "A", "median", "3x", "470000", "50mW", "480000", "N/A", "Analog", "14",
                                      "15"}),
                            5, tv, series));
    ASSERT_EQ(series.size(), 1u);
    EXPECT_EQ(series[0].seriesName, "QMVN");
    EXPECT_EQ(series[0].bandName, "A");
    EXPECT_EQ(series[0].ruleName, "median");
    EXPECT_EQ(series[0].requestedCount, 0);
    EXPECT_EQ(series[0].powerText, "N/A");
    ASSERT_EQ(series[0].fixedFrequencies.size(), 2u);
    EXPECT_EQ(series[0].fixedFrequencies[0].kHz, 470000);
    EXPECT_EQ(series[0].fixedFrequencies[1].kHz, 480000);
    EXPECT_TRUE(series[0].fixedFrequencies[0].name.empty());
    ASSERT_EQ(tv.size(), 2u);
    EXPECT_EQ(tv[0].modulationName, "Analog");
    EXPECT_EQ(tv[1].channel, 15);

    // tv is not cleared, because only series is inspected next. A series group with no power token
    // leaves powerText empty.
    series.clear();
    ASSERT_TRUE(ParseGroups(WithTask({"QMVN", "A", "median", "1", "470000"}), 5, tv, series));
    EXPECT_EQ(series[0].powerText, "");
}
