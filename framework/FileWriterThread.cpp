#include "FileWriterThread.h"

#include <QDebug>
#include <QSaveFile>

FileWriterThread::FileWriterThread(const QString& path, const QByteArray* bytes, bool* result)
    : FileThread(path, result, "An exception occurred during history file saving! - ")
    , m_pBytes(bytes)
{
}

FileWriterThread::~FileWriterThread()
{
    wait();
}

bool FileWriterThread::Work()
{
    // Nothing to write never replaces a file: the old one stays as it was.
    if (!m_pBytes || m_pBytes->isEmpty()) {
        qWarning() << "Empty history file! - " << m_strPath;
        return false;
    }
    // The save file replaces the target only once every byte is on disk.
    QSaveFile file(m_strPath);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning() << "Failed to open history file for writing! - " << m_strPath;
        return false;
    }
    const qint64 written = file.write(*m_pBytes);
    if (written == 0) {
        file.cancelWriting();
        qWarning() << "Empty history file! - " << m_strPath;
        return false;
    }
    if (written != m_pBytes->size() || !file.commit()) {
        file.cancelWriting();
        qWarning() << "Did not write all bytes to history file! - " << m_strPath;
        return false;
    }
    return true;
}
