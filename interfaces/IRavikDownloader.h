#pragma once

#include "IZarvoInterface.h"

#include <QString>
#include <QtGlobal>

// Firmware download into one networked device, and device reboot. One
// download runs at a time; its outcome shows in GetStatus and the status text.
class IRavikDownloader : public IZarvoInterface
{
public:
    // States reported by GetStatus.
    enum
    {
        DOWNLOAD_STATE_IDLE = 1,
        DOWNLOAD_STATE_COMPLETE = 2, // back to idle 4000 ms later
        DOWNLOAD_STATE_FAILED = 3,   // back to idle 4000 ms later
        DOWNLOAD_STATE_BUSY = 4
    };

    // The current state, progress in percent and the client id of the last
    // download (-1 before the first).
    virtual void GetStatus(int* state, int* progress, int* clientId) = 0;
    // Refused (nothing changes) unless the state is idle.
    virtual void StartDownload(quint32 clientId, const QString& file, int model, int image) = 0;
    // Leaves the download record alone.
    virtual void Reboot(quint32 clientId) = 0;
};
