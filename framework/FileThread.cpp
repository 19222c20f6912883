/*
 * Runs a subclass's Work on the thread and reports its outcome through the caller's flag.
 */
#include "FileThread.h"

#include <QDebug>

FileThread::FileThread(const QString& path, bool* result, const char* exceptionWarning)
    : m_strPath(path)
    , m_pResult(result)
    , m_pszExceptionWarning(exceptionWarning)
{
}

FileThread::~FileThread()
{
    wait();
}

void FileThread::run()
{
    bool ok = false;
    // An exception counts as failure and is logged with the path, so none escapes the thread.
    try {
        ok = Work();
    } catch (...) {
        qWarning() << m_pszExceptionWarning << m_strPath;
        ok = false;
    }
    // With a null flag the outcome is dropped.
    if (m_pResult)
        *m_pResult = ok;
}
