#include "SynthesizedFrequencyTablesPage.h"

#include "KelmoratCore.h"
#include "KelmoratPages.h"
#include "KelmoratRun.h"

#include <algorithm>

SynthesizedFrequencyTablesPage::SynthesizedFrequencyTablesPage(KelmoratCore* core, QWidget* parent)
    : KitWizardPage(parent)
    , m_pCore(core)
{
    setTitle(tr("Synthesized Frequency Tables"));
}

void SynthesizedFrequencyTablesPage::setRun(KelmoratRun* run)
{
    m_pRun = run;
}

int SynthesizedFrequencyTablesPage::nextId() const
{
    const QList<KelmoratReceiver>& receivers = m_pCore->receivers();
    const bool programmable = std::any_of(receivers.cbegin(), receivers.cend(),
                                          [](const KelmoratReceiver& receiver) { return receiver.participates; });
    return !m_pCore->selectedSolution().isEmpty() && programmable ? KelmoratPageId::FrequencySetup : -1;
}

void SynthesizedFrequencyTablesPage::pageEntry()
{
    SetCurrentPageHelpId(559);
}
