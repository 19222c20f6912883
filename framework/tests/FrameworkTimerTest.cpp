#include "CTimerClientList.h"
#include "FrameworkFixture.h"
#include "LogCapture.h"
#include "TestWait.h"

#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace
{
class FrameworkTimer : public FrameworkFixture
{
protected:
    // Three idle clients on a loaded framework.
    void Start()
    {
        m_pPlugin = AddPlugin(QStringLiteral("proto"), 1, {ClassA});
        Load();
        for (const char* name : {"a", "b", "c"})
            m_tools.append(CreateTool(ClassA, QString::fromLatin1(name)));
    }

    IZarvoComponent* C(int i) { return m_tools.at(i)->GetComponentInterface(); }
    int Ticks(int i) { return m_tools.at(i)->Calls(QStringLiteral("TimerTick")); }

    FakePlugin* m_pPlugin = nullptr;
    QList<FakeTool*> m_tools;
};
}

// 1000 ms at a hardware multiplier of 150: due again 1500 ms after the pass
// that called it, and not a millisecond earlier.
TEST_F(FrameworkTimer, HardwareClientRunsEveryScaledInterval)
{
    QSettings().setValue(QStringLiteral("Hardware Timer Multiplier "), 150);
    Start();
    EXPECT_EQ(m_framework->GetHardwareTimerMultiplier(), 150);
    LogCapture log;
    m_framework->SetTimerClient(C(0), 1000, 2);
    EXPECT_TRUE(log.HasLine(QStringLiteral("Added timerclient")));
    EXPECT_EQ(C(0)->m_nRefCount, 1);

    for (int round = 1; round <= 3; ++round) {
        Pass();
        EXPECT_EQ(Ticks(0), round);
        m_clock.AdvanceMs(1500);
        Pass();
        EXPECT_EQ(Ticks(0), round);
        m_clock.AdvanceMs(1);
    }
}

TEST_F(FrameworkTimer, EffectiveIntervalsByKind)
{
    QSettings().setValue(QStringLiteral("Software Timer Multiplier"), 33);
    QSettings().setValue(QStringLiteral("Hardware Timer Multiplier "), 200);
    Start();
    m_framework->SetTimerClient(C(0), 10, 1);   // 3 ms
    m_framework->SetTimerClient(C(1), 100, 7);  // unknown kind: every pass
    m_framework->SetTimerClient(C(2), 100, 2);  // 200 ms
    Pass();
    m_clock.AdvanceMs(4);
    Pass();
    m_clock.AdvanceMs(200);
    Pass();
    EXPECT_EQ(Ticks(0), 3);
    EXPECT_EQ(Ticks(1), 3);
    EXPECT_EQ(Ticks(2), 2);
}

TEST(CTimerClientList, IntervalTimesMultiplierDoesNotOverflow)
{
    CTimerClientList list(1000, 1000);
    EXPECT_EQ(list.EffectiveInterval(86400000, 1), 864000000LL);
    EXPECT_EQ(list.EffectiveInterval(2147483647, 2), 21474836470LL);
    EXPECT_EQ(list.EffectiveInterval(5, 0), 5);
}

// Clearing drops every record at once, also when clients left before, and
// touches no reference count; the cleared list runs nobody.
TEST_F(FrameworkTimer, ClearingForgetsEveryClient)
{
    Start();
    CTimerClientList list(100, 100);
    for (int i = 0; i < 3; ++i)
        list.SetTimerClient(C(i), 10, 0);
    list.SetTimerClient(C(1), 0, 0);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(list.Contains(C(i)));
    EXPECT_EQ(C(0)->m_nRefCount, 1);
    EXPECT_EQ(C(2)->m_nRefCount, 1);
    list.RunPass(1000);
    EXPECT_EQ(Ticks(0) + Ticks(1) + Ticks(2), 0);
    for (int i : {0, 2})
        --C(i)->m_nRefCount;
}

