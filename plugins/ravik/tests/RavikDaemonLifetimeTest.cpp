// The daemon the link starts ends with the link, even when no event loop runs
// afterwards (program exit, the end of a test): nothing of it is left behind,
// neither the process nor the object that would have reaped it.
#include "CRavikRandom.h"
#include "RavikInteractor.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace
{
// Our child processes running the daemon program, zombies included.
QList<pid_t> DaemonChildren()
{
    QList<pid_t> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ..."; comm may hold blanks, so read after its ')'.
        const QByteArray line = stat.readAll();
        const int open = line.indexOf('(');
        const int close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (line.mid(open + 1, close - open - 1) == "Ravik" && rest.size() > 1 && rest.at(1).toInt() == getpid())
            children.append(pid);
    }
    return children;
}
}

TEST(RavikDaemonLifetime, TheDaemonEndsWithTheLinkWithoutAnEventLoop)
{
    struct Case
    {
        const char* name;
        // A stopped daemon cannot act on the polite request: it stands for
        // one that ignores it.
        bool ignoresTermination;
    };
    ASSERT_TRUE(DaemonChildren().isEmpty());
    qputenv("ZARVO_SIM_RAVIK_PORT", "0");
    QSettings(QStringLiteral("Zarvo"), QStringLiteral("Ravik Server")).setValue(QStringLiteral("Local UDP port"), 9);
    RavikInteractor::SetCommandLine({QStringLiteral("test")});
    for (const Case& c : {Case{"polite request", false}, Case{"daemon ignores it", true}}) {
        SCOPED_TRACE(c.name);
        CRavikRandom random;
        auto* link = new RavikInteractor(&random, nullptr);
        link->Start();
        QList<pid_t> daemons;
        ASSERT_TRUE(TestWait::Until([&] { return !(daemons = DaemonChildren()).isEmpty(); }));
        ASSERT_EQ(daemons.size(), 1);
        if (c.ignoresTermination)
            ::kill(daemons.first(), SIGSTOP);

        delete link;
        const QList<pid_t> left = DaemonChildren();
        EXPECT_TRUE(left.isEmpty()) << "the daemon is ended and reaped at once";
        for (pid_t pid : left)
            ::kill(pid, SIGKILL);
        // Reaps what was left, so that the next case starts clean.
        TestWait::Until([] { return DaemonChildren().isEmpty(); });
    }
    RavikInteractor::SetCommandLine({});
    QSettings(QStringLiteral("Zarvo"), QStringLiteral("Ravik Server")).remove(QString());
    qunsetenv("ZARVO_SIM_RAVIK_PORT");
}
