// The samples-file reader and the scan interpretation on arbitrary text,
// against a TV plan whose first modulation has more carriers than are read
// and a plan of odd channel starts without modulations.
#include "DataFileReader.h"
#include "KelmoratException.h"
#include "ZarvoDC.h"
#include "ZarvoFC.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The Odd plan has no mod block after it, so the interpretation also meets a plan with no
// modulations; both plans close with their country line before "end.".
const char* const DataText = R"(TV={USA,14,20;
470000,476000,482000,488000,494000,500000,506000}
mod={Analog;0 6000,1250,0;
0 6000,4830,0;
0 6000,5750,0;
0 6000,3000,0;
}

mod={Digital;0 6000,310,0;
}

country=United States
TV={Odd,1,3;
476000,470000,470000}
country=Nowhere
end.
)";

// Built on the first call and never freed. A parse failure or a continent count other than two
// traps, because the scans below look up a country in each of the two plans.
Kelmor::ZarvoFC& Engine()
{
    static Kelmor::ZarvoFC* engine = [] {
        std::vector<Kelmor::SystemType> series;
        std::vector<Kelmor::ContinentInfo> continents;
        std::string detail;
        if (!Kelmor::DataFileReader::Parse(DataText, false, series, continents, detail) || continents.size() != 2)
            __builtin_trap();
        return new Kelmor::ZarvoFC(std::move(series), std::move(continents));
    }();
    return *engine;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<Kelmor::ScanSample> samples;
    std::ostringstream out;
    // A refused samples text must still leave a message in out; only accepted samples reach the
    // engine.
    if (!Kelmor::ZarvoDC::ParseSamples(text, samples, out)) {
        if (out.str().empty())
            __builtin_trap();
        return 0;
    }
    Kelmor::ZarvoDC interpreter(Engine());
    // Each pair gives the two threshold arguments of InterpretFrequencyScan: one narrow pair and
    // one wide pair.
    const int32_t thresholds[][2] = {{-80, -95}, {-40, -120}};
    // Every country is scanned with every threshold pair, four runs in all, and each result is
    // printed into the same stream.
    for (const char* country : {"United States", "Nowhere"}) {
        for (const auto& threshold : thresholds) {
            std::vector<Kelmor::ScanPeak> peaks;
            std::vector<Kelmor::ScanTvChannel> tvChannels;
            interpreter.InterpretFrequencyScan(samples, threshold[0], threshold[1], country, peaks, tvChannels);
            Kelmor::ZarvoDC::PrintResults("samples", threshold[0], threshold[1], peaks, tvChannels, out);
        }
    }
    return 0;
}
