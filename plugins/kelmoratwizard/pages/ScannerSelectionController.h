#pragma once

#include <QObject>
#include <QString>

class IScanner;
class KelmoratCore;
class QComboBox;

// The series, band, group and receiver boxes of the single-channel and
// single-band-group scanner selection: filled from the model's scanner
// table, proposing the scanner selected in the Device Manager and idle, and
// writing the choice back into the table entry of the chosen series and band
// (the band box's text is cut at its first "-" for that). Filling a box runs
// the slots of the boxes after it. A receiver whose component is removed
// leaves the receiver box.
class ScannerSelectionController : public QObject
{
    Q_OBJECT

public:
    // groupBox may be null (the single-band-group page has none). The boxes
    // and the model are not owned.
    ScannerSelectionController(QComboBox* seriesBox, QComboBox* bandBox, QComboBox* groupBox,
                               QComboBox* receiverBox, KelmoratCore* model, QObject* parent);

signals:
    // The chosen receiver's scanner; null for "None".
    void selectedScannerChanged(IScanner* scanner);

public slots:
    void seriesChanged(const QString& series);
    void bandChanged(const QString& band);
    void groupChanged(const QString& group);
    void receiverChanged(int index);

private:
    // The table entry of the series box's and the band box's current texts; -1 none.
    int currentEntryIndex() const;
    void fillReceivers();
    void fillGroups();
    IScanner* scannerAt(int index) const;

    QComboBox* m_pSeriesBox;
    QComboBox* m_pBandBox;
    QComboBox* m_pGroupBox;
    QComboBox* m_pReceiverBox;
    KelmoratCore* m_pModel;
};
