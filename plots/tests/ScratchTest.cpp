/*
 * Builds three plots with synthetic data and saves each rendering as a PNG file, asserting
 * nothing. The first is a frequency graph with channel and range labels, two markers, progress and
 * a status text. The second is a time graph with two traces and a start time. The third is a
 * waterfall window of sixty rows, drawn through CWaterfallWnd with a FakePlotOwner. Each is built
 * only through setters and public fields, then drawn with Paint or QWidget::render.
 */
#include "PlotTestSupport.h"
#include "WaterfallPlotEx.h"
#include "CWaterfallWnd.h"
#include "CGraphWnd.h"
#include "CGenericGraphCtrl.h"
#include <gtest/gtest.h>
#include <cmath>

TEST(Scratch, Dump)
{
    GenericGraph graph;
    graph.SetAxisMode(0);
    graph.SetYRange(-100, -40);
    graph.SetXRange(470, 608);
    graph.SetYAxisLabel("dBm");
    graph.SetXAxisLabel("MHz");
    graph.SetChannelAxisLabel("Channel");
    graph.SetFrequencyLabelMode(3);
    graph.SetTraceName(0, "Scan");
    graph.SetHeaderText("01/01/20 10:00:00");
    std::vector<TracePoint> pts;
    // 200 points 0.69 MHz apart from 470, with levels from -100 to -50 given by the absolute sine.
    for (int i = 0; i < 200; ++i) pts.push_back({float(470 + i * 0.69), float(-100 + 50 * std::fabs(std::sin(i * 0.1)))});
    graph.SetTraceData(0, &pts);
    std::vector<GenericGraphChannelLabel> ch;
    // Thirty channel labels 4.5 MHz apart, from 472 MHz.
    for (int i = 0; i < 30; ++i) ch.push_back({float(472 + i * 4.5), QString::number(i + 1)});
    graph.SetChannelLabels(&ch);
    // "B Band" runs past the 608 MHz end of the range.
    graph.SetRangeLabels({{"A Band", 480, 520}, {"B Band", 530, 700}});
    GenericGraphMarker mk; mk.position = 500; mk.width = 10; mk.text = "Rx 1"; mk.fillColor = QColor(192,192,192); mk.tagColor = Qt::blue; mk.lineColor = Qt::black; mk.label = "1";
    // A copy of the first marker, only 0.2 MHz wide, at 560 MHz.
    GenericGraphMarker mk2 = mk; mk2.position = 560; mk2.width = 0.2; mk2.text = "Rx 2"; mk2.label="2";
    graph.SetMarkers({mk, mk2});
    graph.SetProgress(0.6);
    // The status text is drawn after Draw on the same painter.
    QImage img = Paint(900, 450, [&](QPainter& p) { graph.Draw(&p, QRect(0, 0, 900, 450), true); graph.DrawStatusText(&p, "status here"); });
    img.save("/tmp/i14_freq.png");

    GenericGraph t;
    t.SetAxisMode(1); t.SetYRange(-100, -40); t.SetXRange(0, 600); t.SetStartTime(QDateTime(QDate(2020,1,1), QTime(10,0,0)));
    t.SetFrequencyLabelMode(1); t.SetXAxisLabel("Time"); t.SetYAxisLabel("RF Level");
    std::vector<TracePoint> tp;
    // 10000 points 0.06 apart, covering 0 to 599.94 of the 0 to 600 range.
    for (int i = 0; i < 10000; ++i) tp.push_back({float(i * 0.06), float(-70 + 20 * std::sin(i * 0.01))});
    t.SetTraceData(0, &tp); t.SetTraceName(0, "Antenna A");
    std::vector<TracePoint> tp2;
    for (int i = 0; i < 10000; ++i) tp2.push_back({float(i * 0.06), float(-80 + 10 * std::cos(i * 0.013))});
    t.SetTraceData(1, &tp2); t.SetTraceName(1, "Antenna B");
    QImage img2 = Paint(900, 450, [&](QPainter& p) { t.Draw(&p, QRect(0, 0, 900, 450), true); });
    img2.save("/tmp/i14_time.png");

    WaterfallPlotEx w;
    w.SetFrequencyRange(470, 608);
    w.SetFrequencyLabelMode(3);
    w.SetChannelized(0);
    for (int i = 0; i < 20; ++i) { w.m_channelNames << QString::number(i); w.m_frequencyList << float(475 + i * 6.5); }
    for (int r = 0; r < 60; ++r) {
        // Row keys 5 apart from the owner's from time; sixty rows span 295 of the 300-unit window.
        WaterfallRow row; row.key = 1577836800 + r * 5;
        // Sine levels between 0 and 1, scaled to 0.3 outside the first ten samples of every fifty.
        for (int k = 0; k < 500; ++k) row.levels.push_back(float(0.5 + 0.5 * std::sin(k * 0.05 + r * 0.2)) * (k % 50 < 10 ? 1.f : 0.3f));
        w.m_rows.push_back(row);
    }
    w.m_progress = 0.5;
    w.SetMarkers({mk, mk2});
    FakePlotOwner owner; owner.plots = {&w}; owner.from = 1577836800; owner.to = 1577836800 + 300;
    CWaterfallWnd wnd; wnd.SetTool(&owner); wnd.resize(1000, 500);
    QImage img3(1000, 500, QImage::Format_ARGB32_Premultiplied); img3.fill(Qt::gray);
    wnd.render(&img3);
    img3.save("/tmp/i14_wf.png");
}
