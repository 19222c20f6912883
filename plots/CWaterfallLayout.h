#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <vector>

class CPlotOwner;
class QPainter;
class WaterfallPlot;

// The drawing settings of a waterfall window for one device (screen or paper)
// and what Prepare measures of that device for one painting.
class CWaterfallLayout
{
public:
    explicit CWaterfallLayout(bool onPaper = false);

    // The colour of ramp entry 0 (weakest) to 255 (strongest).
    static QRgb RampColor(int index);

    // Measures the device and the texts; on paper it also narrows the area
    // to leave room for the time labels and the legend.
    void Prepare(QPainter* painter, QRect* area, const std::vector<WaterfallPlot*>& plots, CPlotOwner* tool);

    // Settings.
    double m_barShare = 0.4;
    double m_slant = 60.0;
    int m_margin = 10;
    QString m_fontFamily = QStringLiteral("Arial");
    int m_fontSize = 80;   // tenths of a point
    QColor m_textColor;
    QString m_tooSmallText = QStringLiteral("Window too small.");
    bool m_onPaper = false;
    QFont m_markerFont;
    // Pixel row i holds ramp entry 255 − i: red at the top, blue at the bottom.
    QImage m_legendImage;

    // Measurements of the last Prepare.
    int m_legendTextWidth = 0;
    int m_legendBarWidth = 0;
    int m_majorTickLength = 0;
    int m_minorTickLength = 0;
    int m_channelTickSpacing = 0;
    QFont m_plotFont;
    int m_labelMode = 0;
    int m_from = 0;
    int m_to = 0;
    QString m_toText;
    QString m_fromText;
    QString m_timeText;
    QRect m_toBox;
    QRect m_fromBox;
    QRect m_timeBox;
    int m_ascent = 0;
    int m_rowA = 0;
    int m_rowB = 0;
    int m_backOffset = 0;

    // Scratch images kept between paintings: the bars' layer and the legend.
    QImage m_barLayer;
    QPixmap m_legendPixmap;
};

// The floor's back offset for a floor depth and slant (degrees).
int WaterfallBackOffset(int depth, double slant);
