#pragma once

#include "CPrototypeControl.h"

class IBandManager;

// The prototype frame the band-manager plug-ins share: the description, the
// IBandManager handed out by Connect, and start-up loading of the band files
// with the "Missing Band Files" warning when the directory holds none.
class CBandManagerPrototype : public CPrototypeControl
{
public:
    CBandManagerPrototype(const QString& displayName, const GUID& classId, int helpTopic);
    ~CBandManagerPrototype() override;

    bool Initialize(const QString& name) override;
    int GetInitializationSteps(const QString& name) override;
    IZarvoInterface* Connect(IZarvoComponent* client, GUID iid, const QString& hint) override;

    // The plug-in that owns this prototype learns here when the framework
    // destroys it (a manager without band files).
    void SetHolder(CBandManagerPrototype** holder) { m_ppHolder = holder; }

    // Band files of the manager, such as "*.gen".
    virtual QString FilePattern() const = 0;
    // Reads the band files of directory; false when it holds none of the pattern.
    virtual bool LoadBands(const QString& directory, IZarvoFramework* framework) = 0;

protected:
    // Registers the manager's interface object; called by the constructor of
    // the concrete prototype.
    void SetBandManager(IBandManager* manager);
    // The warning text with %1 for the band directory.
    virtual QString MissingFilesText() const = 0;
    // Written to the debug log before loading; none when empty.
    virtual QString LoadingLine(const QString& directory) const;

    IBandManager* m_pBandManager = nullptr;

private:
    CBandManagerPrototype** m_ppHolder = nullptr;
};
