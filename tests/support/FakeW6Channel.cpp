/*
 * Implements the hub's channel list and the two calls W6 views use to find and connect to
 * channels. Both calls are counted before anything else, so a test also sees requests that were
 * refused.
 */
#include "FakeW6Channel.h"

#include "InterfaceIds.h"

GUID FakeW6Channel::GetInterfaceId()
{
    return IID_IW6Channel;
}

FakeW6Channel* FakeW6Hub::AddChannel(const QString& name)
{
    // Only a null name is replaced. An empty name stays empty, and the replacement is the
    // channel's position when added: "0", then "1".
    const QString hint = name.isNull() ? QString::number(int(m_channels.size())) : name;
    m_channels.push_back(std::make_unique<FakeW6Channel>(GetComponentInterface(), hint));
    // Only the first channel added is offered through Provide.
    if (m_channels.size() == 1)
        Provide(IID_IW6Channel, m_channels.front().get());
    return m_channels.back().get();
}

QList<FakeW6Channel*> FakeW6Hub::Channels() const
{
    QList<FakeW6Channel*> channels;
    for (const auto& channel : m_channels)
        channels.append(channel.get());
    return channels;
}

QList<CConnectionCandidate> FakeW6Hub::GetConnectionCandidates(GUID iid, int kind)
{
    Count("GetConnectionCandidates");
    QList<CConnectionCandidate> candidates;
    // Requests of any other kind or interface get an empty list.
    if (kind != 1 || iid != IID_IW6Channel)
        return candidates;
    for (const auto& channel : m_channels) {
        CConnectionCandidate candidate;
        candidate.m_strName = m_strPrefix + channel->GetName();
        candidate.m_pComponent = GetComponentInterface();
        candidate.m_strHint = channel->GetName();
        candidates.append(candidate);
    }
    return candidates;
}

IZarvoInterface* FakeW6Hub::Connect(IZarvoComponent*, GUID iid, const QString& hint)
{
    Count("Connect");
    if (iid != IID_IW6Channel)
        return nullptr;
    for (const auto& channel : m_channels) {
        // Hints match exact names, and the first channel of that name wins. An unmatched hint
        // gives nullptr and raises no count.
        if (channel->GetName() == hint) {
            ++channel->m_nRefCount;
            return channel.get();
        }
    }
    return nullptr;
}
