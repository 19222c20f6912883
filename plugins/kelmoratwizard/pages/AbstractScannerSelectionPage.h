#pragma once

#include "KitWizardPage.h"
#include "ui_AbstractScannerSelectionPage.h"

#include <QList>
#include <QMap>
#include <QPointer>

class IScanner;
class IZarvoComponent;
class KelmoratCore;
class QComboBox;
class QTimer;

// Page 2: which receiver scans each series and band before the frequencies
// are worked out, and the country, user group and default compatibility
// level of the coordination. A page of the mode puts its own table or widget
// into selectionParent; every page keeps its choice in the model's scanner
// table, which the page never builds itself.
class AbstractScannerSelectionPage : public KitWizardPage, protected Ui_AbstractScannerSelectionPage
{
    Q_OBJECT

public:
    AbstractScannerSelectionPage(KelmoratCore* core, QWidget* parent);
    ~AbstractScannerSelectionPage() override;

    // The scanners chosen on the page.
    virtual QList<IScanner*> selectedScanners() const = 0;
    // Writes the page's choice into the model's scanner table.
    virtual void storeScannerSelection() = 0;

    QString selectedCompatibilityLevel() const;
    QString selectedUserGroup() const;

signals:
    // Asks the wizard for the next page.
    void goNextRequested();
    void selectedCompatibilityLevelChanged(const QString& level);
    void selectedCountryChanged(const QString& country);

public slots:
    // The sender is a receiver box: a scanner that is scanning already cannot
    // be chosen; the box goes back to "None" once control returns to the
    // event loop.
    void doScanningCheck(int index);
    void countryChanged(const QString& country);
    void delayedComboBoxReset();

protected:
    // Stores the choice, then sets the model's default level from the box
    // (passing through unspecified, so it is always announced); without a
    // scanner the scan-found lists and the manual TV channels are emptied.
    void leavingForward() override;

    // The scanner works without live hardware (the PC scanner, scan files).
    static bool IsUsableOffline(IScanner* scanner);
    // The items "%1 MHz" of the scanner's step sizes; the box is usable only
    // with a choice. Sizes the scanner reports later fill the box when they come.
    void FillStepSizes(QComboBox* box, IScanner* scanner);
    // The record of the scanner-table entry that holds the chosen scanner
    // takes the box's step size.
    void storeStepIndex(const QString& series, const QString& band, const QComboBox* stepBox);

    KelmoratCore* m_pCore;

private:
    // Fills the boxes whose scanners have reported their step sizes since.
    void fillAwaitedStepSizes();

    // A step box left empty and the scanner chosen for it.
    struct AwaitedStepSizes
    {
        QPointer<QComboBox> box;
        IScanner* scanner = nullptr;
        IZarvoComponent* component = nullptr;
    };

    QPointer<QComboBox> m_pResetBox;
    // Polled, as nothing announces the sizes.
    QMap<QComboBox*, AwaitedStepSizes> m_awaitedStepSizes;
    QTimer* m_pStepSizeTimer;
};
