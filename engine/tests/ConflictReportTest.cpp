// The report's search for repeated records against the reference report's,
// on record streams that no channel test makes: frequencies from a few
// values (zero among them), sets of every size within one kind, TV channels,
// kinds outside the report and repeated spacing records, fed in batches.
#include "ConflictReport.h"
#include "KelmoratException.h"
#include "ReferenceReport.h"
#include "ZarvoFC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace Kelmor;

namespace
{
const std::string Basic = std::string(ZARVO_SOURCE_DIR) + "/tests/fixtures/basic";
const int32_t Values[] = {0, 500000, 500100, 503000, 506000};

class TextSink : public ReportSink
{
public:
    void Group(std::string_view title) override { text += "[" + std::string(title) + "]\n"; }
    void Item(std::string_view item) override { text += std::string(item) + "\n"; }

    std::string text;
};

std::string Written(const ConflictReport& report)
{
    TextSink sink;
    report.Write(sink);
    return sink.text;
}

class ConflictReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every value is a channel, so that every record can be described.
        SeriesRequest request;
        request.seriesName = "T";
        request.bandName = "W";
        request.ruleName = "std";
        request.powerText = "10mW";
        for (int32_t f : Values)
            request.fixedFrequencies.push_back(FixedFrequency{f, std::string()});
        engine.Initialize(1, "Testland", "-", {{"Analog", 14}}, {request});
    }

    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    ConflictRecord RandomRecord()
    {
        ConflictRecord record;
        // Spacing records and products most often, and now and then a kind
        // of no report group.
        const int kinds[] = {-1, 0, 1, 2, 3, 3, 3, 4, 7, 10, 10, 13, 14, 14, 14, 15};
        record.kind = kinds[Uniform(0, int(std::size(kinds)) - 1)];
        const int fields = Uniform(1, 4);
        for (int f = 0; f < fields; ++f)
            record.frequencies[size_t(f)] = Values[Uniform(f == 0 ? 1 : 0, int(std::size(Values)) - 1)];
        record.tvChannel = Uniform(0, 3) == 0 ? (Uniform(0, 1) == 0 ? 14 : 99) : 0;
        return record;
    }

    ZarvoFC engine{Basic + "/FCSeries.txt", Basic + "/FCContinents.txt", Basic + "/FCUserDefined.txt"};
    std::mt19937 random{77};
};
}

TEST_F(ConflictReportTest, KeepsTheRecordsTheReferenceKeeps)
{
    size_t items = 0;
    for (int trial = 0; trial < 400; ++trial) {
        ConflictReport report(engine);
        ReferenceReport reference(engine);
        const int batches = Uniform(1, 4);
        for (int b = 0; b < batches; ++b) {
            std::vector<ConflictRecord> records(size_t(Uniform(0, 30)));
            for (ConflictRecord& record : records)
                record = RandomRecord();
            report.Add(records);
            reference.Add(records);
        }
        const std::string text = Written(report);
        ASSERT_EQ(text, Written(reference)) << "trial " << trial;
        items += size_t(std::count(text.begin(), text.end(), '\n'));
    }
    EXPECT_GT(items, 4000u);
}

TEST_F(ConflictReportTest, AFrequencyOfNoChannelFailsBeforeAnythingIsWritten)
{
    ConflictReport report(engine);
    report.Add({ConflictRecord{SpacingConflict, {500000, 500100, 0, 0}, 0}});
    EXPECT_THROW(report.Add({ConflictRecord{FirstTwoTransmitterConflict, {503000, 501000, 506000, 0}, 0}}),
                 KelmoratException);
    // A record repeated is not described: it fails nothing.
    report.Add({ConflictRecord{ThreeTransmitterConflict, {500000, 501000, 503000, 506000}, 0}});
    EXPECT_EQ(Written(report), "[Channel to Channel Spacing Conflicts]\nT W - 500.100,10mW with T W - 500.000,10mW\n");
}
