/*
 * Checks that the scan graph tool gives extra window height to its plot and not to its controls,
 * for both the frequency plot and the waterfall.
 */
#include "CWaterfallWnd.h"
#include "ScanGraphTestSupport.h"

#include <QApplication>

namespace
{
using ScanGraphToolLayoutTest = ScanGraphTest;
}

// The controls keep their own height; a taller window is the plot's.
TEST_F(ScanGraphToolLayoutTest, ThePlotTakesTheHeightOfAnEnlargedWindow)
{
    for (const QString kind : {QStringLiteral("frequency"), QStringLiteral("waterfall")}) {
        SCOPED_TRACE(qPrintable(kind));
        CScanGraphTool* tool = Open(kind);
        ASSERT_NE(tool, nullptr);
        // The tool holds either a graph window or a waterfall window, so the one it has is the
        // plot measured.
        QWidget* plot = tool->GraphWindow() ? static_cast<QWidget*>(tool->GraphWindow()) : tool->WaterfallWindow();
        ASSERT_NE(plot, nullptr);
        tool->resize(750, 385);
        tool->show();
        QApplication::processEvents();
        const int small = plot->height();
        // This is the frame buttons' top within their parent, so it must not move when the window
        // grows.
        const int controls = tool->ScanBar()->frameButtons->geometry().top();

        tool->resize(1600, 1200);
        QApplication::processEvents();
        // The window grows by 1200 - 385 = 815 pixels, and the plot must gain at least 795 of
        // them, leaving 20 pixels for layout slack.
        EXPECT_GE(plot->height() - small, 1200 - 385 - 20) << small << " -> " << plot->height();
        EXPECT_EQ(tool->ScanBar()->frameButtons->geometry().top(), controls);
    }
}
