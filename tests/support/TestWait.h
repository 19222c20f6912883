#pragma once

#include <functional>

// Waiting for real-time events (threads, sockets, child processes) in tests:
// events are processed until the condition holds or the limit passes. The one
// limit comes from ZARVO_TEST_WAIT_MS (default 20000 ms), so a slow machine
// raises it in one place.
namespace TestWait
{
int LimitMs();
bool Until(const std::function<bool()>& condition, int limitMs = LimitMs());
// Processes events for a while; for checking that something does not happen.
void For(int ms);
}
