#pragma once

#include "ICalvexChannel.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

class CCalvexStatusImages;
class QPainter;
class QWidget;

// Draws one KT7 channel snapshot as the receiver's front panel on a widget:
// the background and the lights composed off screen, put on the widget with
// one pixmap draw (stretched when the widget is clearly larger than the
// picture), then the texts in the layout's rectangles scaled to match.
class CCalvexStatusPanel
{
public:
    // How one paint fitted the panel to the widget.
    struct Placement
    {
        double sx = 1.0;
        double sy = 1.0;
        bool stretched = false;
        int fontPixelSize = 0;
        // The fold/unfold arrow, in widget coordinates.
        QRect arrow;
    };

    explicit CCalvexStatusPanel(const CCalvexStatusImages& images);

    // The background's width; its full height when expanded, else the folded panel's.
    QSize PictureSize(bool expanded) const;
    // Stretched when either side is more than 1.1 times the picture's.
    static Placement Place(const QSize& widget, const QSize& picture, int fontReferenceHeight);
    // Each edge scaled and rounded by itself.
    static QRect ScaleRect(const QRect& rect, double sx, double sy);
    // "470.125 MHz" from kHz.
    static QString FrequencyText(int kHz);
    // The text beside the battery bars (element 38): time left or a range of hours.
    static QString BatteryTimeText(const CCalvexChannelInfo& info);

    Placement Paint(QWidget* widget, const CCalvexChannelInfo& info, bool expanded);

    // One text of the panel, in widget coordinates.
    struct TextItem
    {
        enum Style
        {
            Plain,
            Narrow,
            Bold
        };
        QRect rect;
        int flags;
        Style style;
        QString text;
        bool operator==(const TextItem& other) const
        {
            return rect == other.rect && flags == other.flags && style == other.style && text == other.text;
        }
        bool operator!=(const TextItem& other) const { return !(*this == other); }
    };
    // Every text a paint draws, in drawing order.
    QVector<TextItem> Texts(const CCalvexChannelInfo& info, bool expanded, const Placement& placement) const;

private:
    void Compose(const QSize& size, const CCalvexChannelInfo& info, const QColor& window);
    // Draws the texts that differ from the layer's into it, or all of them
    // when the size, the colour or the set of texts changed.
    void UpdateTextLayer(const QVector<TextItem>& texts, const QColor& pen, int pixelSize, const QSize& size);
    // Arial at the pixel size, Arial Narrow, or bold Arial.
    static void DrawTexts(QPainter& painter, const QVector<TextItem>& texts, const QColor& pen, int pixelSize);

    const CCalvexStatusImages& m_images;
    // Reused while the widget keeps its size.
    QPixmap m_composed;
    // The texts on a transparent layer of the widget's size, with what they were drawn from.
    QImage m_textLayer;
    QVector<TextItem> m_layerTexts;
    QColor m_layerPen;
    int m_nLayerPixelSize = 0;
    QPixmap m_arrowUp;
    QPixmap m_arrowDown;
};
