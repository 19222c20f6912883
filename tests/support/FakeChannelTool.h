#pragma once

#include "FakeComponents.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class FakeScanner;
class FakeTunable;

// A device tool for tests that offers receiver channels the way the device
// tools do: one connection candidate per channel object (kind 1), whose hint
// Connect takes to hand out that object with its count raised. The channel
// objects belong to the tool and die with it, so a test that removes the tool
// through the framework finds any pointer kept past the removal.
class FakeChannelTool : public FakeTool
{
public:
    FakeChannelTool();
    ~FakeChannelTool() override;

    // hint: the candidate's hint and the object's name; by default the
    // channel's index among the objects of its kind ("0", "1", ...).
    FakeScanner* AddScanner(const QString& hint = QString());
    FakeTunable* AddTunable(const QString& hint = QString());
    QList<FakeScanner*> Scanners() const;
    QList<FakeTunable*> Tunables() const;

protected:
    QList<CConnectionCandidate> GetConnectionCandidates(GUID iid, int kind) override;
    IZarvoInterface* Connect(IZarvoComponent* client, GUID iid, const QString& hint) override;

private:
    std::vector<std::unique_ptr<FakeScanner>> m_scanners;
    std::vector<std::unique_ptr<FakeTunable>> m_tunables;
};
