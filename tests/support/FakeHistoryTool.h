#pragma once

#include "FakeComponents.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class FakeHistorySource;

// A device tool for tests that offers history sources the way receiver tools
// offer their channels: one connection candidate (kind 1) per source, whose
// hint Connect takes to hand out that source with its count raised. The
// sources belong to the tool and die with it.
class FakeHistoryTool : public FakeTool
{
public:
    FakeHistoryTool();
    ~FakeHistoryTool() override;

    // hint: the candidate's hint and the source's name ("0", "1", ... by
    // default); displayName: the candidate's display name (the hint by default).
    FakeHistorySource* AddSource(const QString& hint = QString(), const QString& displayName = QString());
    // Takes the source out of the candidates (or back in); it stays alive
    // with the tool.
    void HideSource(FakeHistorySource* source, bool hidden = true);
    QList<FakeHistorySource*> Sources() const;

protected:
    QList<CConnectionCandidate> GetConnectionCandidates(GUID iid, int kind) override;
    IZarvoInterface* Connect(IZarvoComponent* client, GUID iid, const QString& hint) override;

private:
    struct Entry
    {
        std::unique_ptr<FakeHistorySource> source;
        QString displayName;
        bool hidden = false;
    };
    std::vector<Entry> m_entries;
};
