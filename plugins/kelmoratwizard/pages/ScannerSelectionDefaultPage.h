#pragma once

#include "AbstractScannerSelectionPage.h"
#include "KelmoratBandScanners.h"

#include <QHash>
#include <QMap>

class QTableWidget;

// Page 2 in analysis, synthesis and backup mode: one row per series and band
// of the scanner table, each with its choice of receiver and step size.
// Series and bands that only the PC scanner or a scan file can scan are
// listed while "Use WiNRADiO to scan" is checked.
class ScannerSelectionDefaultPage : public AbstractScannerSelectionPage
{
    Q_OBJECT

public:
    ScannerSelectionDefaultPage(KelmoratCore* core, QWidget* parent);
    ~ScannerSelectionDefaultPage() override;

    // The scanners of the rows, in row order.
    QList<IScanner*> selectedScanners() const override;
    // Every scanner-table entry takes its row's scanner (and step size);
    // entries without a row, or left at "None", lose their choice.
    void storeScannerSelection() override;

public slots:
    void fillDeviceList();
    void deviceNameComboBoxActivated(int index);
    void focusChanged(QWidget* old, QWidget* now);
    // The component's scanners leave the rows; a row that had one chosen
    // goes back to "None".
    void scannersRemoved(IZarvoComponent* component);

protected:
    void pageEntry() override;

private:
    QTableWidget* deviceList;
    // Each row's receiver box with a copy of the row's scanner-table entry.
    QHash<QComboBox*, KelmoratBandScanners> m_rowEntries;
    QMap<KelmoratBandScanners, int> m_entryRows;
    QVector<KelmoratBandScanners>& m_bandScanners;
};
