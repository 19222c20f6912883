/*
 * Reads the engine's command line: whole decimal ints in the 32-bit range (anything else reads as
 * 0), power tokens, and a left-to-right split of the trailing arguments into TV groups (a
 * modulation and its channel numbers) and series groups (four fixed fields, then power and
 * fixed-frequency tokens). The third argument of a group decides which kind of group it is.
 */
#include "CommandLine.h"

#include <limits>

namespace Kelmor
{
namespace
{
bool ParseDecimal(const std::string& text, int32_t& value)
{
    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        negative = text[pos++] == '-';
    if (pos == text.size())
        return false;
    int64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        if (text[pos] < '0' || text[pos] > '9')
            return false;
        magnitude = magnitude * 10 + (text[pos] - '0');
        // Capping the magnitude at 2^31 keeps the int64 from overflowing on long digit runs and
        // still lets -2147483648 through; +2147483648 is refused below.
        if (magnitude > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return false;
    }
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int32_t>::max())
        return false;
    value = int32_t(signedValue);
    return true;
}
}

int32_t ArgumentNumber(const std::string& argument)
{
    int32_t value = 0;
    // A malformed argument and "0" both give 0, so IsNonZeroNumber cannot tell them apart.
    return ParseDecimal(argument, value) ? value : 0;
}

bool IsNonZeroNumber(const std::string& argument)
{
    return ArgumentNumber(argument) != 0;
}

bool IsPowerToken(const std::string& argument)
{
    if (argument == "N/A")
        return true;
    const size_t size = argument.size();
    return size > 2 && argument.compare(size - 2, 2, "mW") == 0 && IsNonZeroNumber(argument.substr(0, size - 2));
}

bool ParseGroups(const std::vector<std::string>& arguments, size_t first, std::vector<TvRequest>& tvRequests,
                 std::vector<SeriesRequest>& seriesRequests)
{
    size_t i = first;
    const size_t count = arguments.size();
    while (i < count) {
        const size_t remaining = count - i;
        if (remaining == 1)
            return false;
        // A TV group when its third argument is a non-zero number: "QAM 5 7" gives channels 5 and
        // 7 for QAM. Two arguments left also make a TV group; when the second is not a non-zero
        // number, no channel is read and the single argument left fails on the next pass.
        if (remaining == 2 || IsNonZeroNumber(arguments[i + 2])) {
            const std::string& modulation = arguments[i++];
            while (i < count && IsNonZeroNumber(arguments[i]))
                tvRequests.push_back(TvRequest{modulation, ArgumentNumber(arguments[i++])});
            continue;
        }
        if (remaining < 4)
            return false;
        SeriesRequest request;
        request.seriesName = arguments[i];
        request.bandName = arguments[i + 1];
        request.ruleName = arguments[i + 2];
        request.requestedCount = ArgumentNumber(arguments[i + 3]);
        i += 4;
        for (; i < count; ++i) {
            if (IsPowerToken(arguments[i]))
                request.powerText = arguments[i]; // a later token replaces an earlier one
            else if (IsNonZeroNumber(arguments[i]))
                request.fixedFrequencies.push_back(FixedFrequency{ArgumentNumber(arguments[i]), std::string()});
            else
                break;
        }
        seriesRequests.push_back(std::move(request));
    }
    return true;
}
}
