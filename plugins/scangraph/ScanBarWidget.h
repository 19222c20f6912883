#pragma once

#include "ui_ScanBarWidget.h"

#include <QDateTime>
#include <QWidget>

class CScannerEntry;
class IBandManager;
class IScanBarOwner;
class IScanner;
class IZarvoFramework;
class IZarvoInterface;
class IZarvoPrototype;
class ZarvoDateTimeEdit;

// The control panel of a scan graph tool: what the current scanner scans and
// when (band, group, channel or free range, step, schedule, single sweep,
// attenuator), Start and Stop, Load and Save of scan files, print, zoom, help
// and the label mode, with the scanner list on its left and the frame for
// the tool's plot window. Every change goes to the scanner at once and the
// panel is then read back from it: the scanner holds the setup.
class ScanBarWidget : public QWidget, public Ui::ScanBarWidget
{
    Q_OBJECT

public:
    ScanBarWidget(IZarvoFramework* framework, IScanBarOwner* tool, bool waterfall, QWidget* parent = nullptr);
    ~ScanBarWidget() override;

    // Holds scanner and its band plan (counts raised while both are held;
    // nulls for a group or nothing), then refreshes.
    void SetSource(IScanner* scanner, IBandManager* bandManager);
    // Refills the band box and reads the whole panel back from the scanner.
    void Refresh();
    // Offers the Save dialog when the scanner is idle with a scan to save.
    void CheckSavePending();
    // Drops the scanner and its plan when either is the released object.
    void InterfaceReleased(IZarvoInterface* iface);
    void SetTimeLabels(const QDateTime& earliest, const QDateTime& latest);
    int GetTimeSliderValue() const;
    // Seconds of the chosen interval.
    int GetInterval() const;
    // The chosen band's index; -1 for "None" (a free range), 0 for no choice.
    int GetCurrentBand() const;
    int GetStepIndex() const;
    // The free range typed in the two edits, when both are numbers other than
    // 0 within the scanner's free-range limits and min is not above max.
    bool GetFreeRange(double* minMHz, double* maxMHz) const;
    // Writes scanner to path through a new scan-file tool, which stays in the scene.
    bool SaveScannerToFile(IScanner* scanner, const QString& path);

    IScanner* GetScanner() const { return m_pScanner; }
    IBandManager* GetBandManager() const { return m_pBandManager; }

    virtual void SetFrequencyLabelMode(int mode);
    virtual int GetFrequencyLabelMode();

signals:
    void print();
    void zoom(int step);
    void sourceChanged();
    // The user set up, scheduled, started or stopped a scan here.
    void scanChosen();

public slots:
    void showDetails(bool show);
    void showDetails();
    void slotFreeMinMaxFrequencyChanged();
    void slotStepSizeChanged(int step);
    void slotBandChanged(int index);
    void slotGroupChanged(int index);
    void slotFrequencyFromChanged(int from);
    void slotFrequencyToChanged(int to);
    void slotDisplayChanged(int index);
    void slotIntervalChanged(int index);
    void slotAttenuateToggled(bool on);
    void slotSingleScanToggled(bool on);
    void slotStartClicked();
    void slotStopClicked();
    void slotLoadClicked();
    void slotPrintClicked();
    void slotSaveClicked();
    void slotHelpClicked();
    void slotZoomInClicked();
    void slotZoomOutClicked();
    void slotCheckReceivers(bool on);
    void slotShowListToggled(bool hide);
    void slotTimeChanged();
    virtual void UpdateFromSource();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void Hold(IScanner* scanner, IBandManager* bandManager);
    void Drop();
    void UpdateWithoutScanner(CScannerEntry* entry);
    void UpdateWithScanner(CScannerEntry* entry);
    void FillBands();
    void FillGroups(int band);
    void FillFrequencies(int band, int group);
    void FillStepSizes();
    void UpdateDisplayChoices();
    void ApplyBandGroup(int band, int group);
    // The group box's choice: -1 for "All" or none.
    int CurrentGroup() const;
    // The scanner's whole free range.
    void WholeFreeRange(double* minMHz, double* maxMHz) const;
    // The range typed in the two edits, or the scanner's whole free range
    // when they hold none it can take.
    void TypedOrWholeRange(double* minMHz, double* maxMHz) const;
    IZarvoPrototype* FindScanFilePrototype() const;
    // A group member's scanner, count raised; null when it has none.
    static IScanner* ConnectMember(const CScannerEntry* member);
    static void ShowTime(ZarvoDateTimeEdit* editor, qint64 ticks, bool evenWithFocus);
    static void ShowFreeValue(QLineEdit* edit, double value);
    static void StoreScanDirectory(const QString& file);
    void FocusTool();

    int m_nLastBand = -2;
    int m_nLastGroup = -2;
    int m_nLastFrom = -2;
    int m_nLastTo = -2;
    bool m_bWaterfall;
    IBandManager* m_pBandManager = nullptr;
    IScanner* m_pScanner = nullptr;
    // Whether the held pair's counts were raised.
    bool m_bCounted = false;
    IScanBarOwner* m_pTool;
    IZarvoFramework* m_pFramework;
};
