/*
 * Keeps the tool's history sources in creation order, each with a display name and a hidden flag,
 * and answers the framework's connection queries from that list. AddSource makes a source owned by
 * the tool with the tool's component as its owner, and the first source added is also provided as
 * the tool's own IID_IHistorySource. GetConnectionCandidates lists the visible sources, and
 * Connect matches a candidate's hint against the source names to hand one out.
 */
#include "FakeHistoryTool.h"

#include "FakeHistorySource.h"
#include "InterfaceIds.h"

FakeHistoryTool::FakeHistoryTool() = default;
FakeHistoryTool::~FakeHistoryTool() = default;

FakeHistorySource* FakeHistoryTool::AddSource(const QString& hint, const QString& displayName)
{
    // A null hint names the source after its position, so the third source added without a hint is
    // "2"; an empty but non-null hint is kept. Names are not checked for duplicates, and Connect
    // takes the first visible match.
    const QString name = hint.isNull() ? QString::number(int(m_entries.size())) : hint;
    Entry entry;
    entry.source = std::make_unique<FakeHistorySource>(GetComponentInterface(), name);
    entry.displayName = displayName.isNull() ? name : displayName;
    m_entries.push_back(std::move(entry));
    // Only the first source is provided; later ones are reached only through Connect.
    if (m_entries.size() == 1)
        Provide(IID_IHistorySource, m_entries.front().source.get());
    return m_entries.back().source.get();
}

void FakeHistoryTool::HideSource(FakeHistorySource* source, bool hidden)
{
    for (Entry& entry : m_entries)
        if (entry.source.get() == source)
            entry.hidden = hidden;
}

QList<FakeHistorySource*> FakeHistoryTool::Sources() const
{
    QList<FakeHistorySource*> sources;
    for (const Entry& entry : m_entries)
        sources.append(entry.source.get());
    return sources;
}

QList<CConnectionCandidate> FakeHistoryTool::GetConnectionCandidates(GUID iid, int kind)
{
    Count("GetConnectionCandidates");
    QList<CConnectionCandidate> candidates;
    // Only kind 1 queries for IID_IHistorySource get candidates; any other query gets an empty
    // list but is still counted.
    if (kind != 1 || iid != IID_IHistorySource)
        return candidates;
    for (const Entry& entry : m_entries) {
        if (entry.hidden)
            continue;
        CConnectionCandidate candidate;
        candidate.m_strName = entry.displayName;
        candidate.m_pComponent = GetComponentInterface();
        // The hint is the source's name, which is what Connect compares.
        candidate.m_strHint = entry.source->GetName();
        candidates.append(candidate);
    }
    return candidates;
}

IZarvoInterface* FakeHistoryTool::Connect(IZarvoComponent*, GUID iid, const QString& hint)
{
    Count("Connect");
    if (iid != IID_IHistorySource)
        return nullptr;
    for (const Entry& entry : m_entries)
        if (!entry.hidden && entry.source->GetName() == hint) {
            ++entry.source->m_nRefCount;
            return entry.source.get();
        }
    return nullptr;
}
