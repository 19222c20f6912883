#pragma once

#include "FileThread.h"

#include <QString>

class CScanFileData;

// Reads a scan file on a worker thread, parsing it as it reads: the levels go
// from the file straight into their place, with no image of the whole file
// in between. The caller owns the record and the result flag and keeps both
// alive until the thread has finished; RunFileThread starts it and waits.
class CScanFileLoadThread : public FileThread
{
public:
    CScanFileLoadThread(const QString& path, CScanFileData* data, bool* result);
    // Joins before this part goes, as Work may still be running.
    ~CScanFileLoadThread() override;

    // After a failed run: the file was read, but is not a valid scan file.
    bool NotValid() const { return m_bNotValid; }
    // Why, for the debug log.
    QString Problem() const { return m_strProblem; }

protected:
    bool Work() override;

private:
    CScanFileData* m_pData;
    bool m_bNotValid = false;
    QString m_strProblem;
};
