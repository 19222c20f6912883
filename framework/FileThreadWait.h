#pragma once

class QObject;
class QThread;

// Starts a file reader or writer thread at the inherited priority and waits
// for it in a local event loop, so the GUI keeps handling events meanwhile;
// the thread has ended and is joined when this returns.
// Other events may delete owner (the object that asked for the file) during
// the wait: the result is then false and the caller must return at once
// without touching it. True otherwise (also for a null owner).
bool RunFileThread(QThread& thread, const QObject* owner);
