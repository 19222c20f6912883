#pragma once

#include "FakeComponents.h"
#include "IZarvoComponentPlugin.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// A component plug-in for framework tests: its prototype is a FakePrototype
// with the given sort order, and it creates FakeTools of its first class id.
// It owns its prototype, so it must outlive the framework that loads it.
class FakePlugin : public QObject, public IZarvoComponentPlugin
{
    Q_OBJECT
    Q_INTERFACES(IZarvoComponentPlugin)

public:
    // name also names the plug-in's components in call logs.
    FakePlugin(const QString& name, int sortOrder, const QList<GUID>& toolClassIds = {},
               QStringList* callLog = nullptr);
    ~FakePlugin() override;

    // The prototype, created on the first call.
    FakePrototype* Prototype();

    IZarvoComponent* GetPrototypeComponent() override;
    QList<GUID> GetToolClassIds() override { return m_toolClassIds; }
    IZarvoComponent* CreateTool(const QString& name, int location) override;

    // Prepares each new tool before the framework gets it.
    std::function<void(FakeTool* tool)> m_prepareTool;
    // The tools this plug-in made, in order (the framework destroys them).
    QList<FakeTool*> m_tools;

private:
    QString m_strName;
    int m_nSortOrder;
    QList<GUID> m_toolClassIds;
    QStringList* m_pCallLog;
    std::unique_ptr<FakePrototype> m_prototype;
};
