/*
 * Tests the WiNRADiO tool against a ScriptedRadio adopted in place of a real receiver, reaching it
 * through its IScanner and IAlertSource interfaces as the framework would. Each test sets a free
 * range, sometimes a schedule, starts the scan and drives the tool by calling TimerTick itself,
 * while FakeClock moves time. The radio's scripted faults (failing or held tunings, absence, a
 * failing open) produce the alerts under test. The sweep fills points apart from the ticks, so
 * tests wait on the radio's last stored index before ticking.
 */
#include "CWinRadioApi.h"
#include "CWinRadioTool.h"
#include "FakeClock.h"
#include "FakeFramework.h"
#include "IAlertSource.h"
#include "IScanner.h"
#include "InterfaceIds.h"
#include "LogCapture.h"
#include "ScriptedRadio.h"
#include "TestWait.h"
#include "WinRadioIds.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

namespace
{
class WinRadioToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pTool = new CWinRadioTool;
        auto radio = std::make_unique<ScriptedRadio>();
        m_pRadio = radio.get();
        // Ownership passes to the tool; m_pRadio is a raw pointer that stays usable only while the
        // tool keeps that receiver.
        m_pTool->AdoptReceiver(std::move(radio));
        m_framework.AddComponent(m_pTool->GetComponentInterface());
        // The interfaces are fetched after the adoption, so both act on the scripted radio.
        m_pScanner = static_cast<IScanner*>(m_pTool->GetComponentInterface()->GetInterface(IID_IScanner));
        m_pAlerts = static_cast<IAlertSource*>(m_pTool->GetComponentInterface()->GetInterface(IID_IAlertSource));
    }

    void TearDown() override { m_framework.RemoveComponent(m_pTool->GetComponentInterface()); }

    // Ticks the tool until its scan ended.
    bool TickUntilIdle()
    {
        // Each attempt ticks once, so ticking goes on until the scan has stopped or the wait's
        // limit runs out.
        return TestWait::Until([&] {
            m_pTool->TimerTick();
            return !m_pTool->IsScanning();
        });
    }

    // Polls closely: the thinning test waits for 1177 sweeps.
    bool WaitForStoredIndex(qint64 index)
    {
        QElapsedTimer waited;
        waited.start();
        // Returns true only if the index was reached within TestWait::LimitMs.
        while (m_pRadio->GetLastStoredIndex() != index && waited.elapsed() < TestWait::LimitMs())
            QThread::usleep(50);
        return m_pRadio->GetLastStoredIndex() == index;
    }

    QStringList AlertTexts()
    {
        QStringList texts;
        for (const CAlertInfo& alert : m_pAlerts->GetAlerts())
            texts.append(alert.m_strText);
        return texts;
    }

    FakeClock m_clock;
    FakeFramework m_framework;
    LogCapture m_log;
    CWinRadioTool* m_pTool = nullptr;
    ScriptedRadio* m_pRadio = nullptr;
    IScanner* m_pScanner = nullptr;
    IAlertSource* m_pAlerts = nullptr;
};
}

TEST_F(WinRadioToolTest, FreeSetupIsCheckedAndConverted)
{
    // 470 to 471 MHz at step index 0 (25 kHz) gives 40 steps plus both ends: 41 points.
    EXPECT_EQ(m_pScanner->SetFreeScan(470.0, 471.0, 0), 0);
    EXPECT_EQ(m_pTool->GetPointsPerSweep(), 41);
    const int changes = m_pScanner->GetChangeCount();
    // A range outside what the tool accepts, a reversed range, a NaN or an infinite bound, and
    // step index 3 are each refused with -1.
    const double refused[][2] = {{100.0, 471.0}, {470.0, 1000.5}, {471.0, 470.0}, {qQNaN(), 471.0}, {470.0, qInf()}};
    for (const auto& range : refused)
        EXPECT_EQ(m_pScanner->SetFreeScan(range[0], range[1], 0), -1) << range[0] << " " << range[1];
    EXPECT_EQ(m_pScanner->SetFreeScan(470.0, 471.0, 3), -1);
    EXPECT_EQ(m_pScanner->SetBandScan(0, -1, 0, -1, -1), -1) << "no band plan";
    // Refused setups leave the change count untouched.
    EXPECT_EQ(m_pScanner->GetChangeCount(), changes);
    double minMHz = 0, maxMHz = 0;
    int band = 0;
    m_pScanner->GetScanSetup(&band, nullptr, nullptr, nullptr, &minMHz, &maxMHz, nullptr, nullptr);
    // Band -1 marks a free-range setup.
    EXPECT_EQ(band, -1);
    EXPECT_EQ(minMHz, 470.0);
    EXPECT_EQ(maxMHz, 471.0);
    // Without stored scans levels are empty and the count is 0 for any index.
    EXPECT_TRUE(m_pScanner->GetScanLevels(0).isEmpty());
    EXPECT_EQ(m_pScanner->GetScanLevelCount(5), 0);
}

