// The scan interpretation: reading the samples file, the command line's
// refusals, and synthetic scans (TV pedestals, carriers, narrow peaks) run
// through the program against the shipped TV plan. Long outputs are golden
// files in tests/golden/ with the samples path written as <samples>;
// KELMOR_WRITE_GOLDEN=1 writes them from the current engine.
#include "KelmorDriver.h"
#include "KelmoratException.h"
#include "ZarvoDC.h"
#include "ZarvoFC.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

using namespace Kelmor;

namespace
{
const std::string SourceDir = ZARVO_SOURCE_DIR;
// The shipped data folder holds the TV plan and the country list that the interpretation runs use.
const std::string Shipped = SourceDir + "/../data/Compatibility";

// A scan on a regular grid over a noise floor with a small fixed ripple;
// signals are set on top. Extra samples may lie off the grid.
class ScanBuilder
{
public:
    // Fills [low, high) every step kHz with floor plus a ripple of -2 to +2 dB. The ripple comes
    // from a linear congruential sequence with a fixed seed, taking ((state >> 16) % 5) - 2. Every
    // run therefore writes the same scan and the golden files stay valid. For example, a floor of
    // -110 gives levels between -112 and -108.
    ScanBuilder(int32_t low, int32_t high, int32_t step, int32_t floor)
    {
        uint32_t state = 12345;
        for (int32_t f = low; f < high; f += step) {
            state = state * 1103515245u + 12345u;
            m_levels[f] = floor + int32_t((state >> 16) % 5) - 2;
        }
    }

    // A flat stretch [from, to) at level (where it is above what is there).
    ScanBuilder& Plateau(int32_t from, int32_t to, int32_t level)
    {
        // Only raises grid samples already present; it never adds any. Extra samples from Sample
        // are not touched either.
        for (auto it = m_levels.lower_bound(from); it != m_levels.end() && it->first < to; ++it)
            it->second = std::max(it->second, level);
        return *this;
    }

    // A narrow signal: level at the centre, falling 12 dB per sample either side.
    ScanBuilder& Signal(int32_t centre, int32_t level)
    {
        // If the centre is off the grid it is inserted as a new sample. If it is already present
        // it keeps the higher of the two levels.
        auto it = m_levels.emplace(centre, level).first;
        it->second = std::max(it->second, level);
        auto down = it;
        auto up = it;
        // Walks four map neighbours on each side, by sample order and not by frequency distance. A
        // -60 signal raises them to at least -72, -84, -96 and -108.
        for (int32_t drop = 12; drop < 60; drop += 12) {
            if (down != m_levels.begin()) {
                --down;
                down->second = std::max(down->second, level - drop);
            }
            // At the last sample, up stays at end and nothing above the centre is raised.
            if (up != m_levels.end() && ++up != m_levels.end())
                up->second = std::max(up->second, level - drop);
        }
        return *this;
    }

    // Extra samples stay outside the map. Duplicate and off-grid frequencies are therefore kept as
    // separate lines, and Plateau and Signal never change them.
    ScanBuilder& Sample(int32_t frequency, int32_t level)
    {
        m_extra.emplace_back(frequency, level);
        return *this;
    }

