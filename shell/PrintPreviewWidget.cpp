/*
 * Previews a printable's pages on screen. The widget holds a row of buttons and a scroll area with
 * two Page frames. showEvent asks the printable to prepare for a screen-resolution paper rectangle
 * and records the page count, and rearrangePane sizes both frames from the printer's paper and the
 * zoom. Each frame's paintEvent then asks the printable to paint its page number. Buttons, page
 * clicks and resizes go through setCurrentPage, setZoomLevel and setDoublePage, each followed by
 * updateButtons, and hideEvent ends the print job. rearrangePane does nothing until both the
 * printer and the printable are set.
 */
#include "PrintPreviewWidget.h"

#include "ZarvoPrintable.h"

#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// Used whenever the printer reports an empty rectangle.
const QSize kFallbackPaper(7017, 4958);
const QSize kFallbackPageArea(6783, 4725);

// This is the paper's full size in printer device pixels, margins included.
QSize PaperSize(const QPrinter* printer)
{
    const QSize paper = printer->paperRect(QPrinter::DevicePixel).toRect().size();
    return paper.width() < 1 || paper.height() < 1 ? kFallbackPaper : paper;
}

// This is the printable area inside the margins, in printer device pixels; FitPageToViewportWidth
// scales this width to the viewport.
QSize PageAreaSize(const QPrinter* printer)
{
    const QSize page = printer->pageRect(QPrinter::DevicePixel).toRect().size();
    return page.width() < 1 || page.height() < 1 ? kFallbackPageArea : page;
}

// One previewed page: asks the printable to paint page n into a painter whose
// window is the printer's paper at screen resolution.
class Page : public QFrame
{
public:
    // The frame is a white box with a two-pixel border; rearrangePane sets its fixed size.
    explicit Page(QWidget* parent)
        : QFrame(parent)
    {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(2);
        setAutoFillBackground(true);
        QPalette white = palette();
        white.setColor(QPalette::All, QPalette::Window, Qt::white);
        setPalette(white);
    }

    // It repaints only when the printable really changes, and setPageNumber works the same way.
    void setPrintable(ZarvoPrintable* printable)
    {
        if (printable == m_pPrintable)
            return;
        m_pPrintable = printable;
        update();
    }
    int pageNumber() const { return m_nPage; }
    void setPageNumber(int page)
    {
        if (page == m_nPage)
            return;
        m_nPage = page;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QFrame::paintEvent(event);
        // Page numbers start at 1, so a frame with no printable or with page 0 shows only its
        // white box.
        if (!m_pPrintable || m_nPage <= 0)
            return;
        QPainter painter(this);
        PrintPreviewWidget* preview = nullptr;
        // The frame sits inside the scroll area's content widget, so the owning preview is found
        // by walking up the parents rather than from the direct parent.
        for (QWidget* parent = parentWidget(); parent && !preview; parent = parent->parentWidget())
            preview = qobject_cast<PrintPreviewWidget*>(parent);
        QPrinter* printer = preview ? preview->printer() : nullptr;
        if (printer) {
            const QSize paper = PaperSize(printer);
            const int printerDpiX = printer->logicalDpiX();
            const int printerDpiY = printer->logicalDpiY();
            // The window is the paper size at screen resolution, so the printable draws in the
            // coordinates it was prepared with and the painter scales them to the frame. For
            // example, paper 4800 device pixels wide on a 600 dpi printer with a 96 dpi screen
            // gives a window 768 units wide, squeezed into a frame of perhaps 480 pixels.
            QSize window = size();
            if (printerDpiX != 0) {
                // A printer without a vertical resolution keeps the page's own height.
                window = QSize(qRound(double(paper.width()) * logicalDpiX() / printerDpiX),
                               printerDpiY != 0 ? qRound(double(paper.height()) * logicalDpiY() / printerDpiY)
                                                : height());
            }
            painter.setWindow(QRect(QPoint(0, 0), window));
        }
        // A page past the count, such as the second frame while the last page is shown, stays
        // blank.
        if (preview && preview->pageCount() >= m_nPage)
            m_pPrintable->PrintPage(&painter, m_nPage);
    }

private:
    ZarvoPrintable* m_pPrintable = nullptr;
    int m_nPage = 1;
};
}

// Holds the widgets and the preview state behind PrintPreviewWidget. Every widget ends up a
// descendant of the preview, so Qt deletes them along with it.
class PrintPreviewWidgetPrivate
{
public:
    explicit PrintPreviewWidgetPrivate(PrintPreviewWidget* widget);

    static QPushButton* AddButton(QHBoxLayout* row, QWidget* parent, const char* name, const QString& text)
    {
        auto* button = new QPushButton(text, parent);
        button->setObjectName(QString::fromLatin1(name));
        row->addWidget(button);
        return button;
    }

    // Pages appear side by side only in the fit-size zoom. Under another zoom, m_bDoublePage keeps
    // its value but the second frame is hidden.
    bool IsTwoPageFit() const
    {
        return m_bDoublePage && m_zoom == PrintPreviewWidget::FitPaperToViewportSize;
    }

    PrintPreviewWidget* q;
    QVBoxLayout* vlay;
    QHBoxLayout* hlay;
    QPushButton* printPB;
    QPushButton* nextPB;
    QPushButton* prevPB;
    QPushButton* twopagePB;
    QPushButton* zoomInPB;
    QPushButton* zoomOutPB;
    QPushButton* closePB;
    QScrollArea* scrollArea;
    QWidget* group;
    QHBoxLayout* shlay;
    Page* page1;
    Page* page2;

    // Neither pointer is owned. The printable's PreparePrinting writes m_nPageCount in showEvent.
    QPrinter* m_pPrinter = nullptr;
    ZarvoPrintable* m_pPrintable = nullptr;
    int m_nPageCount = 0;
    PrintPreviewWidget::ZoomLevel m_zoom = PrintPreviewWidget::FitPaperToViewportSize;
    bool m_bDoublePage = false;
};

PrintPreviewWidgetPrivate::PrintPreviewWidgetPrivate(PrintPreviewWidget* widget)
    : q(widget)
{
    vlay = new QVBoxLayout(q);
    vlay->setObjectName(QStringLiteral("vlay"));
    hlay = new QHBoxLayout;
    hlay->setObjectName(QStringLiteral("hlay"));
    vlay->addLayout(hlay);
    printPB = AddButton(hlay, q, "printPB", PrintPreviewWidget::tr("&Print..."));
    nextPB = AddButton(hlay, q, "nextPB", PrintPreviewWidget::tr("&Next Page"));
    prevPB = AddButton(hlay, q, "prevPB", PrintPreviewWidget::tr("Pre&v Page"));
    twopagePB = AddButton(hlay, q, "twopagePB", PrintPreviewWidget::tr("&Two Page"));
    twopagePB->setCheckable(true);
    zoomInPB = AddButton(hlay, q, "zoomInPB", PrintPreviewWidget::tr("Zoom &In"));
    zoomOutPB = AddButton(hlay, q, "zoomOutPB", PrintPreviewWidget::tr("Zoom &Out"));
    closePB = AddButton(hlay, q, "closePB", PrintPreviewWidget::tr("&Close"));
    hlay->addStretch(1);

    scrollArea = new QScrollArea(q);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    vlay->addWidget(scrollArea);
    group = new QWidget;
    group->setObjectName(QStringLiteral("group"));
    shlay = new QHBoxLayout(group);
    shlay->setObjectName(QStringLiteral("shlay"));
    page1 = new Page(group);
    page1->setObjectName(QStringLiteral("page1"));
    page2 = new Page(group);
    page2->setObjectName(QStringLiteral("page2"));
    shlay->addWidget(page1);
    shlay->addWidget(page2);
    scrollArea->setWidget(group);

    // Navigation, two-page and zoom-out stay disabled until updateButtons runs with a page count.
    // Zoom-out starts disabled because the starting zoom is the lowest level.
    q->setAutoFillBackground(true);
    nextPB->setEnabled(false);
    prevPB->setEnabled(false);
    twopagePB->setEnabled(false);
    zoomOutPB->setEnabled(false);
}

PrintPreviewWidget::PrintPreviewWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , d(std::make_unique<PrintPreviewWidgetPrivate>(this))
{
    // Watching the scroll area catches viewport resizes, and watching the frames catches clicks on
    // the pages.
    d->scrollArea->installEventFilter(this);
    d->page1->installEventFilter(this);
    d->page2->installEventFilter(this);
    connect(d->printPB, &QPushButton::clicked, this, &PrintPreviewWidget::printClicked);
    connect(d->closePB, &QPushButton::clicked, this, &PrintPreviewWidget::closeClicked);
    connect(d->zoomInPB, &QPushButton::clicked, this, &PrintPreviewWidget::increaseZoomLevel);
    connect(d->zoomOutPB, &QPushButton::clicked, this, &PrintPreviewWidget::decreaseZoomLevel);
    connect(d->nextPB, &QPushButton::clicked, this, &PrintPreviewWidget::nextPage);
    connect(d->prevPB, &QPushButton::clicked, this, &PrintPreviewWidget::previousPage);
    // toggled also fires when setDoublePage calls setChecked, but setDoublePage returns early on
    // an unchanged state, so the two never loop.
    connect(d->twopagePB, &QPushButton::toggled, this, &PrintPreviewWidget::setDoublePage);
}

PrintPreviewWidget::~PrintPreviewWidget() = default;

// Each setter re-lays out and refreshes the buttons only on a real change.
void PrintPreviewWidget::setPrinter(QPrinter* printer)
{
    if (printer == d->m_pPrinter)
        return;
    d->m_pPrinter = printer;
    rearrangePane();
    updateButtons();
}

QPrinter* PrintPreviewWidget::printer() const
{
    return d->m_pPrinter;
}

void PrintPreviewWidget::setPrintable(ZarvoPrintable* printable)
{
    if (printable == d->m_pPrintable)
        return;
    d->m_pPrintable = printable;
    d->page1->setPrintable(printable);
    d->page2->setPrintable(printable);
    rearrangePane();
    updateButtons();
}

ZarvoPrintable* PrintPreviewWidget::printable() const
{
    return d->m_pPrintable;
}

int PrintPreviewWidget::currentPage() const
{
    return d->page1->pageNumber();
}

PrintPreviewWidget::ZoomLevel PrintPreviewWidget::zoomLevel() const
{
    return d->m_zoom;
}

bool PrintPreviewWidget::isDoublePage() const
{
    return d->m_bDoublePage;
}

int PrintPreviewWidget::pageCount() const
{
    return d->m_nPageCount;
}

void PrintPreviewWidget::rearrangePane()
{
    if (!d->m_pPrinter) {
        qDebug("PrintPreviewWidget: no printer set");
        return;
    }
    if (!d->m_pPrintable) {
        qDebug("PrintPreviewWidget: no printable set");
        return;
    }
    // The viewport counts as at least 100 by 100 pixels, and in two-page fit each page gets half
    // its width. A 20-pixel margin on each side is then taken off.
    QSize viewport = d->scrollArea->viewport()->size().expandedTo(QSize(100, 100));
    if (d->IsTwoPageFit())
        viewport.setWidth(viewport.width() / 2);
    const QSize paper = PaperSize(d->m_pPrinter);
    const QSize pageArea = PageAreaSize(d->m_pPrinter);

    const double w = std::max(viewport.width() - 40, 0);
    const double h = std::max(viewport.height() - 40, 0);
    double scale = 0.0;
    // Example: a viewport of 840 by 640 and paper of 4800 by 6000 leave 800 by 600. Fit size takes
    // min(800/4800, 600/6000) = 0.1, giving 480 by 600 frames, while fit width takes 800/4800,
    // giving 800 by 1000.
    switch (d->m_zoom) {
    case FitPaperToViewportSize:
        scale = std::min(w / paper.width(), h / paper.height());
        break;
    case FitPaperToViewportWidth:
        scale = w / paper.width();
        break;
    case FitPageToViewportWidth:
        // The frame is still sized from the paper. With a printable area 4600 wide, the frames
        // become 835 by 1043 and the margins spill past the viewport.
        scale = w / pageArea.width();
        break;
    default:
        break;
    }
    const QSize pageSize(qRound(paper.width() * scale), qRound(paper.height() * scale));
    d->page1->setFixedSize(pageSize);
    d->page2->setFixedSize(pageSize);
    // This pulls the current page back into 1..count after a count change. With no pages it asks
    // for page 1, which setCurrentPage refuses, so the frames keep their numbers.
    setCurrentPage(std::max(std::min(currentPage(), d->m_nPageCount), 1));
    d->page2->setVisible(d->IsTwoPageFit());
    // invalidate makes the content layout pick up the new fixed sizes.
    d->shlay->invalidate();
}

void PrintPreviewWidget::updateButtons()
{
    const int page = currentPage();
    const int count = d->m_nPageCount;
    d->printPB->setEnabled(count >= 1);
    // Next is off on the last page, and in two-page fit also on the second-to-last page, where
    // both remaining pages already show. For example, with 5 pages, page 4 shows pages 4 and 5.
    d->nextPB->setEnabled(!(page == count || (d->IsTwoPageFit() && page == count - 1)));
    d->prevPB->setEnabled(page != 1);
    d->twopagePB->setEnabled(count > 1 && d->m_zoom == FitPaperToViewportSize);
    // Zoom in and out follow the enum's numeric order from 0 to 2, while a click on a page cycles
    // past the end.
    d->zoomInPB->setEnabled(d->m_zoom < 2);
    d->zoomOutPB->setEnabled(d->m_zoom > 0);
}

void PrintPreviewWidget::setCurrentPage(int page)
{
    // Out-of-range pages are ignored, so nextPage and previousPage stop at the ends.
    if (page > d->m_nPageCount || page < 1)
        return;
    d->page1->setPageNumber(page);
    // The second frame always shows the following page, even while it is hidden.
    d->page2->setPageNumber(page + 1);
    updateButtons();
}

void PrintPreviewWidget::setZoomLevel(int zoom)
{
    if (zoom == d->m_zoom)
        return;
    d->m_zoom = static_cast<ZoomLevel>(zoom);
    rearrangePane();
    updateButtons();
}

void PrintPreviewWidget::increaseZoomLevel()
{
    // This wraps from the last level back to the first; the buttons never reach the wrap, but a
    // click on a page can.
    setZoomLevel((d->m_zoom + 1) % NumZoomLevels);
}

void PrintPreviewWidget::decreaseZoomLevel()
{
    // Adding 2 modulo 3 steps one level down without a negative value, so 1 becomes 0 and 0
    // becomes 2.
    setZoomLevel((d->m_zoom + 2) % NumZoomLevels);
}

void PrintPreviewWidget::setDoublePage(bool on)
{
    if (on == d->m_bDoublePage)
        return;
    d->m_bDoublePage = on;
    d->twopagePB->setText(on ? tr("&One Page") : tr("&Two Page"));
    d->twopagePB->setChecked(on);
    rearrangePane();
    updateButtons();
    // When the view stands on the last page it steps back one, so the pair ends on the last page.
    // With a single page, page 0 is refused.
    if (currentPage() == d->m_nPageCount)
        setCurrentPage(currentPage() - 1);
}

void PrintPreviewWidget::nextPage()
{
    setCurrentPage(currentPage() + 1);
}

void PrintPreviewWidget::previousPage()
{
    setCurrentPage(currentPage() - 1);
}

void PrintPreviewWidget::gotoFirstPage()
{
    if (d->m_nPageCount > 0) {
        d->page1->setPageNumber(1);
        d->page2->setPageNumber(2);
        updateButtons();
    }
    rearrangePane();
    updateButtons();
}

bool PrintPreviewWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == d->scrollArea && event->type() == QEvent::Resize) {
        // This is queued so the layout runs after the scroll area has applied its new size.
        // Returning false lets the scroll area handle the resize itself.
        QMetaObject::invokeMethod(this, &PrintPreviewWidget::rearrangePane, Qt::QueuedConnection);
        return false;
    }
    // Every mouse release on a frame is consumed. A left click zooms one level, and on the second
    // frame it first moves one page on; the queued calls run in that order.
    if ((watched == d->page1 || watched == d->page2) && event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            if (watched == d->page2)
                QMetaObject::invokeMethod(this, &PrintPreviewWidget::nextPage, Qt::QueuedConnection);
            QMetaObject::invokeMethod(this, &PrintPreviewWidget::increaseZoomLevel, Qt::QueuedConnection);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PrintPreviewWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // animateClick shows the press and then emits clicked, so closeClicked fires just as from
        // the button. Other keys are ignored and pass up to the parent.
        d->closePB->animateClick();
        event->accept();
        return;
    }
    event->ignore();
}

void PrintPreviewWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QPrinter* printer = d->m_pPrinter;
    if (!printer)
        return;
    const QSize paper = PaperSize(printer);
    // A zero printer resolution falls back to the screen's own, which keeps that axis at 1:1.
    const int printerDpiX = printer->logicalDpiX() != 0 ? printer->logicalDpiX() : logicalDpiX();
    const int printerDpiY = printer->logicalDpiY() != 0 ? printer->logicalDpiY() : logicalDpiY();
    const QSize screenPage(qRound(double(paper.width()) * logicalDpiX() / printerDpiX),
                           qRound(double(paper.height()) * logicalDpiY() / printerDpiY));
    // The printable prepares for the same rectangle that Page::paintEvent uses as its window, at
    // scale 1, and writes the page count.
    if (d->m_pPrintable)
        d->m_pPrintable->PreparePrinting(QRect(QPoint(0, 0), screenPage), 1.0, 1.0, &d->m_nPageCount);
    // Every showing restarts with one page, fit size, and page 1 whenever there is at least one
    // page.
    setDoublePage(false);
    if (d->m_zoom != FitPaperToViewportSize)
        setZoomLevel(FitPaperToViewportSize);
    if (d->m_nPageCount >= 1) {
        d->page1->setPageNumber(1);
        d->page2->setPageNumber(2);
        updateButtons();
    }
}

void PrintPreviewWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!d->m_pPrintable)
        return;
    // Widgets take painters only while they paint: the end of the job gets a
    // painter on an image of the first page's size.
    QImage surface(d->page1->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&surface);
    if (d->m_pPrinter) {
        d->m_pPrintable->EndPrinting(d->m_pPrinter, &painter);
        return;
    }
    // Without a printer, EndPrinting gets a local screen-resolution printer that lives only for
    // this call.
    QPrinter screenPrinter(QPrinter::ScreenResolution);
    d->m_pPrintable->EndPrinting(&screenPrinter, &painter);
}
