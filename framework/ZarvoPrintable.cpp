/*
 * Provides the printing base: a landscape high-resolution printer made on first use, setup and
 * print dialogs run through the prompt service with PrintDialogOpen raised while they are open,
 * and a page loop driven by the virtual operations. Print works out an integer screen-to-printer
 * scale, gets the page count from PreparePrinting, lets the user pick a range, then calls
 * PrintPage for each page on one painter whose window is the paper rectangle. PrintTextDocument
 * prints a QTextDocument either by scaling its own pages onto the paper or by laying out a copy
 * for the printer with margins and a footer, and makes copies and page order itself.
 */
#include "ZarvoPrintable.h"

#include "ZarvoClock.h"
#include "ZarvoPrompt.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextFrame>
#include <QWidget>

#include <algorithm>
#include <climits>

// Within this file, set and cleared only through PrintDialogFlag.
bool PrintDialogOpen = false;

namespace
{
// Holds PrintDialogOpen for the life of one dialog.
class PrintDialogFlag
{
public:
    // Scoped, so early returns in the dialog code still clear the flag.
    PrintDialogFlag() { PrintDialogOpen = true; }
    ~PrintDialogFlag() { PrintDialogOpen = false; }
    PrintDialogFlag(const PrintDialogFlag&) = delete;
    PrintDialogFlag& operator=(const PrintDialogFlag&) = delete;
};

// Resolution that text documents and fonts are laid out in when they have no
// device of their own.
QPointF DefaultScreenDpi()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return {screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()};
    // Used when no primary screen exists.
    return {96.0, 96.0};
}

// What PrintTextDocument needs to paint one page.
struct TextPageGeometry
{
    QRectF body;
    QRect footer;   // empty: no footer strip
    int gap = 0;
};

void PaintTextPage(QPainter* painter, const QTextDocument* document, const TextPageGeometry& geometry,
                   int page)
{
    const QRectF& body = geometry.body;
    painter->save();
    // Shifts the document so that this page's slice lands on the body: page 3 with a body 1000
    // high draws document y 2000..3000 at the body's top. The clip keeps other pages' lines out.
    painter->translate(body.left(), body.top() - (page - 1) * body.height());
    const QRectF view(0, (page - 1) * body.height(), body.width(), body.height());
    painter->setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    // The system's text colour may be light; paper is white.
    context.palette.setColor(QPalette::Text, Qt::black);
    document->documentLayout()->draw(painter, context);
    painter->restore();

    // A paginated document leaves the footer as a default QRect, which has zero size.
    if (geometry.footer.width() == 0 && geometry.footer.height() == 0)
        return;

    painter->save();
    painter->setClipping(false);
    painter->setFont(document->defaultFont());
    const QString product =
        QCoreApplication::translate("ZarvoPrintable", "Zarvo Vantrel %1 Software").arg(QChar(0x2122));
    const QDateTime now = ZarvoClock::Now();
    const QLocale locale;
    const QString printed = QCoreApplication::translate("ZarvoPrintable", "Printed %1")
                                .arg(locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                                     + locale.toString(now.time(), QLocale::ShortFormat));
    const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
    // Bounding an empty rect gives the text's natural size.
    const QRect productSize = painter->boundingRect(QRectF(), topLeft, product).toRect();
    const QRect printedSize = painter->boundingRect(QRectF(), topLeft, printed).toRect();
    const QRect& strip = geometry.footer;
    const int gap = geometry.gap;
    // The product name sits at the left, gap in from the corner; the date is right-aligned gap
    // from the right edge; then the strip is outlined.
    painter->drawText(QRect(strip.left() + gap, strip.top() + gap, productSize.width(), productSize.height()),
                      Qt::TextSingleLine, product);
    painter->drawText(QRect(strip.left() + strip.width() - printedSize.width() - gap, strip.top() + gap,
                            printedSize.width(), printedSize.height()),
                      Qt::TextSingleLine, printed);
    painter->drawRect(strip);
    painter->restore();
}
}

