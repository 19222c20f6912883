/*
 * Lays out the fixed parts of a printed report page. The constructor sizes the bands from screen
 * font metrics times the vertical factor. DrawPage draws or only measures a title band at the top
 * and a footer band at the bottom of an area, then shrinks the area to the space between them.
 * TextBoundingRect measures text through a painter or, without one, through screen metrics.
 */
#include "CPrintPageLayout.h"

#include "ZarvoClock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace
{
QFont ApplicationFont(int pointSize)
{
    QFont font = QGuiApplication::font();
    font.setPointSize(pointSize);
    return font;
}

// Height of a band for one line of the font, from screen metrics scaled to the printer.
int BandHeight(const QFont& font, double factor)
{
    const QFontMetrics metrics(font);
    // Example: leading 2 and height 18 at factor 5 give 100, plus 1 is 101.
    return int(std::lround((metrics.leading() + metrics.height()) * factor)) + 1;
}
}

CPrintPageLayout::CPrintPageLayout(const QRect& page, double factor)
    : m_page(page)
    , m_factor(factor)
    , m_headerFont(ApplicationFont(16))
    , m_footerFont(ApplicationFont(10))
{
    m_headerFont.setWeight(QFont::DemiBold);
    m_headerHeight = BandHeight(m_headerFont, factor);
    m_footerHeight = BandHeight(m_footerFont, factor);
}

void CPrintPageLayout::GetBodyRect(QRect* out) const
{
    if (!out)
        return;
    // Example: a page with top 0, bottom 1199, left 0 and right 1199 gives m 100, so the body runs
    // from (100, 100) to (1100, 1100); each coordinate is kept at 0 or more.
    const int m = (m_page.bottom() - m_page.top() + 1) / 12;
    *out = QRect(QPoint(std::max(m_page.left() + m, 0), std::max(m_page.top() + m, 0)),
                 QPoint(std::max(m_page.right() - m + 1, 0), std::max(m_page.bottom() - m + 1, 0)));
}

void CPrintPageLayout::DrawPage(QPainter* painter, QRect* area, const QString& title, bool draw) const
{
    if (!area)
        return;
    const bool drawing = draw && painter;
    QFont savedFont;
    if (painter) {
        // The caller's font is saved here and restored at the end, so the painter comes back
        // unchanged.
        savedFont = painter->font();
        painter->setFont(m_headerFont);
    }

    const QRect titleBand(QPoint(area->left(), area->top()), QPoint(area->right(), area->top() + m_headerHeight));
    if (drawing) {
        painter->drawText(titleBand, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, title);
        painter->drawRect(titleBand);
    }

    if (painter)
        painter->setFont(m_footerFont);
    const QString product = QCoreApplication::translate("CPrintPageLayout", "Zarvo Vantrel\u2122 Software");
    const QDateTime now = ZarvoClock::Now();
    const QString printed = QCoreApplication::translate("CPrintPageLayout", "Printed %1")
                                .arg(now.toString(QStringLiteral("MM/dd/yy hh:mm:ss")));

    // The band is sized from screen metrics scaled like the title band, so that
    // measuring a page without a painter narrows it exactly as drawing does.
    const int screenHeight = std::max(TextBoundingRect(nullptr, &m_footerFont, product, 0).height(),
                                      TextBoundingRect(nullptr, &m_footerFont, printed, 0).height());
    const int g = int(std::lround(screenHeight * m_factor));
    // e is the top edge of the footer band, g pixels above the area's bottom.
    const int e = area->bottom() - g;

    if (drawing) {
        const QRect productSize = TextBoundingRect(painter, &m_footerFont, product, 0);
        const QRect printedSize = TextBoundingRect(painter, &m_footerFont, printed, 0);
        // Each footer text is inset 12 pixels from the left or 13 from the right and centred in
        // the band: g 60 and a text height of 45 give an offset of (60 - 45 + 1) / 2 = 8.
        painter->drawText(QRect(area->left() + 12, e + (g - productSize.height() + 1) / 2, productSize.width(),
                                productSize.height()),
                          Qt::TextSingleLine, product);
        painter->drawText(QRect(area->right() - 13 - printedSize.width() + 1, e + (g - printedSize.height() + 1) / 2,
                                printedSize.width(), printedSize.height()),
                          Qt::TextSingleLine, printed);
        const QPolygon outline({QPoint(area->left(), e), QPoint(area->right() - 1, e),
                                QPoint(area->right() - 1, area->bottom() - 1), QPoint(area->left(), area->bottom() - 1),
                                QPoint(area->left(), e)});
        painter->drawPolyline(outline);
    }

    if (painter)
        painter->setFont(savedFont);
    // The area keeps a 12-pixel gap below the title band and above the footer band.
    area->setTop(titleBand.bottom() + 12);
    area->setBottom(e - 12);
}

QRect TextBoundingRect(QPainter* painter, const QFont* font, const QString& text, int width)
{
    const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
    if (painter)
        return painter->boundingRect(QRectF(0, 0, 0, 0), topLeft, text).toRect();
    if (!font)
        return QRect();
    const QFontMetrics metrics(*font);
    QRect rect = width > 0
                     ? metrics.boundingRect(QRect(0, 0, width, 1000 * metrics.lineSpacing()),
                                            int(topLeft) | Qt::TextWordWrap, text)
                     : metrics.boundingRect(text);
    // Moved to the origin because the unwrapped metrics rectangle is relative to the baseline and
    // starts at a negative y.
    rect.moveTo(0, 0);
    return rect;
}
