#pragma once

#include "KelmoratRecords.h"
#include "KitWizardPage.h"

#include <QPointer>
#include <QString>

#include <memory>

class KelmoratCore;
class KelmoratRun;

namespace Ui
{
class SummaryPage;
}

// Page 9: the inputs of the coordination and the conflicts the analysis run
// found; printed and saved as a report. The last page, except in a
// synthesis, where the selection of the systems to synthesise follows. The
// busy cursor shows while the run works.
class SummaryPage : public KitWizardPage
{
    Q_OBJECT

public:
    SummaryPage(KelmoratCore* core, QWidget* parent);
    ~SummaryPage() override;

    // Binds the page to the analysis run the wizard filled; it is started after.
    void setRun(KelmoratRun* run);

    int nextId() const override;
    bool isComplete() const override;

    // The inputs part of the report, from the model and the bound run.
    QString buildInputsHtml() const;

protected:
    void pageEntry() override;

private slots:
    void results(const QList<KelmoratConflict>& conflicts, const QList<KelmoratResult>& solutions);
    void runError(int exitCode, const QString& arguments, const QString& output, const QString& errorOutput);
    void printResults();
    void saveResults();
    void runDestroyed();

private:
    void removeBusyCursor() const;

    std::unique_ptr<Ui::SummaryPage> m_ui;
    // Forgotten when the run goes.
    QPointer<KelmoratRun> m_pRun;
    KelmoratCore* m_pCore;
    QString m_strInputsHtml;
    // The completeness test removes it once the run is done.
    mutable bool m_bBusyCursorShown = false;
};