double PrintScale(int printerDpi, int screenDpi)
{
    // Integer division before the conversion: 600/96 gives 6, not 6.25; 72/96 gives 0 and so 1.0;
    // a zero screen resolution also gives 1.0.
    const double scale = screenDpi > 0 ? double(printerDpi / screenDpi) : 0.0;
    return scale > 0.0 ? scale : 1.0;
}

ZarvoPrintable::ZarvoPrintable() = default;

ZarvoPrintable::~ZarvoPrintable() = default;

QPrinter* ZarvoPrintable::GetPrinter() const
{
    // The pointer is mutable, so a const call can make the printer.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setPageOrientation(QPageLayout::Landscape);
    }
    return m_printer.get();
}

void ZarvoPrintable::PreparePrinting(const QRect&, double, double, int* pageCount)
{
    // The defaults print one page that paints nothing and succeeds.
    if (pageCount)
        *pageCount = 1;
}

bool ZarvoPrintable::PrintPage(QPainter*, int)
{
    return true;
}

void ZarvoPrintable::EndPrinting(QPrinter*, QPainter*)
{
}

void ZarvoPrintable::PrinterSetup()
{
    PrintDialogFlag flag;
    QPrintDialog dialog(GetPrinter());
    dialog.setModal(true);
    // The OK text is changed only if the dialog has a button box of that name.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QCoreApplication::translate("SetupPrinterDialog", "OK"));
    }
    dialog.setWindowTitle(QCoreApplication::translate("SetupPrinterDialog", "Setup the Printer"));
    ZarvoPrompt::Instance().ExecDialog(&dialog);
}

void ZarvoPrintable::Print(bool showDialog)
{
    QPrinter* printer = GetPrinter();
    // A resolution of 0 is taken as no usable printer; setup runs once, and if it is still 0
    // nothing prints.
    if (printer->resolution() == 0) {
        PrinterSetup();
        if (printer->resolution() == 0)
            return;
    }

    double xScale = 1.0;
    double yScale = 1.0;
    {
        const QWidget screen;   // never shown: only its resolution is read
        xScale = PrintScale(printer->logicalDpiX(), screen.logicalDpiX());
        yScale = PrintScale(printer->logicalDpiY(), screen.logicalDpiY());
    }

    const QRect paper = printer->paperRect(QPrinter::DevicePixel).toRect();
    int pageCount = 0;
    PreparePrinting(paper, xScale, yScale, &pageCount);
    // No pages means no painter is opened and EndPrinting is not called.
    if (pageCount <= 0)
        return;

    int first = 1;
    int last = pageCount;
    if (showDialog) {
        PrintDialogFlag flag;
        QPrintDialog dialog(printer);
        dialog.setModal(true);
        const bool offerRange = pageCount > 1;
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, offerRange);
        if (offerRange)
            dialog.setMinMax(1, pageCount);
        if (ZarvoPrompt::Instance().ExecDialog(&dialog) != QDialog::Accepted)
            return;
        // Only the page-range mode narrows first and last; every other mode prints all pages.
        if (printer->printRange() == QPrinter::PageRange) {
            // The dialog keeps the user inside 1..pageCount; stay there whatever it reports.
            first = std::max(printer->fromPage(), 1);
            last = std::min(printer->toPage(), pageCount);
        }
    }

    QPainter painter;
    if (!painter.begin(printer))
        return;
    // Logical coordinates become paper device pixels, the same rectangle that was passed to
    // PreparePrinting.
    painter.setWindow(paper);
    for (int page = first; page <= last; ++page) {
        if (page > first)
            printer->newPage();
        // A false result ends the job without EndPrinting.
        if (!PrintPage(&painter, page))
            return;
    }
    EndPrinting(printer, &painter);
}

