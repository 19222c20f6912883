#pragma once

#include <QString>
#include <QThread>

// What the file reader and writer threads share: the path, the caller's result
// flag, the join on destruction, and that nothing thrown leaves the thread.
class FileThread : public QThread
{
protected:
    // exceptionWarning: the log text when Work throws.
    FileThread(const QString& path, bool* result, const char* exceptionWarning);
    // Joins the thread, so that it never outlives its object. Subclasses join
    // in their own destructor too: Work must not run on a half-destroyed object.
    ~FileThread() override;

    void run() final;
    // The file work on the worker thread; the result flag gets its answer.
    virtual bool Work() = 0;

    const QString m_strPath;

private:
    bool* m_pResult;
    const char* m_pszExceptionWarning;
};
