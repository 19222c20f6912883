/*
 * Calls the prototype's TimerTick every TickMs from a timer that lives and fires on this thread's
 * own event loop. The object and its child timer move into the thread, so enableTimer and
 * disableTimer, emitted from other threads, reach the start and stop slots as queued calls.
 */
#include "RavikPrototypeTimerThread.h"

#include "CRavikPrototype.h"

RavikPrototypeTimerThread::RavikPrototypeTimerThread(CRavikPrototype* prototype)
    : m_pPrototype(prototype)
    , m_pTimer(new QTimer(this))
{
    m_pTimer->setInterval(TickMs);
    moveToThread(this);
    connect(m_pTimer, &QTimer::timeout, this, &RavikPrototypeTimerThread::timeout);
    connect(this, &RavikPrototypeTimerThread::enableTimer, this, &RavikPrototypeTimerThread::onEnable);
    connect(this, &RavikPrototypeTimerThread::disableTimer, this, &RavikPrototypeTimerThread::onDisable);
}

void RavikPrototypeTimerThread::run()
{
    exec();
    // The loop has ended, so the timer is stopped here on the thread that owns it.
    m_pTimer->stop();
}

void RavikPrototypeTimerThread::timeout()
{
    m_pPrototype->TimerTick();
}

void RavikPrototypeTimerThread::onEnable()
{
    m_pTimer->start();
}

void RavikPrototypeTimerThread::onDisable()
{
    m_pTimer->stop();
}
