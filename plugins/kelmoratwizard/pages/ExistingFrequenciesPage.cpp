#include "ExistingFrequenciesPage.h"

#include "KelmoratCore.h"
#include "KelmoratPages.h"

ExistingFrequenciesPage::ExistingFrequenciesPage(QWidget* parent, KelmoratCore* core)
    : KitWizardPage(parent)
    , m_pCore(core)
{
    setTitle(tr("Existing Frequencies"));
}

void ExistingFrequenciesPage::pageEntry()
{
    SetCurrentPageHelpId(m_pCore->mode() == KelmoratCore::Synthesis ? 571 : 572);
}
