#pragma once

#include "IScanBarOwner.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

// The scan graph tool as a scan bar sees it, for tests: it records what the
// bar asks and keeps a label mode.
class FakeScanBarOwner : public IScanBarOwner
{
public:
    void StartScans() override { m_calls << QStringLiteral("StartScans"); }
    void StopScans() override { m_calls << QStringLiteral("StopScans"); }
    void SetFrequencyLabelMode(int mode) override
    {
        m_modes << mode;
        m_nMode = mode;
    }
    int GetFrequencyLabelMode() override { return m_nMode; }
    void ShowReceivers(bool on) override { m_receivers << on; }
    int GetHelpTopic() override { return 508; }
    bool UpdateList() override
    {
        m_calls << QStringLiteral("UpdateList");
        if (m_onUpdateList)
            m_onUpdateList();
        return false;
    }
    void UpdateBandLabels(IScanner*, IBandManager*) override { m_calls << QStringLiteral("UpdateBandLabels"); }
    QWidget* GetWidget() override { return &m_widget; }

    QStringList m_calls;
    QList<int> m_modes;
    int m_nMode = 1;
    QList<bool> m_receivers;
    std::function<void()> m_onUpdateList;
    QWidget m_widget;
};
