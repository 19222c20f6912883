/*
 * Prints a GenericGraph through Print onto a PDF printer and onto raster pages. It checks the text
 * taken from the PDF and the colours left on the page. FillGraph sets up a band-limit axis graph
 * with a title, two info lines and one trace point at 150 MHz. The caller keeps the trace vector
 * alive, because SetTraceData gets its address. TwoColorImage reports two colours, and on it the
 * test expects grey traces, white fills and black axes; a plain image gets red traces. FakeClock
 * supplies the time that the footer's "Printed" stamp is compared against.
 */
#include "FakeClock.h"
#include "GenericGraph.h"
#include "PdfText.h"
#include "PlotTestSupport.h"

#include <QDateTime>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// A raster image that reports two colours, as a monochrome printer does.
class TwoColorImage : public QImage
{
public:
    // Starts white, like a blank sheet, at the 96 dpi that BlankImage sets.
    TwoColorImage(int width, int height)
        : QImage(BlankImage(width, height, Qt::white))
    {
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // Only PdmNumColors is changed; every other metric comes from QImage.
        return metric == PdmNumColors ? 2 : QImage::metric(metric);
    }
};

void FillGraph(GenericGraph& graph, std::vector<TracePoint>& trace)
{
    graph.SetAxisMode(GenericGraph::BandLimitAxis);
    graph.SetXRange(100, 200);
    graph.SetYRange(-100, -40);
    graph.SetFrequencyLabelMode(1);
    graph.SetTitle(QStringLiteral("Frequency Plot"));
    graph.SetInfoLines({{QStringLiteral("Scanner"), QStringLiteral("Rack 2 / Channel 1")},
                        {QStringLiteral("Frequency Range"), QStringLiteral("100.000 - 200.000 MHz")}});
    // The vector belongs to the caller; the graph gets its address, so it must outlive the Print
    // call.
    trace = {{150, -60}};
    graph.SetTraceData(0, &trace);
}
}

TEST(GenericGraphPrint, APageHoldsTitleInfoLinesAndFooter)
{
    FakeClock clock;
    GenericGraph graph;
    std::vector<TracePoint> trace;
    FillGraph(graph, trace);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    QPainter painter(&printer);
    // Print returns true once a page was drawn.
    EXPECT_TRUE(graph.Print(&painter));
    painter.end();

    // simplified collapses runs of whitespace and line breaks, so expected phrases match however
    // the extracted text is spaced.
    const QString text = PdfText::Text(file).simplified();
    // On the band-limit axis, the y range ends appear as the "Strong (-40)" and "Weak (-100)"
    // labels.
    for (const char* expected : {"Frequency Plot", "Scanner", "Rack 2 / Channel 1", "Frequency Range",
                                 "100.000 - 200.000 MHz", "Strong (-40)", "Weak (-100)"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in " << text.toStdString();
    // The footer line, built with the trademark sign U+2122.
    EXPECT_TRUE(text.contains(QStringLiteral("Zarvo Vantrel %1 Software").arg(QChar(0x2122))))
        << text.toStdString();
    // fromMSecsSinceEpoch gives local time, so the expected stamp is the fake clock's instant
    // shown in local time as MM/dd/yy hh:mm:ss.
    const QString printed = QDateTime::fromMSecsSinceEpoch(clock.UtcMsSinceEpoch())
                                .toString(QStringLiteral("MM/dd/yy hh:mm:ss"));
    EXPECT_TRUE(text.contains(QStringLiteral("Printed ") + printed)) << text.toStdString();
}

TEST(GenericGraphPrint, NoPainterOrNoRoomPrintsNothing)
{
    GenericGraph graph;
    // A null painter makes Print return false.
    EXPECT_FALSE(graph.Print(nullptr));
    QImage small = BlankImage(150, 150);   // less than two inches
    QPainter painter(&small);
    EXPECT_FALSE(graph.Print(&painter));
}

TEST(GenericGraphPrint, ATwoColourDeviceGetsGreyTracesWhiteFillsAndBlackAxes)
{
    GenericGraph graph;
    std::vector<TracePoint> trace;
    FillGraph(graph, trace);
    graph.SetInfoLines({});
    // 1100×850 pixels at 96 dpi, a landscape page of about 11.5 by 8.9 inches.
    TwoColorImage page(1100, 850);
    ASSERT_EQ(static_cast<QPaintDevice&>(page).colorCount(), 2);
    QPainter painter(&page);
    ASSERT_TRUE(graph.Print(&painter));
    painter.end();

    // The plot rectangle is not kept for paper: find the bar by its colour in
    // a row of the plot where no text stands.
    const int row = page.height() * 6 / 10;
    int left = -1;
    int right = -1;
    for (int x = 0; x < page.width(); ++x) {
        // On the two-colour device the bar's outline is grey 64; left and right end up at its
        // outermost such pixels.
        if (page.pixelColor(x, row) == QColor(64, 64, 64)) {
            right = x;
            if (left < 0)
                left = x;
        }
    }
    ASSERT_GE(left, 0);
    // At least 6 pixels between the outline's ends, with white fill at the middle.
    EXPECT_GE(right - left, 6);
    EXPECT_EQ(page.pixelColor((left + right) / 2, row), QColor(Qt::white));
    EXPECT_EQ(CountColor(page, page.rect(), Qt::red), 0);
    EXPECT_GT(CountColor(page, page.rect(), QColor(192, 192, 192)), 0);   // the grid

    // Below the bar's row, left of it, only the black x axis crosses the column.
    int axisPixels = 0;
    for (int y = row; y < page.height() - 120; ++y)
        axisPixels += page.pixelColor(left - 3, y) == QColor(Qt::black);
    EXPECT_GE(axisPixels, 1);
}

TEST(GenericGraphPrint, AColourPrinterGetsTheColourScheme)
{
    GenericGraph graph;
    std::vector<TracePoint> trace;
    FillGraph(graph, trace);
    QImage page = BlankImage(1100, 850, Qt::white);
    QPainter painter(&page);
    ASSERT_TRUE(graph.Print(&painter));
    painter.end();
    // On a device with more colours, the red trace of the screen scheme is printed.
    EXPECT_GT(CountColor(page, page.rect(), Qt::red), 0);
}
