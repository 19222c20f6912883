#pragma once

#include <QThread>
#include <QTimer>

class CRavikPrototype;

// The prototype's 100 ms tick, on a thread of its own. The object lives in
// its own thread with its timer, so the timer runs and fires there.
class RavikPrototypeTimerThread : public QThread
{
    Q_OBJECT

public:
    static constexpr int TickMs = 100;

    explicit RavikPrototypeTimerThread(CRavikPrototype* prototype);

signals:
    void enableTimer();
    void disableTimer();

public slots:
    void timeout();

private slots:
    void onEnable();
    void onDisable();

protected:
    void run() override;

private:
    CRavikPrototype* m_pPrototype;
    QTimer* m_pTimer;
};
