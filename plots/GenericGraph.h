#pragma once

#include "CGraph.h"
#include "GenericGraphColorScheme.h"
#include "GenericGraphMarker.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>

#include <functional>
#include <set>
#include <utility>
#include <vector>

class QHelpEvent;
class QPainter;
class QWidget;

// One sample of a trace. On a time axis a y that is not a number breaks the
// line: nothing was measured between its neighbours.
struct TracePoint
{
    float x;
    float y;
};

// One name of the channel row under the plot.
struct GenericGraphChannelLabel
{
    float x;
    QString name;
};

// A labelled x range, drawn as a bracket under the axis rows.
struct GenericGraphRangeLabel
{
    QString text;
    float from;
    float to;
};

using GenericGraphInfoLines = std::vector<std::pair<QString, QString>>;

// The plot model of the program: up to 16 traces on a frequency, time or
// band-limit axis, a zoomable x window, markers with handles, range labels, a
// channel row and three colour schemes. It draws itself into any painter, on
// screen or on a printed page. Trace data and channel labels stay the owner's:
// the graph keeps pointers to them and never copies them.
class GenericGraph : public CGraph
{
public:
    enum AxisMode { FrequencyAxis = 0, TimeAxis = 1, BandLimitAxis = 2 };
    enum HitResult { HitNothing = 0, HitPlot = 1, HitMarkerHandle = 2 };
    static constexpr int TraceCount = GenericGraphColorScheme::TraceCount;

    using ColumnColorCallback = QColor (*)(void* context, float x);

    GenericGraph();
    ~GenericGraph() override;

    void SetAxisMode(int mode) { m_axisMode = mode; }
    int GetAxisMode() const { return m_axisMode; }
    void SetFrequencyLabelMode(int mode) { m_frequencyLabelMode = mode; }
    int GetFrequencyLabelMode() const { return m_frequencyLabelMode; }
    // The vector must outlive every draw that can see it; null removes the trace.
    void SetTraceData(int index, const std::vector<TracePoint>* points);
    void SetTraceName(int index, const QString& name);
    void GetXRange(float& min, float& max) const;
    // Sets the full range; the window follows it while it showed the whole old
    // range, or slides to the new end with auto-scroll on.
    void SetXRange(float min, float max);
    void SetYRange(float min, float max);
    void GetYRange(float* min, float* max) const;
    void GetViewRange(float* from, float* to, bool* autoScroll) const;
    void SetViewRange(float from, float to, bool autoScroll);
    void SetAutoScroll(bool on) { m_autoScroll = on; }
    bool GetAutoScroll() const { return m_autoScroll; }
    void SetProgress(double fraction) { m_progress = fraction; }
    void SetXAxisLabel(const QString& text) { m_xAxisLabel = text; }
    void SetChannelAxisLabel(const QString& text) { m_channelAxisLabel = text; }
    void SetYAxisLabel(const QString& text) { m_yAxisLabel = text; }
    void SetStartTime(const QDateTime& time) { m_startTime = time; }
    QDateTime GetStartTime() const { return m_startTime; }
    void SetHeaderText(const QString& text) { m_headerText = text; }
    QString GetHeaderText() const { return m_headerText; }
    void SetTitle(const QString& text) { m_title = text; }
    // The vector must outlive every draw that can see it; null removes the row.
    void SetChannelLabels(const std::vector<GenericGraphChannelLabel>* labels) { m_channelLabels = labels; }
    void SetInfoLines(const GenericGraphInfoLines& lines) { m_infoLines = lines; }
    void SetRangeLabels(const std::vector<GenericGraphRangeLabel>& labels) { m_rangeLabels = labels; }
    // Copies the markers and forgets where their handles were drawn.
    void SetMarkers(const std::vector<GenericGraphMarker>& markers);
    const std::vector<GenericGraphMarker>& GetMarkers() const { return m_markers; }
    void SetSnapValues(const QList<float>& values);
    void SetColumnColorCallback(ColumnColorCallback callback, void* context);
    void SetLeftMargin(double inches) { m_leftMargin = inches; }
    GenericGraphColorScheme GetColorScheme() const { return m_schemes[ScreenScheme]; }
    // Replaces the screen scheme and takes its trace pens (and, for colour
    // printing, fills) into the printer schemes.
    void SetColorScheme(const GenericGraphColorScheme& scheme);
    // The schemes used on paper: two-colour and colour printing.
    GenericGraphColorScheme GetPrinterColorScheme(bool twoColors) const
    {
        return m_schemes[twoColors ? TwoColorScheme : ColorPrinterScheme];
    }
    QColor GetBackgroundColor() const { return m_schemes[ScreenScheme].background; }
    QColor GetGridColor() const { return m_schemes[ScreenScheme].gridColor; }
    // Set on screen and for colour printing; two-colour printing keeps its own.
    void SetBackgroundColor(const QColor& color);
    void SetGridColor(const QColor& color);
    void SetMarkerPixmap(const QColor& key, const QPixmap& pixmap);
    QRect GetHandleOffsets() const { return m_handleOffsets; }

