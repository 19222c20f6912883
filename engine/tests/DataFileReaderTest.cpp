/*
 * Tests DataFileReader::Parse on whole data-file texts. It checks the series, band, rules, TV,
 * mod, country and user sections, the variant spellings that other writers produce, and the
 * refusals, whose detail message starts with a line number. It also checks that a call appends to
 * vectors already filled by earlier calls. Each case passes through a helper that gathers Parse's
 * return value and all three outputs into one Parsed value, so one expression reads them.
 */
#include "DataFileReader.h"

#include <gtest/gtest.h>

using namespace Kelmor;

namespace
{
// ok holds Parse's result; detail is printed by the assertions when parsing fails.
struct Parsed
{
    bool ok = false;
    std::string detail;
    std::vector<SystemType> series;
    std::vector<ContinentInfo> continents;
};

// Every call starts from fresh, empty vectors, so the results hold only what this text adds;
// userDefined defaults to false, the form used for the series and continents files.
Parsed Parse(const std::string& text, bool userDefined = false)
{
    Parsed parsed;
    parsed.ok = DataFileReader::Parse(text, userDefined, parsed.series, parsed.continents, parsed.detail);
    return parsed;
}

// Small fragments reused below. Band has tuning step 25, filter letter T, empty spur lists and one
// range, 470000-480000. Rule has power 10mW, edges -20000 and 20000, channel spacing 300, intermod
// spacings 100, 50, 25 and 0, three-transmitter spacing 50 and empty tolerance lists. Plan has
// three channel starts.
const char* const Band = "series=S\nband={B;25;T;;;;;;;470000 480000}\n";
const char* const Rule = "rules={median;10mW;-20000;20000;300;100;50;25;0;50;;;;;;}\n";
const char* const Plan = "TV={US,14,16;\n470000,\n476000,\n482000}\n";
}

