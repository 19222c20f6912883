#pragma once

#include "AbstractScannerSelectionPage.h"

class ScannerSelectionController;
class SingleBandGroupSelectionWidget;

// Page 2 in single band group mode: one series and band, and the receiver
// that scans it to find the band's best compatible group.
class ScannerSelectionSingleBandGroupPage : public AbstractScannerSelectionPage
{
    Q_OBJECT

public:
    ScannerSelectionSingleBandGroupPage(KelmoratCore* core, QWidget* parent);
    ~ScannerSelectionSingleBandGroupPage() override;

    // Complete with a receiver chosen.
    bool isComplete() const override;
    QList<IScanner*> selectedScanners() const override;
    // The entry of the series and the band (cut at its first "-") takes the
    // scanner and its step size; every other entry has none.
    void storeScannerSelection() override;

public slots:
    void scannerChanged(IScanner* scanner);

protected:
    void pageEntry() override;

private:
    SingleBandGroupSelectionWidget* m_pWidget;
    ScannerSelectionController* m_pController;
};