    QPoint ValueToPoint(const QRect& plot, float x, float y) const;
    // The values under a point of the last on-screen plot area, snapped and
    // clamped into the full ranges.
    void PointToValue(const QPoint& p, double& x, double& y) const;
    // HitNothing, HitPlot or HitMarkerHandle (its index through marker, which
    // may be null).
    int HitTest(const QPoint& p, int* marker) const;
    void ShowMarkerToolTip(QHelpEvent* event, QWidget* widget) const;

    // Draws on screen into rect; withYLabels keeps the y-label column.
    void Draw(QPainter* painter, const QRect& rect, bool withYLabels);
    // Draws a whole printed page; false when there is no painter or no room.
    bool Print(QPainter* painter);
    // A one-line text in the free part of the legend line of the last draw.
    void DrawStatusText(QPainter* painter, const QString& text);

    // Rectangles of the last on-screen draw.
    QRect GetPlotRect() const { return m_plotRect; }
    QRect GetMarkerStripRect() const { return m_markerStripRect; }
    QRect GetStatusRect() const { return m_statusRect; }

private:
    enum { ScreenScheme = 0, TwoColorScheme = 1, ColorPrinterScheme = 2 };

    struct Context;

    void DrawInto(QPainter* painter, const QRect& rect, bool withYLabels, bool onScreen);
    void DrawXAxis(Context& ctx) const;
    void DrawYAxis(Context& ctx) const;
    void DrawLegend(Context& ctx);
    void DrawMarkers(Context& ctx);
    void DrawTraces(Context& ctx) const;
    void DrawTimeTrace(Context& ctx, const std::vector<TracePoint>& points) const;
    void DrawBarTrace(Context& ctx, int trace, const std::vector<TracePoint>& points) const;
    void DrawColumnColors(Context& ctx) const;
    int PixelX(const QRect& plot, double x) const;

    int m_axisMode = TimeAxis;
    float m_xMin = 0;
    float m_xMax = 0;
    int m_frequencyLabelMode = 0;
    double m_progress = 0;
    float m_yMin = 0;
    float m_yMax = 0;
    float m_viewFrom = 0;
    float m_viewTo = 0;
    float m_viewWidth = 0;
    QRect m_plotRect;
    QRect m_markerStripRect;
    QRect m_statusRect;
    // Where the last on-screen draw put the marker labels.
    QRegion m_markerLabels;
    QString m_title;
    QString m_headerText;
    GenericGraphInfoLines m_infoLines;
    std::vector<GenericGraphRangeLabel> m_rangeLabels;
    QString m_xAxisLabel;
    QString m_channelAxisLabel;
    QString m_yAxisLabel;
    double m_leftMargin = 1.1;
    QString m_traceNames[TraceCount];
    GenericGraphColorScheme m_schemes[3];
    const std::vector<TracePoint>* m_traces[TraceCount] = {};
    const std::vector<GenericGraphChannelLabel>* m_channelLabels = nullptr;
    QDateTime m_startTime;
    bool m_autoScroll = false;
    std::vector<GenericGraphMarker> m_markers;
    QRect m_handleOffsets;
    QPixmap m_handlePixmap;
    QColor m_handleKeyColor;
    ColumnColorCallback m_columnColor = nullptr;
    void* m_columnColorContext = nullptr;
    std::set<float, std::less<>> m_snapValues;
};
