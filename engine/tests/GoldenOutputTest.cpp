// Whole runs of the program, in-process, against fixture and shipped data:
// exit code and standard output byte for byte. Long outputs are golden files
// in tests/golden/; KELMOR_WRITE_GOLDEN=1 writes them from the current engine
// (review every change before committing it).
#include "KelmorDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
// ZARVO_SOURCE_DIR has to be defined by the build. Every data folder, fixture and golden file path
// below is built from it, so these tests find their files whatever the working directory is.
const std::string SourceDir = ZARVO_SOURCE_DIR;
const std::string Shipped = SourceDir + "/../data/Compatibility";
const std::string Basic = SourceDir + "/tests/fixtures/basic";
const std::string UserDefined = SourceDir + "/tests/fixtures/userdefined";
const std::string Wide = SourceDir + "/tests/fixtures/wide";
// "FCUserDefined.txt" as the GUI's series catalogue writes it.
const std::string GuiWritten = SourceDir + "/tests/fixtures/gui-written";
// A user band of tuning step 0 saved before its frequencies were entered.
const std::string NoFrequencyList = SourceDir + "/tests/fixtures/no-frequency-list";
// This folder does not exist, so the run cannot read its series file. The missing_series_file case
// expects exit code 1 and the constructor's failure text.
const std::string Missing = SourceDir + "/tests/fixtures/no-such-folder";
// The shipped series with a United States user list ("Duplex Gap").
const std::string DuplexGap = SourceDir + "/tests/fixtures/duplex-gap";

// This is the text the program prints when it refuses its arguments. It is compared byte for byte
// with the output of the refused cases, so every character, tab and newline must match the
// program's own text exactly.
const char* const Usage =
    "\nProgram arguments:\nnNumberExperiments  number of experiments\nnResults            number of results to save"
    "\nnSeed               random number seed\nsCountry            name of country"
    "\nsUser               name of user allowed freqs list, - for any freq\nThen any number of any of the following:"
    "\nSerName BandName RuleName N f g\nfor N channels of a particular series and band"
    "\nwith pre-existing MHz frequencies (f and g)\nTvMod M N P\t       for four TV channels (channels M, N P)"
    "\nFor frequency scan interpretation testing,"
    "\n-1                  constant -1 to indicate scan intepretation test"
    "\nsSamplesFile        name of frequency samples file"
    "\nnHighThreshold      detect channels above this threshold (negative dB)"
    "\nnLowThreshold       intermod&channels above this threshold (negative dB)\nsCountry            country\n";

// A RunCase is one whole run of the program. The name is both the gtest case name and the golden
// file's base name, so it must be unique and made of letters, digits and underscores.
struct RunCase
{
    const char* name;
    std::string dataDirectory;
    std::vector<std::string> arguments;
    // This is the value Kelmor::Run must return. The cases use 0 for a finished run, 1 for a
    // failure that prints its own message, and 2 for a refusal that prints Usage.
    int exitCode;
    // Expected output; null: the golden file tests/golden/<name>.txt.
    const char* output = nullptr;
};

// gtest calls this to show a parameter in failure messages and test listings. Printing only the
// name keeps them readable, instead of dumping the struct's bytes.
void PrintTo(const RunCase& c, std::ostream* out)
{
    *out << c.name;
}

// Builds an analysis command line in the order the usage text gives. The fixed counts are
// experiments 0, results 5 and seed 7, followed by country, user list and the channel groups. For
// example, Task("United States", "-", {"Digital", "27", "28"}) gives {"0", "5", "7", "United
// States", "-", "Digital", "27", "28"}. The synthesis cases pass their whole lists themselves so
// they can use other counts.
std::vector<std::string> Task(const char* country, const char* user, std::vector<std::string> groups)
{
    std::vector<std::string> arguments{"0", "5", "7", country, user};
    arguments.insert(arguments.end(), groups.begin(), groups.end());
    return arguments;
}

