/*
 * Unit tests of ZarvoFC on small fixture folders: Initialize turning a country, a user list,
 * requests and TV channels into pointers and a sorted channel list, along with its failure
 * messages; the seeded generator; channel and TV descriptions; the analysis; and the
 * single-channel test. The ZarvoFCTest fixture builds one engine from the basic folder for each
 * test, while DataFolder writes data files into a temporary folder for each test and removes it
 * afterwards. Analyze needs a successful Initialize first, and a failed Initialize leaves the
 * engine uninitialised.
 */
#include "KelmoratException.h"
#include "ZarvoFC.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

using namespace Kelmor;

namespace
{
const std::string Fixtures = std::string(ZARVO_SOURCE_DIR) + "/tests/fixtures";

// Runs the action and returns the message of any KelmoratException it throws, or "(no failure)";
// exceptions of other types pass through.
std::string FailureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const KelmoratException& failure) {
        return failure.GetMessage();
    }
    return "(no failure)";
}

SeriesRequest Request(const char* series, const char* band, const char* rule, const char* power,
                      std::vector<int32_t> frequencies)
{
    SeriesRequest request;
    request.seriesName = series;
    request.bandName = band;
    request.ruleName = rule;
    request.powerText = power;
    for (int32_t f : frequencies)
        request.fixedFrequencies.push_back(FixedFrequency{f, std::string()});
    return request;
}

class ZarvoFCTest : public ::testing::Test
{
protected:
    // Google Test builds a new fixture object for each test, so every test gets a freshly loaded
    // engine.
    ZarvoFC engine{Fixtures + "/basic/FCSeries.txt", Fixtures + "/basic/FCContinents.txt",
                   Fixtures + "/basic/FCUserDefined.txt"};
};

// A folder of data files written by a test, removed afterwards.
class DataFolder
{
public:
    // The folder name joins the run's random seed and the current test name, so tests in one run
    // use separate folders.
    DataFolder()
        : m_path(std::filesystem::temp_directory_path() /
                 ("kelmor-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        std::filesystem::create_directories(m_path);
    }
    // remove_all deletes the folder and every file written into it when the object leaves scope.
    ~DataFolder() { std::filesystem::remove_all(m_path); }

    // Each Write replaces the file's whole content; the temporary stream closes at the end of the
    // statement, so the text is on disk before the next Construct.
    void Write(const char* name, const std::string& text) { std::ofstream(m_path / name, std::ios::binary) << text; }
    std::string File(const char* name) const { return (m_path / name).string(); }
    std::string Construct() const
    {
        // Builds and discards an engine from the folder's three files and reports only its failure
        // text.
        return FailureOf([this] {
            ZarvoFC engine(File("FCSeries.txt"), File("FCContinents.txt"), File("FCUserDefined.txt"));
        });
    }

private:
    std::filesystem::path m_path;
};
}

TEST_F(ZarvoFCTest, InitializeResolvesTheTask)
{
    // Two protected TV channels and two requests; 500000 is fixed in both requests.
    engine.Initialize(3, "Testland", "-", {{"Digital", 15}, {"Analog", 14}},
                      {Request("T", "W", "std", "10mW", {500000, 480000}), Request("U", "W", "std", "10mW", {500000})});
    ASSERT_TRUE(engine.IsInitialized());
    // Testland is in both continents; the first one counts.
    EXPECT_EQ(engine.CurrentContinent()->planName, "US");
    EXPECT_EQ(engine.CurrentUserList(), nullptr);
    ASSERT_EQ(engine.Requests().size(), 2u);
    EXPECT_EQ(engine.Requests()[0].rule->powerText, "10mW");
    // Ascending; at one frequency the later-inserted channel stands first.
    const std::vector<ChannelEntry>& channels = engine.Channels();
    ASSERT_EQ(channels.size(), 3u);
    EXPECT_EQ(channels[0].frequency, 480000);
    EXPECT_EQ(channels[1].frequency, 500000);
    EXPECT_EQ(channels[1].request, &engine.Requests()[1]);
    EXPECT_EQ(channels[2].request, &engine.Requests()[0]);
    EXPECT_EQ(channels[0].placement, 0);
    ASSERT_EQ(engine.TvEntries().size(), 2u);
    EXPECT_EQ(engine.TvEntries()[0].modulation->name, "Digital");

    // An empty user list name, like "-", selects no list.
    engine.Initialize(3, "Testland", "", {}, {});
    EXPECT_EQ(engine.CurrentUserList(), nullptr);
    engine.Initialize(3, "Testland", "Allowed", {}, {});
    ASSERT_NE(engine.CurrentUserList(), nullptr);
    EXPECT_EQ(engine.CurrentUserList()->values, (std::vector<int32_t>{470000, 480000, 500000}));
}

