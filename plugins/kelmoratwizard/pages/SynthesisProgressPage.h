#pragma once

#include "KelmoratRecords.h"
#include "KelmoratRun.h"
#include "KitWizardPage.h"

#include <QPointer>
#include <QString>

#include <memory>

class KelmoratCore;

namespace Ui
{
class SynthesisProgressPage;
}

// Page 12: follows the synthesis run pass by pass, then lists per requested
// system the best count found. The user may change the systems' levels and
// start again: Start asks the wizard for a new run (synthesisStartRequested).
class SynthesisProgressPage : public KitWizardPage
{
    Q_OBJECT

public:
    SynthesisProgressPage(KelmoratCore* core, QWidget* parent);
    ~SynthesisProgressPage() override;

    // Binds the page to the synthesis run the wizard made; it is started after.
    void setRun(KelmoratRun* run);

    bool isComplete() const override;

signals:
    void synthesisStartRequested();

protected:
    void firstForwardEntry() override;
    void pageEntry() override;
    void leavingBackward() override;

private slots:
    void currentIdChanged(int id);
    void onBack();
    void startClicked();
    void experimentsCompleted(int passes, int completeCount);
    void results(const QList<KelmoratConflict>& conflicts, const QList<KelmoratResult>& solutions);
    void runError(int exitCode, const QString& arguments, const QString& output, const QString& errorOutput);
    void runStarted();
    void runStateChanged(KelmoratRun::State state);
    void runDestroyed();

private:
    std::unique_ptr<Ui::SynthesisProgressPage> m_ui;
    const QString m_strCompleteText;
    // Forgotten when the run goes.
    QPointer<KelmoratRun> m_pRun;
    KelmoratCore* m_pCore;
    // The wizard's page before the current one.
    int m_nPreviousId = -1;
};
