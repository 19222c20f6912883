/*
 * Lays Device Manager report entries out on printed pages and draws them. Paginate measures with
 * screen font metrics (a null painter) scaled by yScale. It packs entries into the room
 * MeasureFrame leaves between the title band and the footer band, and starts a new page when an
 * entry would reach entryBottom. PrintPage rebuilds the frame on the printer's window at scale 1
 * and runs the same LayoutEntry with draw set, so one routine both measures and paints. The fonts
 * are set only in Paginate, so PrintPage draws with whatever fonts the last Paginate chose.
 */
#include "CSummaryReport.h"

#include "ZarvoClock.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace
{
constexpr Qt::Alignment TopLeft = Qt::AlignLeft | Qt::AlignTop;
// Word-wrapped texts are measured in a box this tall.
constexpr int TallBox = 1 << 24;

// Uses the "CSummaryList" translation context, so the report's texts are translated together with
// the list's.
QString Tr(const char* text)
{
    return QCoreApplication::translate("CSummaryList", text);
}

QString ReportTitle()
{
    return Tr("Device Manager Report");
}

QString ProductText()
{
    // %1 is filled after translation with the trademark sign.
    return Tr("Zarvo Vantrel %1 Software").arg(QChar(0x2122));
}

QString PrintedText()
{
    // Reads the clock on every call, so each frame measure and each draw formats the current time
    // again.
    return Tr("Printed %1").arg(ZarvoClock::Now().toString(QStringLiteral("MM/dd/yy hh:mm:ss")));
}

// A default font with only size and weight set; being in points, it covers more device pixels on a
// higher-resolution printer.
QFont PointFont(int pointSize, QFont::Weight weight = QFont::Normal)
{
    QFont font;
    font.setPointSize(pointSize);
    font.setWeight(weight);
    return font;
}

QFontMetrics Metrics(QPainter* painter, const QFont& font)
{
    // A painter with a device gives that device's metrics; a null painter, or one without a
    // device, gives the screen's metrics, which is what Paginate relies on.
    return painter && painter->device() ? QFontMetrics(font, painter->device()) : QFontMetrics(font);
}

// A closed one-pixel outline through both corners (inclusive).
void DrawOutline(QPainter* painter, const QPoint& topLeft, const QPoint& bottomRight)
{
    // Four corners; drawPolygon closes the last side back to topLeft.
    painter->drawPolygon(QPolygon({topLeft, QPoint(bottomRight.x(), topLeft.y()), bottomRight,
                                   QPoint(topLeft.x(), bottomRight.y())}));
}
}

CSummaryReport::CSummaryReport()
{
    // Starts with one empty page, so PageCount is 1 even before any Paginate.
    m_pages.append(Page());
}

int CSummaryReport::LineHeight(QPainter* painter) const
{
    // L, the unit the report's margins, paddings and gaps are taken from.
    return Metrics(painter, m_footerFont).boundingRect(QRect(), TopLeft, QStringLiteral("h")).height();
}

QSize CSummaryReport::Measure(QPainter* painter, const QFont& font, const QString& text, int width,
                              double scale) const
{
    const QFontMetrics metrics = Metrics(painter, font);
    // Printer widths are measured with screen metrics at the screen's size.
    const int wrap = width > 0 ? std::max(int(width / scale), 1) : 0;
    const QRect rect = wrap > 0 ? metrics.boundingRect(QRect(0, 0, wrap, TallBox), TopLeft | Qt::TextWordWrap, text)
                                : metrics.boundingRect(QRect(), TopLeft | Qt::TextSingleLine, text);
    // Only the height is scaled; the width stays in the metrics' units, which match the page only
    // at scale 1, as when drawing.
    return QSize(rect.width(), int(rect.height() * scale));
}