TEST_F(WinRadioToolTest, SingleSweepStopsAfterTheFirstCompleteSweepAndKeepsIt)
{
    // The carrier sits on point 20: 470 + 20 × 0.025 = 470.5 MHz.
    m_pRadio->m_level = [](qint64 hz) { return hz == 470500000 ? -40 : -100; };
    ASSERT_EQ(m_pScanner->SetFreeScan(470.0, 471.0, 0), 0);
    m_pScanner->SetSchedule(CTimeStamp(), CTimeStamp(), true);
    ASSERT_TRUE(m_pScanner->StartScan());
    EXPECT_EQ(m_framework.FindTimerClient(m_pTool->GetComponentInterface()).kind, 2);
    EXPECT_EQ(m_framework.FindTimerClient(m_pTool->GetComponentInterface()).intervalMs, 1000);
    EXPECT_TRUE(m_framework.m_statusTexts.contains(QStringLiteral("Connecting to WiNRADiO\u00AE...")));

    ASSERT_TRUE(TickUntilIdle());
    ASSERT_EQ(m_pScanner->GetScanTimes().size(), 1);
    // Index 7 lies beyond the only stored scan, so the newest comes back.
    const QVector<float> levels = m_pScanner->GetScanLevels(7);
    ASSERT_EQ(levels.size(), 41);
    EXPECT_EQ(levels[20], -40.0f);
    EXPECT_EQ(levels[0], -100.0f);
    // A finished single sweep gives up its timer client.
    EXPECT_EQ(m_framework.FindTimerClient(m_pTool->GetComponentInterface()).client, nullptr);
    EXPECT_TRUE(m_pScanner->HasScanData());
    EXPECT_TRUE(AlertTexts().isEmpty());
}

TEST_F(WinRadioToolTest, ZeroDbmReadingsDoNotStallTheScan)
{
    m_pRadio->m_level = [](qint64) { return 0; };
    ASSERT_EQ(m_pScanner->SetFreeScan(470.0, 471.0, 0), 0);
    m_pScanner->SetSchedule(CTimeStamp(), CTimeStamp(), true);
    ASSERT_TRUE(m_pScanner->StartScan());
    ASSERT_TRUE(TickUntilIdle());
    // A 0 dBm reading is stored like any other, for all 41 points.
    EXPECT_EQ(m_pScanner->GetScanLevels(0), QVector<float>(41, 0.0f));
}

TEST_F(WinRadioToolTest, ScheduleWaitsForItsStartAndEndsAtItsStop)
{
    ASSERT_EQ(m_pScanner->SetFreeScan(470.0, 471.0, 0), 0);
    const CTimeStamp now = CTimeStamp::Now();
    // The start lies a minute ahead: the radio still sweeps to index 40, but a tick before the
    // start stores nothing and changes nothing.
    m_pScanner->SetSchedule(now + CTimeStamp(CTimeStamp::MsToTicks(60000)), CTimeStamp(), false);
    ASSERT_TRUE(m_pScanner->StartScan());
    ASSERT_TRUE(TestWait::Until([&] { return m_pRadio->GetLastStoredIndex() == 40; }));
    const int changes = m_pScanner->GetChangeCount();
    m_pTool->TimerTick();
    EXPECT_TRUE(m_log.Contains(QStringLiteral("Waiting, Current time: ")));
    EXPECT_TRUE(m_log.Contains(QStringLiteral("; Start time: ")));
    EXPECT_FALSE(m_pScanner->HasScanData());
    EXPECT_EQ(m_pScanner->GetLastScanTime(), 0);
    EXPECT_EQ(m_pScanner->GetChangeCount(), changes);

    // A stop one second after now, with the clock two seconds on, ends the scan at the next tick
    // without an alert.
    m_pScanner->SetSchedule(CTimeStamp(), now + CTimeStamp(CTimeStamp::MsToTicks(1000)), false);
    m_clock.AdvanceMs(2000);
    m_pTool->TimerTick();
    EXPECT_TRUE(m_log.Contains(QStringLiteral("; Stop time: ")));
    EXPECT_FALSE(m_pTool->IsScanning());
    EXPECT_TRUE(AlertTexts().isEmpty());
}

