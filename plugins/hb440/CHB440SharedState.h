#pragma once

#include "CAlertFilterMap.h"
#include "CTimeStamp.h"

#include <QList>

#include <array>

class CHB440Data;
class CHB440Prototype;
class CHB440Tool;
class IZarvoComponent;
class IZarvoFramework;

// The hub plug-in's process-wide state: what every hub engine, receiver
// record and hub tool shares. GUI thread only.
class CHB440SharedState
{
public:
    static CHB440SharedState& Instance();
    // Back to the values at program start, with the battery meters switched on now.
    void Reset();

    // When live mode began; 0 in design mode.
    CTimeStamp m_liveSince;
    // When the W6 battery meters were switched on; 0 while they are off.
    CTimeStamp m_batteryCheckStart;
    // The serial links a receiver scan runs on (one scan per link).
    QList<IZarvoComponent*> m_scanningLinks;
    // Some receiver scan runs: presence windows double, the poll schedule changes.
    bool m_bScanInProgress = false;
    // Minutes the receivers' RF samples are kept.
    int m_nSampleLifetime = 720;
    // When some hub last took the inquiry turn.
    CTimeStamp m_lastInquiry;
    // When a question last went out to some hub.
    CTimeStamp m_lastQuestion;
    // Every hub engine (not the discovery engine), in creation order.
    QList<CHB440Data*> m_hubEngines;

    // Some component offered a serial-link connection at the last switch to live mode.
    bool m_bLinkPresent = false;
    // What the hub tools show per receiver in the Device Manager.
    bool m_bShowDevice = true;
    bool m_bShowGroup = true;
    bool m_bShowFrequency = true;
    bool m_bShowAudio = true;
    bool m_bShowRf = true;
    bool m_bShowBattery = true;
    // Sort keys of the W6 rows: 0 name, 1 hardware id, 2 band/group/channel,
    // 3 frequency, 4 off (user order).
    int m_nSortOrder = 0;
    // The show flags in the menus' order: device, group, frequency, audio, RF, battery.
    std::array<bool*, 6> ShowFlags();
    // What the rows show and their order travel with the scene: a change marks
    // it modified.
    void SetShown(const std::array<bool, 6>& shown);
    void SetSortOrder(int order);
    // The index of an order's entry in the sort menus (off, hardware id, name,
    // band/group/channel, frequency); -1 for an order they do not offer.
    static int SortEntryOfOrder(int order);
    // Every hub tool, in creation order.
    QList<CHB440Tool*> m_hubTools;
    // Off flag and threshold per W6 alert type.
    CAlertFilterMap m_alertFilterMap;
    IZarvoFramework* m_pFramework = nullptr;
    // The prototype, to refresh its menu actions from anywhere; null until built.
    CHB440Prototype* m_pPrototype = nullptr;

private:
    CHB440SharedState();
};
