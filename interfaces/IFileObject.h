#pragma once

#include "CFrequencyLabel.h"
#include "IZarvoInterface.h"

#include <QString>

// A tool whose data lives in one file. Registered under IID_IFileObject.
class IFileObject : public IZarvoInterface
{
public:
    // Writes on a file-writer thread while the caller waits. False when there
    // is nothing to save or path is empty; true when written, and also after a
    // failure the tool has reported itself.
    virtual bool Save(const QString& path) = 0;
    // Reads on a file-reader thread while the caller waits; a failure is
    // reported by the tool and gives false.
    virtual bool Load(const QString& path) = 0;
    // The file last loaded; empty before.
    virtual QString GetFileName() = 0;
};
