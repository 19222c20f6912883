#pragma once

#include "KitWizard.h"
#include "core/KelmoratCore.h"

#include <QList>

class AbstractScannerSelectionPage;
class ActiveTVChannelsManualPage;
class ActiveTVChannelsScanPage;
class AvailableFrequenciesByGroupPage;
class ExistingFrequenciesPage;
class FinishPage;
class FrequencySetupPage;
class FrequencySetupProgressPage;
class IZarvoFramework;
class KelmoratRun;
class OnAirFrequenciesManualPage;
class OnAirFrequenciesScanPage;
class ScanProgressPage;
class SelectModePage;
class SummaryPage;
class SynthesisParameterPage;
class SynthesisProgressPage;
class SynthesizedFrequencyTablesPage;
class SystemSynthesisSelectionPage;

// "Frequency Compatibility Calculator": one coordination task from the choice
// of mode to the programmed receivers. It loads the series catalogue and the
// country data, owns the model and the pages, decides which page follows
// which by mode, and turns the model into engine runs for an analysis (on
// arriving at the summary page) and a synthesis. Pages run as independent
// pages: going back keeps what they hold.
class KelmoratWizard : public KitWizard
{
    Q_OBJECT

public:
    KelmoratWizard(IZarvoFramework* framework, QWidget* parent = nullptr);
    ~KelmoratWizard() override;

    // The open wizard, or null.
    static KelmoratWizard* current();
    // The help topic recorded for a page id by any wizard of the run; 501
    // when none was.
    static int pageHelpId(int id);
    // Forgets the help topics and title widths the run has gathered; only for
    // tests, while no wizard is open.
    static void resetRunStateForTests();

    KelmoratCore* model() const { return m_pCore; }
    AbstractScannerSelectionPage* scannerSelectionPage() const { return m_pScannerSelectionPage; }

    int nextId() const override;

    // Fills a run from the model and the wizard's fields: an analysis of the
    // existing frequencies, or the synthesis of the synthesis rows.
    void buildRun(KelmoratRun* run, bool analysis);

public slots:
    // Cancel and Escape close the wizard through its close guard first.
    void reject() override;
    void scanDialogGoBackRequest();
    void scanDialogGoNextRequest();
    void help();
    void onIdChange(int id);
    void onModeChange(KelmoratCore::Mode mode);
    void doSynthesisRun();

protected:
    // Asks before unsaved input is lost; stops a scan of the scan page.
    void closeEvent(QCloseEvent* event) override;
    // Keeps the wizard wide enough for the longest page title.
    void resizeEvent(QResizeEvent* event) override;

private:
    KelmoratRun* newRun();
    void sendResize();

    KelmoratCore* m_pCore = nullptr;
    SelectModePage* m_pSelectModePage = nullptr;
    ExistingFrequenciesPage* m_pExistingFrequenciesPage = nullptr;
    ScanProgressPage* m_pScanProgressPage = nullptr;
    AvailableFrequenciesByGroupPage* m_pAvailableFrequenciesByGroupPage = nullptr;
    ActiveTVChannelsManualPage* m_pActiveTVChannelsManualPage = nullptr;
    ActiveTVChannelsScanPage* m_pActiveTVChannelsScanPage = nullptr;
    OnAirFrequenciesManualPage* m_pOnAirFrequenciesManualPage = nullptr;
    OnAirFrequenciesScanPage* m_pOnAirFrequenciesScanPage = nullptr;
    SummaryPage* m_pSummaryPage = nullptr;
    SystemSynthesisSelectionPage* m_pSystemSynthesisSelectionPage = nullptr;
    SynthesisParameterPage* m_pSynthesisParameterPage = nullptr;
    SynthesisProgressPage* m_pSynthesisProgressPage = nullptr;
    SynthesizedFrequencyTablesPage* m_pSynthesizedFrequencyTablesPage = nullptr;
    FrequencySetupPage* m_pFrequencySetupPage = nullptr;
    FrequencySetupProgressPage* m_pFrequencySetupProgressPage = nullptr;
    FinishPage* m_pFinishPage = nullptr;
    AbstractScannerSelectionPage* m_pScannerSelectionPage = nullptr;
    int m_nPreviousId = 0;
    bool m_bInResize = false;
};
