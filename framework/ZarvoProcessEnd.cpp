/*
 * Keeps a process-wide atomic count of threads stuck inside outside calls. Finish reads that count
 * at the end of main and ends the process without exit handlers while any thread is still counted.
 */
#include "ZarvoProcessEnd.h"

#include <QtDebug>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace
{
std::atomic<int> g_stranded{0};
}

void ZarvoProcessEnd::AddStrandedThread()
{
    ++g_stranded;
}

void ZarvoProcessEnd::RemoveStrandedThread()
{
    --g_stranded;
}

int ZarvoProcessEnd::StrandedThreads()
{
    return g_stranded.load();
}

int ZarvoProcessEnd::Finish(int code)
{
    const int stranded = StrandedThreads();
    if (stranded == 0)
        return code;
    qDebug("%d thread(s) still inside a driver call: the program ends without its exit handlers", stranded);
    // _Exit skips the stream flushing that a normal exit does, so buffered output is written out
    // here first.
    std::fflush(nullptr);
    std::_Exit(code);
}
