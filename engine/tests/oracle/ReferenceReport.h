#pragma once

#include "ConflictReport.h"

#include <array>
#include <set>
#include <unordered_set>

namespace Kelmor
{
// The reference report: a record repeats an earlier one as the rule reads,
// looked for field by field among every earlier record, repeated or not
// (an earlier record whose every field is one of this record's fields). The
// earlier records are found by their leading fields rather than compared
// one by one, which took minutes on the benchmarks' large reports.
class ReferenceReport : public ConflictReport
{
public:
    using ConflictReport::ConflictReport;

    void Add(const std::vector<ConflictRecord>& records) override;

private:
    // The kind, TV channel and first `length` frequency fields of a record.
    struct Prefix
    {
        int kind = 0;
        int32_t tvChannel = 0;
        size_t length = 0;
        std::array<int32_t, 4> fields{};

        bool operator==(const Prefix& other) const;
    };
    struct PrefixHash
    {
        size_t operator()(const Prefix& prefix) const;
    };

    bool EarlierRecordWithin(const ConflictRecord& record, const Prefix& prefix) const;

    // Every prefix of every earlier record.
    std::unordered_set<Prefix, PrefixHash> m_prefixes;
    // The first and second frequencies of the earlier spacing records.
    std::set<int32_t> m_spaced;
};
}
