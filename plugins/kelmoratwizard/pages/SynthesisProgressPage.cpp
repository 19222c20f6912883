#include "SynthesisProgressPage.h"

#include "KelmoratCore.h"
#include "KelmoratPages.h"
#include "KelmoratRun.h"

SynthesisProgressPage::SynthesisProgressPage(KelmoratCore* core, QWidget* parent)
    : KitWizardPage(parent)
    , m_pCore(core)
{
    setTitle(tr("Synthesis Progress"));
    setSubTitle(tr("Click the Next button to use the current best solutions."));
}

void SynthesisProgressPage::setRun(KelmoratRun* run)
{
    m_pRun = run;
}

void SynthesisProgressPage::pageEntry()
{
    SetCurrentPageHelpId(557);
}
