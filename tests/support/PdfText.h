#pragma once

#include <QString>

// Reads back PDF files that tests print, through poppler's command-line tools.
namespace PdfText
{
// Number of pages, or -1 when the file cannot be read.
int PageCount(const QString& file);
// Text of one page (from 1), or of the whole file with page 0.
QString Text(const QString& file, int page = 0);
}
