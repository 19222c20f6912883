/*
 * Scans a layout picture for key-coloured markers and records each marked rectangle under its
 * decoded element id, and separately loads a picture with chosen colours swapped. Load keeps a
 * copy of the picture for GetSize and adds to the rectangles found before; GetRect reads them back
 * by id and occurrence.
 */
#include "BitmapLayout.h"

#include <QPainter>

namespace
{
// Pixels outside the picture have no colour, so no key colour matches them.
bool IsColour(const QImage& image, int x, int y, QRgb colour)
{
    return image.valid(x, y) && image.pixel(x, y) == colour;
}
}

bool BitmapLayout::Load(const QImage& image)
{
    // After a failed load the picture is empty, so GetSize gives 0 by 0; the rectangles already
    // found stay.
    m_Image = QImage();
    if (image.isNull())
        return false;
    m_Image = image.copy();
    if (m_Image.isNull())
        return false;

    const int width = m_Image.width();
    const int height = m_Image.height();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (m_Image.pixel(x, y) != CornerColour)
                continue;
            int id = 0;
            int digits = 0;
            int right = x;
            for (int k = x + 1; k < width; ++k) {
                const QRgb pixel = m_Image.pixel(k, y);
                // Pixels of other colours between the corner and the edge are passed over. Yellow,
                // blue, yellow reads as binary 101, id 5; digits past MaxIdDigits no longer shift
                // the id, and such a corner is dropped below.
                if (pixel == OneColour || pixel == ZeroColour) {
                    id = digits < MaxIdDigits ? id * 2 + (pixel == OneColour ? 1 : 0) : id;
                    ++digits;
                }
                // The edge test comes after the digit read, so the pixel in the right-edge column
                // can still carry a digit.
                if (IsColour(m_Image, k, y + 1, EdgeColour)) {
                    right = k;
                    break;
                }
            }
            if (digits > MaxIdDigits)
                continue;
            // Without a bottom marker the rectangle keeps the corner's row as its bottom.
            int bottom = y;
            for (int r = y + 1; r < height; ++r) {
                if (IsColour(m_Image, right - 1, r, EdgeColour)) {
                    bottom = r;
                    break;
                }
            }
            // Rectangles of one id keep scan order, top to bottom and then left to right, which is
            // the index GetRect takes.
            m_Rects[id].append(QRect(QPoint(x, y), QPoint(right, bottom)));
        }
    }
    return true;
}

QRect BitmapLayout::GetRect(int id, int index) const
{
    const auto it = m_Rects.constFind(id);
    if (it == m_Rects.cend() || index < 0 || index >= it->size())
        return QRect();
    return it->at(index);
}

QSize BitmapLayout::GetSize() const
{
    return m_Image.size();
}

QPixmap LoadRecoloredPixmap(const QString& file, const QMap<QRgb, QRgb>& colours)
{
    const QImage source(file);
    if (source.isNull())
        return QPixmap();
    // Drawing into ARGB32 gives every pixel a 32-bit QRgb that the scan-line loop below can read
    // and write in place; the painter is closed by its scope before that loop starts.
    QImage image(source.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.drawImage(0, 0, source);
    }
    if (!colours.isEmpty()) {
        for (int y = 0; y < image.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Matching is exact on all four channels, alpha included.
                const auto it = colours.constFind(line[x]);
                if (it != colours.cend())
                    line[x] = it.value();
            }
        }
    }
    return QPixmap::fromImage(image);
}
