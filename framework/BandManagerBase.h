#pragma once

#include "BandManager.h"
#include "IBandManager.h"

#include <QList>

class CComponentControl;

// What the band managers' interface objects share: identity, and the list
// operations answered item by item through the manager's own single-item
// operations (so each list agrees with its items).
class CBandManagerBase : public IBandManager
{
public:
    explicit CBandManagerBase(CComponentControl* owner)
        : m_pOwner(owner)
    {
    }

    IZarvoComponent* GetComponent() override;
    QString GetName() override { return QString(); }
    GUID GetInterfaceId() override;
    bool IsSystemBandManager() override { return true; }
    int GetFamilyId() override { return GetFamily(); }

    QStringList GetGroupNames(int band) override;
    QVector<float> GetFrequencies(int band, int group) override;
    QStringList GetChannelNumbers(int band, int group) override;
    QStringList GetChannelNames(int band, int group) override;

protected:
    CComponentControl* m_pOwner;
};

// A manager whose band keys are positions in its list of bands; a band's
// groups and a group's channels are lists too.
template <typename BandT>
class CBandListManager : public CBandManagerBase
{
public:
    CBandListManager(CComponentControl* owner, const QList<BandT>& bands)
        : CBandManagerBase(owner)
        , m_bands(bands)
    {
    }

protected:
    using GroupT = typename decltype(BandT::m_groups)::value_type;
    using ChannelT = typename decltype(GroupT::channels)::value_type;

    // The band, group or channel at these keys; null for keys outside the lists.
    const BandT* Band(int band) const { return BandManager::ItemAt(m_bands, band); }
    const GroupT* Group(int band, int group) const
    {
        const BandT* b = Band(band);
        return b ? BandManager::ItemAt(b->m_groups, group) : nullptr;
    }
    const ChannelT* Channel(int band, int group, int channel) const
    {
        const GroupT* g = Group(band, group);
        return g ? BandManager::ItemAt(g->channels, channel) : nullptr;
    }

private:
    const QList<BandT>& m_bands;
};
