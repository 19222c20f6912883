#pragma once

class QProcess;

// The daemons the link asked to end that have not ended yet. Going offline
// must not wait for them on the GUI thread: each is watched on a thread of
// the reaper's own and killed there when it ignores the request for GraceMs.
// One still running when the next daemon starts is killed then, as the port
// is the new one's; at the program's exit whatever is left gets the rest of
// its time and is then killed, so no daemon outlives the program.
class CRavikDaemonReaper
{
public:
    static constexpr int GraceMs = 3000;

    // Asks the daemon to end and takes it over. It is a process without a
    // parent that lives in the calling thread and no longer signals anyone.
    static void Adopt(QProcess* daemon);
    // Kills the daemons still ending and returns once they are gone.
    static void EndAll();
    // Daemons asked to end and not yet reaped.
    static int Pending();
    // The program's exit (also called by the application's destructor):
    // waits out each daemon's time, kills the rest and ends the thread.
    static void Finish();
};
