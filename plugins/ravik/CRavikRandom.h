#pragma once

#include <QMutex>
#include <QtGlobal>

// The link's own random numbers (client id and message sequences): the
// classic linear congruential generator, each draw 0 to 32767. Seeded with
// the time in seconds, so two starts within one second draw the same numbers.
class CRavikRandom
{
public:
    void Seed(quint32 seed)
    {
        QMutexLocker locker(&m_mutex);
        m_nState = seed;
    }
    int Next()
    {
        QMutexLocker locker(&m_mutex);
        m_nState = m_nState * 214013u + 2531011u;
        return static_cast<int>((m_nState >> 16) & 0x7FFF);
    }
    // 0x81 in the top byte, then three random bytes from the top down.
    quint32 MakeClientId()
    {
        const quint32 r1 = static_cast<quint32>(Next() % 256);
        const quint32 r2 = static_cast<quint32>(Next() % 256);
        const quint32 r3 = static_cast<quint32>(Next() % 256);
        return (0x81u << 24) | (r1 << 16) | (r2 << 8) | r3;
    }

private:
    QMutex m_mutex;
    quint32 m_nState = 1;
};
