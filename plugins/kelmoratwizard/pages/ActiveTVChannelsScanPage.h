#pragma once

#include "KitWizardPage.h"

#include <QColor>
#include <QList>

class KelmoratCore;
class QTableWidget;

// Page 6: the TV channels the scan found, with their modulation and signal
// strength; clearing a channel's box says it is not really TV. The wizard
// chooses the page after it.
class ActiveTVChannelsScanPage : public KitWizardPage
{
    Q_OBJECT

public:
    ActiveTVChannelsScanPage(KelmoratCore* core, QWidget* parent);

protected:
    void pageEntry() override;
    void leavingForward() override;

private:
    QTableWidget* m_pTable;
    KelmoratCore* m_pCore;
    QList<QColor> m_meterColours;
};
