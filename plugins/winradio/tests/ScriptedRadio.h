#pragma once

#include "CWinRadio.h"

#include <QString>

#include <atomic>
#include <functional>

// A receiver without a library: tunes at once and reads the level a function
// gives for the frequency. Tests and the benchmark adopt it into a tool.
class ScriptedRadio : public CWinRadio
{
public:
    explicit ScriptedRadio(int deviceIndex = 0)
        : CWinRadio(deviceIndex)
    {
        m_pThread = std::make_unique<CWinRadioThread>(this);
    }
    ~ScriptedRadio() override
    {
        if (!HasThreadReturned())
            StopSweep();
    }

    bool Open() override
    {
        m_nHandle = m_bOpenFails ? 0 : 1;
        return m_nHandle != 0;
    }
    void Close() override
    {
        if (!m_bDead)
            m_nHandle = 0;
    }
    bool Initialize() override { return m_nHandle != 0; }
    bool IsPresent() override { return m_bPresent; }
    QString GetName() override { return QStringLiteral("Scripted-%1").arg(m_nDeviceIndex); }
    bool Tune(qint64 hz) override
    {
        m_nTuned = hz;
        return m_nFailAfter < 0 || m_nTunings++ < m_nFailAfter;
    }
    int ReadLevel() override { return m_level ? m_level(m_nTuned) : -80; }
    bool IsG3() const override { return false; }

    qint64 StartHz() const { return m_nStart; }
    qint64 StepHz() const { return m_nStep; }

    bool m_bOpenFails = false;
    std::atomic<bool> m_bPresent{true};
    // Tunings that succeed before every later one fails; -1 never fails.
    qint64 m_nFailAfter = -1;
    std::function<int(qint64 hz)> m_level;

private:
    qint64 m_nTuned = 0;
    qint64 m_nTunings = 0;
};
