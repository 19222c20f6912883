#include "ActiveTVChannelsScanPage.h"

#include "KelmoratCore.h"
#include "KelmoratPages.h"

ActiveTVChannelsScanPage::ActiveTVChannelsScanPage(KelmoratCore* core, QWidget* parent)
    : KitWizardPage(parent)
    , m_pCore(core)
{
    setTitle(tr(" Scan - Active TV Channels"));
}

void ActiveTVChannelsScanPage::pageEntry()
{
    SetCurrentPageHelpId(555);
}
