#pragma once

#include "KitWizardPage.h"

class KelmoratCore;

// Page 8: the occupied frequencies the scan found, with their series, band
// and whether to avoid them. The wizard chooses the page after it.
class OnAirFrequenciesScanPage : public KitWizardPage
{
    Q_OBJECT

public:
    OnAirFrequenciesScanPage(QWidget* parent, KelmoratCore* core);

protected:
    void pageEntry() override;

private:
    KelmoratCore* m_pCore;
};
