#include "OnAirFrequenciesScanPage.h"

#include "KelmoratCore.h"
#include "KelmoratPages.h"

OnAirFrequenciesScanPage::OnAirFrequenciesScanPage(QWidget* parent, KelmoratCore* core)
    : KitWizardPage(parent)
    , m_pCore(core)
{
    setTitle(tr(" Scan - On Air Frequencies"));
}

void OnAirFrequenciesScanPage::pageEntry()
{
    SetCurrentPageHelpId(529);
}
