#include "OnAirFrequenciesManualPage.h"

#include "KelmoratCore.h"
#include "KelmoratPages.h"

OnAirFrequenciesManualPage::OnAirFrequenciesManualPage(KelmoratCore* core, QWidget* parent)
    : KitWizardPage(parent)
    , m_pCore(core)
{
    setTitle(tr("Manual - On Air Frequencies"));
    setSubTitle(tr("Enter frequencies below that are known to be in use."));
}

void OnAirFrequenciesManualPage::pageEntry()
{
    SetCurrentPageHelpId(527);
}
