#pragma once

#include "KelmoratRecords.h"
#include "KitWizardPage.h"

#include <QVector>

class KelmoratCore;
class QListWidget;

// Page 4: the groups of the scanned band by their free channels; the chosen
// one becomes the only solution. The wizard chooses the page after it.
class AvailableFrequenciesByGroupPage : public KitWizardPage
{
    Q_OBJECT

public:
    AvailableFrequenciesByGroupPage(KelmoratCore* core, QWidget* parent);

protected:
    void firstForwardEntry() override;
    void pageEntry() override;
    void leavingForward() override;

private:
    KelmoratCore* m_pCore;
    QListWidget* m_pGroupList;
    // The model's group results as listed; an item's user data indexes here.
    QVector<KelmoratGroupResult> m_groups;
};
