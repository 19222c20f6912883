/*
 * Sweeps a receiver across a range of frequencies on a worker thread. SetSweep sizes the level
 * buffer, StartThread resets progress and starts the thread, and the thread tunes each point,
 * reads its level and stores it while a reader pulls levels through GetLevel. All state shared
 * with the thread is guarded by m_mutex. After storing the last point the thread waits on
 * m_sweepRead until that point is read or the sweep stops, then starts again at index 0. StopSweep
 * waits only a bounded time; a thread still inside the library is left running, the object is
 * marked dead and the thread is counted as stranded until it returns.
 */
#include "CWinRadio.h"

#include "CWinRadioApi.h"
#include "ZarvoClock.h"
#include "ZarvoProcessEnd.h"

#include <QtDebug>

#include <algorithm>
#include <limits>
#include <new>

namespace
{
// One limit for all receivers, 5000 ms by default; it is atomic so any thread can read it without
// the mutex.
std::atomic<int> g_stopLimitMs{5000};

// The library takes 32-bit frequencies.
bool FitsLibrary(qint64 hz)
{
    // Negative values and values above the unsigned int maximum are rejected. For example,
    // 5,000,000,000 Hz fails, so Tune returns false and the sweep ends with an error.
    return hz >= 0 && hz <= static_cast<qint64>(std::numeric_limits<unsigned int>::max());
}
}

void CWinRadioThread::run()
{
    m_pRadio->RunSweeps();
}

CWinRadio::CWinRadio(int deviceIndex)
    : m_nDeviceIndex(deviceIndex)
{
}

CWinRadio::~CWinRadio() = default;

void CWinRadio::SetStopLimitMs(int ms)
{
    g_stopLimitMs = ms;
}

int CWinRadio::StopLimitMs()
{
    return g_stopLimitMs;
}

void CWinRadio::SetSweep(qint64 startHz, qint64 stopHz, qint64 stepHz)
{
    QMutexLocker lock(&m_mutex);
    // An invalid range leaves zero points, so StartThread refuses to run.
    if (stepHz <= 0 || stopHz < startHz) {
        m_nPoints = 0;
        return;
    }
    // For example, 100 to 200 step 30 gives 100 / 30 + 1 = 4 points, at 100, 130, 160 and 190; the
    // stop value itself need not be a point.
    const qint64 points = (stopHz - startHz) / stepHz + 1;
    try {
        // The buffer only grows; a shorter sweep reuses the front of it.
        if (static_cast<qint64>(m_levels.size()) < points)
            m_levels.resize(static_cast<size_t>(points));
    } catch (const std::bad_alloc&) {
        qDebug("WiNRADiO: no room for a sweep of %lld points", points);
        m_nPoints = 0;
        return;
    }
    m_nStart = startHz;
    m_nStop = stopHz;
    m_nStep = stepHz;
    m_nPoints = points;
}

bool CWinRadio::StartThread()
{
    if (m_bDead || m_nPoints <= 0)
        return false;
    {
        QMutexLocker lock(&m_mutex);
        // -1 means nothing is stored yet, so the thread starts at index 0.
        m_nLastStored = -1;
        m_nPointStartMs = -1;
        m_bError = false;
        m_bRunning = true;
        m_bThreadInside = true;
    }
    m_pThread->start(QThread::InheritPriority);
    return true;
}

bool CWinRadio::StartSweep()
{
    if (m_nHandle == 0)
        return false;
    return StartThread();
}

void CWinRadio::StopSweep()
{
    // The budget is reduced by the time the current point has already spent in the library. With a
    // 5000 ms limit and a point begun 3000 ms ago, the wait is 2000 ms.
    qint64 waitMs = StopLimitMs();
    {
        QMutexLocker lock(&m_mutex);
        m_bRunning = false;
        // A final point that was stored but never read is dropped. The wakeAll then ends the
        // thread's wait at the end of the sweep.
        if (m_nLastStored + 1 == m_nPoints)
            m_nLastStored = -1;
        m_sweepRead.wakeAll();
        if (m_nPointStartMs >= 0)
            waitMs -= ZarvoClock::Current()->MonotonicMs() - m_nPointStartMs;
    }
    // A receiver left dead by an earlier stop is known to hang.
    if (m_bDead)
        waitMs = 0;
    // Never negative and never above the limit.
    waitMs = std::clamp<qint64>(waitMs, 0, StopLimitMs());
    if (m_pThread && !m_pThread->wait(QDeadlineTimer(waitMs))) {
        // Terminating would kill the thread inside the library; it keeps its
        // handle and the library until the call comes back.
        qDebug("WiNRADiO: the sweep of %s did not stop; it is left to return", qPrintable(GetName()));
        m_bDead = true;
        QMutexLocker lock(&m_mutex);
        // The stranded count is raised only once, and only while the thread is still inside a
        // call.
        if (m_bThreadInside && !m_bStranded) {
            m_bStranded = true;
            ZarvoProcessEnd::AddStrandedThread();
        }
    }
}

