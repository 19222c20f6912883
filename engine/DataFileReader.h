#pragma once

#include "KelmorRecords.h"

#include <string>
#include <vector>

namespace Kelmor
{
// Reads the text of one engine data file ("FCSeries.txt", "FCContinents.txt"
// or "FCUserDefined.txt"): comment lines, series with their bands and rules,
// TV plans with their modulations and countries, and the closing "end.".
// Every read is bounded by the text; a file that does not fit is refused as a
// whole rather than read in part.
class DataFileReader
{
public:
    // userDefined: the rules carry no power field and get the power text "N/A".
    // On success appends the file's series and continents and returns true; on
    // failure leaves both lists alone, sets detail ("line 7: ...") and returns false.
    static bool Parse(const std::string& text, bool userDefined, std::vector<SystemType>& series,
                      std::vector<ContinentInfo>& continents, std::string& detail);
};
}
