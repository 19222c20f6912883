#pragma once

#include "KitWizardPage.h"

class KelmoratCore;

// Page 15: programs the assigned frequencies into the receivers. It records
// no help topic of its own.
class FrequencySetupProgressPage : public KitWizardPage
{
    Q_OBJECT

public:
    FrequencySetupProgressPage(QWidget* parent, KelmoratCore* core);

private:
    KelmoratCore* m_pCore;
};
