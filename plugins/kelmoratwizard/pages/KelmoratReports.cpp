/*
 * Saves and prints the wizard's report documents and shows failed engine runs, all through the
 * framework's prompt helpers. Saving asks for a name, picks HTML or text from the chosen filter,
 * lets CompleteSaveName finish the extension, renders the document and writes UTF-8 through
 * QSaveFile. Printing hands the document on only after the print dialog is accepted. The error box
 * puts the exit code, arguments and both outputs into its details and also sends them to qDebug.
 */
#include "KelmoratReports.h"

#include "ZarvoPrintable.h"
#include "ZarvoPrompt.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>

namespace
{
// Lets these free functions translate under the context "KelmoratReports", as a class's tr would
// under its class name.
QString tr(const char* text)
{
    return QCoreApplication::translate("KelmoratReports", text);
}
}

bool saveReportDocument(QWidget* parent, QTextDocument* document, const QString& plainText)
{
    const QString title = tr("Frequency Compatibility Calculator");
    const QString htmlFilter = tr("HTML files (*.html *.htm)");
    QString chosenFilter;
    QString fileName = ZarvoPrompt::Instance().SaveFileName(
        parent, tr("Choose File to Save to"), tr("Untitled"), tr("Text Files (*.txt);;") + htmlFilter,
        &chosenFilter, QString());
    if (fileName.isEmpty())
        return false;

    // The format follows the filter picked, not the typed extension. An HTML name already ending
    // in ".htm" is kept; every other name goes through CompleteSaveName, which may return empty.
    const bool html = chosenFilter == htmlFilter;
    if (html && !fileName.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive))
        fileName = ZarvoPrompt::CompleteSaveName(parent, title, fileName, QStringLiteral("html"));
    else if (!html)
        fileName = ZarvoPrompt::CompleteSaveName(parent, title, fileName, QStringLiteral("txt"));
    if (fileName.isEmpty())
        return false;

    QString text;
    if (html) {
        // Qt declares the document's encoding as UTF-8, which is what is written.
        text = document->toHtml();
    } else {
        text = plainText.isNull() ? document->toPlainText() : plainText;
        // Text is written with CR LF line ends, e.g. "a\nb" becomes "a\r\nb".
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
    QSaveFile file(fileName);
    // QSaveFile replaces the target only on commit, so a failed open, write or commit leaves an
    // existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        ZarvoPrompt::Critical(parent, title, tr("Could not write to file %1").arg(fileName));
        return false;
    }
    return true;
}

void printReportDocument(QTextDocument* document)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer);
    if (ZarvoPrompt::Instance().ExecDialog(&dialog) == QDialog::Accepted)
        PrintTextDocument(&printer, document);
}

void ShowKelmorError(QWidget* parent, int exitCode, const QString& arguments, const QString& output,
                     const QString& errorOutput)
{
    const QString text = tr("An error occurred while executing Kelmor.");
    const QString details = tr("Exit code: %1\n\nArguments:\n %2\n\nStandard Output:\n%3\n\nStandard Error:\n%4\n")
                                .arg(QString::number(exitCode), arguments, output, errorOutput);
    qDebug("\"%s\"\n\n\"%s\"", qUtf8Printable(text), qUtf8Printable(details));
    QMessageBox box(QMessageBox::Critical, tr("Error"), text, QMessageBox::Ok, parent);
    box.setDetailedText(details);
    ZarvoPrompt::Instance().ExecDialog(&box);
}
