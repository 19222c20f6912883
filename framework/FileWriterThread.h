#pragma once

#include "FileThread.h"

#include <QByteArray>
#include <QString>

// Writes a complete history or scan file image on a worker thread. The caller
// owns the bytes and the result flag and keeps both alive until the thread has
// finished; RunFileThread (FileThreadWait.h) starts it and waits.
class FileWriterThread : public FileThread
{
public:
    FileWriterThread(const QString& path, const QByteArray* bytes, bool* result);
    // Joins before this part goes, as Work may still be running.
    ~FileWriterThread() override;

protected:
    bool Work() override;

private:
    const QByteArray* m_pBytes;
};
