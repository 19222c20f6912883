#pragma once

#include "CGraph.h"
#include "GenericGraph.h"
#include "GenericGraphMarker.h"

#include <QRect>
#include <QString>
#include <QVector>

#include <vector>

class CWaterfallLayout;
class QPainter;

// The model of one scanner's waterfall: frequency range, channel list, markers
// and texts; the rows of levels come from the concrete class. A level is a
// fraction from 0 (no bar) to 1 (a full bar topped in red).
class WaterfallPlot : public CGraph
{
public:
    // Draw flags: the first plot of a window, a later one, and the last one.
    enum DrawFlags { FirstPlot = 1, LaterPlot = 2, LastPlot = 4 };

    WaterfallPlot();
    ~WaterfallPlot() override;

    // The time keys (seconds since 1970) of the rows with from ≤ key ≤ to.
    virtual void GetRowKeys(int from, int to, std::vector<int>* keys);
    // The levels of the row with that key; untouched when there is none.
    virtual void GetRow(int key, std::vector<float>* levels);
    // How much of the current sweep is done, 0 to 1.
    virtual double GetProgress();
    virtual QVector<QString> GetChannelNames() = 0;
    virtual QVector<float> GetFrequencyList() = 0;

    void SetFrequencyRange(double low, double high);
    void GetFrequencyRange(double* low, double* high) const;
    void SetChannelized(int flag) { m_channelized = flag; }
    int GetChannelized() const { return m_channelized; }
    void SetTitle(const QString& title) { m_title = title; }
    QString GetTitle() const { return m_title; }
    void SetFrequencyLabelMode(int mode) { m_frequencyLabelMode = mode; }
    int GetFrequencyLabelMode() const { return m_frequencyLabelMode; }
    void SetInfoLines(const GenericGraphInfoLines& lines) { m_infoLines = lines; }
    const GenericGraphInfoLines& GetInfoLines() const { return m_infoLines; }
    void SetMarkers(const std::vector<GenericGraphMarker>& markers) { m_markers = markers; }
    const std::vector<GenericGraphMarker>& GetMarkers() const { return m_markers; }

    // The level shown in pixel column c of a row n columns wide: the nearest
    // channel's level (channelized), else the strongest sample in the column.
    double GetLevelAt(int column, int columns, const std::vector<float>& levels);

    void Draw(QPainter* painter, const QRect& rect, CWaterfallLayout* layout, int flags);

private:
    struct Geometry;
    void DrawFrequencyRow(QPainter* painter, const Geometry& g, const CWaterfallLayout& layout, int top, bool last);
    void DrawChannelRow(QPainter* painter, const Geometry& g, const CWaterfallLayout& layout, int top,
                        const QVector<QString>& names, const QVector<float>& frequencies);
    void DrawMarkers(QPainter* painter, const Geometry& g, const CWaterfallLayout& layout);
    void DrawFrame(QPainter* painter, const Geometry& g, int flags);
    void DrawRows(QPainter* painter, const Geometry& g, CWaterfallLayout& layout);
    int ColumnX(const Geometry& g, double frequency) const;

    double m_lowFrequency = 0;
    double m_highFrequency = 0;
    int m_channelized = 0;
    QString m_title;
    GenericGraphInfoLines m_infoLines;
    std::vector<GenericGraphMarker> m_markers;
    int m_frequencyLabelMode = 3;
    std::vector<int> m_columnMap;
};
