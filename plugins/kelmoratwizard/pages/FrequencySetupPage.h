#pragma once

#include "KitWizardPage.h"

class KelmoratCore;

// Page 14: assigns frequencies to the networked receivers that are to be
// programmed.
class FrequencySetupPage : public KitWizardPage
{
    Q_OBJECT

public:
    FrequencySetupPage(QWidget* parent, KelmoratCore* core);

protected:
    void pageEntry() override;

private:
    KelmoratCore* m_pCore;
};
