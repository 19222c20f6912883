#pragma once

#include "FileThread.h"

#include <QByteArray>
#include <QString>

// Reads a whole history or scan file into the caller's buffer on a worker
// thread. The caller owns the buffer and the result flag and keeps both alive
// until the thread has finished; RunFileThread (FileThreadWait.h) starts it and waits.
class FileReaderThread : public FileThread
{
public:
    // Files larger than this are refused rather than taken into memory.
    static constexpr qint64 MaxFileSize = 256LL * 1024 * 1024;

    FileReaderThread(const QString& path, QByteArray* bytes, bool* result);
    // Joins before this part goes, as Work may still be running.
    ~FileReaderThread() override;

protected:
    bool Work() override;

private:
    QByteArray* m_pBytes;
};