    // Writes "frequency magnitude" lines with the sign flipped, so level -60 is written as 60.
    // Grid samples come first in ascending order, then the extras in the order they were added, so
    // the file may go back down in frequency.
    std::string Text() const
    {
        std::string text;
        for (const auto& [f, level] : m_levels)
            text += std::to_string(f) + " " + std::to_string(-level) + "\n";
        for (const auto& [f, level] : m_extra)
            text += std::to_string(f) + " " + std::to_string(-level) + "\n";
        return text;
    }

private:
    std::map<int32_t, int32_t> m_levels;
    std::vector<std::pair<int32_t, int32_t>> m_extra;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test writes its samples into its own temporary folder. TearDown removes that folder after
// the test.
class ScanInterpretation : public ::testing::Test
{
protected:
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Creates the folder the first time a file is written. It returns the full path to pass to the
    // program.
    std::string WriteSamples(const std::string& name, const std::string& text)
    {
        std::filesystem::create_directories(m_folder);
        const std::string path = (m_folder / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Runs "-1 <file> high low country [extra]"; returns the output.
    std::string Interpret(const std::string& path, const char* high = "-80", const char* low = "-95",
                          const char* country = "United States", int* code = nullptr,
                          std::vector<std::string> extra = {})
    {
        // The arguments follow the scan-test usage order: the -1 marker, the samples file, the
        // high threshold, the low threshold and the country. Anything in extra is appended to test
        // the argument count check.
        std::vector<std::string> arguments{"-1", path, high, low, country};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        std::ostringstream out;
        const int exitCode = Kelmor::Run(arguments, out, Shipped);
        if (code)
            *code = exitCode;
        return out.str();
    }

    // Running with no arguments prints the usage text. Refusal cases build their expected output
    // from it instead of repeating the text here.
    std::string Usage()
    {
        std::ostringstream out;
        Kelmor::Run(std::vector<std::string>{}, out, Shipped);
        return out.str();
    }

    // Writes the scan, runs it with the default thresholds and expects a finished run.
    void ExpectGolden(const std::string& name, const ScanBuilder& scan)
    {
        const std::string path = WriteSamples(name + ".txt", scan.Text());
        int code = -1;
        std::string output = Interpret(path, "-80", "-95", "United States", &code);
        EXPECT_EQ(code, ExitDone);
        // The samples path changes with the temp folder, the random seed and the test name. Every
        // occurrence is replaced with "<samples>" so the golden file is the same on every machine.
        // The loop ends because the replacement text does not contain the path.
        for (size_t at = output.find(path); at != std::string::npos; at = output.find(path))
            output.replace(at, path.size(), "<samples>");
        const std::string golden = SourceDir + "/tests/golden/" + name + ".txt";
        if (std::getenv("KELMOR_WRITE_GOLDEN")) {
            std::ofstream(golden, std::ios::binary) << output;
            return;
        }
        EXPECT_EQ(output, ReadFile(golden)) << golden;
    }

    // Set when the fixture is built, while the current test's info is available. The random seed
    // and the test name keep each test's folder apart from the others.
    std::filesystem::path m_folder =
        std::filesystem::temp_directory_path() /
        ("kelmor-scan-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
};
}

TEST(SamplesFile, ReadsPairsAndChecksTheFirstStep)
{
    // Rows are input text, whether it is accepted, and the pairs expected. Magnitudes come back
    // negated, and tokens are split on any whitespace. Reading stops, keeping the earlier pairs,
    // at a token that is not a number or at a frequency with no magnitude. Only the first step is
    // checked: 25 and 250 kHz pass, while 24, 251, a falling first step and a single pair fail. A
    // later step may go down, as 470250 then 470100 shows. A magnitude that overflows, or one that
    // cannot be negated such as -2147483648, is rejected.
    const struct {
        const char* text;
        bool accepted;
        std::vector<std::pair<int32_t, int32_t>> samples;
    } cases[] = {
        {"470000 85\n470025 90\n", true, {{470000, -85}, {470025, -90}}},
        {"470000 85 470250 -3 470100 0", true, {{470000, -85}, {470250, 3}, {470100, 0}}},
        {"470000 85\n470025 90\n470050 x\n470075 80\n", true, {{470000, -85}, {470025, -90}}}, // ends at x
        {"470000 85\n470025 90\n470050", true, {{470000, -85}, {470025, -90}}},
        {"470000 85\n470024 90\n", false, {}},
        {"470000 85\n470251 90\n", false, {}},
        {"470025 85\n470000 90\n", false, {}},
        {"470000 85\n", false, {}},
        {"", false, {}},
        {"470000 85\n470025 -2147483648\n", false, {}},
        {"470000 85\n470025 99999999999\n", false, {}},
    };
    for (const auto& c : cases) {
        std::vector<ScanSample> samples;
        std::ostringstream out;
        // On rejection the only output is the fixed bad-format line, whatever the fault was.
        EXPECT_EQ(ZarvoDC::ParseSamples(c.text, samples, out), c.accepted) << c.text;
        if (!c.accepted) {
            EXPECT_EQ(out.str(), "The frequency scan file contains data in bad format.\n");
            continue;
        }
        ASSERT_EQ(samples.size(), c.samples.size()) << c.text;
        for (size_t i = 0; i < samples.size(); ++i) {
            EXPECT_EQ(samples[i].frequency, c.samples[i].first) << c.text;
            EXPECT_EQ(samples[i].magnitude, c.samples[i].second) << c.text;
        }
    }
    std::vector<ScanSample> samples;
    std::ostringstream out;
    // A samples file that cannot be opened yields a message naming the path, and the read returns
    // false.
    EXPECT_FALSE(ZarvoDC::ReadSamples(SourceDir + "/no-such-samples.txt", samples, out));
    EXPECT_EQ(out.str(), "Could not open scan file " + SourceDir + "/no-such-samples.txt\n");
}

TEST_F(ScanInterpretation, RefusedTasksExitWithTwo)
{
    const std::string good = WriteSamples("good.txt", "470000 85\n470025 90\n");
    const std::string bad = WriteSamples("bad.txt", "470000 85\n470010 90\n");
    // Either threshold rule failing gives this same message. A high threshold of "-80x" reads as 0
    // and fails the "less than 0" rule.
    const std::string thresholds =
        "High threshold must be less than 0, \nand low threshold must be less than high threshold.\n";
    const struct {
        std::string path;
        const char* high;
        const char* low;
        std::vector<std::string> extra;
        std::string output;
    } cases[] = {
        {m_folder.string() + "/missing.txt", "-80", "-95", {},
         "Could not open scan file " + m_folder.string() + "/missing.txt\n" + Usage()},
        {bad, "-80", "-95", {}, "The frequency scan file contains data in bad format.\n" + Usage()},
        {good, "-95", "-80", {}, thresholds + Usage()},
        {good, "0", "-95", {}, thresholds + Usage()},
        {good, "-80", "-80", {}, thresholds + Usage()},
        {good, "-80x", "-95", {}, thresholds + Usage()}, // not a number: 0
        {good, "-80", "-95", {"x"}, "Wrong number of arguments for frequency scan test.\n" + Usage()},
    };
    // Each refusal prints its reason followed by the usage text and returns ExitRefused.
    for (const auto& c : cases) {
        int code = -1;
        EXPECT_EQ(Interpret(c.path, c.high, c.low, "United States", &code, c.extra), c.output) << c.path;
        EXPECT_EQ(code, ExitRefused) << c.path;
    }
    // An unknown country is a failure rather than a refusal. It prints no usage text and no
    // trailing newline, and returns ExitFailed.
    int code = -1;
    EXPECT_EQ(Interpret(good, "-80", "-95", "Atlantis", &code), "ZarvoDC::InterpretFrequencyScan: Unrecognized country name.");
    EXPECT_EQ(code, ExitFailed);
}

TEST_F(ScanInterpretation, QuietScanFindsNothing)
{
    // A floor of -110 with at most +2 ripple peaks at -108, which stays under the -95 low
    // threshold, so nothing is found.
    const std::string path = WriteSamples("quiet.txt", ScanBuilder(470000, 490000, 25, -110).Text());
    EXPECT_EQ(Interpret(path), "Scan interpretation results for " + path +
                                   ":\nLow threshold -95 High threshold -80\n"
                                   "0 channels & intermods found\n0 tv channels found\n");
}

TEST_F(ScanInterpretation, NarrowSignalsAreGenericAboveTheHighThresholdAndIntermodsBelow)
{
    ScanBuilder scan(470000, 476000, 25, -110);
    // 472000 at -60 is above the -80 high threshold and is reported as Generic. 474000 at -88 lies
    // between -95 and -80 and is reported as Intermod. The falling samples next to each centre are
    // reported as the same peak and are not listed separately.
    scan.Signal(472000, -60).Signal(474000, -88);
    // Two samples at one frequency: -80 and -85 become -82.
    scan.Sample(473010, -80).Sample(473010, -85);
    const std::string path = WriteSamples("narrow.txt", scan.Text());
    const std::string output = Interpret(path);
    EXPECT_NE(output.find("3 channels & intermods found\n"
                          "   freq=472000 mag=-60 Generic\n"
                          "   freq=473010 mag=-82 Intermod\n"
                          "   freq=474000 mag=-88 Intermod\n"),
              std::string::npos)
        << output;
}

TEST_F(ScanInterpretation, APeakMustBeWiderThanTwoKilohertz)
{
    // Off-grid samples make a peak of a given width: it opens at its first
    // sample above the low threshold and ends at the first one below.
    for (const auto& [width, kept] : {std::pair<int32_t, bool>{2, false}, {3, true}}) {
        // 471010 lies off the 25 kHz grid. The -110 sample placed width kHz later closes the peak.
        // A width of 2 ends the peak at 471012 and it is dropped. A width of 3 ends it at 471013
        // and it is kept.
        ScanBuilder scan(470000, 472000, 25, -110);
        scan.Sample(471010, -60).Sample(471010 + width, -110);
        const std::string path = WriteSamples("width.txt", scan.Text());
        const std::string output = Interpret(path);
        EXPECT_NE(output.find(kept ? "1 channels & intermods found\n   freq=471010 mag=-60 Generic\n"
                                   : "0 channels & intermods found\n"),
                  std::string::npos)
            << width << "\n"
            << output;
    }
}

TEST_F(ScanInterpretation, AChannelNeedsMoreThan46SamplesToBeRead)
{
    // Steps of 131 kHz put 46 samples into each 6 MHz channel, 125 kHz 48.
    for (const auto& [step, read] : {std::pair<int32_t, bool>{131, false}, {125, true}}) {
        // The -70 plateau covers channel 15 of the shipped plan, from 476 to 482 MHz. Whether the
        // channel is reported depends only on how many grid samples fall inside it.
        ScanBuilder scan(470000, 488000, step, -110);
        scan.Plateau(476000, 482000, -70);
        const std::string path = WriteSamples("coarse.txt", scan.Text());
        const std::string output = Interpret(path);
        EXPECT_EQ(output.find("   channel=15 strength=-70 Digital\n") != std::string::npos, read) << step << "\n"
                                                                                                   << output;
    }
}

TEST_F(ScanInterpretation, DigitalPedestalAndAnalogCarriers)
{
    // Each line of the scan below tests one reading, as its end comment says. The expected report
    // is held in the golden file.
    ScanBuilder scan(470000, 530000, 25, -105);
    scan.Plateau(476300, 481700, -70);                                       // channel 15: digital pedestal
    scan.Signal(489250, -45).Signal(492830, -62).Signal(493750, -55);        // channel 17: analog carriers
    scan.Signal(500125, -60).Signal(503500, -88);                            // narrow signals
    scan.Signal(511950, -65).Signal(512075, -70);                            // one signal across a channel edge
    scan.Signal(518000, -58).Signal(518050, -90);                            // a second peak just above the first
    ExpectGolden("scan_pedestal_and_carriers", scan);
}

TEST_F(ScanInterpretation, TheLastPlanChannelIsNeverListed)
{
    // The shipped plan ends with channel 69 (800-806 MHz).
    ScanBuilder scan(788000, 810000, 25, -105);
    // The plateau fills the last plan channel, 800 to 806 MHz, and the 6 MHz before it. The golden
    // file records that only the earlier channel is listed.
    scan.Plateau(794000, 806000, -65);
    ExpectGolden("scan_last_channel", scan);
}
