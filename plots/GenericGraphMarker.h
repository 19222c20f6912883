#pragma once

#include <QColor>
#include <QRect>
#include <QString>

// One marker of a generic graph: a line (width 0) or a band around a position,
// with an optional annotation text, tag square, handle and short label.
class GenericGraphMarker
{
public:
    double position = 0;
    // The marker covers position ± width/2.
    double width = 0;
    // Drawn along the marker and shown as the handle's tool tip.
    QString text;
    QColor fillColor = Qt::black;
    // Equal to the fill colour: the plain style without text and tag square.
    QColor tagColor = Qt::black;
    QColor lineColor;
    // Where the handle was last drawn on screen; null until then.
    QRect handleRect;
    // Short text above the handle.
    QString label;

    // Ordered by text, then by the tag colour where the texts are equal.
    bool operator<(const GenericGraphMarker& other) const
    {
        if (text != other.text)
            return text < other.text;
        if (tagColor != other.tagColor)
            return tagColor.rgb() < other.tagColor.rgb();
        return false;
    }
};
