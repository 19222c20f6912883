#pragma once

#include "KitWizardPage.h"

class KelmoratCore;

// Page 6: the active TV channels the scan found, confirmed by the user. The
// wizard chooses the page after it.
class ActiveTVChannelsScanPage : public KitWizardPage
{
    Q_OBJECT

public:
    ActiveTVChannelsScanPage(KelmoratCore* core, QWidget* parent);

protected:
    void pageEntry() override;

private:
    KelmoratCore* m_pCore;
};
