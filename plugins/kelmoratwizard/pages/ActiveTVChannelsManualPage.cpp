#include "ActiveTVChannelsManualPage.h"

#include "KelmoratCore.h"
#include "KelmoratPages.h"

ActiveTVChannelsManualPage::ActiveTVChannelsManualPage(KelmoratCore* core, QWidget* parent)
    : KitWizardPage(parent)
    , m_pCore(core)
{
    setTitle(tr("Manual - Active TV Channels"));
    setSubTitle(tr("Select additional active TV channels from the list on the left, or search Zarvo's active TV "
                   "channel database via the Internet."));
}

void ActiveTVChannelsManualPage::pageEntry()
{
    SetCurrentPageHelpId(556);
}
