#pragma once

#include "CConnectionCandidate.h"
#include "CMenuInfo.h"
#include "IZarvoInterface.h"

#include <QList>
#include <QPair>
#include <QString>

class CComponentDescription;
class IZarvoFramework;
class QPainter;
class QPrinter;
class QRect;
class QWidget;

// The main interface of every component (prototype or tool), registered under
// IID_IZarvoComponent; implemented once by CComponentControl.
//
// Interface kind: 1 provides, 2 accepts, 3 class id (only in
// IZarvoFramework::GetComponents); SupportsInterface treats a kind with bit 0
// set as provides. Option 4 of SetOption: editing allowed (1) or monitor-only
// (0). Settings mode: 1 the state file, 2 a scene file.
class IZarvoComponent : public IZarvoInterface
{
public:
    // Attached right after registration or creation, before anything else.
    virtual void SetFramework(IZarvoFramework* framework) = 0;
    // The object provided under iid, or null; the reference count is not touched.
    virtual IZarvoInterface* GetInterface(GUID iid) = 0;
    virtual QWidget* GetWidget() = 0;
    // Shuts the component down and deletes it.
    virtual void Destroy() = 0;
    virtual bool SetOption(int option, int value, int reserved) = 0;
    virtual bool IsHardwareLink() = 0;
    virtual void SetMode(bool live) = 0;
    // False while the component is still busy leaving live mode.
    virtual bool CanFinishDesignSwitch() = 0;
    // False while leaving live mode would stop work in progress.
    virtual bool CanSwitchWithoutPrompt() = 0;
    // False makes the framework remove the component again.
    virtual bool Initialize(const QString& name) = 0;
    virtual int GetInitializationSteps(const QString& name) = 0;
    virtual QString GetDisplayName() = 0;
    virtual const CComponentDescription* GetDescription() = 0;
    virtual QList<CMenuInfo> GetMenuInfo() = 0;
    virtual bool SupportsInterface(GUID iid, int kind) = 0;
    virtual QList<CConnectionCandidate> GetConnectionCandidates(GUID iid, int kind) = 0;
    // The objects the component holds from providers; saved with the scene.
    virtual QList<IZarvoInterface*> GetConnections() = 0;
    // Provider side: the object handed to client for iid (count raised), or null.
    virtual IZarvoInterface* Connect(IZarvoComponent* client, GUID iid, const QString& hint) = 0;
    // Consumer side: asks provider through Connect and keeps the result.
    virtual IZarvoInterface* ConnectTo(IZarvoComponent* provider, GUID iid, const QString& hint) = 0;
    virtual void DetachComponent(IZarvoComponent* component) = 0;
    virtual void ComponentAdded(IZarvoComponent* component) = 0;
    // Sent before component is destroyed; holders drop what they hold from it.
    virtual void ComponentRemoved(IZarvoComponent* component) = 0;
    virtual void InterfaceReleased(IZarvoInterface* iface) = 0;
    virtual void ResetScene() = 0;
    virtual void SceneLoaded() = 0;
    virtual bool LoadSettings(const QList<QPair<QString, QString>>& settings, int mode) = 0;
    // Appends the (key, value) pairs to save.
    virtual bool SaveSettings(QList<QPair<QString, QString>>* settings, int mode) = 0;
    virtual void ComponentChanged(IZarvoComponent* component) = 0;
    virtual bool QueryOption(int option) = 0;
    // Sets *pageCount for the page (0: nothing to print).
    virtual void PreparePrinting(const QRect* page, double xScale, double yScale, int* pageCount) = 0;
    // False ends the print job.
    virtual bool PrintPage(QPainter* painter, int page) = 0;
    virtual void EndPrinting(QPrinter* printer, QPainter* painter) = 0;
    // Periodic call of a timer client.
    virtual void TimerTick() = 0;
    virtual void ReportMemoryUsage() = 0;
    // True when any of the component's tools whose device is gone was removed.
    virtual bool RemoveInactiveDevices() = 0;
};