// Reads in binary mode so that line endings reach the comparison unchanged. A golden file that is
// missing reads as an empty string, so its case fails unless the output is empty too.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each row is one test. A channel group is series, band, rule, count, then an optional power token
// such as "10mW" or "N/A", then frequencies in kHz. A TV group is a modulation name and its
// channel numbers. Short expected outputs are written inline. Long ones, given as nullptr, live in
// golden files.
const RunCase Cases[] = {
    {"version", Shipped, {"-v"}, 1, "Sofware Version: 1.0.0.10\n"},
    {"no_arguments", Shipped, {}, 1, Usage},
    {"help", Shipped, {"-h"}, 1, nullptr},
    {"fewer_than_five", Shipped, {"0", "5", "7", "United States"}, 2, Usage},
    {"missing_series_file", Missing, {"0", "5", "7", "United States", "-", "x"}, 1,
     "ZarvoFC Constructor Failed: Could not read Series file."},
    {"digital_27_28", Shipped, Task("United States", "-", {"Digital", "27", "28"}), 0, "\nNo Conflicts\n"},
    {"modulation_names_are_exact", Shipped, Task("United States", "-", {"DIGITAL", "27", "28"}), 1,
     "ZarvoFC::Initialize  Unrecognized TV modulation."},
    {"tv_channel_outside_plan", Shipped, Task("United States", "-", {"Analog", "70", "71"}), 1,
     "ZarvoFC::Initialize  TV channel not in the TV plan."},
    {"tv_channel_conflict", Shipped,
     Task("United States", "-", {"Digital", "27", "28", "QMVN", "A", "median", "1", "10mW", "551000", "QMV", "N1",
                                 "robust", "2", "50mW", "555000", "560000"}),
     0, nullptr},
    {"shipped_spurs", Shipped,
     Task("Germany", "-", {"QMVN", "B", "median", "1", "10mW", "560050", "QMV", "L1", "median", "1", "50mW", "480000",
                           "501400"}),
     0, nullptr},
    {"user_list", DuplexGap, Task("United States", "Duplex Gap", {"QMVN", "X-B", "quantity", "2", "653000", "653500",
                                                                 "10mW", "653510"}),
     0, nullptr},
    {"country_not_found", Shipped, Task("Atlantis", "-", {}), 1,
     "ZarvoFC::Initialize  Country name not found in m_vContinentInfo."},
    {"user_list_not_found", Shipped, Task("United States", "Nowhere", {}), 1,
     "ZarvoFC::Initialize  User frequency list not found."},
    {"device_not_found", Shipped, Task("Canada", "", {"KT7", "A", "median", "1", "10mW", "500000"}), 1,
     "ZarvoFC::Initialize  Unrecognized device type"},
    {"band_not_found", Shipped, Task("Canada", "", {"QMVN", "Z", "median", "1", "10mW", "500000"}), 1,
     "ZarvoFC::Initialize  Unrecognized band."},
    {"rule_not_found", Shipped, Task("Canada", "", {"QMVN", "A", "median", "1", "20mW", "500000"}), 1,
     "ZarvoFC::Initialize  Unrecognized rule name."},
    {"group_without_power_token", Shipped, Task("Canada", "", {"QMVN", "A", "median", "1", "500000"}), 1,
     "ZarvoFC::Initialize  Unrecognized rule name."},

    {"identical_frequencies", Basic,
     Task("Testland", "-", {"T", "W", "std", "1", "10mW", "500000", "500000", "U", "W", "std", "1", "10mW", "500000"}),
     0, "\nMultiple Channels at Identical Frequency\n\nU W - 500.000,10mW\n"},
    {"third_order_listed_once", Basic, Task("Testland", "-", {"T", "W", "std", "1", "10mW", "500000", "503000", "506000"}),
     0,
     "\nChannel to Two Transmitter Third Order Intermod Spacing Conflicts\n\n"
     "T W - 503.000,10mW and T W - 506.000,10mW with T W - 500.000,10mW\n"},
    {"spacing_hides_products", Basic,
     Task("Testland", "-", {"T", "W", "std", "1", "10mW", "500000", "500100", "503000", "506000"}), 0,
     "\nChannel to Channel Spacing Conflicts\n\nT W - 500.100,10mW with T W - 500.000,10mW\n"},
    {"larger_spacing_counts", Basic,
     Task("Testland", "-", {"T", "W", "wide", "1", "10mW", "450000", "550600", "T", "W", "std", "1", "10mW", "450600",
                            "550000"}),
     0, nullptr},
    {"empty_power_text", Basic, Task("Testland", "-", {"T", "W", "std", "2", "500000", "500100"}), 0,
     "\nChannel to Channel Spacing Conflicts\n\nT W - 500.100, with T W - 500.000,\n"},
    {"lower_case_power_ends_group", Basic, Task("Testland", "-", {"T", "W", "std", "1", "10mW", "500000", "10mw"}), 2,
     Usage},
    {"zero_power_ends_group", Basic,
     Task("Testland", "-", {"T", "W", "std", "1", "10mW", "500000", "0mW", "X", "Y", "Z"}), 1,
     "ZarvoFC::Initialize  Unrecognized device type"},
    {"trailing_single_argument", Basic, Task("Testland", "-", {"T", "W", "std", "1", "10mW", "500000", "x"}), 2, Usage},
    {"not_allowed_in_country", Basic,
     Task("Testland", "Allowed", {"T", "W", "std", "1", "10mW", "470000", "475000", "T", "W", "std", "1", "500000"}), 0,
     "\nChannel Frequency is Not Allowed in this Country\n\nT W - 475.000,10mW\n"},
    {"empty_user_list_allows_nothing", Basic, Task("Testland", "Empty", {"T", "W", "std", "1", "10mW", "470000"}), 0,
     "\nChannel Frequency is Not Allowed in this Country\n\nT W - 470.000,10mW\n"},
    {"first_continent_counts", Basic, Task("Testland", "-", {"Analog", "21", "22"}), 1,
     "ZarvoFC::Initialize  TV channel not in the TV plan."},
    {"overlapping_tv_ranges", Basic, Task("Testland", "-", {"Analog", "14", "15", "T", "W", "std", "1", "10mW", "473000"}),
     0, "\nTV Channel Conflicts\n\nT W - 473.000,10mW with TV channel Analog, CH 14 - 470 to 476\n"},
    {"above_1000_mhz", Basic, Task("Testland", "-", {"T", "G", "std", "1", "10mW", "1234567", "1234667"}), 0,
     "\nChannel to Channel Spacing Conflicts\n\nT G - 1234.667,10mW with T G - 1234.567,10mW\n"},
    {"self_spur", Basic, Task("Testland", "-", {"T", "S", "std", "1", "10mW", "560000"}), 0,
     "\nChannel to Static Transmit Spur Conflicts\n\nT S - 560.000,10mW with T S - 560.000,10mW\n"},
    {"spur_kinds", Basic,
     Task("Testland", "-", {"T", "S", "std", "1", "10mW", "550000", "T", "W", "std", "6", "10mW", "551500", "552000",
                            "560050", "600000", "1099900", "1100050"}),
     0, nullptr},
    {"higher_orders", Basic,
     Task("Testland", "-", {"T", "W", "std", "12", "10mW", "420000", "424000", "426000", "460000", "466000", "468000",
                            "500000", "508000", "510000", "600000", "601300", "607100", "608400"}),
     0, nullptr},
    {"fixed_filter_inside", Basic,
     Task("Testland", "-", {"T", "F", "std", "1", "10mW", "501000", "T", "W", "std", "2", "10mW", "510950", "520900"}),
     0,
     "\nChannel to Two Transmitter Third Order Intermod Spacing Conflicts\n\n"
     "T W - 510.950,10mW and T W - 520.900,10mW with T F - 501.000,10mW\n"},
    {"fixed_filter_edge", Basic,
     Task("Testland", "-", {"T", "F", "std", "1", "10mW", "501000", "T", "W", "std", "2", "10mW", "511000", "521000"}),
     0, "\nNo Conflicts\n"},
    {"no_channels", Basic, Task("Eur land", "", {}), 0, "\nNo Conflicts\n"},
    // Filters reaching 200 MHz: every channel finds records of most others,
    // and every group of the report is there.
    {"wide_filters", Wide,
     Task("Wideland", "Most",
          {"Digital", "19", "20", "WF", "V", "wide", "1", "10mW", "440000", "446000", "448000", "500000", "503000",
           "506000", "520000", "524000", "524000", "526000", "600000", "608000", "610000", "650000", "651300", "657100",
           "658400", "700000", "700150"}),
     0, nullptr},

    {"synthesis", Shipped,
     {"6", "3", "11", "United States", "-", "QMVN", "A", "median", "8", "10mW", "480000", "QMV", "L1", "robust", "4",
      "50mW", "Digital", "15", "16", "20"},
     0, nullptr},
    {"synthesis_with_conflicting_fixed", Basic,
     {"2", "2", "-3", "Testland", "-", "T", "W", "std", "3", "10mW", "500000", "500100", "T", "S", "std", "2", "10mW"},
     0, nullptr},

    {"series_file_wins", UserDefined, Task("Testland", "-", {"T", "W", "std", "1", "N/A", "500000"}), 1,
     "ZarvoFC::Initialize  Unrecognized rule name."},
    {"user_defined_series", UserDefined, Task("Testland", "-", {"Mine", "Z", "median", "2", "N/A", "501000", "501200"}),
     0, "\nChannel to Channel Spacing Conflicts\n\nMine Z - 501.200,N/A with Mine Z - 501.000,N/A\n"},

    {"gui_written_analysis", GuiWritten,
     Task("Testland", "-", {"GuiWritten", "R", "median", "2", "N/A", "480000", "480100", "GuiWritten", "L", "robust", "2",
                            "N/A", "485000", "490000"}),
     0, nullptr},
    {"gui_written_synthesis", GuiWritten,
     {"4", "2", "3", "Testland", "-", "GuiWritten", "L", "median", "2", "N/A", "GuiWritten", "R", "quantity", "3", "N/A"},
     0, nullptr},
    {"no_frequency_list_analysis", NoFrequencyList, Task("Testland", "-", {"Mine", "E", "median", "2", "N/A", "480000", "480100"}),
     0, "\nChannel to Channel Spacing Conflicts\n\nMine E - 480.100,N/A with Mine E - 480.000,N/A\n"},
    {"no_frequency_list_synthesis", NoFrequencyList, {"3", "2", "5", "Testland", "-", "Mine", "E", "median", "2", "N/A"}, 0,
     nullptr},
};