TEST_F(ZarvoFCTest, InitializeFailuresNameTheMissingPart)
{
    // Names are matched case-sensitively, so "testland", "allowed", "w" and "digital" all fail;
    // channels 13 and 21 lie outside the plan.
    const struct {
        const char* country;
        const char* user;
        std::vector<TvRequest> tv;
        SeriesRequest series;
        const char* message;
    } cases[] = {
        {"Nowhere", "-", {}, Request("T", "W", "std", "10mW", {}), "ZarvoFC::Initialize  Country name not found in m_vContinentInfo."},
        {"testland", "-", {}, Request("T", "W", "std", "10mW", {}), "ZarvoFC::Initialize  Country name not found in m_vContinentInfo."},
        {"Testland", "allowed", {}, Request("T", "W", "std", "10mW", {}), "ZarvoFC::Initialize  User frequency list not found."},
        {"Testland", "-", {}, Request("X", "W", "std", "10mW", {}), "ZarvoFC::Initialize  Unrecognized device type"},
        {"Testland", "-", {}, Request("T", "w", "std", "10mW", {}), "ZarvoFC::Initialize  Unrecognized band."},
        {"Testland", "-", {}, Request("T", "W", "std", "20mW", {}), "ZarvoFC::Initialize  Unrecognized rule name."},
        {"Testland", "-", {}, Request("T", "W", "wide", "", {}), "ZarvoFC::Initialize  Unrecognized rule name."},
        {"Testland", "-", {{"digital", 14}}, Request("T", "W", "std", "10mW", {}), "ZarvoFC::Initialize  Unrecognized TV modulation."},
        {"Testland", "-", {{"Digital", 13}}, Request("T", "W", "std", "10mW", {}), "ZarvoFC::Initialize  TV channel not in the TV plan."},
        {"Testland", "-", {{"Digital", 21}}, Request("T", "W", "std", "10mW", {}), "ZarvoFC::Initialize  TV channel not in the TV plan."},
    };
    for (const auto& c : cases) {
        // Each case starts from an initialised engine, so the two checks after it show that a
        // failed Initialize resets the state.
        engine.Initialize(1, "Testland", "-", {}, {});
        EXPECT_EQ(FailureOf([&] { engine.Initialize(1, c.country, c.user, c.tv, {c.series}); }), c.message);
        EXPECT_FALSE(engine.IsInitialized()) << c.message;
        EXPECT_EQ(FailureOf([&] { engine.Analyze(); }), "ZarvoFC::Analyze() Did not call Initialize()");
    }
    // A rule of that name with an empty power text takes a group without power token.
    engine.Initialize(1, "Testland", "-", {}, {Request("T", "W", "std", "", {500000})});
    EXPECT_TRUE(engine.IsInitialized());
}

TEST_F(ZarvoFCTest, RandomGeneratorIsTheClassicSequenceSeededByInitialize)
{
    engine.Initialize(1, "Testland", "-", {}, {});
    // The expected draws for seed 1; initialising again with seed 1 restarts at the first draw,
    // 41.
    const int seedOne[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int expected : seedOne)
        EXPECT_EQ(engine.NextRandom(), expected);
    engine.Initialize(1, "Testland", "-", {}, {});
    EXPECT_EQ(engine.NextRandom(), 41);
    engine.Initialize(-1, "Testland", "-", {}, {});
    const int first = engine.NextRandom();
    // Any seed, negative ones included, gives draws between 0 and 32767.
    EXPECT_GE(first, 0);
    EXPECT_LE(first, 32767);
}

TEST_F(ZarvoFCTest, DescriptionsOfChannelsAndTvChannels)
{
    const struct {
        int32_t kHz;
        // Below 1000 MHz the text keeps six significant digits (54000 gives 54.0000, 1 gives
        // 0.00100000); from 1000 MHz up it keeps three decimals, up to the int32 maximum.
        const char* mhz;
    } cases[] = {{518000, "518.000"},   {1, "0.00100000"},      {54000, "54.0000"},
                 {999999, "999.999"},   {1000000, "1000.000"},  {1234567, "1234.567"},
                 {5800125, "5800.125"}, {2147483647, "2147483.647"}};
    std::vector<int32_t> frequencies;
    for (const auto& c : cases)
        frequencies.push_back(c.kHz);
    engine.Initialize(1, "Testland", "-", {{"Analog", 20}},
                      {Request("T", "W", "std", "10mW", frequencies), Request("U", "W", "std", "10mW", {518000})});
    for (const auto& c : cases) {
        // The last request that lists the frequency names it.
        const std::string series = c.kHz == 518000 ? "U" : "T";
        EXPECT_EQ(engine.ChannelDescription(c.kHz), series + " W - " + c.mhz + ",10mW");
    }
    // A frequency that no channel holds throws instead of returning a text.
    EXPECT_EQ(FailureOf([&] { engine.ChannelDescription(2); }),
              "ZarvoFC::ChannelDescription   Frequency not found in _systemTypes!");
    EXPECT_EQ(engine.TvChannelDescription(20), "Analog, CH 20 - 506 to 512");
    EXPECT_EQ(engine.TvChannelDescription(19), "??? CH 19");
}

TEST_F(ZarvoFCTest, AnalysisRemovesChannelsAtIdenticalFrequenciesForGood)
{
    engine.Initialize(1, "Testland", "-", {},
                      {Request("T", "W", "std", "10mW", {500000, 500000, 510000}), Request("U", "W", "std", "10mW", {500000})});
    // Three channels share 500000 (two from T, one from U); the report lists one item, and the
    // surviving list holds one channel at 500000 and one at 510000.
    const Report report = engine.Analyze();
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].title, "Multiple Channels at Identical Frequency");
    EXPECT_EQ(report[0].items, (std::vector<std::string>{"U W - 500.000,10mW"}));
    ASSERT_EQ(engine.Channels().size(), 2u);
    EXPECT_EQ(engine.Channels()[0].request, &engine.Requests()[0]); // the last of the three stays
    // The duplicates are gone for good, so a second analysis finds no conflicts.
    EXPECT_EQ(engine.Analyze()[0].title, "No Conflicts");
}

