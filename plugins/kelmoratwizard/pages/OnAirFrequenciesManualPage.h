#pragma once

#include "KitWizardPage.h"

class KelmoratCore;

// Page 7: frequencies known to be on the air, entered by hand, and the fixed
// frequencies of the receivers that keep theirs. The wizard chooses the page
// after it.
class OnAirFrequenciesManualPage : public KitWizardPage
{
    Q_OBJECT

public:
    OnAirFrequenciesManualPage(KelmoratCore* core, QWidget* parent);

protected:
    void pageEntry() override;

private:
    KelmoratCore* m_pCore;
};
