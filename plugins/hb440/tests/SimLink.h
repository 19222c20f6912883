#pragma once

#include "FakeClock.h"
#include "SimHub.h"

#include <QList>

#include <cstdint>
#include <functional>
#include <vector>

class CHB440Data;

// The serial-link tool with the hub tools' and the discovery connection's
// link objects, in miniature and in process: each Poll sends one message as
// the link does (devices in turn, the claiming device alone while a transfer
// runs), lets the fake clock run, and offers what the simulated hubs sent by
// then to the hub engines first (the claiming one before the others) and the
// discovery engine last.
class SimLink
{
public:
    SimLink(zvsim::SimHub& hub, FakeClock& clock);

    // A hub tool's engine.
    void AddHub(CHB440Data* engine);
    // The discovery engine of the hub prototype.
    void SetDiscovery(CHB440Data* engine);

    // As the serial tool: after each message nothing more is sent until a
    // device took a reply or 200 ms passed.
    void PaceAsSerialTool(bool on) { m_bPaced = on; }
    // The cable is cut: what either side sends meanwhile is lost.
    void SetCut(bool cut) { m_bCut = cut; }

    void Poll(int stepMs = 20);
    // Polls until done() holds, at most ms of fake time; returns done().
    bool RunUntil(const std::function<bool()>& done, int ms);
    void Run(int ms) { RunUntil([] { return false; }, ms); }

    // Hub addresses the discovery engine reported, in order.
    QList<int> m_foundHubs;
    int m_nRequestsSeen = 0;

private:
    // Bytes the device sends this poll; empty when nothing.
    QByteArray NextMessage(int device, bool* exclusive);
    void Deliver();
    // Whether a device took the frame.
    bool Digest(const QByteArray& frame);
    zvsim::SimClock::time_point Now() const;

    zvsim::SimHub& m_hub;
    FakeClock& m_clock;
    // Hub engines, then the discovery engine (when set).
    std::vector<CHB440Data*> m_devices;
    CHB440Data* m_pDiscovery = nullptr;
    int m_nCurrent = -1;
    bool m_bExclusive = false;
    int m_nPollPosition = -1;
    QByteArray m_frame;
    bool m_bPaced = false;
    bool m_bCut = false;
    // When the last message went out, while no device took a reply since; -1 none.
    qint64 m_nAwaitingSinceMs = -1;
};
