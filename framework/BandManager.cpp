#include "BandManager.h"

#include "IBandManager.h"
#include "IZarvoComponent.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"

#include <QDir>

IBandManager* FindBandManager(IZarvoFramework* framework, int family)
{
    if (!framework)
        return nullptr;
    const QList<IZarvoComponent*> providers = framework->GetComponents(IID_IBandManager, 1);
    for (IZarvoComponent* component : providers) {
        auto* manager = dynamic_cast<IBandManager*>(component->GetInterface(IID_IBandManager));
        if (!manager)
            continue;
        if (manager->IsSystemBandManager() && manager->GetFamily() == family)
            return manager;
        // Every plan looked at and not handed out is released.
        --manager->m_nRefCount;
    }
    return nullptr;
}

QStringList BandManager::ListBandFiles(const QString& directory, const QString& pattern)
{
    QDir dir(directory);
    return dir.entryList(QStringList{pattern}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}
