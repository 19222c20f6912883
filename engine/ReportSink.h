#pragma once

#include <string_view>

namespace Kelmor
{
// Takes a report group by group and item by item as it is written, so that
// a large report need not be held as texts before it is printed.
class ReportSink
{
public:
    virtual ~ReportSink() = default;
    virtual void Group(std::string_view title) = 0;
    // An item of the group opened last; the text is only valid during the call.
    virtual void Item(std::string_view text) = 0;
};
}
