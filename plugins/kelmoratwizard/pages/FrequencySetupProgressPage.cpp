#include "FrequencySetupProgressPage.h"

#include "KelmoratCore.h"

FrequencySetupProgressPage::FrequencySetupProgressPage(QWidget* parent, KelmoratCore* core)
    : KitWizardPage(parent)
    , m_pCore(core)
{
    setTitle(tr("Frequency Setup Progress"));
    setSubTitle(tr("Your receivers are being programmed."));
}
