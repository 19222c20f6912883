// The data-file reader on arbitrary text, as a series or continents file and
// as a user-defined file.
#include "DataFileReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (bool userDefined : {false, true}) {
        std::vector<Kelmor::SystemType> series;
        std::vector<Kelmor::ContinentInfo> continents;
        std::string detail;
        if (Kelmor::DataFileReader::Parse(text, userDefined, series, continents, detail)) {
            // What the engine relies on once a file is accepted.
            for (const Kelmor::SystemType& system : series) {
                for (const Kelmor::BandInfo& band : system.bands) {
                    if (band.ranges.empty())
                        __builtin_trap();
                    for (const Kelmor::RuleInfo& rule : band.rules) {
                        for (int k = 0; k < Kelmor::SpurListCount; ++k) {
                            if (rule.tolerances[k].size() < band.spurs[k].size())
                                __builtin_trap();
                        }
                    }
                }
            }
            for (const Kelmor::ContinentInfo& continent : continents) {
                if (continent.channelStarts.size() < 2)
                    __builtin_trap();
            }
        } else if (detail.empty()) {
            __builtin_trap();
        }
    }
    return 0;
}
