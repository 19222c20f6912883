/*
 * Checks that the program runs as a single instance, both with two real starts and with an
 * instance created inside the test. The fixture sets XDG_RUNTIME_DIR to its temporary folder in
 * this process as well as in each child's environment. That way a ZarvoSingleInstance made here
 * and a child program look in the same place. Children run offscreen with standard error kept on
 * its own channel, and Errors drains it.
 */
#include "ZarvoSingleInstance.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{
const QString Program = QStringLiteral(ZARVO_BIN_DIR "/Vantrel");
const QString AnotherInstanceLine =
    QStringLiteral("ZVT-Qt main: another instance of this application is running, exiting");

// Runs the real program, offscreen, with a runtime folder of the test's own, so
// that parallel test runs and a running program never meet.
class StartUpTest : public ::testing::Test
{
protected:
    StartUpTest()
        : m_previousRuntime(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    }

    ~StartUpTest() override
    {
        // Each child still running is killed and given up to 5 s to end before the variable is
        // restored.
        for (QProcess* process : {&first, &second}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        qputenv("XDG_RUNTIME_DIR", m_previousRuntime);
    }

    void Start(QProcess& process)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(Program, {});
        ASSERT_TRUE(process.waitForStarted(10000)) << qPrintable(process.errorString());
    }

    // Waits while the event loop runs (a running instance in this process must answer).
    static bool WaitFinished(QProcess& process, int ms = 20000)
    {
        // The spy is created only for a running process, because one that had already ended would
        // never emit finished again.
        if (process.state() == QProcess::NotRunning)
            return true;
        QSignalSpy finished(&process, &QProcess::finished);
        return finished.wait(ms);
    }

    // Reading empties the buffer, so each call returns only output that was not read before.
    static QString Errors(QProcess& process) { return QString::fromLocal8Bit(process.readAllStandardError()); }

    QTemporaryDir m_runtime;
    QByteArray m_previousRuntime;
    QProcess first;
    QProcess second;
};
}

TEST_F(StartUpTest, SecondStartHandsOverToTheRunningProgram)
{
    Start(first);
    // The first start listens before it builds its window and loads the plug-ins.
    QString firstLog;
    // Standard error is polled in 200 ms steps until the ready line appears, 20 s pass or the
    // first process stops. The reads are appended because each one consumes what it returned.
    const QDeadlineTimer loaded(20000);
    while (!firstLog.contains(QStringLiteral("Available tools:")) && !loaded.hasExpired()
           && first.state() == QProcess::Running) {
        first.waitForReadyRead(200);
        firstLog += Errors(first);
    }
    ASSERT_TRUE(firstLog.contains(QStringLiteral("Available tools:"))) << qPrintable(firstLog);

    Start(second);
    ASSERT_TRUE(second.waitForFinished(20000));
    // The second start must exit normally with code 0 before loading any plug-ins, leaving the
    // first one running.
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    const QString secondLog = Errors(second);
    EXPECT_TRUE(secondLog.contains(AnotherInstanceLine)) << qPrintable(secondLog);
    EXPECT_FALSE(secondLog.contains(QStringLiteral("Loading static plugins")));
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(StartUpTest, RunningInstanceTakesTheMessageAndComesToTheFront)
{
    QWidget window;
    // A minimized window shows whether the message brings it back.
    window.showMinimized();
    // The child finds this instance only if it uses the same name.
    ZarvoSingleInstance running(QStringLiteral("Zarvo Vantrel"));
    ASSERT_TRUE(running.listen());
    running.setActivationWindow(&window);
    QSignalSpy received(&running, &ZarvoSingleInstance::messageReceived);
    // Connecting the message to activateMainWidget makes a received message restore the window.
    QObject::connect(&running, &ZarvoSingleInstance::messageReceived, &running, &ZarvoSingleInstance::activateMainWidget);

    Start(second);
    ASSERT_TRUE(WaitFinished(second));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(Errors(second).contains(AnotherInstanceLine));
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).toString(), QStringLiteral("Do I exist?"));
    EXPECT_FALSE(window.isMinimized());
}

TEST_F(StartUpTest, LeftoverSocketOfAnEndedInstanceIsTakenOver)
{
    ZarvoSingleInstance next(QStringLiteral("Zarvo Vantrel"));
    // What an instance that was killed leaves behind: its socket's name taken.
    QFile leftover(next.serverName());
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    // Nobody answers there; the start becomes the running instance.
    EXPECT_FALSE(next.sendMessage(QStringLiteral("Do I exist?"), 1000));
    EXPECT_TRUE(next.listen());
    EXPECT_TRUE(next.isListening());
}
