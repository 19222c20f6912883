#pragma once

#include "CPrototypeControl.h"
#include "CToolControl.h"
#include "IZarvoFramework.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

// An interface object of any id, for components that provide something a test
// consumer asks for.
class FakeInterface : public IZarvoInterface
{
public:
    FakeInterface(IZarvoComponent* owner, const GUID& iid, const QString& name = QString())
        : m_pOwner(owner)
        , m_iid(iid)
        , m_strName(name)
    {
    }

    IZarvoComponent* GetComponent() override { return m_pOwner; }
    QString GetName() override { return m_strName; }
    GUID GetInterfaceId() override { return m_iid; }

    IZarvoComponent* m_pOwner;
    GUID m_iid;
    QString m_strName;
};

// A component on one of the base classes that counts the calls it gets, by
// operation name ("Initialize", "TimerTick", ...), and hands out the objects it
// was given to provide.
template <class Base>
class CountingComponent : public Base
{
public:
    using Base::Base;
    ~CountingComponent() override
    {
        if (m_pDeleted)
            *m_pDeleted = true;
    }

    int Calls(const QString& operation) const { return m_calls.value(operation); }
    void SetClassId(const GUID& classId) { this->m_description.m_classId = classId; }
    CComponentDescription& Description() { return this->m_description; }
    // Enters object in the provided-interface map; Connect hands it out.
    void Provide(const GUID& iid, IZarvoInterface* object) { this->m_providedInterfaces.insert(iid, object); }
    void Accept(const GUID& iid) { this->m_acceptedInterfaces.insert(iid, nullptr); }

    bool m_bInitializeResult = true;
    bool m_bSetOptionResult = true;
    bool m_bCanFinishDesignSwitch = true;
    bool m_bCanSwitchWithoutPrompt = true;
    bool m_bRemoveInactiveResult = false;
    int m_nInitializationSteps = 0;
    // Set by the test to learn that the component was deleted.
    bool* m_pDeleted = nullptr;
    // When set, every counted call is appended as "<log name>:<operation>", so
    // tests can check the order of calls across components.
    QStringList* m_pCallLog = nullptr;
    QString m_strLogName;
    // Run on every counted call, at its start: lets a test act from inside a
    // handler (remove a component, register a timer client ...).
    std::function<void(const QString& operation)> m_onCall;
    // Values of option 4 (editing allowed) in the order they were set.
    QList<int> m_editingOptions;
    QList<bool> m_modes;
    QList<IZarvoComponent*> m_addedComponents;
    QList<QPair<QString, QString>> m_loadedSettings;
    QList<QPair<QString, QString>> m_settingsToSave;
    QList<IZarvoComponent*> m_removedComponents;

protected:
    void Count(const char* operation)
    {
        const QString name = QString::fromLatin1(operation);
        ++m_calls[name];
        if (m_pCallLog)
            m_pCallLog->append(m_strLogName + QLatin1Char(':') + name);
        if (m_onCall)
            m_onCall(name);
    }

    bool Initialize(const QString& name) override
    {
        Count("Initialize");
        this->SetName(name);
        return m_bInitializeResult;
    }
    int GetInitializationSteps(const QString&) override { return m_nInitializationSteps; }
    bool SetOption(int option, int value, int) override
    {
        Count("SetOption");
        if (option == 4)
            m_editingOptions.append(value);
        return m_bSetOptionResult;
    }
    bool CanFinishDesignSwitch() override
    {
        Count("CanFinishDesignSwitch");
        return m_bCanFinishDesignSwitch;
    }
    bool CanSwitchWithoutPrompt() override
    {
        Count("CanSwitchWithoutPrompt");
        return m_bCanSwitchWithoutPrompt;
    }
    bool RemoveInactiveDevices() override
    {
        Count("RemoveInactiveDevices");
        return m_bRemoveInactiveResult;
    }
    void Shutdown() override { Count("Shutdown"); }
    void TimerTick() override { Count("TimerTick"); }
    void SetMode(bool live) override
    {
        Count("SetMode");
        m_modes.append(live);
    }
    void ResetScene() override { Count("ResetScene"); }
    void SceneLoaded() override { Count("SceneLoaded"); }
    void ComponentAdded(IZarvoComponent* component) override
    {
        Count("ComponentAdded");
        m_addedComponents.append(component);
    }
    void ComponentRemoved(IZarvoComponent* component) override
    {
        Count("ComponentRemoved");
        m_removedComponents.append(component);
    }
    void ComponentChanged(IZarvoComponent*) override { Count("ComponentChanged"); }
    void InterfaceReleased(IZarvoInterface*) override { Count("InterfaceReleased"); }
    bool LoadSettings(const QList<QPair<QString, QString>>& settings, int) override
    {
        Count("LoadSettings");
        m_loadedSettings = settings;
        return true;
    }
    bool SaveSettings(QList<QPair<QString, QString>>* settings, int) override
    {
        Count("SaveSettings");
        *settings += m_settingsToSave;
        return true;
    }
    IZarvoInterface* Connect(IZarvoComponent*, GUID iid, const QString&) override
    {
        Count("Connect");
        IZarvoInterface* object = this->m_providedInterfaces.value(iid, nullptr);
        if (object)
            ++object->m_nRefCount;
        return object;
    }

private:
    QMap<QString, int> m_calls;
};

using FakeTool = CountingComponent<CToolControl>;

// A prototype whose CreateTool asks the framework for a tool of m_toolClassId.
class FakePrototype : public CountingComponent<CPrototypeControl>
{
public:
    void ToolProvides(const GUID& iid) { m_toolProvides.append(iid); }
    void ToolAccepts(const GUID& iid) { m_toolAccepts.append(iid); }

    GUID m_toolClassId{};

protected:
    IZarvoComponent* CreateTool(const QString& name, int location) override
    {
        Count("CreateTool");
        return GetFramework() ? GetFramework()->CreateComponent(m_toolClassId, name, location) : nullptr;
    }
    bool Start() override
    {
        Count("Start");
        return true;
    }
};