bool CWinRadio::HasThreadReturned() const
{
    return !m_pThread || m_pThread->isFinished() || !m_pThread->isRunning();
}

void CWinRadio::Revive()
{
    // Acts only when the receiver is dead and its thread has returned. m_bDead is cleared first
    // because Close does nothing while it is set.
    if (!m_bDead || !HasThreadReturned())
        return;
    m_bDead = false;
    Close();
}

bool CWinRadio::IsStalled()
{
    QMutexLocker lock(&m_mutex);
    // True when the current point has been in the library for at least the stop limit.
    return m_nPointStartMs >= 0 && ZarvoClock::Current()->MonotonicMs() - m_nPointStartMs >= StopLimitMs();
}

qint64 CWinRadio::GetLastStoredIndex()
{
    QMutexLocker lock(&m_mutex);
    return m_nLastStored;
}

// Returns -1 after a tune failure, and 0 with *level = 0 for an index not stored yet or out of
// range. Otherwise it returns 1 when a later point is also stored, else 0 with the level set.
// Example with 4 points and index 2 stored: GetLevel(1) gives 1, GetLevel(2) gives 0 with a level,
// and GetLevel(3) gives 0 unmeasured.
int CWinRadio::GetLevel(qint64 index, int* level, bool* measured)
{
    QMutexLocker lock(&m_mutex);
    *level = 0;
    if (measured)
        *measured = false;
    if (m_bError)
        return -1;
    if (index < 0 || index > m_nLastStored || index >= m_nPoints)
        return 0;
    *level = m_levels[static_cast<size_t>(index)];
    if (measured)
        *measured = true;
    const int result = (index + 1 <= m_nLastStored && m_nLastStored < m_nPoints) ? 1 : 0;
    // Reading the last point resets progress and wakes the thread, so the next sweep begins.
    if (index + 1 == m_nPoints) {
        m_nLastStored = -1;
        m_sweepRead.wakeAll();
    }
    return result;
}

void CWinRadio::RunSweeps()
{
    // Once the loop ends, the thread is marked as out of the library, and any stranded count
    // StopSweep added is removed.
    SweepUntilStopped();
    QMutexLocker lock(&m_mutex);
    m_bThreadInside = false;
    if (m_bStranded) {
        m_bStranded = false;
        ZarvoProcessEnd::RemoveStrandedThread();
    }
}

void CWinRadio::SweepUntilStopped()
{
    while (m_bRunning.load()) {
        qint64 index;
        qint64 hz;
        {
            QMutexLocker lock(&m_mutex);
            // After the last point has been read, m_nLastStored is -1, so this index wraps to 0.
            index = m_nLastStored + 1;
            hz = m_nStart + index * m_nStep;
            // The start time marks a point inside the library; IsStalled and StopSweep read it.
            // Tune and ReadLevel run without the lock, so a blocking library call does not block
            // readers.
            m_nPointStartMs = ZarvoClock::Current()->MonotonicMs();
        }
        // A tune failure ends the thread with the error set; GetLevel then returns -1.
        if (!Tune(hz)) {
            QMutexLocker lock(&m_mutex);
            m_bError = true;
            m_nPointStartMs = -1;
            return;
        }
        const int level = ReadLevel();
        QMutexLocker lock(&m_mutex);
        m_levels[static_cast<size_t>(index)] = level;
        m_nLastStored = index;
        m_nPointStartMs = -1;
        if (index == m_nPoints - 1) {
            // The sweep waits until the reader took its last point or a stop.
            while (m_bRunning.load() && m_nLastStored == index)
                m_sweepRead.wait(&m_mutex);
        }
    }
}

// WR-1000 ------------------------------------------------------------------

CWR1000Series::CWR1000Series(int deviceIndex)
    : CWinRadio(deviceIndex)
{
    m_pThread = std::make_unique<WR1000Thread>(this);
}

CWR1000Series::~CWR1000Series()
{
    // Stops only if the thread is still running. Revive then closes the handle if the thread has
    // returned; if the thread is still inside the library, both closes do nothing.
    if (!HasThreadReturned())
        StopSweep();
    // Left dead by a call that has returned since: its handle is closed too.
    Revive();
    Close();
}

bool CWR1000Series::Open()
{
    const WrApiBinding& api = CWinRadioApi::Instance().WrApi();
    if (m_bDead || !api.OpenRadioDevice)
        return false;
    m_nHandle = api.OpenRadioDevice(0);
    return m_nHandle != 0;
}

void CWR1000Series::Close()
{
    const WrApiBinding& api = CWinRadioApi::Instance().WrApi();
    if (m_bDead || m_nHandle == 0 || !api.CloseRadioDevice)
        return;
    api.CloseRadioDevice(m_nHandle);
    m_nHandle = 0;
}

