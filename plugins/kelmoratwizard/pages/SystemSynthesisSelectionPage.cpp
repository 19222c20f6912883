#include "SystemSynthesisSelectionPage.h"

#include "KelmoratCore.h"
#include "KelmoratPages.h"

SystemSynthesisSelectionPage::SystemSynthesisSelectionPage(KelmoratCore* core, QWidget* parent)
    : KitWizardPage(parent)
    , m_pCore(core)
{
    setTitle(tr("System Synthesis Selection"));
    setSubTitle(tr("Select transmit power and compatibility level to be synthesized for each networked receiver.  "
                   "Enter number of additional channels needed for each series, band, transmit power and "
                   "compatibility level to be synthesized below.  Click Next when done."));
}

void SystemSynthesisSelectionPage::pageEntry()
{
    SetCurrentPageHelpId(532);
}
