#pragma once

#include "CTimeStamp.h"
#include "GenericGraph.h"
#include "KitWizardPage.h"

#include <QMessageBox>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class IScanner;
class KelmoratBandScanners;
class KelmoratChannelScan;
class KelmoratCore;
class KelmoratScanSample;
class QTimer;

namespace Ui
{
class ScanProgressPage;
}

// kHz of a frequency in MHz: held to +-1000000 MHz, rounded half away from
// zero; 0 for NaN.
int KHzFromMHz(double mhz);
// The sweep progress a scanner reports (0 to 1; 0 when idle).
double ScannerProgress(IScanner* scanner);

// Page 3: sweeps the band of every scanner-table entry with a chosen scanner
// once, polling on a single-shot timer, and leaves the samples in the model.
// It asks the wizard to go on (goNextRequested) when the scan is over and to
// go back (goBackRequested) when the user gives up on a failed sweep; it never
// enables Next itself.
class ScanProgressPage : public KitWizardPage
{
    Q_OBJECT

public:
    enum ScanKind { GroupScan = 0, SingleChannelScan = 1, EnvironmentScan = 2 };
    class GraphCtrl;

    ScanProgressPage(KelmoratCore* core, QWidget* parent);
    ~ScanProgressPage() override;

    // Stops a sweep of the page and its polling; the wizard calls it when it closes.
    void stopScan();

    bool isComplete() const override { return false; }

signals:
    void goBackRequested();
    void goNextRequested();

protected:
    void pageEntry() override;
    void leavingBackward() override;

private slots:
    void onTimerShot();
    void delayedInit();

private:
    enum SetupResult { SweepStarted, EntrySkipped, StepStopped };

    bool scanStep();
    SetupResult setUpEntry(bool& again);
    bool collectScanResult(IScanner* scanner);
    QVector<float> scanFrequencies(IScanner* scanner);
    bool selectSingleChannel(IScanner* scanner);
    void singleChannelWindow(IScanner* scanner, int& from, int& to);
    QString singleChannelBand(const KelmoratChannelScan& scan) const;
    void saveStepFile();
    QMessageBox::StandardButton askRetry(const QString& text);
    QString choiceSentence(bool finalPeriod) const;
    void restoreSavedSetup(IScanner* scanner);
    void restoreSavedSchedule(IScanner* scanner);
    // The chosen record's scanner of a table entry; null when none is chosen
    // or its component was removed.
    IScanner* chosenScanner(int entry) const;
    QString chosenChannelName(int entry) const;
    bool scannerHeld(IScanner* scanner) const;
    void rebuildChannels(int entry);

    std::unique_ptr<Ui::ScanProgressPage> m_ui;
    KelmoratCore* m_core;
    GraphCtrl* m_graph = nullptr;
    QTimer* m_timer = nullptr;
    int m_timerInterval = 1000;
    int m_bandsToScan = 0;
    int m_bandsDone = 0;
    int m_currentEntry = -1;
    int m_startedEntry = -1;
    bool m_restoreSetup = false;
    bool m_initPending = false;
    int m_kind = EnvironmentScan;
    // Where the current sweep's samples begin in the model's vector.
    int m_sweepSamplesStart = 0;
    QVector<KelmoratScanSample>& m_samples;
    QVector<KelmoratBandScanners>& m_bandScanners;
    QVector<KelmoratChannelScan>& m_channelScans;
    int m_savedBand = -1;
    int m_savedGroup = -1;
    int m_savedStep = -1;
    QVector<int> m_savedChannels;
    double m_savedMinMHz = 0.0;
    double m_savedMaxMHz = 0.0;
    int m_savedChannelized = 0;
    CTimeStamp m_savedStart;
    CTimeStamp m_savedStop;
    bool m_savedSingle = false;
};

// The live plot of the sweep under way.
class ScanProgressPage::GraphCtrl : public QWidget
{
public:
    explicit GraphCtrl(QWidget* parent);

    // Binds the plot to a new sweep over the frequencies (MHz); null unbinds it.
    void setScanner(IScanner* scanner, const QVector<float>& frequencies);
    // Asked before the scanner is used: false once its component has gone.
    void setScannerCheck(std::function<bool(IScanner*)> check) { m_scannerCheck = std::move(check); }

    IScanner* scanner() const { return m_scanner; }
    const GenericGraph& plot() const { return m_plot; }
    QString hoverText() const { return m_hoverText; }

    QSize sizeHint() const override { return {600, 200}; }
    QSize minimumSizeHint() const override { return {300, 120}; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool scannerUsable() const;

    IScanner* m_scanner = nullptr;
    QString m_hoverText;
    std::vector<TracePoint> m_points;
    GenericGraph m_plot;
    int m_plotted = 0;
    std::function<bool(IScanner*)> m_scannerCheck;
};
