#include "ReferenceReport.h"

#include <functional>

namespace Kelmor
{
bool ReferenceReport::Prefix::operator==(const Prefix& other) const
{
    return kind == other.kind && tvChannel == other.tvChannel && length == other.length && fields == other.fields;
}

size_t ReferenceReport::PrefixHash::operator()(const Prefix& prefix) const
{
    size_t hash = std::hash<int>()(prefix.kind) * 31 + std::hash<int32_t>()(prefix.tvChannel);
    for (size_t i = 0; i < prefix.length; ++i)
        hash = hash * 1000003 + std::hash<int32_t>()(prefix.fields[i]);
    return hash;
}

// Whether an earlier record of the record's kind and TV channel begins with
// the prefix and goes on with fields that each equal one of the record's
// fields (the prefix's fields are the record's already).
bool ReferenceReport::EarlierRecordWithin(const ConflictRecord& record, const Prefix& prefix) const
{
    if (prefix.length == 4)
        return true;
    for (int32_t f : record.frequencies) {
        Prefix longer = prefix;
        longer.fields[longer.length++] = f;
        if (m_prefixes.count(longer) && EarlierRecordWithin(record, longer))
            return true;
    }
    return false;
}

void ReferenceReport::Add(const std::vector<ConflictRecord>& records)
{
    for (const ConflictRecord& record : records) {
        bool repeats = EarlierRecordWithin(record, Prefix{record.kind, record.tvChannel, 0, {}});
        if (record.kind > SpacingConflict) {
            for (int32_t f : record.frequencies)
                repeats = repeats || m_spaced.count(f) > 0;
        }
        if (!repeats)
            Keep(record);

        Prefix prefix{record.kind, record.tvChannel, 0, {}};
        for (int32_t f : record.frequencies) {
            prefix.fields[prefix.length++] = f;
            m_prefixes.insert(prefix);
        }
        if (record.kind == SpacingConflict) {
            m_spaced.insert(record.frequencies[0]);
            m_spaced.insert(record.frequencies[1]);
        }
    }
}
}
