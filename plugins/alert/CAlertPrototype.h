#pragma once

#include "CPrototypeControl.h"

#include <QObject>

class QAction;

// Class id of the alert plug-in's prototype.
inline constexpr GUID CLSID_AlertPrototype = {0x57AA4642, 0x5308, 0x479D, {0xBD, 0x58, 0x21, 0x71, 0x36, 0x27, 0xC4, 0x52}};

// The Alert Manager's prototype: it polls every alert source into the
// program's alert record while an Alert Manager window exists, opens and
// closes that window from the View menu (and at start, when it was open at
// the last exit), and runs the alert threshold dialog.
class CAlertPrototype : public QObject, public CPrototypeControl
{
    Q_OBJECT

public:
    CAlertPrototype();

    QAction* ShowAction() const { return m_pShowAction; }
    QAction* ThresholdAction() const { return m_pThresholdAction; }
    // Whether Start opens the window.
    bool ShowFlag() const { return m_bShow; }
    // The collection interval asked of the framework; -1 before Initialize.
    int PollInterval() const { return m_nPollInterval; }

    // One collection of the alerts of every source; nothing while no Alert
    // Manager window exists.
    void CollectAlerts();

public slots:
    // Closes the Alert Manager when there is one, else opens it.
    void ShowTool();
    // Runs the threshold dialog over the alert types of every device plug-in.
    void SetAlertThresholds();

protected:
    bool Initialize(const QString& name) override;
    void Shutdown() override;
    void TimerTick() override;
    bool Start() override;
    IZarvoComponent* CreateTool(const QString& name, int location) override;
    void ComponentAdded(IZarvoComponent* component) override;
    void ComponentRemoved(IZarvoComponent* component) override;
    bool LoadSettings(const QList<QPair<QString, QString>>& settings, int mode) override;
    bool SaveSettings(QList<QPair<QString, QString>>* settings, int mode) override;

private:
    IZarvoComponent* FindTool();

    bool m_bShow = true;
    int m_nPollInterval = -1;
    QAction* m_pShowAction = nullptr;
    QAction* m_pThresholdAction = nullptr;
};
