#include "CRavikDaemonReaper.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <vector>

namespace
{
// A killed process is gone at once; the bound only keeps a process the system
// cannot end from holding up its caller.
constexpr int KillWaitMs = 1000;

// Gives the daemon up to graceMs to end on the request it had, kills it if it
// is still running, and deletes it.
void EndWithin(QProcess* daemon, int graceMs)
{
    if (graceMs > 0 && daemon->state() != QProcess::NotRunning)
        daemon->waitForFinished(graceMs);
    if (daemon->state() != QProcess::NotRunning) {
        daemon->kill();
        daemon->waitForFinished(KillWaitMs);
    }
    delete daemon;
}

// Lives in the reaper's thread, as does every daemon it holds.
class CDaemonWatcher : public QObject
{
public:
    explicit CDaemonWatcher(std::atomic<int>* pending)
        : m_pPending(pending)
    {
    }

    void Watch(QProcess* daemon, QDeadlineTimer deadline)
    {
        m_daemons.push_back({daemon, deadline});
        connect(daemon, &QProcess::finished, this, [this, daemon] { Reaped(daemon); });
        if (daemon->state() == QProcess::NotRunning) {
            Reaped(daemon);
            return;
        }
        const int remaining = static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
        QTimer::singleShot(remaining, daemon, [daemon] { daemon->kill(); });
    }

    // graceful: each daemon first gets what is left of its time.
    void EndAll(bool graceful)
    {
        const std::vector<Entry> daemons = std::move(m_daemons);
        m_daemons.clear();
        for (const Entry& entry : daemons) {
            entry.daemon->disconnect(this);
            EndWithin(entry.daemon,
                      graceful ? static_cast<int>(std::max<qint64>(0, entry.deadline.remainingTime())) : 0);
            --*m_pPending;
        }
    }

private:
    struct Entry
    {
        QProcess* daemon;
        QDeadlineTimer deadline;
    };

    void Reaped(QProcess* daemon)
    {
        const auto found = std::find_if(m_daemons.begin(), m_daemons.end(),
                                        [daemon](const Entry& entry) { return entry.daemon == daemon; });
        if (found == m_daemons.end())
            return;
        m_daemons.erase(found);
        daemon->disconnect(this);
        // Not from inside its own signal.
        daemon->deleteLater();
        --*m_pPending;
    }

    std::atomic<int>* m_pPending;
    std::vector<Entry> m_daemons;
};

struct Reaper
{
    QMutex mutex;
    QThread* thread = nullptr;
    CDaemonWatcher* watcher = nullptr;
    std::atomic<int> pending{0};
};

Reaper& TheReaper()
{
    static Reaper reaper;
    return reaper;
}

// The watcher, its thread started on first use; none without an application.
CDaemonWatcher* Watcher()
{
    Reaper& reaper = TheReaper();
    QMutexLocker locker(&reaper.mutex);
    if (!reaper.watcher && QCoreApplication::instance()) {
        reaper.thread = new QThread;
        reaper.thread->setObjectName(QStringLiteral("RavikDaemonReaper"));
        reaper.watcher = new CDaemonWatcher(&reaper.pending);
        reaper.watcher->moveToThread(reaper.thread);
        reaper.thread->start();
        qAddPostRoutine(&CRavikDaemonReaper::Finish);
    }
    return reaper.watcher;
}

void RunOnWatcher(CDaemonWatcher* watcher, bool graceful)
{
    if (QThread::currentThread() == watcher->thread())
        watcher->EndAll(graceful);
    else
        QMetaObject::invokeMethod(watcher, [watcher, graceful] { watcher->EndAll(graceful); },
                                  Qt::BlockingQueuedConnection);
}
}

void CRavikDaemonReaper::Adopt(QProcess* daemon)
{
    if (daemon->state() == QProcess::NotRunning) {
        delete daemon;
        return;
    }
    // The polite request.
    daemon->terminate();
    const QDeadlineTimer deadline(GraceMs);
    CDaemonWatcher* watcher = Watcher();
    if (!watcher) {
        // No thread can take it over: it is ended here.
        EndWithin(daemon, GraceMs);
        return;
    }
    ++TheReaper().pending;
    daemon->moveToThread(watcher->thread());
    QMetaObject::invokeMethod(watcher, [watcher, daemon, deadline] { watcher->Watch(daemon, deadline); },
                              Qt::QueuedConnection);
}

void CRavikDaemonReaper::EndAll()
{
    if (Pending() == 0)
        return;
    CDaemonWatcher* watcher;
    {
        QMutexLocker locker(&TheReaper().mutex);
        watcher = TheReaper().watcher;
    }
    if (watcher)
        RunOnWatcher(watcher, false);
}

int CRavikDaemonReaper::Pending()
{
    return TheReaper().pending.load();
}

void CRavikDaemonReaper::Finish()
{
    Reaper& reaper = TheReaper();
    QThread* thread;
    CDaemonWatcher* watcher;
    {
        QMutexLocker locker(&reaper.mutex);
        thread = reaper.thread;
        watcher = reaper.watcher;
        reaper.thread = nullptr;
        reaper.watcher = nullptr;
    }
    if (!watcher)
        return;
    RunOnWatcher(watcher, true);
    thread->quit();
    thread->wait();
    delete watcher;
    delete thread;
}
