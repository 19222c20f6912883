/*
 * Implements the test device tool that holds scanners and tunables, each owned by a unique_ptr and
 * named by the given hint or by its index within its own kind, so a scanner and a tunable may both
 * be named "0". GetConnectionCandidates lists the objects of the requested id under kind 1 only,
 * using each name as both display name and hint. Connect finds the object of that id whose name
 * equals the hint and raises its reference count.
 */
#include "FakeChannelTool.h"

#include "FakeScanner.h"
#include "FakeTunable.h"
#include "InterfaceIds.h"

FakeChannelTool::FakeChannelTool() = default;
FakeChannelTool::~FakeChannelTool() = default;

FakeScanner* FakeChannelTool::AddScanner(const QString& hint)
{
    // With two scanners already added and a null hint, the new name is "2"; an empty non-null hint
    // is used as it is.
    const QString name = hint.isNull() ? QString::number(int(m_scanners.size())) : hint;
    m_scanners.push_back(std::make_unique<FakeScanner>(GetComponentInterface(), name));
    // Only the first object of each kind is entered in the provided-interface map; later ones are
    // reached only through the hint lookup in Connect.
    if (m_scanners.size() == 1)
        Provide(IID_IScanner, m_scanners.front().get());
    return m_scanners.back().get();
}

FakeTunable* FakeChannelTool::AddTunable(const QString& hint)
{
    const QString name = hint.isNull() ? QString::number(int(m_tunables.size())) : hint;
    m_tunables.push_back(std::make_unique<FakeTunable>(GetComponentInterface(), name));
    if (m_tunables.size() == 1)
        Provide(IID_ITunable, m_tunables.front().get());
    return m_tunables.back().get();
}

QList<FakeScanner*> FakeChannelTool::Scanners() const
{
    QList<FakeScanner*> scanners;
    for (const auto& scanner : m_scanners)
        scanners.append(scanner.get());
    return scanners;
}

QList<FakeTunable*> FakeChannelTool::Tunables() const
{
    QList<FakeTunable*> tunables;
    for (const auto& tunable : m_tunables)
        tunables.append(tunable.get());
    return tunables;
}

QList<CConnectionCandidate> FakeChannelTool::GetConnectionCandidates(GUID iid, int kind)
{
    Count("GetConnectionCandidates");
    QList<CConnectionCandidate> candidates;
    if (kind != 1)
        return candidates;
    QList<IZarvoInterface*> objects;
    // An id that is neither scanner nor tunable leaves objects empty, so no candidates are
    // returned.
    if (iid == IID_IScanner)
        for (const auto& scanner : m_scanners)
            objects.append(scanner.get());
    if (iid == IID_ITunable)
        for (const auto& tunable : m_tunables)
            objects.append(tunable.get());
    for (IZarvoInterface* object : objects) {
        CConnectionCandidate candidate;
        candidate.m_strName = object->GetName();
        candidate.m_pComponent = GetComponentInterface();
        candidate.m_strHint = object->GetName();
        candidates.append(candidate);
    }
    return candidates;
}

IZarvoInterface* FakeChannelTool::Connect(IZarvoComponent*, GUID iid, const QString& hint)
{
    Count("Connect");
    IZarvoInterface* found = nullptr;
    if (iid == IID_IScanner)
        for (const auto& scanner : m_scanners)
            if (!found && scanner->GetName() == hint)
                found = scanner.get();
    if (iid == IID_ITunable)
        for (const auto& tunable : m_tunables)
            if (!found && tunable->GetName() == hint)
                found = tunable.get();
    // Nothing is counted when no object matches, and null is returned.
    if (found)
        ++found->m_nRefCount;
    return found;
}
