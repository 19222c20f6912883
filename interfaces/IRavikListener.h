#pragma once

#include "IZarvoInterface.h"

#include <QString>
#include <QtGlobal>

// Receives the texts of the devices the network link knows, with the framing
// stars removed. Called on the link's timer thread for every text; each
// listener picks the client ids it cares about. No lock of the link is held
// during the call, but unregistering a listener waits for a call in progress,
// so a listener must not wait on a thread that may be removing components.
class IRavikListener : public IZarvoInterface
{
public:
    virtual void OnMessage(quint32 clientId, const QString& text) = 0;
};
