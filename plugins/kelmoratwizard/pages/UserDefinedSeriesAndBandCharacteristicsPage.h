#pragma once

#include "KitWizardPage.h"

#include <QList>

#include <memory>

class KelmoratSettings;
class QLineEdit;

namespace Ui
{
class UserDefinedSeriesAndBandCharacteristicsPage;
}

// Page 2 of the settings wizard: every value of one band of a user-defined
// series, on three tabs (tuning range and filter selectivity; step size or
// single frequencies; the spacings of the three compatibility rules), all in
// MHz with three decimals. It opens on band slot 1; Save (the relabelled
// Next) checks every tab, adds the band to the user-defined catalogue under
// series slot 1 and band slot 2's name, and restarts the wizard at the list.
class UserDefinedSeriesAndBandCharacteristicsPage : public KitWizardPage
{
    Q_OBJECT

public:
    explicit UserDefinedSeriesAndBandCharacteristicsPage(KelmoratSettings* wizard);
    ~UserDefinedSeriesAndBandCharacteristicsPage() override;

    bool validatePage() override;
    int nextId() const override { return 0; }

protected slots:
    void warnForDeletingFrequencies();
    void updateButtons();
    void setOldTabIndex(int index);
    void tabPageChanged(int index);
    void addToListClicked();
    void removeClicked();

protected:
    void firstForwardEntry() override;

private:
    // The fields of one rule's column: selectivity start and end, then the
    // spacings in the order of SpacingKeys.
    struct RuleFields
    {
        QLineEdit* start;
        QLineEdit* end;
        QList<QLineEdit*> spacings;
    };
    QList<RuleFields> ruleColumns() const;

    void fillForm();
    // The checks of leaving tab 0 or tab 1; false sends the user back to it.
    bool tuningTabValid();
    bool resolutionTabValid();
    // A listed frequency outside the tuning range, as MHz text; empty when none is.
    QString frequencyOutOfRange() const;
    void showTab(int index);
    void addFrequencyItem(int kHz);
    QList<int> listedFrequencies() const;

    std::unique_ptr<Ui::UserDefinedSeriesAndBandCharacteristicsPage> m_ui;
    int oldTabIndex = 0;
};
