#include "AvailableFrequenciesByGroupPage.h"

#include "KelmoratCore.h"
#include "KelmoratPages.h"

AvailableFrequenciesByGroupPage::AvailableFrequenciesByGroupPage(KelmoratCore* core, QWidget* parent)
    : KitWizardPage(parent)
    , m_pCore(core)
{
    setTitle(tr("Available Frequencies By Group"));
    setSubTitle(tr("The list shows the groups in the selected band and the number of compatible frequencies "
                   "available in each group. Select the group to which you want to program your receivers and "
                   "click Next."));
}

void AvailableFrequenciesByGroupPage::firstForwardEntry()
{
    SetCurrentPageHelpId(539);
}
