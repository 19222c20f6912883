#pragma once

#include "IZarvoInterface.h"

#include <QString>
#include <QtGlobal>

// Queues texts for devices on the device network. Handed out by the network
// link only to components that are IRavikListener providers themselves.
class IRavikSender : public IZarvoInterface
{
public:
    // Queues one text for the device and returns at once. The text goes out
    // unchanged: the caller supplies the device protocol's framing. 0 while
    // the link is offline (nothing queued); the result means nothing else.
    virtual int Send(quint32 clientId, const QString& text) = 0;
};
