#pragma once

#include "CConnectionCandidate.h"
#include "GUID.h"

#include <QList>
#include <QObject>
#include <QString>

class IZarvoComponent;
class IZarvoInterface;
class QWidget;

// The framework as the components see it, handed to each by
// IZarvoComponent::SetFramework. Not an interface object: it has no id.
class IZarvoFramework
{
public:
    virtual ~IZarvoFramework() = default;

    virtual bool IsDemoMode() = 0;
    // True in live mode and while a switch to design mode is pending.
    virtual bool IsLive() = 0;
    virtual void SetMode(bool live) = 0;
    virtual bool IsModeSwitchPending() = 0;
    virtual void LoadPlugins() = 0;
    virtual void SetMainWindow(QWidget* mainWindow) = 0;
    virtual QWidget* GetMainWindow() = 0;
    // Location 1 dock window, 2 control surface, other values no window.
    virtual IZarvoComponent* CreateComponent(GUID classId, const QString& name, int location) = 0;
    virtual void RemoveComponent(IZarvoComponent* component) = 0;
    // Kind 1 providers of id, 2 acceptors of id, 3 components of class id.
    virtual QList<IZarvoComponent*> GetComponents(GUID id, int kind) = 0;
    virtual void BroadcastComponentChanged(IZarvoComponent* component) = 0;
    virtual void BroadcastInterfaceReleased(IZarvoInterface* iface) = 0;
    virtual IZarvoComponent* FindComponent(GUID classId, const QString& name, bool anyName) = 0;
    virtual QList<CConnectionCandidate> GetConnectionCandidates(GUID iid, int kind) = 0;
    virtual QWidget* FindComponentWidget(GUID classId, const QString& name) = 0;
    virtual void GrowComponentWindow(IZarvoComponent* component, int dw, int dh) = 0;
    virtual void BeginLongOperation() = 0;
    virtual void SetStatusText(const QString& text) = 0;
    virtual void EndLongOperation() = 0;
    // Timer multipliers in percent.
    virtual int GetSoftwareTimerMultiplier() = 0;
    virtual int GetHardwareTimerMultiplier() = 0;
    // Interval 0 removes the client; kind 0 unscaled, 1 software, 2 hardware multiplier.
    virtual void SetTimerClient(IZarvoComponent* client, int intervalMs, int kind) = 0;
    virtual void SetModified(bool modified) = 0;
    virtual QString GetVersionString() = 0;
    virtual QString GetBandDirectory() = 0;
    virtual QString GetCompatibilityDirectory() = 0;
};

// Lets a QObject that implements the framework be cast to it.
Q_DECLARE_INTERFACE(IZarvoFramework, "IZarvoFramework")
