#pragma once

#include "KitWizardPage.h"

class KelmoratCore;

// Page 5: the country's TV channels, ticked by hand where they are active.
// The wizard chooses the page after it.
class ActiveTVChannelsManualPage : public KitWizardPage
{
    Q_OBJECT

public:
    ActiveTVChannelsManualPage(KelmoratCore* core, QWidget* parent);

protected:
    void pageEntry() override;

private:
    KelmoratCore* m_pCore;
};
