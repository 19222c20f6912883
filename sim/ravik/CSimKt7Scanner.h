#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The spectrum scanner of one KT7 receiver channel: who holds it and with
// which tag, the hosts that joined, and the sweep that reports levels.
class CSimKt7Scanner
{
public:
    static constexpr int PairsPerLine = 25;
    static constexpr int MaxPoints = 10000;
    static constexpr int MaxPassesPerTick = 100;

    // What the scanner needs of its receiver.
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void SendScanLine(const QString& line, quint32 hostId) = 0;
        // The levels the tuner reads at the frequencies (kHz), as the wire
        // carries them: dBm negated.
        virtual QList<int> LevelsAt(const QList<int>& kHz) = 0;
        // The frequencies a holder's tag asks to sweep.
        virtual QList<int> SweepOfTag(const QString& tag) const = 0;
    };

    // wireChannel is the channel number hosts use (1 or 2).
    CSimKt7Scanner(Owner* owner, int wireChannel, int msPerPoint);

    // A SCAN line (its tokens, "SCAN" first) from a host.
    void OnLine(const QStringList& tokens, quint32 hostId, qint64 nowMs);
    void OnTick(qint64 nowMs);
    // Another program takes the scanner with its tag and sweeps for the hosts
    // that join; the answer starts with "OK" or "ERR".
    QString Hold(const QString& tag, qint64 nowMs);
    // Whoever holds the scanner lets go.
    QString Free();
    void OnHostGone(quint32 hostId);
    void Reset();

    bool IsReserved() const { return m_bReserved; }
    // 0 while another program holds it.
    quint32 Holder() const { return m_nHolder; }
    const QString& Tag() const { return m_strTag; }
    const QList<quint32>& Added() const { return m_added; }
    bool IsSweeping() const { return m_bSweeping; }

private:
    void Reply(const QString& what, quint32 hostId);
    void StartSweep(const QList<int>& kHz, bool repeat, qint64 nowMs);
    void SendLevels(int from, int count);
    void Release();

    Owner* m_pOwner;
    int m_nChannel;
    int m_nMsPerPoint;
    bool m_bReserved = false;
    quint32 m_nHolder = 0;
    QString m_strTag;
    QList<quint32> m_added;
    bool m_bSweeping = false;
    bool m_bRepeat = false;
    QList<int> m_sweep;
    int m_nSent = 0;
    qint64 m_nStartMs = 0;
};
