#pragma once

#include "CPrototypeControl.h"
#include "IZarvoComponentPlugin.h"

#include <QAction>
#include <QObject>

#include <memory>

// A plug-in whose prototype contributes menu entries, for the main window's
// menu merging. It owns its prototype and the actions it hands out.
class MenuPlugin : public QObject, public IZarvoComponentPlugin
{
    Q_OBJECT
    Q_INTERFACES(IZarvoComponentPlugin)

public:
    explicit MenuPlugin(int sortOrder)
        : m_prototype(std::make_unique<Prototype>())
    {
        m_prototype->SetSortOrder(sortOrder);
    }

    // A new action named text for the menu of that title (separator: "-").
    QAction* AddMenuEntry(const QString& menu, const QString& text, bool withToolBarAction = false)
    {
        auto* action = new QAction(text, this);
        action->setObjectName(text);
        if (text == QLatin1String("-"))
            action->setSeparator(true);
        QAction* toolBarAction = nullptr;
        if (withToolBarAction) {
            toolBarAction = new QAction(text + QStringLiteral(" button"), this);
            toolBarAction->setObjectName(toolBarAction->text());
        }
        m_prototype->AddMenuInfo(CMenuInfo(menu, action, toolBarAction));
        return action;
    }

    IZarvoComponent* GetPrototypeComponent() override { return m_prototype->GetComponentInterface(); }
    QList<GUID> GetToolClassIds() override { return {}; }
    IZarvoComponent* CreateTool(const QString&, int) override { return nullptr; }

private:
    class Prototype : public CPrototypeControl
    {
    public:
        void SetSortOrder(int order) { m_description.m_nSortOrder = order; }
        void AddMenuInfo(const CMenuInfo& info) { m_menuInfo.append(info); }
    };

    std::unique_ptr<Prototype> m_prototype;
};
