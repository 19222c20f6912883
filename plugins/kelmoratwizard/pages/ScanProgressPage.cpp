#include "ScanProgressPage.h"

#include "KelmoratCore.h"
#include "KelmoratPages.h"

ScanProgressPage::ScanProgressPage(KelmoratCore* core, QWidget* parent)
    : KitWizardPage(parent)
    , m_pCore(core)
{
    setTitle(tr("Scan Progress"));
    setSubTitle(tr("This step will scan your environment for active TV channels and frequencies of other wireless "
                   "devices on the air."));
}

void ScanProgressPage::stopScan()
{
}

void ScanProgressPage::pageEntry()
{
    SetCurrentPageHelpId(530);
}
