/*
 * Reads one file into the caller's buffer on the worker thread. A missing buffer and an
 * unopenable, oversized or empty file are all refused, and the buffer is written only on success.
 */
#include "FileReaderThread.h"

#include <QDebug>
#include <QFile>

FileReaderThread::FileReaderThread(const QString& path, QByteArray* bytes, bool* result)
    : FileThread(path, result, "An exception occurred during history file loading! - ")
    , m_pBytes(bytes)
{
}

FileReaderThread::~FileReaderThread()
{
    wait();
}

bool FileReaderThread::Work()
{
    QFile file(m_strPath);
    // A null buffer is refused like an unopenable file, with the same warning.
    if (!m_pBytes || !file.open(QIODevice::ReadOnly)) {
        qWarning() << "Failed to open history file for reading! - " << m_strPath;
        return false;
    }
    // The size is checked before and after reading; a device without a size
    // stops one byte past the limit.
    QByteArray bytes;
    // Example: a file of exactly MaxFileSize bytes is read and accepted. From a sequential device,
    // reading MaxFileSize + 1 bytes is enough to prove it too large without holding more.
    if (file.size() <= MaxFileSize)
        bytes = file.isSequential() ? file.read(MaxFileSize + 1) : file.readAll();
    if (file.size() > MaxFileSize || bytes.size() > MaxFileSize) {
        qWarning() << "History file too large! - " << m_strPath;
        return false;
    }
    if (bytes.isEmpty()) {
        qWarning() << "Empty history file! - " << m_strPath;
        return false;
    }
    *m_pBytes = bytes;
    return true;
}
