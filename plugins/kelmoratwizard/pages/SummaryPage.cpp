#include "SummaryPage.h"

#include "KelmoratCore.h"
#include "KelmoratPages.h"
#include "KelmoratRun.h"

SummaryPage::SummaryPage(KelmoratCore* core, QWidget* parent)
    : KitWizardPage(parent)
    , m_pCore(core)
{
    setTitle(tr("Summary of Inputs and Results"));
}

void SummaryPage::setRun(KelmoratRun* run)
{
    m_pRun = run;
}

int SummaryPage::nextId() const
{
    return m_pCore->mode() == KelmoratCore::Synthesis ? KelmoratPageId::SystemSynthesisSelection : -1;
}

void SummaryPage::pageEntry()
{
    SetCurrentPageHelpId(558);
}