bool CWR1000Series::Initialize()
{
    const WrApiBinding& api = CWinRadioApi::Instance().WrApi();
    if (m_nHandle == 0)
        return false;
    // Here only -1 counts as success, as with SetFrequency in Tune.
    if (api.SetPower(m_nHandle, -1) != -1) {
        qDebug("Could not power up WiNRADiO\n");
        return false;
    }
    char record[CWinRadioApi::InfoRecordSize] = {};
    const qint32 size = CWinRadioApi::InfoRecordSize;
    // The record's first four bytes carry its size into the call. SettleDelayFromInfo keeps the
    // current delay as its fallback.
    memcpy(record, &size, sizeof size);
    api.GetRadioDeviceInfo(m_nHandle, record);
    m_nSettleDelay = CWinRadioApi::SettleDelayFromInfo(record, sizeof record, m_nSettleDelay);
    if (api.SetMode(m_nHandle, 2) == 0)
        return false;
    if (api.SetAtten(m_nHandle, m_bAttenuator ? -1 : 0) == 0)
        return false;
    api.SetMute(m_nHandle, 0);
    api.SetMute(m_nHandle, -1);
    return api.SetScanMode(m_nHandle, 1) != 0;
}

QString CWR1000Series::GetName()
{
    return QStringLiteral("WiNRADiO\u00AE-%1(COM)").arg(m_nDeviceIndex);
}

bool CWR1000Series::Tune(qint64 hz)
{
    // Fails on a frequency out of range or any library result other than -1. Otherwise it waits
    // the settle delay before the level is read.
    if (!FitsLibrary(hz) || CWinRadioApi::Instance().WrApi().SetFrequency(m_nHandle, static_cast<unsigned int>(hz)) != -1)
        return false;
    QThread::msleep(static_cast<unsigned long>(m_nSettleDelay));
    return true;
}

int CWR1000Series::ReadLevel()
{
    return LevelFromStrength(CWinRadioApi::Instance().WrApi().GetSignalStrength(m_nHandle));
}

// G3 -----------------------------------------------------------------------

CWRG3Series::CWRG3Series(int deviceIndex)
    : CWinRadio(deviceIndex)
{
    m_pThread = std::make_unique<WRG3Thread>(this);
}

CWRG3Series::~CWRG3Series()
{
    if (!HasThreadReturned())
        StopSweep();
    // Left dead by a call that has returned since: its handle is closed too.
    Revive();
    Close();
}

bool CWRG3Series::Open()
{
    CWinRadioApi& registry = CWinRadioApi::Instance();
    const G3ApiBinding& api = registry.G3Api();
    QByteArray serial;
    // The device's serial is found by its index; a missing device makes Open fail.
    if (m_bDead || !api.Open || !registry.FindDeviceByIndex(m_nDeviceIndex, &serial))
        return false;
    m_nHandle = api.Open(serial.constData());
    if (m_nHandle == 0)
        return false;
    // The codec is stopped right after opening; Initialize starts it again.
    api.CodecStop(m_nHandle);
    return true;
}

void CWRG3Series::Close()
{
    const G3ApiBinding& api = CWinRadioApi::Instance().G3Api();
    if (m_bDead || m_nHandle == 0 || !api.CloseRadioDevice)
        return;
    api.CloseRadioDevice(m_nHandle);
    m_nHandle = 0;
}

bool CWRG3Series::Initialize()
{
    const G3ApiBinding& api = CWinRadioApi::Instance().G3Api();
    if (m_nHandle == 0)
        return false;
    if (api.SetPower(m_nHandle, 1) == 0 || api.SetAtten(m_nHandle, m_bAttenuator ? 1 : 0) == 0
        || api.SetAGC(m_nHandle, 3) == 0)
        return false;
    api.SetFMW(m_nHandle, 1);
    return api.CodecStart(m_nHandle, nullptr, nullptr) != 0;
}

void CWRG3Series::StopSweep()
{
    CWinRadio::StopSweep();
    // The codec is stopped only when the stop succeeded and a handle is open; a dead receiver is
    // not called.
    if (!m_bDead && m_nHandle != 0)
        CWinRadioApi::Instance().G3Api().CodecStop(m_nHandle);
}

bool CWRG3Series::IsPresent()
{
    return CWinRadioApi::Instance().IsDevicePresent(m_nDeviceIndex);
}

QString CWRG3Series::GetName()
{
    return QStringLiteral("WiNRADiO\u00AE-%1(USB)").arg(m_nDeviceIndex);
}

bool CWRG3Series::Tune(qint64 hz)
{
    const G3ApiBinding& api = CWinRadioApi::Instance().G3Api();
    // The frequency is set asynchronously, then waited for, so ReadLevel reads at the new
    // frequency.
    return FitsLibrary(hz) && api.SetFreqAsync(m_nHandle, static_cast<unsigned int>(hz)) != 0
        && api.WaitFreqAsync(m_nHandle) != 0;
}

int CWRG3Series::ReadLevel()
{
    return LevelFromRaw(CWinRadioApi::Instance().G3Api().GetRawSignalStrength(m_nHandle));
}
