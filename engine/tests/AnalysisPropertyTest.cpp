// Checks of the analysis against facts that hold independently of how it is
// written: channels on a Golomb ruler have no third-order products on a
// channel, three equally spaced channels always do.
#include "KelmoratException.h"
#include "ZarvoFC.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Kelmor;

namespace
{
const std::string Basic = std::string(ZARVO_SOURCE_DIR) + "/tests/fixtures/basic";
const char* const ThirdOrderTitle = "Channel to Two Transmitter Third Order Intermod Spacing Conflicts";
const char* const ThreeTransmitterTitle = "Channel to Three Transmitter Third Order Intermod Spacing Conflicts";

ZarvoFC& Engine()
{
    static ZarvoFC engine(Basic + "/FCSeries.txt", Basic + "/FCContinents.txt", Basic + "/FCUserDefined.txt");
    return engine;
}

Report Analyze(const std::string& band, const std::string& rule, const std::vector<int32_t>& frequencies)
{
    SeriesRequest request;
    request.seriesName = "T";
    request.bandName = band;
    request.ruleName = rule;
    request.powerText = "10mW";
    for (int32_t f : frequencies)
        request.fixedFrequencies.push_back(FixedFrequency{f, std::string()});
    Engine().Initialize(1, "Testland", "-", {}, {request});
    return Engine().Analyze();
}

bool HasGroup(const Report& report, const std::string& title)
{
    return std::any_of(report.begin(), report.end(), [&](const ReportGroup& g) { return g.title == title; });
}

std::string Titles(const Report& report)
{
    std::string text;
    for (const ReportGroup& group : report)
        text += group.title + "; ";
    return text;
}

// Optimal Golomb rulers: every difference of two marks occurs once.
const std::vector<std::vector<int32_t>> Rulers = {
    {0, 1, 4, 6},
    {0, 1, 4, 9, 11},
    {0, 1, 4, 10, 12, 17},
    {0, 1, 4, 10, 18, 23, 25},
    {0, 1, 4, 9, 15, 22, 32, 34},
    {0, 1, 5, 12, 25, 27, 35, 41, 44},
    {0, 1, 6, 10, 23, 26, 34, 41, 53, 55},
    {0, 1, 4, 13, 28, 33, 47, 54, 64, 70, 72},
};
}

TEST(AnalysisProperties, GolombRulerHasNoThirdOrderConflicts)
{
    // The rule: channel spacing 300, third-order 100, three-transmitter 50;
    // filters 20 MHz either side. Units above the channel spacing keep spacing
    // conflicts from hiding any product.
    for (const std::vector<int32_t>& ruler : Rulers) {
        for (int32_t unit : {301, 425, 1000, 2750}) {
            for (int32_t base : {450000, 530025}) {
                std::vector<int32_t> frequencies;
                for (int32_t mark : ruler)
                    frequencies.push_back(base + unit * mark);
                const Report report = Analyze("W", "std", frequencies);
                EXPECT_FALSE(HasGroup(report, ThirdOrderTitle)) << ruler.size() << " marks, unit " << unit;
                EXPECT_FALSE(HasGroup(report, ThreeTransmitterTitle)) << ruler.size() << " marks, unit " << unit;
                EXPECT_FALSE(HasGroup(report, "Channel to Channel Spacing Conflicts"));
            }
        }
    }
}

TEST(AnalysisProperties, ThreeEquallySpacedChannelsHaveAThirdOrderConflict)
{
    const struct {
        const char* band; // W: tracking filter 20 MHz either side; F: fixed 499-521 MHz
        int32_t base;
        int32_t step;
    } cases[] = {
        {"W", 450000, 301}, {"W", 450000, 1000}, {"W", 600000, 4975}, {"W", 600000, 9999},
        {"F", 499000, 301}, {"F", 500000, 5000}, {"F", 500000, 10000}, {"F", 510000, 5475},
    };
    for (const auto& c : cases) {
        const std::vector<int32_t> frequencies{c.base, c.base + c.step, c.base + 2 * c.step};
        const Report report = Analyze(c.band, "std", frequencies);
        EXPECT_TRUE(HasGroup(report, ThirdOrderTitle)) << c.band << " " << c.base << " + " << c.step << ": "
                                                        << Titles(report);
        // With a third-order spacing of 0 nothing is close enough.
        if (std::string(c.band) == "W")
            EXPECT_FALSE(HasGroup(Analyze(c.band, "zero", frequencies), ThirdOrderTitle));
    }
}

TEST(AnalysisProperties, ProductsBeyondTheFilterEdgesDoNotCount)
{
    // Tracking filter 20 MHz either side: a pair 20 MHz apart or more is outside.
    EXPECT_TRUE(HasGroup(Analyze("W", "std", {450000, 459975, 469950}), ThirdOrderTitle));
    EXPECT_FALSE(HasGroup(Analyze("W", "std", {450000, 460000, 470000}), ThirdOrderTitle));
}
