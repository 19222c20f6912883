#pragma once

#include "KitWizardPage.h"

class KelmoratCore;

// Page 1: the frequencies the networked receivers are tuned to, and which of
// them take part. The wizard chooses the page after it.
class ExistingFrequenciesPage : public KitWizardPage
{
    Q_OBJECT

public:
    ExistingFrequenciesPage(QWidget* parent, KelmoratCore* core);

protected:
    void pageEntry() override;

private:
    KelmoratCore* m_pCore;
};
