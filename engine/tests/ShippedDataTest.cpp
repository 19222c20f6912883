// The data files shipped beside the engine: what the engine and the GUI's
// readers of the same files rely on.
#include "DataFileReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

using namespace Kelmor;

namespace
{
// The shipped data folder, found from the build-time source directory, so these tests read the
// same files that ship beside the engine.
const std::string Shipped = std::string(ZARVO_SOURCE_DIR) + "/../data/Compatibility";

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps line endings as stored; a file that cannot be opened gives an empty string
    // rather than an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    // Starting with one empty part means N separators always give N+1 parts: "a,,b" gives "a", "",
    // "b", and an empty text gives one empty part.
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

std::vector<std::string> Lines(const std::string& text)
{
    // Only one trailing empty part is dropped, so a file ending in a newline has no extra last
    // line; blank lines inside the text stay, and carriage returns are kept.
    std::vector<std::string> lines = Split(text, '\n');
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

bool HasBlank(const std::string& text)
{
    // Only spaces and tabs count, so a name passes this check when it is a single token.
    return text.find_first_of(" \t") != std::string::npos;
}

class ShippedData : public ::testing::Test
{
protected:
    // Both files are parsed into the same two vectors, the series file first; an ASSERT failure
    // here ends the test, and the parser's detail text is printed with it.
    void SetUp() override
    {
        std::string detail;
        ASSERT_TRUE(DataFileReader::Parse(ReadFile(Shipped + "/FCSeries.txt"), false, series, continents, detail))
            << detail;
        ASSERT_TRUE(DataFileReader::Parse(ReadFile(Shipped + "/FCContinents.txt"), false, series, continents, detail))
            << detail;
    }

    // A linear search by exact name that returns the first match or null; the pointer points into
    // series.
    const SystemType* Series(const std::string& name) const
    {
        for (const SystemType& s : series)
            if (s.name == name)
                return &s;
        return nullptr;
    }

    std::vector<SystemType> series;
    std::vector<ContinentInfo> continents;
};
}

TEST_F(ShippedData, EverySeriesTheProgramNamesHasBandsWithAllRules)
{
    for (const char* name : {"QMVN", "QMV", "Generic", "Intermod", "MCW", "NQT715", "RN", "HJ"})
        EXPECT_NE(Series(name), nullptr) << name;
    std::set<std::string> names;
    int staticSpurBands = 0;
    int dynamicSpurBands = 0;
    for (const SystemType& s : series) {
        // set::insert gives false as its second value on a duplicate, which flags a series listed
        // twice.
        EXPECT_TRUE(names.insert(s.name).second) << "series twice: " << s.name;
        EXPECT_FALSE(HasBlank(s.name));
        ASSERT_FALSE(s.bands.empty()) << s.name;
        for (const BandInfo& band : s.bands) {
            EXPECT_FALSE(HasBlank(band.name)) << s.name << " " << band.name;
            // A band needs a positive tuning step or an explicit frequency list; with neither it
            // would offer no frequencies at all.
            EXPECT_TRUE(band.tuningStep > 0 || !band.frequencies.empty()) << band.name;
            std::set<std::string> rules;
            for (const RuleInfo& rule : band.rules) {
                EXPECT_FALSE(HasBlank(rule.name) || HasBlank(rule.powerText));
                // The rules are compared as a set of name/power pairs, so their order does not
                // matter, but a missing or extra pair fails; a repeated pair counts once.
                rules.insert(rule.name + "/" + rule.powerText);
            }
            EXPECT_EQ(rules, (std::set<std::string>{"robust/10mW", "robust/50mW", "median/10mW", "median/50mW",
                                                    "quantity/10mW", "quantity/50mW"}))
                << s.name << " " << band.name;
            // Each bool adds 0 or 1, counting the bands that have any static spur list; the whole
            // file must use static spurs and dynamic spurs at least once each.
            staticSpurBands += !band.spurs[StaticTransmitSpurs].empty() || !band.spurs[StaticReceiveSpurs].empty();
            dynamicSpurBands += !band.spurs[DynamicTransmitSpurs].empty() || !band.spurs[DynamicReceiveSpurs].empty();
        }
    }
    EXPECT_GE(staticSpurBands, 1);
    EXPECT_GE(dynamicSpurBands, 1);
    const SystemType* kt7 = Series("QMVN");
    ASSERT_NE(kt7, nullptr);
    EXPECT_TRUE(std::any_of(kt7->bands.begin(), kt7->bands.end(), [](const BandInfo& b) { return b.name == "X-A"; }));
    EXPECT_TRUE(std::any_of(kt7->bands.begin(), kt7->bands.end(), [](const BandInfo& b) { return b.name == "X-B"; }));
}

TEST_F(ShippedData, TvPlansAndCountries)
{
    // The shipped continents file holds exactly two TV plans, in this order, and plans[i]
    // describes continent i.
    ASSERT_EQ(continents.size(), 2u);
    const struct {
        int first;
        int last;
        int width;
    } plans[] = {{14, 69, 6000}, {21, 69, 8000}};
    std::set<std::string> countries;
    bool userList = false;
    for (size_t i = 0; i < continents.size(); ++i) {
        const ContinentInfo& continent = continents[i];
        EXPECT_EQ(continent.firstChannel, plans[i].first);
        EXPECT_EQ(continent.lastChannel, plans[i].last);
        ASSERT_EQ(continent.channelStarts.size(), size_t(plans[i].last - plans[i].first + 1));
        for (int n = plans[i].first; n <= plans[i].last; ++n)
            EXPECT_EQ(continent.ChannelStart(n), 470000 + plans[i].width * (n - plans[i].first));
        ASSERT_GE(continent.modulations.size(), 2u);
        EXPECT_EQ(continent.modulations.front().name, "Analog");
        EXPECT_EQ(continent.modulations.back().name, "Digital");
        for (const CountryInfo& country : continent.countries) {
            countries.insert(country.name);
            for (const UserList& list : country.userLists) {
                userList = true;
                EXPECT_TRUE(std::is_sorted(list.values.begin(), list.values.end()));
            }
        }
    }
    for (const char* name : {"United States", "Canada", "Germany", "United Kingdom", "France"})
        EXPECT_EQ(countries.count(name), 1u) << name;
    // No shipped country limits the frequencies: the country's first user
    // group is the wizard's default, and would hide the rest of every band.
    EXPECT_FALSE(userList);
}

// The GUI reads the same files line by line: a TV plan, joined, must end with
// its last start right before the brace and list one start per channel; a band
// line has at least ten fields and a rule line sixteen.
TEST_F(ShippedData, LinesFitTheGuiReaders)
{
    std::string plan;
    for (const std::string& line : Lines(ReadFile(Shipped + "/FCContinents.txt"))) {
        // A plan begins on a line starting with "TV=" and runs until a line holds the brace; the
        // lines are joined with nothing between them, so "470000,\n476000}" reads as
        // "470000,476000}".
        if (line.rfind("TV=", 0) == 0 || !plan.empty())
            plan += line;
        if (!plan.empty() && line.find('}') != std::string::npos) {
            const size_t semicolon = plan.find(';');
            // The header is the text between the four characters "TV={" and the first semicolon:
            // the plan name, the first channel and the last channel.
            const std::vector<std::string> header = Split(plan.substr(4, semicolon - 4), ',');
            ASSERT_EQ(header.size(), 3u) << plan;
            // The starts run from after the semicolon up to, but not including, the final
            // character; for channels 14..15 the text "470000,476000" gives two fields, which is
            // 15-14+1. A trailing comma would leave an empty field, and the digit check rejects
            // it.
            const std::vector<std::string> starts = Split(plan.substr(semicolon + 1, plan.size() - semicolon - 2), ',');
            EXPECT_EQ(int(starts.size()), std::stoi(header[2]) - std::stoi(header[1]) + 1) << header[0];
            for (const std::string& start : starts)
                EXPECT_TRUE(!start.empty() && start.find_first_not_of("0123456789") == std::string::npos) << header[0];
            EXPECT_EQ(plan.back(), '}');
            plan.clear();
        }
    }
    int bands = 0;
    int rules = 0;
    for (const std::string& line : Lines(ReadFile(Shipped + "/FCSeries.txt"))) {
        if (line.rfind("band={", 0) == 0) {
            ++bands;
            // The fields lie between "band={" and the line's last character and are split on
            // semicolons; a band line needs at least ten of them.
            EXPECT_GE(Split(line.substr(6, line.size() - 7), ';').size(), 10u) << line;
        } else if (line.rfind("rules={", 0) == 0) {
            ++rules;
            EXPECT_EQ(Split(line.substr(7, line.size() - 8), ';').size(), 16u) << line;
        }
    }
    EXPECT_GT(bands, 0);
    // The file holds six rule lines per band in total, which matches the six name/power pairs
    // checked in the first test.
    EXPECT_EQ(rules, bands * 6);
}
