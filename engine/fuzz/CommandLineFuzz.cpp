// The command line on arbitrary arguments (one per line of the input), run as a
// task against a small fixed data set: group parsing, task resolution and,
// for a few channels, the analysis and its report and a few experiments.
#include "CommandLine.h"
#include "DataFileReader.h"
#include "KelmorDriver.h"
#include "ZarvoFC.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const DataText = R"(series=S
band={A;25;T;560000;30000;;21400;2 -100,;0 10,;470000 500000,510000 534000}
rules={median;10mW;-20000;20000;300;100;50;25;5;50;100;100;;100;100;100}
rules={median;N/A;-20000;20000;300;100;50;25;5;50;100;100;;100;100;100}
band={F;0;F;;;;;;;470000 480000;478000,471000,}
rules={robust;50mW;-2000;2000;400;150;100;50;25;100;;;;;;}
TV={USA,14,69;
470000,476000,482000,488000,494000,500000,506000,512000,518000,524000,530000,536000,542000,548000}
mod={Analog;0 6000,1250,0;
0 6000,4830,0;
}

mod={Digital;0 6000,310,0;
}

country=United States
user={Shared,470000,470025,480000,
}
end.
)";

// Beyond this many channels (fixed and requested) or experiments a task
// takes too long for a fuzz run.
constexpr int64_t MaxChannels = 40;
constexpr int32_t MaxExperiments = 4;

Kelmor::ZarvoFC& Engine()
{
    static Kelmor::ZarvoFC* engine = [] {
        std::vector<Kelmor::SystemType> series;
        std::vector<Kelmor::ContinentInfo> continents;
        std::string detail;
        if (!Kelmor::DataFileReader::Parse(DataText, false, series, continents, detail))
            __builtin_trap();
        return new Kelmor::ZarvoFC(std::move(series), std::move(continents));
    }();
    return *engine;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> arguments(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            arguments.emplace_back();
        else
            arguments.back() += char(data[i]);
    }

    if (arguments.size() >= 5) {
        const int32_t experiments = Kelmor::ArgumentNumber(arguments[0]);
        if (experiments > MaxExperiments)
            return 0;
        // Scan interpretation reads the file named; the samples reader has its own target.
        if (experiments == -1 && arguments[1] != "samples.txt")
            return 0;
    }
    std::vector<Kelmor::TvRequest> tv;
    std::vector<Kelmor::SeriesRequest> series;
    if (arguments.size() > 5 && Kelmor::ParseGroups(arguments, 5, tv, series)) {
        int64_t channels = 0;
        for (const Kelmor::SeriesRequest& request : series)
            channels += int64_t(request.fixedFrequencies.size()) + std::max(request.requestedCount, 0);
        if (channels > MaxChannels)
            return 0;
    }
    std::ostringstream out;
    const int code = Kelmor::RunTask(Engine(), arguments, out);
    if (code != Kelmor::ExitDone && code != Kelmor::ExitFailed && code != Kelmor::ExitRefused)
        __builtin_trap();
    return 0;
}
