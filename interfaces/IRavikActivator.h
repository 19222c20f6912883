#pragma once

#include "IZarvoInterface.h"

#include <QString>
#include <QtGlobal>

// Takes over devices that appear on the device network. Called on the link's
// timer thread on every component that provides IID_IRavikActivator, without
// a lock of the link held.
class IRavikActivator : public IZarvoInterface
{
public:
    // Answers of Activate.
    enum
    {
        ACTIVATE_TAKEN = 0,
        ACTIVATE_OBSOLETE = 1,
        ACTIVATE_NOT_MINE = 2
    };

    // A newly identified device, once per appearance: 0 taken (the
    // implementer now talks to it through IRavikSender), 1 this implementer's
    // device in an unsupported version, anything else not its device.
    virtual int Activate(quint32 clientId, const QString& model, const QString& version) = 0;
    // The device left the daemon's list.
    virtual void ClientLost(quint32 clientId) = 0;
};
