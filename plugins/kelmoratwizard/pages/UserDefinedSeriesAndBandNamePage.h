#pragma once

#include "FCSeriesInfo.h"
#include "KitWizardPage.h"

#include <QList>

#include <memory>

class KelmoratSettings;

namespace Ui
{
class UserDefinedSeriesAndBandNamePage;
}

// Page 1 of the settings wizard, reached by New: the names of the new series
// and band, and a template band (any known series) whose values prefill the
// characteristics page. Accepting stores the target series, the template and
// the new band in the edited slots; the catalogues stay as they were.
class UserDefinedSeriesAndBandNamePage : public KitWizardPage
{
    Q_OBJECT

public:
    explicit UserDefinedSeriesAndBandNamePage(KelmoratSettings* wizard);
    ~UserDefinedSeriesAndBandNamePage() override;

    bool validatePage() override;

protected slots:
    void loadBandTemplates();
    void currentIdChanged(int id);

protected:
    void firstForwardEntry() override;

private:
    // Shows a refusal.
    void refuse(const QString& text);

    std::unique_ptr<Ui::UserDefinedSeriesAndBandNamePage> m_ui;
    // Entry i belongs to item i of the series and band template boxes.
    QList<FCSeriesInfo::Series> seriesTemplates;
    QList<FCSeriesInfo::Band> bandTemplates;
};