TEST(DataFileReader, ReadsEveryPartOfTheGrammar)
{
    // A band line holds a name, tuning step, filter letter, six spur lists, the range list and,
    // for step 0, an explicit frequency list. Rules lines attach to the band before them, and
    // "series=ABC,XYZ" makes a single series.
    const Parsed p = Parse("// comment\n//another\n\n"
                           "series=ABC,XYZ\n"
                           "band={Band one;0;F;5,7;9;;;2 -100,;1 50,3 4;470000 480000,490000 500000;480000,470000,}\n"
                           "rules={median x;10mW and more;-1;2;3;4;5;6;7;8;1,2;3;;;1;1,2}\n"
                           "rules={robust;50mW;0;0;0;0;0;0;0;0;1,2;3;;;1;1,2}\n"
                           "band={Two;25;T;;;;;;;100 200}\n"
                           "series=Empty\n"
                           "TV={US 6,14,69;\n470000,\n476000}\n"
                           "mod={Analog;0 6000,1250,0;\n1000 5000,4830,9;\n}\n\n"
                           "mod={Digital;0 6000,310,0;\n}\n\n"
                           "country=United States\n"
                           "user={List A,653050,653000,\n653025,}\n"
                           "user={B,}\n"
                           "country=Canada\n"
                           "end.");
    ASSERT_TRUE(p.ok) << p.detail;
    ASSERT_EQ(p.series.size(), 2u);
    EXPECT_EQ(p.series[0].name, "ABC");
    EXPECT_EQ(p.series[1].name, "Empty");
    ASSERT_EQ(p.series[0].bands.size(), 2u);
    const BandInfo& band = p.series[0].bands[0];
    EXPECT_EQ(band.name, "Band one");
    EXPECT_EQ(band.tuningStep, 0);
    EXPECT_FALSE(band.trackingFilter);
    EXPECT_TRUE(p.series[0].bands[1].trackingFilter);
    // Plain spur entries get multiplier 0 in the static list, while the dynamic lists store one
    // more than the written multiplier: "9" becomes 1/9, and "1 50", "3 4" become multipliers 2
    // and 4.
    ASSERT_EQ(band.spurs[StaticTransmitSpurs].size(), 2u);
    EXPECT_EQ(band.spurs[StaticTransmitSpurs][1].multiplier, 0);
    EXPECT_EQ(band.spurs[StaticTransmitSpurs][1].offset, 7);
    EXPECT_EQ(band.spurs[DynamicTransmitSpurs][0].multiplier, 1);
    EXPECT_EQ(band.spurs[DynamicTransmitSpurs][0].offset, 9);
    EXPECT_TRUE(band.spurs[StaticReceiveSpurs].empty());
    ASSERT_EQ(band.spurs[StaticFormulaSpurs].size(), 1u);
    EXPECT_EQ(band.spurs[StaticFormulaSpurs][0].multiplier, 2);
    EXPECT_EQ(band.spurs[StaticFormulaSpurs][0].offset, -100);
    ASSERT_EQ(band.spurs[DynamicFormulaSpurs].size(), 2u);
    EXPECT_EQ(band.spurs[DynamicFormulaSpurs][0].multiplier, 2);
    EXPECT_EQ(band.spurs[DynamicFormulaSpurs][1].multiplier, 4);
    // Lowest and highest come from the whole range list, 470000 to 500000 across both ranges; the
    // explicit list "480000,470000," is stored sorted.
    EXPECT_EQ(band.lowestFrequency, 470000);
    EXPECT_EQ(band.highestFrequency, 500000);
    EXPECT_EQ(band.frequencies, (std::vector<int32_t>{470000, 480000}));
    ASSERT_EQ(band.rules.size(), 2u);
    const RuleInfo& rule = band.rules[0];
    EXPECT_EQ(rule.name, "median");
    EXPECT_EQ(rule.powerText, "10mW");
    EXPECT_EQ(rule.edgeLow, -1);
    EXPECT_EQ(rule.edgeHigh, 2);
    EXPECT_EQ(rule.channelSpacing, 3);
    // The eight numbers after the power text are read in this order: edgeLow, edgeHigh,
    // channelSpacing, four intermod spacings, then the three-transmitter spacing. The six
    // tolerance lists follow in spur-list order.
    EXPECT_EQ(rule.intermodSpacing, (std::array<int32_t, 4>{4, 5, 6, 7}));
    EXPECT_EQ(rule.threeTransmitterSpacing, 8);
    EXPECT_EQ(rule.tolerances[StaticTransmitSpurs], (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(rule.tolerances[DynamicFormulaSpurs], (std::vector<int32_t>{1, 2}));

    ASSERT_EQ(p.continents.size(), 1u);
    const ContinentInfo& continent = p.continents[0];
    EXPECT_EQ(continent.planName, "US 6");
    EXPECT_EQ(continent.firstChannel, 14);
    EXPECT_EQ(continent.lastChannel, 69);
    EXPECT_EQ(continent.channelStarts, (std::vector<int32_t>{470000, 476000}));
    // ChannelWidth is derived from the starts: 476000 - 470000 = 6000.
    EXPECT_EQ(continent.ChannelWidth(), 6000);
    ASSERT_EQ(continent.modulations.size(), 2u);
    EXPECT_EQ(continent.modulations[0].name, "Analog");
    ASSERT_EQ(continent.modulations[0].ranges.size(), 2u);
    // A range "1000 5000,4830,9" fills the low and high offsets, the carrier offset and the fourth
    // field.
    EXPECT_EQ(continent.modulations[0].ranges[1].lowOffset, 1000);
    EXPECT_EQ(continent.modulations[0].ranges[1].highOffset, 5000);
    EXPECT_EQ(continent.modulations[0].ranges[1].carrierOffset, 4830);
    EXPECT_EQ(continent.modulations[0].ranges[1].fourth, 9);
    // Country lines follow the mod blocks, and user lists belong to the country before them; a
    // list written "B," is kept with no values.
    ASSERT_EQ(continent.countries.size(), 2u);
    EXPECT_EQ(continent.countries[0].name, "United States");
    ASSERT_EQ(continent.countries[0].userLists.size(), 2u);
    EXPECT_EQ(continent.countries[0].userLists[0].name, "List A");
    // Not ascending in the file: sorted on reading.
    EXPECT_EQ(continent.countries[0].userLists[0].values, (std::vector<int32_t>{653000, 653025, 653050}));
    EXPECT_TRUE(continent.countries[0].userLists[1].values.empty());
    EXPECT_EQ(continent.countries[1].name, "Canada");
}

TEST(DataFileReader, AcceptsTheFormsOtherWritersUse)
{
    // Only "end.", without a line feed.
    EXPECT_TRUE(Parse("end.").ok);
    // The form the series catalogue writes for user-defined series: blanks in
    // empty lists, a blank before the braces, no power field.
    Parsed p = Parse("// c\n// c\n\nseries=Mine\nband={Z;0;T; ; ; ; ; ; ;500000 510000;505000,501000 }\n"
                     "rules={median;-1000;1000;300;100;50;25;10;50; ; ; ; ; ; }\n\nend.\n",
                     true);
    ASSERT_TRUE(p.ok) << p.detail;
    const BandInfo& band = p.series[0].bands[0];
    EXPECT_EQ(band.frequencies, (std::vector<int32_t>{501000, 505000}));
    ASSERT_EQ(band.rules.size(), 1u);
    // Without a power field the rule gets "N/A", and the numbers start one field earlier, so 300
    // lands in channelSpacing.
    EXPECT_EQ(band.rules[0].powerText, "N/A");
    EXPECT_EQ(band.rules[0].channelSpacing, 300);
    // CR LF and CR line ends; a TV plan with and without a comma after its
    // last start.
    for (const char* text : {"series=S\r\nband={B;25;T;;;;;;;470000 480000}\r\nTV={US,14,16;\r\n470000,\r\n476000,\r\n}\r\n"
                             "mod={D;0 6000,310,0;\r\n}\r\ncountry=United States\r\nend.\r\n",
                             "series=S\rband={B;25;T;;;;;;;470000 480000}\rTV={US,14,16;\r470000,\r476000}\r"
                             "mod={D;0 6000,310,0;\r}\rcountry=United States\rend.\r"}) {
        // The second text uses CR alone and omits the comma after the last start; both must give
        // the same plan.
        p = Parse(text);
        ASSERT_TRUE(p.ok) << p.detail;
        EXPECT_EQ(p.continents[0].channelStarts.size(), 2u);
        EXPECT_EQ(p.continents[0].countries[0].name, "United States");
        EXPECT_EQ(p.continents[0].modulations[0].ranges.size(), 1u);
    }
    // The last comma of a list may be left out.
    p = Parse(std::string(Band) + "rules={r;p;0;0;0;0;0;0;0;0;;;;;;}\n" + Plan + "country=C\nuser={U,5,7}\nend.");
    // "U,5,7" has no trailing comma and still yields both values.
    ASSERT_TRUE(p.ok) << p.detail;
    EXPECT_EQ(p.continents[0].countries[0].userLists[0].values, (std::vector<int32_t>{5, 7}));
}

TEST(DataFileReader, RefusesWhatItCannotReadWhole)
{
    const struct {
        const char* name;
        std::string text;
        const char* detail;
    } cases[] = {
        {"empty file", "", "line 1: \"end.\" expected"},
        {"no end", std::string(Band) + Rule, "line 4: \"end.\" expected"},
        {"comment after the first series", std::string(Band) + "// late\nend.", "\"end.\" expected"},
        {"band without ranges", "series=S\nband={B;25;T;;;;;;;}\nend.", "band \"B\" has no frequency range"},
        {"tolerances shorter than spurs", "series=S\nband={B;25;T;1,2;;;;;;470000 480000}\n" + std::string(Rule) + "end.",
         "rule \"median\" has fewer tolerances than the band's static transmit spur list"},
        {"plan of one start", "TV={US,14,14;\n470000}\ncountry=C\nend.", "TV plan \"US\" has fewer than two channel starts"},
        {"truncated band line", "series=S\nband={B;25;T;;;", "is not ended by ';'"},
        {"truncated rule", std::string(Band) + "rules={median;10mW;-20000;20000;3", "does not hold its eight numbers"},
        {"truncated tolerances", std::string(Band) + "rules={m;p;0;0;0;0;0;0;0;0;;;", "tolerance list is not ended by ';'"},
        {"truncated plan", "TV={US,14,16;\n470000,\n4760", "TV plan \"US\" is not ended by '}'"},
        {"truncated user list", std::string(Plan) + "country=C\nuser={U,5,", "user list \"U\" is not ended by '}'"},
        {"country at the end", std::string(Plan) + "country=C", "country name is not ended by a line feed"},
        {"name across lines", "series=S\nband={B\n;25;T;;;;;;;470000 480000}\nend.", "band name is not ended by ';'"},
        {"step 0 with neither list nor end", "series=S\nband={B;0;T;;;;;;;470000 480000,x}\nend.",
         "range list of band \"B\" is not ended by '}'"},
        {"explicit list with a step", "series=S\nband={B;25;T;;;;;;;470000 480000;470100}\nend.",
         "range list of band \"B\" is not ended by '}'"},
        {"missing tuning step", "series=S\nband={B;x;T;;;;;;;470000 480000}\nend.", "has no tuning step and filter letter"},
        {"misaligned formula pair", "series=S\nband={B;25;T;;;;;5,7;;470000 480000}\nend.",
         "static formula spur list is not ended by ';'"},
        {"number out of range", "series=S\nband={B;2147483648;T;;;;;;;470000 480000}\nend.", "number out of range"},
        {"long series name", "series=" + std::string(260, 'x') + "\nend.", "series name longer than 259 characters"},
    };
    for (const auto& c : cases) {
        // Starts with one element, so the check that the size stays 1 shows that a refused parse
        // appends nothing, not even the series it read before the error.
        std::vector<SystemType> series(1);
        std::vector<ContinentInfo> continents;
        std::string detail;
        EXPECT_FALSE(DataFileReader::Parse(c.text, false, series, continents, detail)) << c.name;
        EXPECT_NE(detail.find(c.detail), std::string::npos) << c.name << ": " << detail;
        EXPECT_EQ(detail.rfind("line ", 0), 0u) << c.name << ": " << detail;
        EXPECT_EQ(series.size(), 1u) << c.name; // nothing appended
        EXPECT_TRUE(continents.empty()) << c.name;
    }
    // A 259-character name is still taken.
    EXPECT_TRUE(Parse("series=" + std::string(259, 'x') + "\nend.").ok);
}

// A band of step 0 whose range list is not followed by a frequency list keeps its range but has no
// frequencies; its rules still attach to it.
TEST(DataFileReader, TakesABandOfStepZeroWithoutFrequencyListAsHavingNone)
{
    // As the GUI writes a user band saved before its frequencies were entered.
    const Parsed p = Parse("series=Mine\nband={E;0;T; ; ; ; ; ; ;470000 510000 }\n"
                           "rules={median;-1000;1000;300;100;50;25;0;50; ; ; ; ; ; }\n"
                           "band={F;0;T; ; ; ; ; ; ;470000 510000;480000 }\nend.\n",
                           true);
    ASSERT_TRUE(p.ok) << p.detail;
    ASSERT_EQ(p.series[0].bands.size(), 2u);
    const BandInfo& band = p.series[0].bands[0];
    EXPECT_EQ(band.tuningStep, 0);
    EXPECT_TRUE(band.frequencies.empty());
    EXPECT_EQ(band.lowestFrequency, 470000);
    EXPECT_EQ(band.highestFrequency, 510000);
    ASSERT_EQ(band.rules.size(), 1u);
    EXPECT_EQ(band.rules[0].channelSpacing, 300);
    // The second band's list "480000 " with a trailing blank still gives one frequency.
    EXPECT_EQ(p.series[0].bands[1].frequencies, std::vector<int32_t>{480000});
}

TEST(DataFileReader, AppendsAfterWhatEarlierFilesRead)
{
    std::vector<SystemType> series;
    std::vector<ContinentInfo> continents;
    std::string detail;
    ASSERT_TRUE(DataFileReader::Parse(std::string(Band) + "end.", false, series, continents, detail));
    // The second call appends S and T after the first file's S, which keeps its band, so Parse
    // neither clears the vector nor merges series by name.
    ASSERT_TRUE(DataFileReader::Parse("series=S\nseries=T\nend.", true, series, continents, detail));
    ASSERT_EQ(series.size(), 3u);
    EXPECT_EQ(series[0].bands.size(), 1u);
    EXPECT_EQ(series[2].name, "T");
}
