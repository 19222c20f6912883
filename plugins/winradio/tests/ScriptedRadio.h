#pragma once

#include "CWinRadio.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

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
        Release();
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
        const qint64 done = m_nTunings++;
        if (done == m_nHoldAfter)
            Hold();
        return m_nFailAfter < 0 || done < m_nFailAfter;
    }
    int ReadLevel() override { return m_level ? m_level(m_nTuned) : -80; }
    bool IsG3() const override { return false; }

    // A tuning held by m_nHoldAfter is under way.
    bool IsHeld()
    {
        std::lock_guard<std::mutex> lock(m_holdMutex);
        return m_bHeld;
    }
    // Lets a held tuning, and every later one, return.
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_holdMutex);
        m_bReleased = true;
        m_release.notify_all();
    }

    qint64 StartHz() const { return m_nStart; }
    qint64 StepHz() const { return m_nStep; }

    bool m_bOpenFails = false;
    std::atomic<bool> m_bPresent{true};
    // Tunings that succeed before every later one fails; -1 never fails.
    qint64 m_nFailAfter = -1;
    // Tunings that return before the next one holds, as a hung library call
    // would, until Release; -1 never holds.
    qint64 m_nHoldAfter = -1;
    std::function<int(qint64 hz)> m_level;

private:
    void Hold()
    {
        std::unique_lock<std::mutex> lock(m_holdMutex);
        m_bHeld = true;
        m_release.wait(lock, [this] { return m_bReleased; });
        m_bHeld = false;
    }

    std::mutex m_holdMutex;
    std::condition_variable m_release;
    bool m_bHeld = false;
    bool m_bReleased = false;
    qint64 m_nTuned = 0;
    qint64 m_nTunings = 0;
};
