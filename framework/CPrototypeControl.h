#pragma once

#include "CComponentControl.h"
#include "CComponentInfo.h"
#include "IZarvoPrototype.h"

#include <QList>

// Base of every plug-in's prototype: provides IZarvoPrototype and answers for
// the plug-in's tools from the two id lists its constructor fills.
class CPrototypeControl : public CComponentControl
{
public:
    CPrototypeControl();
    ~CPrototypeControl() override;

    // A prototype with tools calls IZarvoFramework::CreateComponent with its
    // tool's class id, name and location.
    virtual IZarvoComponent* CreateTool(const QString& name, int location);
    virtual bool Start();
    // Lets a prototype add its tool kinds to its About entry.
    virtual void AddComponentInfo(CComponentInfo& info);

    class XZarvoPrototype : public IZarvoPrototype
    {
    public:
        explicit XZarvoPrototype(CPrototypeControl* owner)
            : m_pPrototype(owner)
        {
        }

        IZarvoComponent* GetComponent() override;
        QString GetName() override;
        GUID GetInterfaceId() override;
        CComponentInfo GetComponentInfo() override;
        bool SupportsInterface(GUID iid, int kind) override;
        IZarvoComponent* CreateTool(const QString& name, int location) override;
        bool Start() override;

        CPrototypeControl* m_pPrototype;
    };

protected:
    // Every prototype carries version 5.0 with the program's revision and build.
    void SetProgramVersion();

    XZarvoPrototype m_xZarvoPrototype{this};
    // Interface ids the plug-in's tools provide and accept.
    QList<GUID> m_toolProvides;
    QList<GUID> m_toolAccepts;
};
