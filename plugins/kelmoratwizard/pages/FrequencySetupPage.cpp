#include "FrequencySetupPage.h"

#include "KelmoratCore.h"
#include "KelmoratPages.h"

FrequencySetupPage::FrequencySetupPage(QWidget* parent, KelmoratCore* core)
    : KitWizardPage(parent)
    , m_pCore(core)
{
    setTitle(tr("Frequency Setup - Networked Systems"));
}

void FrequencySetupPage::pageEntry()
{
    switch (m_pCore->mode()) {
    case KelmoratCore::SingleChannel:
    case KelmoratCore::Backup:
        SetCurrentPageHelpId(540);
        break;
    case KelmoratCore::SingleBandGroup:
        SetCurrentPageHelpId(539);
        break;
    default:
        SetCurrentPageHelpId(538);
        break;
    }
}