TEST_F(ZarvoFCTest, ChannelTestWithoutSinkStopsAtTheFirstProductAndSkipsSpacingAndTv)
{
    // The two channels are 100 kHz apart and Digital 19 is protected; with a record vector both a
    // spacing record and a TV record are written.
    engine.Initialize(1, "Testland", "-", {{"Digital", 19}}, {Request("T", "W", "std", "10mW", {500000, 500100})});
    std::vector<ConflictRecord> records;
    EXPECT_FALSE(engine.TestChannel(engine.Channels(), 0, engine.TvEntries(), &records));
    EXPECT_EQ(records.size(), 2u); // spacing and TV
    EXPECT_FALSE(engine.TestChannel(engine.Channels(), 0, engine.TvEntries(), nullptr));

    // The channels are 3000 kHz apart: 2*503000 - 500000 = 506000 and 2*503000 - 506000 = 500000,
    // so the records hold the triple in both orders.
    engine.Initialize(1, "Testland", "-", {}, {Request("T", "W", "std", "10mW", {500000, 503000, 506000})});
    EXPECT_TRUE(engine.TestChannel(engine.Channels(), 1, engine.TvEntries(), nullptr));
    records.clear();
    EXPECT_FALSE(engine.TestChannel(engine.Channels(), 1, engine.TvEntries(), &records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, FirstTwoTransmitterConflict);
    EXPECT_EQ(records[0].frequencies, (std::array<int32_t, 4>{500000, 503000, 506000, 0}));
    EXPECT_EQ(records[1].frequencies, (std::array<int32_t, 4>{506000, 503000, 500000, 0}));
}

TEST(ZarvoFCFiles, UnreadableFilesFailWithTheirMessage)
{
    DataFolder folder;
    // With no files, the series file fails first; each later step writes the next file, so the
    // next message appears.
    EXPECT_EQ(folder.Construct(), "ZarvoFC Constructor Failed: Could not read Series file.");
    folder.Write("FCSeries.txt", "end.");
    EXPECT_EQ(folder.Construct(), "ZarvoFC Constructor Failed: Could not read Continents file.");
    folder.Write("FCContinents.txt", "TV={US,14,15;\n470000,\n476000}\n");
    EXPECT_EQ(folder.Construct(),
              "ZarvoFC Constructor Failed: Could not read Continents file. (line 4: \"end.\" expected)");
    folder.Write("FCContinents.txt", "TV={US,14,15;\n470000,\n476000}\ncountry=C\nend.\n");
    // An absent user-defined file is accepted, but a present malformed one fails with its line and
    // rule.
    EXPECT_EQ(folder.Construct(), "(no failure)"); // no user-defined file is fine
    folder.Write("FCUserDefined.txt", "series=S\nband={B;25;T;;;;;;;470000 480000}\n"
                                      "rules={r;10mW;0;0;0;0;0;0;0;0;;;;;;}\nend.\n");
    EXPECT_EQ(folder.Construct(), "ZarvoFC Constructor Failed: Could not read User-Defined file. (line 3: rule \"r\" "
                                  "does not hold its eight numbers)");
    folder.Write("FCSeries.txt", "series=S\nband={B;25;T;1;;;;;;470000 480000}\nrules={r;p;0;0;0;0;0;0;0;0;;;;;;}\nend.");
    EXPECT_EQ(folder.Construct(), "ZarvoFC Constructor Failed: Could not read Series file. (line 3: rule \"r\" has fewer "
                                  "tolerances than the band's static transmit spur list)");
}

// The data file is Latin-1 and the caller passes names as UTF-8: a country
// or user list is found by the name as it stands, else by the Latin-1 form
// of a UTF-8 name. Names that are no UTF-8, or hold characters beyond
// Latin-1, are taken as they stand only.
TEST(ZarvoFCFiles, CountriesAndUserListsAreFoundByTheLatin1FormOfAUtf8Name)
{
    DataFolder folder;
    folder.Write("FCSeries.txt", "end.");
    // The names are stored in Latin-1 bytes; the second country is stored with bytes that a UTF-8
    // name would have, so it is found by the name as it stands.
    folder.Write("FCContinents.txt", "TV={US,14,15;\n470000,\n476000}\ncountry=C\xF4te\nuser={Z\xF4ne,470000,}\n"
                                     "country=Caf\xC3\xA9\nend.\n");
    ZarvoFC engine(folder.File("FCSeries.txt"), folder.File("FCContinents.txt"), folder.File("FCUserDefined.txt"));
    // The first case passes the UTF-8 form and the second the stored bytes, and both succeed; a
    // cut-short name finds nothing, and the last two are taken as they stand and match no country.
    const struct
    {
        const char* country;
        const char* user;
        const char* failure;
    } cases[] = {
        {"C\xC3\xB4te", "Z\xC3\xB4ne", "(no failure)"},
        {"C\xF4te", "Z\xF4ne", "(no failure)"},
        {"Caf\xC3\xA9", "-", "(no failure)"},
        {"C\xC3\xB4te", "Z\xC3\xB4n", "ZarvoFC::Initialize  User frequency list not found."},
        {"C\xC3\xB4t", "-", "ZarvoFC::Initialize  Country name not found in m_vContinentInfo."},
        {"C\xC5\x8Dte", "-", "ZarvoFC::Initialize  Country name not found in m_vContinentInfo."},
        {"C\xC3", "-", "ZarvoFC::Initialize  Country name not found in m_vContinentInfo."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FailureOf([&] { engine.Initialize(1, c.country, c.user, {}, {}); }), c.failure) << c.country;
    engine.Initialize(1, "C\xC3\xB4te", "Z\xC3\xB4ne", {}, {});
    ASSERT_NE(engine.CurrentUserList(), nullptr);
    EXPECT_EQ(engine.CurrentUserList()->values, std::vector<int32_t>{470000});
}

TEST(ZarvoFCFiles, SeriesFileComesBeforeTheUserDefinedOne)
{
    ZarvoFC engine(Fixtures + "/userdefined/FCSeries.txt", Fixtures + "/userdefined/FCContinents.txt",
                   Fixtures + "/userdefined/FCUserDefined.txt");
    // The series file's types come first and the user-defined file's are appended, so "Mine" is
    // last; its rule's power text is "N/A".
    ASSERT_EQ(engine.SystemTypes().size(), 4u);
    EXPECT_EQ(engine.SystemTypes()[2].name, "T");
    EXPECT_EQ(engine.SystemTypes()[3].name, "Mine");
    EXPECT_EQ(engine.SystemTypes()[3].bands[0].rules[0].powerText, "N/A");
    engine.Initialize(1, "Testland", "-", {}, {Request("T", "W", "std", "10mW", {500000})});
    // The request for T resolves to index 0, not to the T at index 2.
    EXPECT_EQ(engine.Requests()[0].system, &engine.SystemTypes()[0]);
}
