#include "FileThreadWait.h"

#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QThread>

bool RunFileThread(QThread& thread, const QObject* owner)
{
    const bool hasOwner = owner != nullptr;
    const QPointer<const QObject> guard(owner);
    QEventLoop loop;
    // Queued: a thread that ends before the loop runs still ends the wait.
    QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread.start(QThread::InheritPriority);
    loop.exec();
    // The loop can also end early when the application quits.
    thread.wait();
    return !hasOwner || !guard.isNull();
}
