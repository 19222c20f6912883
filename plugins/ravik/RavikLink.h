#pragma once

#include "RavikMessage.h"

#include <QtGlobal>

// What the prototype needs of the link while it is online. The interactor is
// the link to the daemon; tests put a stand-in in its place.
class RavikLink
{
public:
    virtual ~RavikLink() = default;

    virtual void Start() = 0;
    // Identify request, text or binary message; false when refused or failed.
    // A binary message blocks the caller for its whole transfer.
    virtual bool Request(const RAVIKMSG& request) = 0;
    virtual quint32 GetOwnClientId() const = 0;
    // Ends a block transfer in progress at once and refuses later ones; the
    // link is about to go away.
    virtual void AbortTransfers() = 0;
};
