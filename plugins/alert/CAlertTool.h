#pragma once

#include "CToolControl.h"

class AlertListWidget;
class QScrollArea;

// Class id of the Alert Manager window.
inline constexpr GUID CLSID_AlertTool = {0x57AA4642, 0xBA26, 0x46B7, {0x99, 0x25, 0x81, 0x8F, 0x27, 0x20, 0x31, 0xE6}};

// The Alert Manager window: the alerts of the program's alert record in two
// sections, active and suppressed, kept in step with the record on its own
// timer.
class CAlertTool : public CToolControl
{
    Q_OBJECT

public:
    explicit CAlertTool(QWidget* parent = nullptr);
    ~CAlertTool() override;

    AlertListWidget* List() const { return m_pList; }
    QScrollArea* ScrollArea() const { return m_pScrollArea; }
    // How long a new alert is shown as new.
    int RecentPeriodMs() const { return m_nRecentPeriodMs; }
    int PollInterval() const { return m_nPollInterval; }

    // Brings the list in line with the alert record.
    void UpdateList();

signals:
    void closed();

protected:
    bool Initialize(const QString& name) override;
    void Shutdown() override;
    void TimerTick() override;
    bool SetOption(int option, int value, int reserved) override;
    int GetInitializationSteps(const QString& name) override;
    void ComponentRemoved(IZarvoComponent* component) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void UpdateActiveHeader();
    // Takes out what left the record, moves items whose section changed and
    // takes over changed texts.
    void WalkItems();
    void AddMissingItems();
    void StopTimer();

    AlertListWidget* m_pList = nullptr;
    QScrollArea* m_pScrollArea = nullptr;
    int m_nPollInterval = -1;
    int m_nRecentPeriodMs = 5000;
    // Monotonic time of the list's last timed repaint.
    qint64 m_nLastRepaintMs = 0;
};
