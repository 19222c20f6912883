#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>

// Rectangles of a skinned picture, read from key-coloured pixels of a layout
// picture: a cyan pixel is a rectangle's top-left corner; yellow (1) and blue
// (0) pixels to its right spell the element id, most significant bit first; a
// magenta pixel one row below marks the right edge, and a magenta pixel one
// column left of the right edge marks the bottom.
class BitmapLayout
{
public:
    static constexpr QRgb CornerColour = 0xFF00FFFF;
    static constexpr QRgb OneColour = 0xFFFFFF00;
    static constexpr QRgb ZeroColour = 0xFF0000FF;
    static constexpr QRgb EdgeColour = 0xFFFF00FF;
    // A corner whose id runs to more digits than this is not an element.
    static constexpr int MaxIdDigits = 24;

    BitmapLayout() = default;
    virtual ~BitmapLayout() = default;

    // Adds the rectangles of image to those already found; false for a null image.
    bool Load(const QImage& image);
    // The index-th rectangle of the element (right and bottom inclusive), or
    // the null rectangle when there is none.
    QRect GetRect(int id, int index) const;
    QSize GetSize() const;

private:
    QImage m_Image;
    QMap<int, QList<QRect>> m_Rects;
};

// The picture of file with every pixel whose colour is a key of colours
// replaced by the mapped colour; an empty pixmap when the file cannot be read.
QPixmap LoadRecoloredPixmap(const QString& file, const QMap<QRgb, QRgb>& colours);
