/*
 * Empties the prototype's output queue one entry at a time, handing each to SendQueuedText with
 * the lock released, and sleeps on the output condition for up to 5 s when the queue is empty.
 * m_bSenderRunning is set for as long as the loop runs, and the loop ends once it sees
 * m_bStopSender.
 */
#include "SenderThread.h"

#include "CRavikPrototype.h"

#include <QDebug>

void SenderThread::run()
{
    CRavikPrototype* p = m_pPrototype;
    p->m_bSenderRunning = true;
    bool holding = false;
    bool timedOut = false;
    while (!p->m_bStopSender) {
        bool haveEntry = false;
        bool remaining = false;
        QPair<quint32, QString> entry;
        if (!holding) {
            // Only tried here; when the lock is busy, this pass falls through to the blocking lock
            // and the wait below.
            holding = p->m_outputMutex.tryLock();
            if (!holding)
                qDebug().noquote() << QStringLiteral("RAVIK: Skipping TX send on interlock timeout");
        }
        if (holding) {
            if (!p->m_outputQueue.isEmpty()) {
                // timedOut means the last wait ended after 5 s rather than on a wake, yet an entry
                // was there.
                if (timedOut)
                    qDebug().noquote() << QStringLiteral("RAVIK: Found message in queue, but not signalled");
                entry = p->m_outputQueue.takeFirst();
                haveEntry = true;
                remaining = !p->m_outputQueue.isEmpty();
            }
            p->m_outputMutex.unlock();
            holding = false;
            // Sent outside the lock, so queueing never waits for the link.
            if (haveEntry)
                p->SendQueuedText(entry.first, entry.second);
            // More entries are waiting, so the loop takes the next one without locking and waiting
            // first.
            if (remaining)
                continue;
        }
        p->m_outputMutex.lock();
        holding = true;
        timedOut = false;
        // Emptiness is checked under the lock, so a wake sent after queueing is not lost; with no
        // wake, the 5 s limit bounds how long a stop goes unseen.
        if (p->m_outputQueue.isEmpty() && !p->m_bStopSender)
            timedOut = !p->m_outputCondition.wait(&p->m_outputMutex, 5000);
    }
    // Leaving the loop after the wait leaves the lock held, so it is released here.
    if (holding)
        p->m_outputMutex.unlock();
    p->m_bSenderRunning = false;
}
