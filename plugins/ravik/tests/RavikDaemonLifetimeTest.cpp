// The daemon the link starts is asked to end when the link goes, and going
// offline does not wait for it: the daemon is waited for, and killed when it
// ignores the request, off the GUI thread; whatever is left is killed at the
// program's exit. A stopped daemon cannot act on the request: it stands for
// one that ignores it.
#include "CRavikDaemonReaper.h"
#include "CRavikRandom.h"
#include "ChildProcesses.h"
#include "RavikInteractor.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSettings>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace
{
QList<qint64> Daemons()
{
    return ChildProcesses::Of(getpid(), "Ravik");
}

// Polls without processing this thread's events: nothing of the ending may
// rely on the GUI thread's event loop.
bool WithoutEventsUntil(const std::function<bool()>& condition)
{
    const QDeadlineTimer limit(TestWait::LimitMs());
    while (!condition()) {
        if (limit.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

class RavikDaemonLifetime : public ::testing::Test
{
protected:
    RavikDaemonLifetime()
    {
        // The daemon takes a free port; the link sends to the discard port.
        qputenv("ZARVO_SIM_RAVIK_PORT", "0");
        QSettings(QStringLiteral("Zarvo"), QStringLiteral("Ravik Server")).setValue(QStringLiteral("Local UDP port"), 9);
        RavikInteractor::SetCommandLine({QStringLiteral("test")});
    }
    ~RavikDaemonLifetime() override
    {
        for (qint64 pid : Daemons())
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        CRavikDaemonReaper::EndAll();
        RavikInteractor::SetCommandLine({});
        QSettings(QStringLiteral("Zarvo"), QStringLiteral("Ravik Server")).remove(QString());
        qunsetenv("ZARVO_SIM_RAVIK_PORT");
    }

    // A link gone live with its daemon running; the daemon's process id.
    qint64 GoLive(std::unique_ptr<RavikInteractor>* link)
    {
        link->reset(new RavikInteractor(&m_random, nullptr));
        (*link)->Start();
        QList<qint64> daemons;
        EXPECT_TRUE(WithoutEventsUntil([&] { return !(daemons = Daemons()).isEmpty(); }));
        EXPECT_EQ(daemons.size(), 1) << "a daemon asked to end before is gone when the next one starts";
        return daemons.value(0);
    }

    CRavikRandom m_random;
};
}

TEST_F(RavikDaemonLifetime, GoingOfflineDoesNotWaitForTheDaemon)
{
    for (const bool ignoresTheRequest : {false, true}) {
        SCOPED_TRACE(ignoresTheRequest ? "the daemon ignores the request" : "the daemon ends on the request");
        ASSERT_TRUE(Daemons().isEmpty());
        std::unique_ptr<RavikInteractor> link;
        const qint64 daemon = GoLive(&link);
        if (ignoresTheRequest)
            ::kill(static_cast<pid_t>(daemon), SIGSTOP);

        link.reset();
        if (ignoresTheRequest) {
            EXPECT_TRUE(ChildProcesses::Runs(daemon)) << "going offline neither waited for the daemon nor killed it";
            EXPECT_EQ(CRavikDaemonReaper::Pending(), 1);
        }
        EXPECT_TRUE(WithoutEventsUntil([] { return Daemons().isEmpty(); }))
            << "the daemon is ended and reaped on its own";
        EXPECT_EQ(CRavikDaemonReaper::Pending(), 0);
    }
}

// Going live and offline again and again, each daemon ignoring the request:
// the one left ending is killed when the next starts, so they do not pile up.
TEST_F(RavikDaemonLifetime, QuickSwitchesPileNoDaemonsUp)
{
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        std::unique_ptr<RavikInteractor> link;
        const qint64 daemon = GoLive(&link);
        ::kill(static_cast<pid_t>(daemon), SIGSTOP);
        link.reset();
        EXPECT_EQ(Daemons(), QList<qint64>{daemon});
    }
}

// A program that goes offline with a daemon ignoring the request and ends at
// once leaves no daemon behind.
TEST_F(RavikDaemonLifetime, NoDaemonOutlivesTheProgram)
{
    QProcess program;
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/ravik_offline_program"), QStringList());
    ASSERT_TRUE(program.waitForStarted(TestWait::LimitMs()));
    ASSERT_TRUE(program.waitForReadyRead(TestWait::LimitMs()));
    ASSERT_EQ(program.readLine().trimmed(), QByteArray("live"));
    const QList<qint64> daemons = ChildProcesses::Of(program.processId(), "Ravik");
    ASSERT_EQ(daemons.size(), 1);
    ::kill(static_cast<pid_t>(daemons.first()), SIGSTOP);

    program.write("offline\n");
    ASSERT_TRUE(program.waitForFinished(TestWait::LimitMs()));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const bool left = ChildProcesses::Runs(daemons.first());
    EXPECT_FALSE(left) << "the daemon outlived the program";
    if (left)
        ::kill(static_cast<pid_t>(daemons.first()), SIGKILL);
}
