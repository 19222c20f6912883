/*
 * Checks CPrintPageLayout, which frames a printed page with a header band, a footer band and a
 * body area, and TextBoundingRect, its text-measuring helper. The body is first taken from
 * GetBodyRect, and DrawPage then narrows it by the bands. With a null painter DrawPage only
 * measures, so a printout can be sized before the printer's painter exists and drawn later to the
 * same body.
 */
#include "CPrintPageLayout.h"
#include "FakeClock.h"
#include "PdfText.h"
#include "ZarvoPrintable.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

TEST(CPrintPageLayout, BodyRectKeepsATwelfthOfThePageHeightClear)
{
    struct Case
    {
        QRect page;
        QRect body;
    };
    // The margin is a twelfth of the page height on all four sides: 900 / 12 = 75. So the 1200 by
    // 900 page at the origin gives 75 to 1125 across and 75 to 825 down. The offset page gets the
    // same margins shifted by its origin.
    const Case cases[] = {
        {QRect(QPoint(0, 0), QPoint(1199, 899)), QRect(QPoint(75, 75), QPoint(1125, 825))},
        {QRect(QPoint(100, 50), QPoint(1299, 949)), QRect(QPoint(175, 125), QPoint(1225, 875))},
    };
    for (const Case& c : cases) {
        QRect body;
        CPrintPageLayout(c.page, 1.0).GetBodyRect(&body);
        EXPECT_EQ(body, c.body) << c.page.left() << "," << c.page.top();
    }
}

TEST(CPrintPageLayout, BandHeightsFollowTheScreenFontScaledToThePrinter)
{
    const CPrintPageLayout layout(QRect(0, 0, 1200, 900), 3.0);
    QFont header = QGuiApplication::font();
    header.setPointSize(16);
    header.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(header);
    // The header band is the leading plus the height of the 16-point demi-bold application font,
    // scaled by the factor, rounded, plus 1.
    EXPECT_EQ(layout.HeaderHeight(), qRound((metrics.leading() + metrics.height()) * 3.0) + 1);
    EXPECT_GT(layout.HeaderHeight(), layout.FooterHeight());
}

// The page is measured without a painter while the printout is prepared and
// drawn with the printer's painter later; both must leave the same body.
TEST(CPrintPageLayout, MeasuringNarrowsTheAreaAsDrawingDoes)
{
    const QDateTime when(QDate(2021, 3, 4), QTime(5, 6, 7));
    // The fake clock fixes the time printed in the footer, so the stamp can be matched as text.
    FakeClock clock(when.toMSecsSinceEpoch());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("layout.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    const QWidget screen;
    const double factor = PrintScale(printer.logicalDpiY(), screen.logicalDpiY());
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const CPrintPageLayout layout(paper, factor);

    QRect measured;
    layout.GetBodyRect(&measured);
    const QRect body = measured;
    // With a null painter the rect is narrowed without drawing anything.
    layout.DrawPage(nullptr, &measured, QStringLiteral("Notes"), false);

    QRect drawn = body;
    QPainter painter(&printer);
    painter.setWindow(paper);
    const QFont before = painter.font();
    layout.DrawPage(&painter, &drawn, QStringLiteral("Notes"), true);
    // DrawPage restores the painter's font after drawing its bands.
    EXPECT_EQ(painter.font(), before);
    painter.end();

    EXPECT_EQ(drawn, measured);
    EXPECT_EQ(measured.left(), body.left());
    EXPECT_EQ(measured.right(), body.right());
    // The body starts below the header band plus 12 and ends more than 12 above the old bottom,
    // where the footer takes its room.
    EXPECT_EQ(measured.top(), body.top() + layout.HeaderHeight() + 12);
    EXPECT_LT(measured.bottom(), body.bottom() - 12);

    const QString text = PdfText::Text(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Notes")));
    EXPECT_TRUE(text.contains(QStringLiteral("Zarvo Vantrel\u2122 Software")));
    EXPECT_TRUE(text.contains(QStringLiteral("Printed 03/04/21 05:06:07")));
}

TEST(TextBoundingRect, MeasuresWithPainterFontOrNothing)
{
    // With neither a painter nor a font there is nothing to measure with, so the result is an
    // empty rect at the origin.
    const QRect none = TextBoundingRect(nullptr, nullptr, QStringLiteral("text"), 0);
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none, QRect(QPoint(0, 0), QPoint(-1, -1)));

    const QFont font = QGuiApplication::font();
    const QFontMetrics metrics(font);
    const QString text = QStringLiteral("several words that need more than one line");
    const QRect line = TextBoundingRect(nullptr, &font, text, 0);
    EXPECT_EQ(line.topLeft(), QPoint(0, 0));
    EXPECT_EQ(line.height(), metrics.boundingRect(text).height());

    const int narrow = metrics.horizontalAdvance(QStringLiteral("several words"));
    // A width limit wraps the text. With room for about two words per line, the text takes at
    // least three lines.
    const QRect wrapped = TextBoundingRect(nullptr, &font, text, narrow);
    EXPECT_EQ(wrapped.topLeft(), QPoint(0, 0));
    EXPECT_LE(wrapped.width(), narrow);
    EXPECT_GE(wrapped.height(), 3 * metrics.height());

    QImage image(200, 50, QImage::Format_RGB32);
    QPainter painter(&image);
    const QRect painted = TextBoundingRect(&painter, nullptr, QStringLiteral("text"), 0);
    EXPECT_EQ(painted.topLeft(), QPoint(0, 0));
    EXPECT_EQ(painted.size(), painter.boundingRect(QRectF(), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("text"))
                                  .toRect()
                                  .size());
}
