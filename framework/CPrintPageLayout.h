#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

// The title band and footer band of a printed report, built once per printout.
// Distances are printer pixels; `factor` is the vertical screen-to-printer scale.
class CPrintPageLayout
{
public:
    CPrintPageLayout(const QRect& page, double factor);

    // The content rectangle: the page less one twelfth of its height on each side.
    void GetBodyRect(QRect* out) const;
    // Draws (draw and a painter) or only measures the title and footer bands and
    // narrows *area to what lies between them. The narrowing never depends on
    // the painter, so a page measured without one matches the drawn page.
    void DrawPage(QPainter* painter, QRect* area, const QString& title, bool draw) const;

    int HeaderHeight() const { return m_headerHeight; }
    int FooterHeight() const { return m_footerHeight; }

private:
    QRect m_page;
    double m_factor;
    QFont m_headerFont;
    QFont m_footerFont;
    int m_headerHeight;
    int m_footerHeight;
};

// The size a text needs, as a rectangle at (0, 0): measured by the painter when
// there is one, else by the font's screen metrics (word-wrapped to width when
// width is above 0); invalid with neither.
QRect TextBoundingRect(QPainter* painter, const QFont* font, const QString& text, int width);
