#pragma once

// The keyboard's lock keys as the windowing system reports them. On X11 the
// keyboard's named indicators are read; elsewhere every lock reads as off.
// Tests install a fake.
enum class LockKey { Caps, Num, Scroll };

class IKeyboardLocks
{
public:
    virtual ~IKeyboardLocks() = default;
    // True when the lock is on (toggled).
    virtual bool IsOn(LockKey key) = 0;
};

namespace KeyboardLocks
{
// The service in use; never null.
IKeyboardLocks& Instance();
// Installs a service (null restores the platform's). The caller keeps ownership.
void SetInstance(IKeyboardLocks* locks);
inline bool IsOn(LockKey key)
{
    return Instance().IsOn(key);
}
}