void PrintTextDocument(QPrinter* printer, const QTextDocument* document)
{
    if (!printer || !document)
        return;
    QPainter painter(printer);
    if (!painter.isActive())
        return;

    const QSizeF pageSize = document->pageSize();
    // A page size with a zero side cannot be scaled to the paper: lay it out anew.
    const bool paginated = pageSize.width() > 0 && pageSize.height() > 0 && pageSize.height() != INT_MAX;

    const QTextDocument* printed = document;
    std::unique_ptr<QTextDocument> copy;
    TextPageGeometry geometry;
    if (paginated) {
        QPointF sourceDpi = DefaultScreenDpi();
        if (const QPaintDevice* device = document->documentLayout()->paintDevice())
            sourceDpi = QPointF(device->logicalDpiX(), device->logicalDpiY());
        const double scaleX = printer->logicalDpiX() / sourceDpi.x();
        const double scaleY = printer->logicalDpiY() / sourceDpi.y();
        painter.scale(scaleX, scaleY);
        // The two scales multiply to printer size over page size: printer width 4800, page width
        // 800 at 600 dpi over 96 gives 6.25 × 0.96 = 6.
        painter.scale(printer->width() / (pageSize.width() * scaleX),
                      printer->height() / (pageSize.height() * scaleY));
        geometry.body = QRectF(QPointF(0, 0), pageSize);
    } else {
        // A clone keeps the caller's document unchanged while its font and layout device change.
        copy.reset(document->clone());
        printed = copy.get();
        QFont font = copy->defaultFont();
        font.setPointSize(10);
        copy->setDefaultFont(font);
        copy->documentLayout()->setPaintDevice(printer);

        const int dpiY = printer->logicalDpiY();
        // At 600 dpi the margin is 600*2/2.54, about 472 px, and the gap is 600*5/72, or 41 px.
        const int margin = int(dpiY * 2 / 2.54);
        geometry.gap = dpiY * 5 / 72;
        const int stripHeight = QFontMetrics(copy->defaultFont(), printer).height() + 2 * geometry.gap;

        // The layout scales frame margins from screen units to its device, so
        // the 2 cm go in as screen units.
        QTextFrameFormat frame = copy->rootFrame()->frameFormat();
        frame.setMargin(margin * DefaultScreenDpi().y() / dpiY);
        copy->rootFrame()->setFrameFormat(frame);

        geometry.body = QRectF(0, 0, printer->width(), printer->height() - stripHeight);
        // The body is the page less the strip. The strip starts a margin above the body's bottom
        // and is inset one margin on each side.
        geometry.footer = QRect(margin, int(geometry.body.height()) - margin, printer->width() - 2 * margin,
                                stripHeight);
        // Paginating the clone at the body height makes pageCount and the page slices in
        // PaintTextPage agree.
        copy->setPageSize(geometry.body.size());
    }

    // Copies the print system does not make itself are made here. Collated
    // copies repeat the whole document; uncollated ones repeat each page.
    const int copies = printer->supportsMultipleCopies() ? 1 : std::max(printer->copyCount(), 1);
    // Three copies, not made by the print system: collated, that is three passes of one each;
    // uncollated, one pass that repeats each page three times.
    const int documentPasses = printer->collateCopies() ? copies : 1;
    const int pageRepeats = printer->collateCopies() ? 1 : copies;

    const int pageCount = printed->pageCount();
    int from = printer->fromPage();
    int to = printer->toPage();
    // 0 and 0 means no range was picked, so all pages print. Clamping turns a range of 1..99 over
    // 5 pages into 1..5; a range that ends below its start prints nothing.
    if (from == 0 && to == 0) {
        from = 1;
        to = pageCount;
    }
    from = std::max(from, 1);
    to = std::min(to, pageCount);
    if (to < from)
        return;
    const bool ascending = printer->pageOrder() != QPrinter::LastPageFirst;
    if (!ascending)
        std::swap(from, to);

    for (int pass = 0; pass < documentPasses; ++pass) {
        // Ends after page to, so both ends print; newPage comes only between pages and between
        // passes, never after the last.
        for (int page = from;; page += ascending ? 1 : -1) {
            for (int repeat = 0; repeat < pageRepeats; ++repeat) {
                // Checked before every page, so an aborted or failed job stops at once.
                if (printer->printerState() == QPrinter::Aborted || printer->printerState() == QPrinter::Error)
                    return;
                PaintTextPage(&painter, printed, geometry, page);
                if (repeat < pageRepeats - 1)
                    printer->newPage();
            }
            if (page == to)
                break;
            printer->newPage();
        }
        if (pass < documentPasses - 1)
            printer->newPage();
    }
}
