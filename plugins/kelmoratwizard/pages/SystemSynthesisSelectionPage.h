#pragma once

#include "KitWizardPage.h"

class KelmoratCore;

// Page 10: the series, bands, channel counts, powers and levels to
// synthesise, and the settings of each participating receiver.
class SystemSynthesisSelectionPage : public KitWizardPage
{
    Q_OBJECT

public:
    SystemSynthesisSelectionPage(KelmoratCore* core, QWidget* parent);

protected:
    void pageEntry() override;

private:
    KelmoratCore* m_pCore;
};