TEST_F(WinRadioToolTest, AttenuatorDropsScansWhileIdleAndWaitsWhileScanning)
{
    ASSERT_EQ(m_pScanner->SetFreeScan(470.0, 471.0, 0), 0);
    m_pScanner->SetSchedule(CTimeStamp(), CTimeStamp(), true);
    ASSERT_TRUE(m_pScanner->StartScan());
    ASSERT_TRUE(TickUntilIdle());
    ASSERT_TRUE(m_pScanner->HasScanData());
    int changes = m_pScanner->GetChangeCount();
    // While idle, switching the attenuator drops the stored scans and counts as a change.
    EXPECT_EQ(m_pScanner->SetAttenuator(true), 0);
    EXPECT_FALSE(m_pScanner->HasScanData());
    EXPECT_GT(m_pScanner->GetChangeCount(), changes);
    bool on = false, available = false;
    m_pScanner->GetAttenuator(&on, &available);
    EXPECT_TRUE(on && available);

    m_pScanner->SetSchedule(CTimeStamp(), CTimeStamp(), false);
    ASSERT_TRUE(m_pScanner->StartScan());
    ASSERT_TRUE(TestWait::Until([&] {
        m_pTool->TimerTick();
        return m_pScanner->HasScanData();
    }));
    changes = m_pScanner->GetChangeCount();
    // While scanning, the stored scans and the change count stay as they were.
    m_pScanner->SetAttenuator(false);
    EXPECT_TRUE(m_pScanner->HasScanData());
    EXPECT_EQ(m_pScanner->GetChangeCount(), changes);
    EXPECT_TRUE(m_pScanner->IsScanBusy());
    EXPECT_TRUE(m_pScanner->StopScan());
    EXPECT_TRUE(m_pScanner->CanStartScan());
}

TEST_F(WinRadioToolTest, ReadErrorsAndAbsentReceiversStopAsNotResponding)
{
    ASSERT_EQ(m_pScanner->SetFreeScan(470.0, 471.0, 0), 0);
    // From the sixth tuning every tuning fails, which ends the scan as not responding.
    m_pRadio->m_nFailAfter = 5;
    ASSERT_TRUE(m_pScanner->StartScan());
    ASSERT_TRUE(TickUntilIdle());
    EXPECT_EQ(AlertTexts(), QStringList{QStringLiteral("WiNRADiO: Not responding")});

    m_pRadio->m_nFailAfter = -1;
    ASSERT_TRUE(m_pScanner->StartScan());
    EXPECT_TRUE(AlertTexts().isEmpty()) << "a start clears the alerts";
    // A receiver found absent at a tick ends the scan the same way.
    m_pRadio->m_bPresent = false;
    m_pTool->TimerTick();
    EXPECT_FALSE(m_pTool->IsScanning());
    EXPECT_EQ(AlertTexts(), QStringList{QStringLiteral("WiNRADiO: Not responding")});

    // An alert type the user switched off is not reported.
    CAlertFilterMap& filter = CWinRadioApi::Instance().AlertFilter();
    // Switching the alert type off hides it; it is switched back on so the next check can see
    // alerts again.
    filter.SetItem(ALERT_WinRadioNotResponding, true, 0);
    EXPECT_TRUE(AlertTexts().isEmpty());
    filter.SetItem(ALERT_WinRadioNotResponding, false, 0);

    m_pRadio->m_bOpenFails = true;
    EXPECT_FALSE(m_pScanner->StartScan());
    EXPECT_EQ(AlertTexts(), QStringList{QStringLiteral("WiNRADiO: Not available")});
}

