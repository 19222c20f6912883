/*
 * Saves on a file thread: Work writes the gathered record into a QSaveFile and commits it, and it
 * fails on a null record, an open failure, an incomplete write or a failed commit.
 */
#include "CScanFileSaveThread.h"

#include "CScanFileWriter.h"

#include <QDebug>
#include <QSaveFile>

CScanFileSaveThread::CScanFileSaveThread(const QString& path, const CScanFileData* data, bool* result)
    : FileThread(path, result, "An exception occurred during history file saving! - ")
    , m_pData(data)
{
}

CScanFileSaveThread::~CScanFileSaveThread()
{
    wait();
}

bool CScanFileSaveThread::Work()
{
    QSaveFile file(m_strPath);
    if (!m_pData || !file.open(QIODevice::WriteOnly)) {
        qWarning() << "Failed to open history file for writing! - " << m_strPath;
        return false;
    }
    if (!CScanFileWriter::Write(*m_pData, file) || !file.commit()) {
        // Dropping the unfinished save file leaves the old file as it was.
        file.cancelWriting();
        qWarning() << "Did not write all bytes to history file! - " << m_strPath;
        return false;
    }
    return true;
}
