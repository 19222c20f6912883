#pragma once

#include "KelmorRecords.h"

#include <string>
#include <vector>

// Reading the engine's command line.
namespace Kelmor
{
// A number argument: its value when the whole argument is a decimal int,
// otherwise 0 (so "12x" is 0).
int32_t ArgumentNumber(const std::string& argument);

// True for a whole non-zero number.
bool IsNonZeroNumber(const std::string& argument);

// "N/A", or a non-zero number immediately followed by "mW" ("10mW").
bool IsPowerToken(const std::string& argument);

// Reads the TV and series groups from arguments[first] to the end. False when
// the groups do not use the arguments exactly (a single argument left over
// where a group would start, or a series group of fewer than four arguments).
bool ParseGroups(const std::vector<std::string>& arguments, size_t first, std::vector<TvRequest>& tvRequests,
                 std::vector<SeriesRequest>& seriesRequests);
}
