#pragma once

#include "CAlertFilterMap.h"
#include "FakeComponents.h"
#include "IAlertMaster.h"
#include "IAlertSource.h"

#include <QList>

#include <vector>

// An alert source that reports what the test put into m_alerts.
class FakeAlertSource : public IAlertSource
{
public:
    explicit FakeAlertSource(IZarvoComponent* owner)
        : m_pOwner(owner)
    {
    }

    // An alert of the type with the code and text; time 0 lets the collector stamp it.
    static CAlertInfo Alert(const GUID& type, int code, const QString& text, CTimeStamp time = CTimeStamp());

    IZarvoComponent* GetComponent() override { return m_pOwner; }
    QString GetName() override { return QStringLiteral("FakeAlertSource"); }
    GUID GetInterfaceId() override;
    QList<CAlertInfo> GetAlerts() override
    {
        ++m_nCalls;
        return m_alerts;
    }

    QList<CAlertInfo> m_alerts;
    int m_nCalls = 0;

private:
    IZarvoComponent* m_pOwner;
};

// A tool that provides one FakeAlertSource, as a device tool does.
class FakeAlertSourceTool : public FakeTool
{
public:
    FakeAlertSourceTool();
    IZarvoComponent* Component() { return GetComponentInterface(); }

    FakeAlertSource m_source{GetComponentInterface()};
};

// A device prototype's alert types, with their switches and thresholds in a
// CAlertFilterMap as the device plug-ins keep them. Types are entered with
// their defaults, switched on.
class FakeAlertMaster : public IAlertMaster
{
public:
    explicit FakeAlertMaster(IZarvoComponent* owner)
        : m_pOwner(owner)
    {
    }

    // Appends the type and enters it at its default, switched on.
    void AddDefinition(const CAlertDefinition& definition);

    IZarvoComponent* GetComponent() override { return m_pOwner; }
    QString GetName() override { return QStringLiteral("FakeAlertMaster"); }
    GUID GetInterfaceId() override;
    std::vector<CAlertDefinition> GetAlertDefinitions() override { return m_definitions; }
    void SetThreshold(GUID type, bool off, int value) override;
    void GetThreshold(GUID type, bool* off, int* value) override;

    std::vector<CAlertDefinition> m_definitions;
    CAlertFilterMap m_filter;
    int m_nSetCalls = 0;

private:
    IZarvoComponent* m_pOwner;
};

// A prototype that provides one FakeAlertMaster.
class FakeAlertMasterPrototype : public FakePrototype
{
public:
    FakeAlertMasterPrototype();
    IZarvoComponent* Component() { return GetComponentInterface(); }
    // Keeps the thresholds with the scene, as the device prototypes do,
    // unless m_bSceneKeepsThresholds is cleared.
    bool SaveSettings(QList<QPair<QString, QString>>* settings, int mode) override;

    FakeAlertMaster m_master{GetComponentInterface()};
    bool m_bSceneKeepsThresholds = true;
};
