#pragma once

#include "FileThread.h"

class CScanFileData;

// Writes a scan file on a worker thread from data gathered beforehand, straight
// into the save file, which replaces the old file only once every byte is on
// disk. The caller owns the record and the result flag and keeps both alive,
// and unchanged, until the thread has finished; RunFileThread starts it and waits.
class CScanFileSaveThread : public FileThread
{
public:
    CScanFileSaveThread(const QString& path, const CScanFileData* data, bool* result);
    // Joins before this part goes, as Work may still be running.
    ~CScanFileSaveThread() override;

protected:
    bool Work() override;

private:
    const CScanFileData* m_pData;
};