CSummaryReport::Frame CSummaryReport::MeasureFrame(QPainter* painter, const QRect& page, double scale) const
{
    const int lineHeight = LineHeight(painter);
    const int ls = int(lineHeight * scale);
    // The margin is 3 L: with L = 50 at scale 1 it is 150.
    const int margin = int(3 * lineHeight * scale);
    const int x1 = page.left();
    const int y1 = page.top();
    const int x2 = page.right();
    const int y2 = page.bottom();

    Frame frame;
    // Example: page (0,0)-(4999,6599) with margin 150 gives area (150,150)-(4850,6450). Each
    // coordinate is clamped at 0.
    frame.area = QRect(QPoint(std::max(margin - x1, 0), std::max(margin - y1, 0)),
                       QPoint(std::max(x2 - 2 * x1 - margin + 1, 0), std::max(y2 - 2 * y1 - margin + 1, 0)));
    const int titleHeight = Measure(painter, m_titleFont, ReportTitle(), 0, scale).height();
    frame.titleBand = QRect(frame.area.left(), frame.area.top(), frame.area.width(), titleHeight);
    // The footer band is as tall as the taller of its two texts.
    const int footerHeight = std::max(Measure(painter, m_footerFont, ProductText(), 0, scale).height(),
                                      Measure(painter, m_footerFont, PrintedText(), 0, scale).height());
    // Placed so its last row is the area's bottom row.
    frame.footerBand =
        QRect(frame.area.left(), frame.area.bottom() - footerHeight + 1, frame.area.width(), footerHeight);
    // One scaled line of space separates the title band from the first entry.
    frame.entryTop = frame.titleBand.top() + titleHeight + ls;
    // The last row usable by entries, one scaled line above the footer band.
    frame.entryBottom = frame.footerBand.top() - ls - 1;
    return frame;
}