// Settings that are no positive number count as 100; a sane automatic
// software multiplier wins over the manual one.
TEST_F(FrameworkTimer, MultipliersFromTheSettings)
{
    struct Case
    {
        QVariant software, automatic, hardware;
        int expectedSoftware, expectedHardware;
    };
    const Case cases[] = {
        {QVariant(), QVariant(), QVariant(), 100, 100},
        {0, QVariant(), -50, 100, 100},
        {QStringLiteral("fast"), QVariant(), QStringLiteral("x"), 100, 100},
        {250, 400, 125, 400, 125},
        {250, 19, 125, 250, 125},
        {250, 1001, 125, 250, 125},
    };
    for (const Case& test : cases) {
        QSettings settings;
        const QPair<QString, QVariant> values[] = {{QStringLiteral("Software Timer Multiplier"), test.software},
                                                   {QStringLiteral("Auto Software Timer Multiplier"), test.automatic},
                                                   {QStringLiteral("Hardware Timer Multiplier "), test.hardware}};
        for (const auto& value : values) {
            if (value.second.isValid())
                settings.setValue(value.first, value.second);
            else
                settings.remove(value.first);
        }
        Framework framework;
        const std::string what = test.software.toString().toStdString();
        EXPECT_EQ(framework.GetSoftwareTimerMultiplier(), test.expectedSoftware) << what;
        EXPECT_EQ(framework.GetHardwareTimerMultiplier(), test.expectedHardware) << what;
    }
}

TEST_F(FrameworkTimer, RetimingMakesTheClientDueAndKeepsItsKind)
{
    QSettings().setValue(QStringLiteral("Software Timer Multiplier"), 200);
    Start();
    m_framework->SetTimerClient(C(0), 1000, 1);
    Pass();
    m_framework->SetTimerClient(C(0), 100, 0);   // kind 0 is ignored: stays 1
    EXPECT_EQ(C(0)->m_nRefCount, 1);
    Pass();
    EXPECT_EQ(Ticks(0), 2);
    m_clock.AdvanceMs(200);
    Pass();
    EXPECT_EQ(Ticks(0), 2);
    m_clock.AdvanceMs(1);
    Pass();
    EXPECT_EQ(Ticks(0), 3);
}

// A client that removes itself, or another, or adds one during its tick: the
// walk goes on with the next record, never calls a removed one, and reaches
// the added one in the same pass.
TEST_F(FrameworkTimer, ClientsMayChangeTheListDuringAPass)
{
    Start();
    for (int i = 0; i < 2; ++i)
        m_framework->SetTimerClient(C(i), 1000, 0);
    m_tools[0]->m_onCall = [this](const QString& operation) {
        if (operation == QLatin1String("TimerTick")) {
            m_framework->SetTimerClient(C(0), 0, 0);
            m_framework->SetTimerClient(C(1), 0, 0);
            m_framework->SetTimerClient(C(2), 1000, 0);
        }
    };
    Pass();
    EXPECT_EQ(Ticks(0), 1);
    EXPECT_EQ(Ticks(1), 0);
    EXPECT_EQ(Ticks(2), 1);
    EXPECT_EQ(C(0)->m_nRefCount, 0);
    EXPECT_EQ(C(1)->m_nRefCount, 0);
    m_clock.AdvanceMs(1001);
    Pass();
    EXPECT_EQ(Ticks(0), 1);
    EXPECT_EQ(Ticks(2), 2);
}

TEST_F(FrameworkTimer, OnlyClientRemovingItselfEndsThePass)
{
    Start();
    m_framework->SetTimerClient(C(0), 50, 0);
    m_tools[0]->m_onCall = [this](const QString& operation) {
        if (operation == QLatin1String("TimerTick"))
            m_framework->SetTimerClient(C(0), 0, 0);
    };
    Pass();
    m_clock.AdvanceMs(100);
    Pass();
    EXPECT_EQ(Ticks(0), 1);
}

