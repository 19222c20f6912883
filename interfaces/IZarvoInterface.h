#pragma once

#include "GUID.h"

#include <QString>

#include <atomic>

class IZarvoComponent;

// Base of every interface object. An interface object is nested in its owner
// (a component or a per-channel adapter) and lives exactly as long as it.
// The reference count is bookkeeping only: a provider raises it when it hands
// the object out, a holder lowers it when it drops the object, the framework
// raises it while the component is a timer client. Nothing is freed at 0.
// The count is atomic because link threads touch it too.
class IZarvoInterface
{
public:
    virtual ~IZarvoInterface() = default;
    // The owning component (a component's own interface returns itself).
    virtual IZarvoComponent* GetComponent() = 0;
    virtual QString GetName() = 0;
    virtual GUID GetInterfaceId() = 0;

    std::atomic<int> m_nRefCount{0};
};
