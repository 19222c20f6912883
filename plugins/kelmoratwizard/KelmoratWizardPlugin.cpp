/*
 * Makes the wizard prototype on first request, hands out its component interface, and destroys it
 * through that interface on teardown.
 */
#include "KelmoratWizardPlugin.h"

#include "CKelmoratWizardPrototype.h"

KelmoratWizardPlugin::~KelmoratWizardPlugin()
{
    if (m_pPrototype)
        m_pPrototype->GetComponentInterface()->Destroy();
}

IZarvoComponent* KelmoratWizardPlugin::GetPrototypeComponent()
{
    if (!m_pPrototype)
        m_pPrototype = new CKelmoratWizardPrototype;
    return m_pPrototype->GetComponentInterface();
}