// Removing a component takes it off the timer at once, so it is not called
// between its removal and its deletion; its own later unregistering is harmless.
TEST_F(FrameworkTimer, RemovedComponentIsCalledNoMore)
{
    Start();
    m_framework->SetTimerClient(C(0), 50, 0);
    m_framework->SetTimerClient(C(1), 50, 0);
    m_tools[0]->m_onCall = [this](const QString& operation) {
        if (operation == QLatin1String("TimerTick"))
            m_framework->RemoveComponent(C(1));
    };
    Pass();
    EXPECT_EQ(Ticks(1), 0);
    EXPECT_EQ(C(1)->m_nRefCount, 0);
    m_framework->SetTimerClient(C(1), 0, 0);
    EXPECT_EQ(C(1)->m_nRefCount, 0);
    Reap();
}

TEST_F(FrameworkTimer, WallClockStepDoesNotStallClients)
{
    Start();
    m_framework->SetTimerClient(C(0), 100, 0);
    Pass();
    m_clock.SetUtcMs(m_clock.UtcMsSinceEpoch() + 3600 * 1000);
    m_clock.AdvanceMs(101);
    Pass();
    m_clock.SetUtcMs(m_clock.UtcMsSinceEpoch() - 7200 * 1000);
    m_clock.AdvanceMs(101);
    Pass();
    EXPECT_EQ(Ticks(0), 3);
}

// Another thread changes client 0's record while its tick runs: the change
// waits for the pass, so the pass neither ticks a client that is being
// removed, nor ticks one twice, nor loses a new interval.
TEST_F(FrameworkTimer, ChangesFromAnotherThreadWaitForThePass)
{
    struct Case
    {
        const char* name;
        std::function<void(CTimerClientList&, IZarvoComponent*)> change;
        bool registeredAfter;
        int ticksNextPass;   // in a second pass at the same time
    };
    const Case cases[] = {
        {"removed", [](CTimerClientList& list, IZarvoComponent* c) { list.SetTimerClient(c, 0, 0); }, false, 1},
        {"re-timed", [](CTimerClientList& list, IZarvoComponent* c) { list.SetTimerClient(c, 2000, 0); }, true, 2},
        {"removed and registered again",
         [](CTimerClientList& list, IZarvoComponent* c) {
             list.SetTimerClient(c, 0, 0);
             list.SetTimerClient(c, 1000, 0);
         },
         true, 2},
    };
    Start();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CTimerClientList list(100, 100);
        IZarvoComponent* client = C(0);
        const int countBefore = client->m_nRefCount;
        list.SetTimerClient(client, 1000, 0);
        const int ticksBefore = Ticks(0);
        std::atomic<bool> started{false};
        std::atomic<bool> tickOver{false};
        bool changedAfterTheTick = false;
        std::thread other;
        m_tools[0]->m_onCall = [&](const QString& operation) {
            if (operation != QLatin1String("TimerTick") || other.joinable())
                return;
            other = std::thread([&] {
                started = true;
                test.change(list, client);
                changedAfterTheTick = tickOver;
            });
            QDeadlineTimer limit(TestWait::LimitMs());
            while (!started && !limit.hasExpired())
                QThread::yieldCurrentThread();
            // Room for a change that does not wait to get through.
            QThread::msleep(50);
            tickOver = true;
        };
        list.RunPass(1000);
        other.join();
        m_tools[0]->m_onCall = nullptr;
        EXPECT_TRUE(changedAfterTheTick);
        EXPECT_EQ(Ticks(0) - ticksBefore, 1);
        list.RunPass(1000);
        EXPECT_EQ(Ticks(0) - ticksBefore, test.ticksNextPass);
        EXPECT_EQ(list.Contains(client), test.registeredAfter);
        list.SetTimerClient(client, 0, 0);
        EXPECT_EQ(client->m_nRefCount, countBefore);
    }
}
