/*
 * Holds the waterfall's colour ramp and the measurements of one device. RampColor interpolates
 * linearly between fixed colour stops, and the legend image is that ramp laid out in one pixel
 * column. Prepare runs before each drawing. It sizes ticks and the legend from the device's
 * physical resolution, settles one frequency label mode for all plots, measures the time labels
 * and works out the floor's back offset.
 */
#include "CWaterfallLayout.h"

#include "CPlotOwner.h"
#include "PlotDrawing.h"
#include "WaterfallPlot.h"

#include <QApplication>
#include <QDateTime>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// One ramp colour at a ramp index from 0 to 255; colours between stops are interpolated.
struct RampStop
{
    int index;
    int red;
    int green;
    int blue;
};

// From blue through light blue, green and yellow to orange and red.
constexpr RampStop RampStops[] = {
    {0, 4, 21, 255},    {89, 1, 207, 255},  {124, 93, 169, 51}, {154, 115, 206, 1},
    {187, 255, 248, 0}, {217, 255, 121, 0}, {255, 252, 0, 0},
};

int Interpolate(int from, int to, int step, int steps)
{
    // The result is rounded to the nearest integer: from 0 to 100 at step 1 of 3 gives
    // lround(33.3) = 33.
    return int(std::lround(from + double(to - from) * step / steps));
}

QImage LegendImage()
{
    QImage image(1, 256, QImage::Format_ARGB32);
    for (int i = 0; i < 256; ++i)
        image.setPixel(0, i, CWaterfallLayout::RampColor(255 - i));
    return image;
}

QString TimeText(int seconds)
{
    // Local time on two lines, the date above the time of day.
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("MM/dd/yy\nhh:mm:ss"));
}
}

int WaterfallBackOffset(int depth, double slant)
{
    // The depth divided by the tangent of the slant: depth 180 at 60° gives int(180 / 1.732) =
    // 103, and at 45° the offset equals the depth.
    return int(depth / std::tan(slant * M_PI / 180.0));
}

CWaterfallLayout::CWaterfallLayout(bool onPaper)
    : m_textColor(onPaper ? QColor(Qt::black) : QApplication::palette().color(QPalette::WindowText))
    , m_onPaper(onPaper)
    , m_markerFont(QApplication::font())
    , m_legendImage(LegendImage())
{
}

QRgb CWaterfallLayout::RampColor(int index)
{
    // After clamping, the loop finds the first stop at or above the index and interpolates from
    // the stop before it; an index that lies on a stop returns that stop's colour.
    index = std::clamp(index, 0, 255);
    for (size_t i = 0; i + 1 < std::size(RampStops); ++i) {
        const RampStop& a = RampStops[i];
        const RampStop& b = RampStops[i + 1];
        if (index <= b.index) {
            const int step = index - a.index;
            const int steps = b.index - a.index;
            return qRgb(Interpolate(a.red, b.red, step, steps), Interpolate(a.green, b.green, step, steps),
                        Interpolate(a.blue, b.blue, step, steps));
        }
    }
    return qRgb(252, 0, 0);
}

void CWaterfallLayout::Prepare(QPainter* painter, QRect* area, const std::vector<WaterfallPlot*>& plots,
                               CPlotOwner* tool)
{
    const int rx = painter->device()->physicalDpiX();
    // Sizes are in points of 1/72 inch scaled by physical dots per inch. At 96 dpi the legend text
    // is 93 pixels wide, the bar 13, major ticks 8, minor ticks 5 and the channel tick spacing 6.
    m_legendTextWidth = rx * 70 / 72;
    m_legendBarWidth = rx * 10 / 72;
    m_majorTickLength = rx * 6 / 72;
    m_minorTickLength = rx / 18;
    m_channelTickSpacing = rx * 5 / 72;
    m_plotFont = QFont(m_fontFamily);
    // A size of 80 becomes 8.0 points.
    m_plotFont.setPointSizeF(m_fontSize * 0.1);

    // One label mode for every plot, from what the first plot can show.
    m_labelMode = 0;
    if (!plots.empty() && plots.front()) {
        WaterfallPlot* first = plots.front();
        m_labelMode = first->GetFrequencyLabelMode();
        // Modes 2, 3 and 4 need channel names: without them, 2 falls to 0 and 3 or 4 falls to 1.
        if ((m_labelMode == 2 || m_labelMode == 3 || m_labelMode == 4) && first->GetChannelNames().isEmpty())
            m_labelMode = m_labelMode == 2 ? 0 : 1;
        double low = 0;
        double high = 0;
        first->GetFrequencyRange(&low, &high);
        // Modes 1, 3 and 4 need a non-zero low end below the high end: otherwise 1 falls to 0 and
        // 3 or 4 falls to 2. So mode 3 without names and without a range ends at 0.
        if ((m_labelMode == 1 || m_labelMode == 3 || m_labelMode == 4) && (low == 0 || !(high > low)))
            m_labelMode = m_labelMode == 1 ? 0 : 2;
    }

    // The caller's font is put back at the end, so measuring leaves the painter as it was.
    const QFont saved = painter->font();
    painter->setFont(m_plotFont);
    m_from = 0;
    m_to = 0;
    if (tool)
        tool->GetTimeWindow(&m_from, &m_to);
    m_toText = TimeText(m_to);
    m_fromText = TimeText(m_from);
    m_timeText = QStringLiteral("Time");
    m_toBox = PlotDrawing::TextBox(painter, m_toText, 0);
    m_fromBox = PlotDrawing::TextBox(painter, m_fromText, 0);
    m_timeBox = PlotDrawing::TextBox(painter, m_timeText, 0);
    m_ascent = painter->fontMetrics().ascent();
    // Any mode but 0 gets one label row of ascent plus a major tick, and modes 3 and 4 get a
    // second one.
    m_rowA = m_labelMode != 0 ? m_ascent + m_majorTickLength : 0;
    m_rowB = m_labelMode == 3 || m_labelMode == 4 ? m_ascent + m_majorTickLength : 0;

    const int height = (area->bottom() - m_margin) - (area->top() + m_margin) - 1 - m_rowA - m_rowB;
    // The floor takes what the bars leave: with m_barShare at 0.4 and height 300, the depth is 300
    // − 120 = 180.
    const int depth = height - int(height * m_barShare);
    m_backOffset = WaterfallBackOffset(depth, m_slant);

    if (m_onPaper) {
        // On paper only, the area loses room on the right for the start-time label and the legend
        // texts.
        area->setRight(area->right() - m_fromBox.width() - m_legendTextWidth);
        m_textColor = Qt::black;
    } else {
        m_textColor = QApplication::palette().color(QPalette::WindowText);
    }
    painter->setFont(saved);
}