TEST_F(WinRadioToolTest, AStuckSweepIsNotRespondingWhileItLastsAndChangesNothing)
{
    ASSERT_EQ(m_pScanner->SetFreeScan(470.0, 471.0, 0), 0);
    // The sixth tuning holds, so five points are ready when the held state shows.
    m_pRadio->m_nHoldAfter = 5;
    ASSERT_TRUE(m_pScanner->StartScan());
    ASSERT_TRUE(TestWait::Until([&] { return m_pRadio->IsHeld(); }));
    int changes = m_pScanner->GetChangeCount();
    m_pTool->TimerTick();
    EXPECT_EQ(m_pScanner->GetChangeCount(), changes + 1) << "the first five points";
    changes = m_pScanner->GetChangeCount();

    // For the first four seconds on the held point no alert shows; from the fifth, Not responding
    // does, while the change count stays and the scan stays busy and stoppable.
    for (int second = 1; second <= 15; ++second) {
        SCOPED_TRACE(second);
        m_clock.AdvanceMs(1000);
        m_pTool->TimerTick();
        EXPECT_EQ(m_pScanner->GetChangeCount(), changes);
        EXPECT_EQ(AlertTexts(), second < 5 ? QStringList() : QStringList{QStringLiteral("WiNRADiO: Not responding")});
        EXPECT_TRUE(m_pScanner->IsScanBusy());
        EXPECT_TRUE(m_pScanner->CanStopScan());
    }

    // The call returns: the sweep goes on and the alert goes.
    m_pRadio->Release();
    ASSERT_TRUE(TestWait::Until([&] {
        m_pTool->TimerTick();
        return m_pScanner->GetChangeCount() != changes;
    }));
    EXPECT_TRUE(AlertTexts().isEmpty());
    EXPECT_TRUE(m_pScanner->IsScanBusy());

    EXPECT_TRUE(m_pScanner->StopScan());
    changes = m_pScanner->GetChangeCount();
    EXPECT_TRUE(m_pScanner->StopScan());
    EXPECT_EQ(m_pScanner->GetChangeCount(), changes) << "stopping an idle scanner changes no data";
}

TEST_F(WinRadioToolTest, ThinningKeepsTheFirstAndTheNewestScans)
{
    // 6801 points: the 1177th sweep is the first beyond 8,000,000 levels, and
    // it stands at position 1176, a multiple of 4.
    ASSERT_EQ(m_pScanner->SetFreeScan(150.0, 1000.0, 2), 0);
    ASSERT_EQ(m_pTool->GetPointsPerSweep(), 6801);
    ASSERT_TRUE(m_pScanner->StartScan());
    const qint64 last = m_pTool->GetPointsPerSweep() - 1;
    qint64 first = 0;
    // 1176 sweeps hold 7,997,976 levels; the 1177th brings 8,004,777, past MaximumStoredLevels.
    for (int sweep = 0; sweep < 1177; ++sweep) {
        // Each tick after a finished sweep takes the whole of it.
        ASSERT_TRUE(WaitForStoredIndex(last));
        // Each sweep gets its own later time, so the sorted check below is meaningful.
        m_clock.AdvanceMs(1000);
        m_pTool->TimerTick();
        const int size = m_pScanner->GetScanTimes().size();
        if (sweep == 0)
            first = m_pScanner->GetScanTimes().first();
        if (sweep < 1176)
            ASSERT_EQ(size, sweep + 1) << "no thinning up to 8,000,000 levels";
    }
    const QVector<qint64> times = m_pScanner->GetScanTimes();
    // Positions 4 to 1172 went; 1176, the newest, stayed.
    EXPECT_EQ(times.size(), 1177 - 293);
    EXPECT_EQ(times.first(), first);
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
    // Index 10000 lies beyond the newest scan, which still holds its 6801 levels.
    EXPECT_EQ(m_pScanner->GetScanLevelCount(10000), 6801);
    m_pScanner->StopScan();
}
