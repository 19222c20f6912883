#pragma once

#include "KelmoratFrequency.h"
#include "KitWizardPage.h"

#include <QColor>
#include <QHash>
#include <QList>

class KelmoratCore;
class QComboBox;
class QTableWidget;

// Page 8: the occupied frequencies the scan found, with their signal
// strength; the user names the series and band of each and may clear Avoid
// so channels can be placed around it. The choices reach the model's
// scan-found list when the page is left forward. The wizard chooses the page
// after it.
class OnAirFrequenciesScanPage : public KitWizardPage
{
    Q_OBJECT

public:
    OnAirFrequenciesScanPage(QWidget* parent, KelmoratCore* core);

protected:
    void pageEntry() override;
    void leavingForward() override;

private slots:
    void focusChanged(QWidget* old, QWidget* now);

private:
    // Refills the row's band box with the series' bands holding its
    // frequency; a series without one leaves the series box.
    void fillBandBox(QComboBox* seriesBox, const QString& series);

    QTableWidget* m_pTable;
    KelmoratCore* m_pCore;
    QList<QColor> m_meterColors;
    QHash<QComboBox*, QComboBox*> m_bandBoxOf;
    QHash<QComboBox*, KelmoratFrequency> m_frequencyOf;
};