void CSummaryReport::DrawFrame(QPainter* painter, const Frame& frame) const
{
    const QRect& area = frame.area;
    const int lineHeight = LineHeight(painter);

    painter->setFont(m_titleFont);
    painter->drawText(frame.titleBand, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, ReportTitle());
    DrawOutline(painter, frame.titleBand.topLeft(), QPoint(area.right(), frame.titleBand.bottom()));

    painter->setFont(m_footerFont);
    const QRect& band = frame.footerBand;
    const QString product = ProductText();
    const QString printed = PrintedText();
    // Measured at scale 1 with the painter's metrics, and on the same strings that are drawn.
    const int productWidth = Measure(painter, m_footerFont, product, 0, 1.0).width();
    const int printedWidth = Measure(painter, m_footerFont, printed, 0, 1.0).width();
    // The product text starts L in from the left; the printed time ends L + 1 in from the right.
    painter->drawText(QRect(area.left() + lineHeight, band.top(), productWidth, band.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, product);
    const int printedRight = area.right() - lineHeight - 1;
    painter->drawText(QRect(printedRight - printedWidth + 1, band.top(), printedWidth, band.height()),
                      Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, printed);
    DrawOutline(painter, QPoint(area.left(), band.top()), QPoint(area.right() - 1, band.bottom()));
}

int CSummaryReport::LayoutEntry(QPainter* painter, const CSummaryReportEntry& entry, const Frame& frame, int top,
                                double scale, bool draw) const
{
    const QRect& area = frame.area;
    // Half a scaled L, the padding unit inside an entry: 25 for L = 50 at scale 1.
    const int half = int(LineHeight(painter) * scale * 0.5);
    const int entryTop = top;

    // The heading band appears only if the title or subtitle has text; otherwise the label lines
    // start at top.
    if (!entry.m_strTitle.isEmpty() || !entry.m_strSubtitle.isEmpty()) {
        // Both boxes are two units wider than measured.
        const QSize subtitle = Measure(painter, m_headingFont, entry.m_strSubtitle, 0, scale) + QSize(2, 0);
        const QSize title = Measure(painter, m_headingFont, entry.m_strTitle, 0, scale) + QSize(2, 0);
        // The band is the taller heading plus half above and half below.
        const int band = std::max(subtitle.height(), title.height()) + 2 * half;
        if (draw) {
            painter->setFont(m_headingFont);
            painter->drawText(QRect(QPoint(area.left() + half, top + half), subtitle), TopLeft | Qt::TextSingleLine,
                              entry.m_strSubtitle);
            const int titleRight = area.right() - 2 * half - 1;
            const QRect titleRect(QPoint(titleRight - title.width() + 1, top + half), title);
            painter->drawText(titleRect, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, entry.m_strTitle);
            // With the entry's outline this boxes the title in the top right corner.
            const int x = titleRect.left() - half;
            const int y = titleRect.bottom();
            // Runs down from the entry's top at half left of the title, then across under it to
            // two units short of the area's right.
            painter->drawPolyline(QPolygon({QPoint(x, top), QPoint(x, y), QPoint(area.right() - 2, y)}));
        }
        top += band;
    }

    if (!entry.m_labels.isEmpty()) {
        // Values start at a third of the width. Example: width 4700 and half 25 give valueColumn
        // 1551, labelWidth 1526 and valueWidth 3124. The clamps keep both widths above 0, so
        // Measure always wraps.
        const int valueColumn = int(area.width() * 0.33);
        const int labelWidth = std::max(valueColumn - half, 1);
        const int valueWidth = std::max(area.width() - valueColumn - half, 1);
        if (draw)
            painter->setFont(m_textFont);
        for (int i = 0; i < entry.m_labels.size(); ++i) {
            const QString& label = entry.m_labels.at(i);
            // A source that gives fewer values than labels prints the rest empty.
            const QString value = entry.m_values.value(i);
            const int labelHeight = Measure(painter, m_textFont, label, labelWidth, scale).height();
            const int valueHeight = Measure(painter, m_textFont, value, valueWidth, scale).height();
            // A line is as tall as its taller wrapped side, plus two scaled units.
            const int lineHeight = std::max(labelHeight, valueHeight) + int(2 * scale);
            if (draw) {
                painter->drawText(QRect(area.left() + half, top, labelWidth, lineHeight), TopLeft | Qt::TextWordWrap,
                                  label);
                painter->drawText(QRect(area.left() + valueColumn, top, valueWidth, lineHeight),
                                  TopLeft | Qt::TextWordWrap, value);
            }
            top += lineHeight;
        }
    }

    // The outline spans from the entry's first row to the last row it used.
    if (draw)
        DrawOutline(painter, QPoint(area.left(), entryTop), QPoint(area.right() - 1, top - 1));
    // With draw false the painter is null, so the result is in scaled screen measures.
    return top;
}

void CSummaryReport::Paginate(const QRect& page, double yScale, const QVector<CSummaryReportEntry>& entries)
{
    // The fonts are chosen on every call; PrintPage reuses them.
    m_titleFont = PointFont(16, QFont::DemiBold);
    m_headingFont = PointFont(14, QFont::DemiBold);
    m_textFont = PointFont(10);
    m_footerFont = PointFont(10);
    // Zero, negative or NaN scales (NaN > 0 is false) fall back to 1.
    const double scale = yScale > 0.0 ? yScale : 1.0;

    const Frame frame = MeasureFrame(nullptr, page, scale);
    // The gap between entries is a quarter L; PrintPage uses L / 4 on the printer.
    const int gap = int(LineHeight(nullptr) * scale * 0.25);
    m_pages.clear();
    // With no entries the report is one empty page.
    m_pages.append(Page());
    int top = frame.entryTop;
    for (const CSummaryReportEntry& entry : entries) {
        int bottom = LayoutEntry(nullptr, entry, frame, top, scale, false);
        // An entry reaching entryBottom (an equal bottom counts) moves on, but never off a page
        // that is still empty, so an entry too tall for any page cannot open one new page after
        // another.
        if (bottom >= frame.entryBottom && !m_pages.last().entries.isEmpty()) {
            m_pages.append(Page());
            top = frame.entryTop;
            // Measured again from the new page's entryTop.
            bottom = LayoutEntry(nullptr, entry, frame, top, scale, false);
        }
        m_pages.last().entries.append(entry);
        if (bottom >= frame.entryBottom) {
            // Taller than an empty page: it stands alone, cut at the bottom,
            // rather than missing from the report.
            m_pages.last().oversize = true;
            // Pins top at entryBottom, so the next entry also reaches it and goes to a new page.
            top = frame.entryBottom;
            continue;
        }
        top = bottom + gap;
    }
}

bool CSummaryReport::PrintPage(QPainter* painter, int page) const
{
    // A null painter draws nothing and returns false.
    if (!painter)
        return false;
    // save and restore keep this page's fonts and clip from reaching the caller's painter.
    painter->save();
    // The frame is rebuilt with the printer's own metrics at scale 1; entries are placed again by
    // those metrics, on the pages Paginate chose.
    const Frame frame = MeasureFrame(painter, painter->window(), 1.0);
    DrawFrame(painter, frame);
    // Pages count from 1; any other number prints only the frame.
    const bool known = page >= 1 && page <= m_pages.size();
    if (known) {
        const Page& entries = m_pages.at(page - 1);
        if (entries.oversize)
            painter->setClipRect(QRect(QPoint(frame.area.left(), frame.entryTop),
                                       QPoint(frame.area.right(), frame.entryBottom)),
                                 Qt::IntersectClip);
        const int gap = LineHeight(painter) / 4;
        int top = frame.entryTop;
        for (const CSummaryReportEntry& entry : entries.entries)
            top = LayoutEntry(painter, entry, frame, top, 1.0, true) + gap;
    }
    painter->restore();
    return known;
}
