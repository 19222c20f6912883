#pragma once

#include "KeyboardLocks.h"

#include <QSet>

// Lock keys that the test switches; installed while it lives.
class FakeKeyboardLocks : public IKeyboardLocks
{
public:
    FakeKeyboardLocks() { KeyboardLocks::SetInstance(this); }
    ~FakeKeyboardLocks() override { KeyboardLocks::SetInstance(nullptr); }

    bool IsOn(LockKey key) override { return on.contains(int(key)); }
    void Set(LockKey key, bool state) { state ? void(on.insert(int(key))) : void(on.remove(int(key))); }

    QSet<int> on;
};
