#pragma once

#include "GenericGraph.h"
#include "ScanSetup.h"
#include "WaterfallPlotEx.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

class CGraph;
class CScanGraphTool;
class IBandManager;
class IScanner;

// One plot slot of a scan graph tool: a scanner with its band plan, turned
// into the slot's frequency plot or waterfall. A slot redraws only when its
// scanner, the scanner's change count, the chosen scan (the time slider),
// whether it scans, or a forced update says so.
class CScanGraphToolEntry : public QObject
{
    Q_OBJECT

public:
    CScanGraphToolEntry();
    ~CScanGraphToolEntry() override;

    // Binds the slot to its tool and sets its plots up; once, before use.
    void Initialize(CScanGraphTool* tool, bool frequencyPlot, int waterfallSamples);
    // Shows that scanner (counts raised while held); both null, or either,
    // empties the slot.
    void SetSource(IScanner* scanner, IBandManager* bandManager);
    // Redraws when something shown changed or force is set; true when it did.
    bool Update(bool force);

    IScanner* GetScanner() const { return m_pScanner; }
    IBandManager* GetBandManager() const { return m_pBandManager; }
    GenericGraph* GetGraph() { return &m_graph; }
    WaterfallPlotEx* GetWaterfall() { return &m_waterfall; }
    // The plot of the tool's kind.
    CGraph* GetPlot();
    const std::vector<TracePoint>& GetTracePoints() const { return m_tracePoints; }
    const std::vector<GenericGraphChannelLabel>& GetChannelLabels() const { return m_channelLabels; }
    // The band brackets under a frequency plot.
    void SetRangeLabels(const std::vector<GenericGraphRangeLabel>& labels);
    const std::vector<GenericGraphRangeLabel>& GetRangeLabels() const { return m_rangeLabels; }
    // How often the slot redrew; a redraw reads every shown scan again.
    int GetRedrawCount() const { return m_nRedraws; }

private:
    struct Setup : ScanSetup
    {
        // Per channel position: its frequency (0 when the plan has none) and,
        // for one group, its number text.
        QVector<float> frequencies;
        QStringList numbers;
    };

    void Release();
    void ShowTitle();
    void TakeEntryColours();
    Setup ReadSetup();
    void ApplyRange(const Setup& setup);
    // Whether the channels differ from those the plot was last given.
    bool ChannelsDiffer(const Setup& setup) const;
    void ApplyChannels(const Setup& setup);
    // The times of the scans the slot shows, oldest first: all the scanner
    // stores while it scans, else up to its newest scan with a measured level.
    QVector<qint64> ShownScanTimes(bool scanning);
    // The chosen scan of those as trace 0; returns its time text. Only while
    // the scanner scans does the sweep before stand in for the newest one's
    // unmeasured tail.
    QString DrawSweep(const QVector<qint64>& times, const Setup& setup, bool scanning);
    void FillRows(const QVector<qint64>& times, double progress);
    void SetInfoLines(const Setup& setup, const QString& dateText);

    CScanGraphTool* m_pTool = nullptr;
    bool m_bFrequencyPlot = true;
    IScanner* m_pScanner = nullptr;
    IBandManager* m_pBandManager = nullptr;
    GenericGraph m_graph;
    std::vector<TracePoint> m_tracePoints;
    WaterfallPlotEx m_waterfall;
    std::vector<GenericGraphChannelLabel> m_channelLabels;
    std::vector<GenericGraphRangeLabel> m_rangeLabels;
    double m_dLastMin = 0.0;
    double m_dLastMax = 0.0;
    IScanner* m_pLastScanner = nullptr;
    int m_nLastChangeCount = 0;
    int m_nLastSlider = 0;
    bool m_bLastScanning = false;
    // The time text this slot last put above the plot.
    QString m_strShownDate;
    // The channels the plot was last given (group, channelized, frequencies, numbers).
    Setup m_lastChannels;
    bool m_bChannelsSet = false;
    int m_nWaterfallSamples = 50000;
    int m_nRedraws = 0;
};
