#pragma once

// A thread left inside a call of an outside library (a driver call that never
// came back) still runs that library's code on that library's state. The
// process's exit handlers would destroy that state or unload the library
// under it, or wait for the call for good; a process whose main ends while
// such a thread is left ends without them.
namespace ZarvoProcessEnd
{
// One thread left inside an outside call more; one fewer once it came back.
// Any thread.
void AddStrandedThread();
void RemoveStrandedThread();
int StrandedThreads();
// The end of main, once the program has shut down: code when no thread is
// stranded; otherwise the standard streams are flushed and the process ends
// here with code, without its exit handlers.
int Finish(int code);
}
