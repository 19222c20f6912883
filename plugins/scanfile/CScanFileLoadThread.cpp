/*
 * Work opens the path, refuses a non-sequential file of size zero, then lets CScanFileReader fill
 * the caller's record straight from the file. Only a reader refusal marks the file not valid and
 * keeps its reason; a failed open or an empty file does not.
 */
#include "CScanFileLoadThread.h"

#include "CScanFileReader.h"

#include <QDebug>
#include <QFile>

CScanFileLoadThread::CScanFileLoadThread(const QString& path, CScanFileData* data, bool* result)
    : FileThread(path, result, "An exception occurred during history file loading! - ")
    , m_pData(data)
{
}

CScanFileLoadThread::~CScanFileLoadThread()
{
    wait();
}

bool CScanFileLoadThread::Work()
{
    QFile file(m_strPath);
    if (!m_pData || !file.open(QIODevice::ReadOnly)) {
        qWarning() << "Failed to open history file for reading! - " << m_strPath;
        return false;
    }
    // A sequential device has no known size, so only other files can be refused as empty here.
    if (!file.isSequential() && file.size() == 0) {
        qWarning() << "Empty history file! - " << m_strPath;
        return false;
    }
    if (!CScanFileReader::Read(file, m_pData, &m_strProblem)) {
        m_bNotValid = true;
        return false;
    }
    return true;
}
