#pragma once

// The limit, in milliseconds, of every test's wait for a real-time event
// (a simulator's reply, a thread's work): ZARVO_TEST_WAIT_MS when set to a
// positive number, else 20000. Slow machines raise it; nothing waits longer
// than the event takes.
int TestWaitMs();
