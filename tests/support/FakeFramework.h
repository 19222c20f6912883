#pragma once

#include "IZarvoFramework.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class IZarvoComponent;

// An in-memory framework for tests of components: a component list queried as
// the real framework does, and records of what the components asked of it.
// Components added here stay owned by the test unless they are removed through
// RemoveComponent, which destroys them.
class FakeFramework : public IZarvoFramework
{
public:
    struct TimerClient
    {
        IZarvoComponent* client;
        int intervalMs;
        int kind;
    };

    // Appends a component and attaches this framework to it.
    void AddComponent(IZarvoComponent* component);
    // Calls TimerTick of every registered client, in registration order.
    void TickTimerClients();
    // The client's record; client null when it is not registered.
    TimerClient FindTimerClient(IZarvoComponent* client) const;

    bool IsDemoMode() override { return false; }
    bool IsLive() override { return m_bLive; }
    // Records the mode and tells every component.
    void SetMode(bool live) override;
    bool IsModeSwitchPending() override { return false; }
    void LoadPlugins() override {}
    void SetMainWindow(QWidget* mainWindow) override { m_pMainWindow = mainWindow; }
    QWidget* GetMainWindow() override { return m_pMainWindow; }
    // Made by m_createTool when set (null otherwise), then attached,
    // initialized and announced as the framework does.
    IZarvoComponent* CreateComponent(GUID classId, const QString& name, int location) override;
    void RemoveComponent(IZarvoComponent* component) override;
    QList<IZarvoComponent*> GetComponents(GUID id, int kind) override;
    void BroadcastComponentChanged(IZarvoComponent* component) override;
    void BroadcastInterfaceReleased(IZarvoInterface* iface) override;
    IZarvoComponent* FindComponent(GUID classId, const QString& name, bool anyName) override;
    QList<CConnectionCandidate> GetConnectionCandidates(GUID iid, int kind) override;
    QWidget* FindComponentWidget(GUID classId, const QString& name) override;
    void GrowComponentWindow(IZarvoComponent*, int, int) override {}
    void BeginLongOperation() override {}
    void SetStatusText(const QString& text) override { m_statusTexts.append(text); }
    void EndLongOperation() override {}
    int GetSoftwareTimerMultiplier() override { return m_nSoftwareTimerMultiplier; }
    int GetHardwareTimerMultiplier() override { return m_nHardwareTimerMultiplier; }
    // Registers, re-times or (interval 0) removes, keeping the client's
    // reference count as the framework does.
    void SetTimerClient(IZarvoComponent* client, int intervalMs, int kind) override;
    void SetModified(bool modified) override { m_bModified = modified; }
    QString GetVersionString() override;
    QString GetBandDirectory() override { return m_strBandDirectory; }
    QString GetCompatibilityDirectory() override { return m_strCompatibilityDirectory; }

    // Settable state and records, read and written by tests directly.
    bool m_bLive = false;
    bool m_bModified = false;
    int m_nSoftwareTimerMultiplier = 100;
    int m_nHardwareTimerMultiplier = 100;
    QString m_strBandDirectory;
    QString m_strCompatibilityDirectory;
    QWidget* m_pMainWindow = nullptr;
    QStringList m_statusTexts;
    QList<IZarvoComponent*> m_components;
    QList<TimerClient> m_timerClients;
    std::function<IZarvoComponent*(GUID classId, const QString& name, int location)> m_createTool;
};
