// Placeholder until the printing code lands: a printer and the page-loop
// defaults, no dialogs.
#include "ZarvoPrintable.h"

#include <QPrinter>

bool PrintDialogOpen = false;

ZarvoPrintable::ZarvoPrintable()
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    m_printer->setPageOrientation(QPageLayout::Landscape);
}

ZarvoPrintable::~ZarvoPrintable() = default;

void ZarvoPrintable::PreparePrinting(const QRect&, double, double, int* pageCount)
{
    *pageCount = 1;
}

bool ZarvoPrintable::PrintPage(QPainter*, int)
{
    return true;
}

void ZarvoPrintable::EndPrinting(QPrinter*, QPainter*) {}

void ZarvoPrintable::PrinterSetup() {}

void ZarvoPrintable::Print(bool) {}
