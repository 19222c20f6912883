/*
 * Implements the test KT7 channel and box. A channel returns m_info and counts its GetChannelInfo
 * and ShowProperties calls. The box owns its channels and keeps their display titles in a list
 * aligned with them by index; GetConnectionCandidates turns each channel into a candidate whose
 * hint is the channel's name, and Connect matches that hint back to a channel and raises its
 * m_nRefCount.
 */
#include "FakeCalvexChannel.h"

#include "InterfaceIds.h"

FakeCalvexChannel::FakeCalvexChannel(IZarvoComponent* owner, const QString& name)
    : m_pOwner(owner)
    , m_strName(name)
{
}

GUID FakeCalvexChannel::GetInterfaceId()
{
    return IID_ICalvexChannel;
}

CCalvexChannelInfo FakeCalvexChannel::GetChannelInfo()
{
    ++m_nInfoCalls;
    return m_info;
}

void FakeCalvexChannel::ShowProperties()
{
    ++m_nPropertiesCalls;
}

FakeCalvexBox::FakeCalvexBox()
{
    // Enters the id with no object in the provided-interface map; the overridden Connect below
    // finds channels by hint and never reads this map.
    Provide(IID_ICalvexChannel, nullptr);
}

FakeCalvexBox::~FakeCalvexBox() = default;

FakeCalvexChannel* FakeCalvexBox::AddChannel(const QString& title)
{
    // The name is the channel count before the push, so channels are named "0", "1", ... in the
    // order they are added.
    const QString name = QString::number(int(m_channels.size()));
    m_channels.push_back(std::make_unique<FakeCalvexChannel>(GetComponentInterface(), name));
    // Only a null title falls back to the name; an empty but non-null title is kept as given.
    m_titles.append(title.isNull() ? name : title);
    return m_channels.back().get();
}

QList<FakeCalvexChannel*> FakeCalvexBox::Channels() const
{
    QList<FakeCalvexChannel*> channels;
    for (const auto& channel : m_channels)
        channels.append(channel.get());
    return channels;
}

QList<CConnectionCandidate> FakeCalvexBox::GetConnectionCandidates(GUID iid, int kind)
{
    Count("GetConnectionCandidates");
    QList<CConnectionCandidate> candidates;
    // The call is already counted when a wrong id or a kind other than 1 returns an empty list.
    if (iid != IID_ICalvexChannel || kind != 1)
        return candidates;
    for (size_t i = 0; i < m_channels.size(); ++i) {
        CConnectionCandidate candidate;
        candidate.m_strName = m_titles.at(int(i));
        candidate.m_pComponent = GetComponentInterface();
        candidate.m_strHint = m_channels[i]->GetName();
        candidates.append(candidate);
    }
    return candidates;
}

IZarvoInterface* FakeCalvexBox::Connect(IZarvoComponent*, GUID iid, const QString& hint)
{
    Count("Connect");
    if (iid != IID_ICalvexChannel)
        return nullptr;
    for (const auto& channel : m_channels) {
        if (channel->GetName() == hint) {
            ++channel->m_nRefCount;
            return channel.get();
        }
    }
    return nullptr;
}
