#pragma once

#include "CAlertFilterMap.h"
#include "CCalvexPropertySchema.h"
#include "CTimeStamp.h"

#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <atomic>

class ICalvexTool;

// The one process-wide record the KT7 prototype shares with every KT7 tool.
// The interval settings are written on the GUI thread when going live and read
// on the link's timer thread too, hence atomics; everything else is used on
// the GUI thread only, apart from the immutable schema.
class CCalvexGlobals
{
public:
    static CCalvexGlobals& Instance();

    const CCalvexPropertySchema schema;

    // Every KT7 tool in the order of its initialisation (GUI thread only).
    QList<ICalvexTool*> tools;
    CTimeStamp liveSince;
    // Columns of the KT7 rows in the Device Manager.
    bool showDevice = true;
    bool showGroup = true;
    bool showFreq = true;
    bool showAudio = true;
    bool showRF = true;
    bool showBatt = true;
    // The six above in the menus' order: device, group, frequency, audio, RF, battery.
    std::array<bool*, 6> ShowFlags()
    {
        return {&showDevice, &showGroup, &showFreq, &showAudio, &showRF, &showBatt};
    }
    // Sort codes: 0 name, 1 hardware id, 2 band/group/channel, 3 frequency, 4 off.
    int channelSortOrder = 0;
    int boxSortOrder = 1;
    // Sets one of the two orders; true when that changed it (the scene keeps them).
    bool SetSortOrder(int CCalvexGlobals::*order, int value);
    int vaultLifetimeMinutes = 1440;
    CAlertFilterMap alertFilter;
    // Twelve upper-case hexadecimal digits naming this program to the
    // receivers' scan arbitration.
    QString stationId;

    // Milliseconds.
    std::atomic<int> pingInterval{0};
    std::atomic<int> meterInterval{250};
    std::atomic<int> propertyPersistence{1000};
    std::atomic<int> messageInterval{20};
    std::atomic<int> initializationInterval{0};

    // The application setting "RF Auto Logging". Every tool re-reads it on
    // each tick: one read serves them all for RfAutoLoggingReadMs.
    static constexpr qint64 RfAutoLoggingReadMs = 100;
    static bool ReadRfAutoLogging();
    // The last read: its monotonic time (0 for none yet) and its answer.
    std::atomic<qint64> rfAutoLoggingReadAt{0};
    std::atomic<bool> rfAutoLogging{false};

    // The hardware ids 0-255 that no KT7 tool uses (GUI thread only).
    QSet<int> FreeHardwareIds() const;

private:
    CCalvexGlobals() = default;
};
