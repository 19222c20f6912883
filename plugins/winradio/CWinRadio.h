#pragma once

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <memory>
#include <vector>

class CWinRadio;

// The sweep thread of one receiver.
class CWinRadioThread : public QThread
{
public:
    explicit CWinRadioThread(CWinRadio* radio)
        : m_pRadio(radio)
    {
    }

protected:
    void run() override;

private:
    CWinRadio* m_pRadio;
};

class WR1000Thread : public CWinRadioThread
{
public:
    using CWinRadioThread::CWinRadioThread;
};

class WRG3Thread : public CWinRadioThread
{
public:
    using CWinRadioThread::CWinRadioThread;
};

// One WiNRADiO receiver: opened, set up and swept on its own thread. The GUI
// thread sets it up while no sweep runs and reads the levels the thread
// stores; the level buffer, the last stored index and the error flag are
// shared under the mutex.
class CWinRadio
{
public:
    static constexpr int DefaultSettleDelayMs = 1000;

    explicit CWinRadio(int deviceIndex);
    // dBm of a WR-1000 signal strength S (16 bits) and of a G3 raw strength R.
    static int LevelFromStrength(int s) { return static_cast<int>(static_cast<quint16>(s)) - 121; }
    static int LevelFromRaw(int raw) { return raw * 100 / 255 - 130; }
    // The thread must have returned (see IsDead). The families' destructors
    // close the handle, also of a receiver a hung call left dead.
    virtual ~CWinRadio();
    CWinRadio(const CWinRadio&) = delete;
    CWinRadio& operator=(const CWinRadio&) = delete;

    virtual bool Open() = 0;
    // Does nothing while the receiver is dead.
    virtual void Close() = 0;
    virtual bool Initialize() = 0;
    // False when not open or without a valid sweep setup.
    virtual bool StartSweep();
    // Stops the thread. The stop limit counts from the start of the point the
    // thread is on, so a call already known to hang is not waited for again;
    // a thread that does not return within it is left running, counted as
    // stranded for the process's end until it returns, and the receiver is
    // marked dead.
    virtual void StopSweep();
    // Refuses step <= 0 and stop < start: no sweep is set up then.
    virtual void SetSweep(qint64 startHz, qint64 stopHz, qint64 stepHz);
    virtual bool IsPresent() = 0;
    virtual QString GetName() = 0;
    // -1 after a tuning error; 1 when the next point is stored too, else 0.
    // measured tells whether the point was stored (level 0 otherwise).
    int GetLevel(qint64 index, int* level, bool* measured = nullptr);

    // The thread side: one tuning and one reading.
    virtual bool Tune(qint64 hz) = 0;
    virtual int ReadLevel() = 0;
    // The sweep loop, run on the receiver's thread.
    void RunSweeps();

    // The thread has been on one point for the stop limit or longer: the
    // library call it is in does not return.
    bool IsStalled();
    // A stop left the thread inside a library call; the handle stays open.
    bool IsDead() const { return m_bDead; }
    bool HasThreadReturned() const;
    // After the thread of a dead receiver returned: closes it and makes it usable.
    void Revive();
    virtual bool IsG3() const = 0;

    int GetDeviceIndex() const { return m_nDeviceIndex; }
    int GetHandle() const { return m_nHandle; }
    bool IsRunning() const { return m_bRunning.load(); }
    int GetSettleDelay() const { return m_nSettleDelay; }
    void SetAttenuator(bool on) { m_bAttenuator = on; }
    bool GetAttenuator() const { return m_bAttenuator; }
    qint64 GetPointCount() const { return m_nPoints; }
    qint64 GetLastStoredIndex();
    QThread* GetThread() const { return m_pThread.get(); }

    // The time a stop waits for the thread (5000 ms; tests shorten it).
    static void SetStopLimitMs(int ms);
    static int StopLimitMs();

protected:
    bool StartThread();
    void SweepUntilStopped();

    int m_nHandle = 0;
    int m_nSettleDelay = DefaultSettleDelayMs;
    bool m_bAttenuator = false;
    qint64 m_nStart = 0;
    qint64 m_nStop = 0;
    qint64 m_nStep = 0;
    int m_nDeviceIndex;
    bool m_bError = false;
    std::vector<int> m_levels;
    qint64 m_nPoints = 0;
    std::atomic<bool> m_bRunning{false};
    qint64 m_nLastStored = -1;
    // Monotonic ms at which the thread began the point it is on; -1 while it
    // is not on one.
    qint64 m_nPointStartMs = -1;
    // From the start of the thread until it leaves the sweep loop.
    bool m_bThreadInside = false;
    // Left inside a library call by a stop; counted by the process's end.
    bool m_bStranded = false;
    bool m_bDead = false;
    std::unique_ptr<CWinRadioThread> m_pThread;
    QMutex m_mutex;
    QWaitCondition m_sweepRead;
};

// A WR-1000 on a serial port, through wrapi32.
class CWR1000Series : public CWinRadio
{
public:
    explicit CWR1000Series(int deviceIndex);
    ~CWR1000Series() override;

    bool Open() override;
    void Close() override;
    bool Initialize() override;
    bool IsPresent() override { return true; }
    QString GetName() override;
    bool Tune(qint64 hz) override;
    int ReadLevel() override;
    bool IsG3() const override { return false; }
};

// A G3 receiver on USB, through wrg305api.
class CWRG3Series : public CWinRadio
{
public:
    explicit CWRG3Series(int deviceIndex);
    ~CWRG3Series() override;

    bool Open() override;
    void Close() override;
    bool Initialize() override;
    void StopSweep() override;
    bool IsPresent() override;
    QString GetName() override;
    bool Tune(qint64 hz) override;
    int ReadLevel() override;
    bool IsG3() const override { return true; }
};
