/*
 * Creates the plug-in's single prototype lazily and destroys it with the plug-in unless the
 * framework has already done so.
 */
#include "BandManagerPlugin.h"

#include "BandManagerPrototype.h"

CBandManagerPlugin::~CBandManagerPlugin()
{
    if (m_pPrototype)
        m_pPrototype->GetComponentInterface()->Destroy();
}

IZarvoComponent* CBandManagerPlugin::GetPrototypeComponent()
{
    // The flag stops a second CreatePrototype call, even when the first gave null or the prototype
    // has since been destroyed.
    if (!m_bCreated) {
        m_bCreated = true;
        m_pPrototype = CreatePrototype();
        if (m_pPrototype)
            m_pPrototype->SetHolder(&m_pPrototype);
    }
    return m_pPrototype ? m_pPrototype->GetComponentInterface() : nullptr;
}
