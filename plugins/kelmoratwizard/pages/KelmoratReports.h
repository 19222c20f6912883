#pragma once

#include <QString>

class QTextDocument;
class QWidget;

// Asks for a text or HTML file and writes the report into it: HTML as the
// document's own HTML, text as plainText (the document's plain text when
// plainText is null) with CR LF line ends; both UTF-8. False when the user
// cancelled or the file could not be written (the user was told).
bool saveReportDocument(QWidget* parent, QTextDocument* document, const QString& plainText);

// Prints the document after the print dialog was accepted.
void printReportDocument(QTextDocument* document);

// The box of an engine run that failed: what the engine was given and what
// it said. Also written to the debug log.
void ShowKelmorError(QWidget* parent, int exitCode, const QString& arguments, const QString& output,
                     const QString& errorOutput);
