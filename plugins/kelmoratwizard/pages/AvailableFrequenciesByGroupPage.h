#pragma once

#include "KitWizardPage.h"

class KelmoratCore;

// Page 4: the groups of the scanned band by their free channels; the chosen
// one becomes the only solution. The wizard chooses the page after it.
class AvailableFrequenciesByGroupPage : public KitWizardPage
{
    Q_OBJECT

public:
    AvailableFrequenciesByGroupPage(KelmoratCore* core, QWidget* parent);

protected:
    void firstForwardEntry() override;

private:
    KelmoratCore* m_pCore;
};
