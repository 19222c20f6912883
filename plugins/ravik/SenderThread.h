#pragma once

#include <QThread>

class CRavikPrototype;

// Empties the prototype's queue of texts for devices, sending each outside
// the queue's lock.
class SenderThread : public QThread
{
    Q_OBJECT

public:
    explicit SenderThread(CRavikPrototype* prototype)
        : m_pPrototype(prototype)
    {
    }

protected:
    void run() override;

private:
    CRavikPrototype* m_pPrototype;
};
