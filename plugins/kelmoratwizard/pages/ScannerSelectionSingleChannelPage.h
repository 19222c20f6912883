#pragma once

#include "AbstractScannerSelectionPage.h"
#include "KelmoratRecords.h"

#include <QList>

class QTimer;
class ScannerSelectionController;
class SingleChannelSelectionWidget;

// Page 2 in single channel mode: one series, band and group, and the
// receiver that scans it. Find asks the wizard for the scan page; when the
// scan comes back (scanCompleted) the channel found is shown, and Next makes
// it the only solution. Changing the receiver, country or level, or coming
// from page 1, clears what was found and restores the device results the
// model had when the page was entered.
class ScannerSelectionSingleChannelPage : public AbstractScannerSelectionPage
{
    Q_OBJECT

public:
    ScannerSelectionSingleChannelPage(KelmoratCore* core, QWidget* parent);
    ~ScannerSelectionSingleChannelPage() override;

    // Complete with a channel found.
    bool isComplete() const override;
    // The scan page while a scan is requested, else the frequency setup.
    int nextId() const override;
    QList<IScanner*> selectedScanners() const override;
    // The entry of the series and the whole band text takes the scanner;
    // every other entry has none.
    void storeScannerSelection() override;

public slots:
    void enableFindButton();
    // The scan page handed control back: shows the channel it found.
    void scanCompleted();
    void currentIdChanged(int id);
    void clearScanResult();
    void scannerChanged(IScanner* scanner);
    void startScan();

protected:
    void firstForwardEntry() override;
    void pageEntry() override;
    void leavingForward() override;

private:
    IScanner* currentScanner() const;

    SingleChannelSelectionWidget* m_pWidget;
    ScannerSelectionController* m_pController;
    QList<KelmoratDeviceResult> m_keptDeviceResults;
    bool m_bScanRequested = false;
    // Set while Next takes the channel found into use.
    bool m_bKeepingResult = false;
    QTimer* m_pTimer;
    // The page the wizard showed last, for every page of this class.
    static int s_nLastPageId;
};
