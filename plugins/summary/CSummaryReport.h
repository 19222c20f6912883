#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

class QPainter;

// One printed entry of the Device Manager report, as a row's source gives it:
// the kind of device (top right), its name (top left) and label/value lines.
struct CSummaryReportEntry
{
    QString m_strTitle;
    QString m_strSubtitle;
    QStringList m_labels;
    QStringList m_values;
};

// The "Device Manager Report": framed entries laid out on pages, never split
// across two, each page with a framed title and a framed footer. Pagination
// measures with the screen's font metrics scaled to the printer; printing
// measures on the printer itself.
class CSummaryReport
{
public:
    CSummaryReport();

    // Lays the entries out on pages of the page rectangle (printer units; the
    // vertical scale converts screen measures into them). There is always at
    // least one page.
    void Paginate(const QRect& page, double yScale, const QVector<CSummaryReportEntry>& entries);
    int PageCount() const { return m_pages.size(); }
    // The entries of page index (from 0) in print order.
    const QVector<CSummaryReportEntry>& PageEntries(int index) const { return m_pages.at(index).entries; }
    // Draws the frame and the entries of page (from 1) on the painter's window;
    // false, after the frame alone, when there is no such page.
    bool PrintPage(QPainter* painter, int page) const;

private:
    struct Page
    {
        QVector<CSummaryReportEntry> entries;
        // A lone entry taller than an empty page: printed cut at the page's bottom.
        bool oversize = false;
    };
    // The page's content area and, inside it, the bands and the room for entries.
    struct Frame
    {
        QRect area;
        QRect titleBand;
        QRect footerBand;
        int entryTop = 0;
        int entryBottom = 0;
    };

    // Height L of the text "h" in the footer font, on the painter's device or the screen.
    int LineHeight(QPainter* painter) const;
    Frame MeasureFrame(QPainter* painter, const QRect& page, double scale) const;
    void DrawFrame(QPainter* painter, const Frame& frame) const;
    // Lays the entry out from top down and returns the top below it; with
    // draw the entry is painted as well.
    int LayoutEntry(QPainter* painter, const CSummaryReportEntry& entry, const Frame& frame, int top, double scale,
                    bool draw) const;
    // The size of text in font, word-wrapped to width (printer units) when it is
    // above 0, with its height scaled.
    QSize Measure(QPainter* painter, const QFont& font, const QString& text, int width, double scale) const;

    QFont m_titleFont;
    QFont m_headingFont;
    QFont m_textFont;
    QFont m_footerFont;
    QVector<Page> m_pages;
};
