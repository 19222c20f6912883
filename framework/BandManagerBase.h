#pragma once

#include "IBandManager.h"

class CComponentControl;

// What the band managers' interface objects share: identity, and the list
// operations answered item by item through the manager's own single-item
// operations (so each list agrees with its items).
class CBandManagerBase : public IBandManager
{
public:
    explicit CBandManagerBase(CComponentControl* owner)
        : m_pOwner(owner)
    {
    }

    IZarvoComponent* GetComponent() override;
    QString GetName() override { return QString(); }
    GUID GetInterfaceId() override;
    bool IsSystemBandManager() override { return true; }
    int GetFamilyId() override { return GetFamily(); }

    QStringList GetGroupNames(int band) override;
    QVector<float> GetFrequencies(int band, int group) override;
    QStringList GetChannelNumbers(int band, int group) override;
    QStringList GetChannelNames(int band, int group) override;

protected:
    CComponentControl* m_pOwner;
};