// This fixture has no members. It exists only to bind RunCase as the parameter type for TEST_P and
// INSTANTIATE_TEST_SUITE_P.
class GoldenOutput : public ::testing::TestWithParam<RunCase>
{
};
}

TEST_P(GoldenOutput, PrintsExactly)
{
    const RunCase& c = GetParam();
    std::ostringstream out;
    // Runs the program in-process with its output going to a string stream and its data read from
    // the case's folder. The result does not depend on the process's real standard output.
    const int code = Kelmor::Run(c.arguments, out, c.dataDirectory);
    // This is EXPECT rather than ASSERT, so a wrong exit code and a wrong output are both reported
    // in one run.
    EXPECT_EQ(code, c.exitCode);
    // A case with inline output never touches tests/golden. KELMOR_WRITE_GOLDEN has no effect on
    // it.
    if (c.output) {
        EXPECT_EQ(out.str(), c.output);
        return;
    }
    const std::string golden = SourceDir + "/tests/golden/" + c.name + ".txt";
    // Any value of the variable, even "0", makes getenv return non-null. The case then writes its
    // golden file and passes without comparing anything.
    if (std::getenv("KELMOR_WRITE_GOLDEN")) {
        // The temporary stream is written and closed at the end of this statement. Binary mode
        // stores the output bytes exactly as the comparison later reads them.
        std::ofstream(golden, std::ios::binary) << out.str();
        return;
    }
    // Adding the golden path to the failure message shows which file to inspect or regenerate.
    EXPECT_EQ(out.str(), ReadFile(golden)) << golden;
}

// Creates one test per Cases entry, named from RunCase::name. The "version" case, for example,
// runs as Runs/GoldenOutput.PrintsExactly/version.
INSTANTIATE_TEST_SUITE_P(Runs, GoldenOutput, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });
