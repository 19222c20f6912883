#pragma once

#include <QRect>

#include <memory>

class QPainter;
class QPrinter;
class QTextDocument;

// Base of everything that prints (components, the main window): owns a printer,
// runs the printer dialogs and drives the page loop through the three virtual
// operations below. The printer is made when first asked for: making one asks
// the print system for its printers, a cost every component would otherwise
// pay when made, printing or not.
class ZarvoPrintable
{
public:
    ZarvoPrintable();
    virtual ~ZarvoPrintable();

    // Lays the output out for the paper and stores the number of pages (default 1).
    virtual void PreparePrinting(const QRect& paper, double xScale, double yScale, int* pageCount);
    // Paints page `page` (from 1); false stops the job.
    virtual bool PrintPage(QPainter* painter, int page);
    // Called once after the last page.
    virtual void EndPrinting(QPrinter* printer, QPainter* painter);

    void PrinterSetup();
    void Print(bool showDialog);
    QPrinter* GetPrinter() const;

private:
    mutable std::unique_ptr<QPrinter> m_printer;
};

// True while a printer setup or print dialog is open.
extern bool PrintDialogOpen;

// Screen-to-printer scale for one direction: whole multiples only, so layouts
// measured on the screen grow by an integer factor; never below 1.
double PrintScale(int printerDpi, int screenDpi);

// Prints a rich-text document. A document without its own page size is laid out
// for the printer with 2 cm margins and gets the program's footer strip on
// every page.
void PrintTextDocument(QPrinter* printer, const QTextDocument* document);
