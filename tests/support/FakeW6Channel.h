#pragma once

#include "FakeComponents.h"
#include "IW6Channel.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

// A W6 receiver channel for tests: GetChannelInfo answers m_info, and the
// calls of ShowProperties are counted.
class FakeW6Channel : public IW6Channel
{
public:
    FakeW6Channel(IZarvoComponent* owner, const QString& name)
        : m_pOwner(owner)
        , m_strName(name)
    {
    }

    IZarvoComponent* GetComponent() override { return m_pOwner; }
    QString GetName() override { return m_strName; }
    GUID GetInterfaceId() override;
    void GetChannelInfo(CW6ChannelInfo* out) override { *out = m_info; }
    void ShowProperties() override { ++m_nShowProperties; }
    QString GetExtraText(int) override { return QString(); }

    IZarvoComponent* m_pOwner;
    QString m_strName;
    CW6ChannelInfo m_info;
    int m_nShowProperties = 0;
};

// A hub tool as W6 views see it: one connection candidate per channel (kind
// 1, hint the channel's name, display name m_strPrefix plus the name), and
// Connect hands out the channel of the hint with its count raised. The
// channels belong to the tool and die with it.
class FakeW6Hub : public FakeTool
{
public:
    // name: "0", "1", ... by default.
    FakeW6Channel* AddChannel(const QString& name = QString());
    QList<FakeW6Channel*> Channels() const;

    QString m_strPrefix = QStringLiteral(" W6 ");

protected:
    QList<CConnectionCandidate> GetConnectionCandidates(GUID iid, int kind) override;
    IZarvoInterface* Connect(IZarvoComponent* client, GUID iid, const QString& hint) override;

private:
    std::vector<std::unique_ptr<FakeW6Channel>> m_channels;
};
