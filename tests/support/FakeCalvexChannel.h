#pragma once

#include "FakeComponents.h"
#include "ICalvexChannel.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

// A KT7 channel for tests: hands out the snapshot in m_info and counts the
// calls it gets.
class FakeCalvexChannel : public ICalvexChannel
{
public:
    explicit FakeCalvexChannel(IZarvoComponent* owner = nullptr, const QString& name = QString());

    IZarvoComponent* GetComponent() override { return m_pOwner; }
    QString GetName() override { return m_strName; }
    GUID GetInterfaceId() override;
    CCalvexChannelInfo GetChannelInfo() override;
    void ShowProperties() override;
    bool CanShowProperties() override { return m_bCanShowProperties; }

    IZarvoComponent* m_pOwner;
    QString m_strName;
    CCalvexChannelInfo m_info;
    int m_nInfoCalls = 0;
    int m_nPropertiesCalls = 0;
    bool m_bCanShowProperties = true;
};

// A KT7 receiver box for tests, offering its channels as the KT7 tools do:
// one connection candidate per channel (kind 1) with the channel index as
// hint, which Connect takes to hand out that channel with its count raised.
// The channels die with the box.
class FakeCalvexBox : public FakeTool
{
public:
    FakeCalvexBox();
    ~FakeCalvexBox() override;

    // title: the candidate's display name; the channel's name is its index.
    FakeCalvexChannel* AddChannel(const QString& title = QString());
    QList<FakeCalvexChannel*> Channels() const;

protected:
    QList<CConnectionCandidate> GetConnectionCandidates(GUID iid, int kind) override;
    IZarvoInterface* Connect(IZarvoComponent* client, GUID iid, const QString& hint) override;

private:
    std::vector<std::unique_ptr<FakeCalvexChannel>> m_channels;
    QList<QString> m_titles;
};
