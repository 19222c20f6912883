/*
 * Runs poppler's pdfinfo and pdftotext as child processes and parses their standard output. Any
 * failed run gives empty output, so PageCount returns -1 and Text returns an empty string.
 */
#include "PdfText.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace
{
QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // No exit within 30 s, a crash or a nonzero exit code all count as failure.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}
}

int PdfText::PageCount(const QString& file)
{
    // Multiline, so ^ matches the "Pages:" line anywhere in pdfinfo's report.
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pages.match(Run(QStringLiteral("pdfinfo"), {file}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString PdfText::Text(const QString& file, int page)
{
    QStringList arguments{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    // "-" makes pdftotext write the text to standard output.
    arguments << file << QStringLiteral("-");
    return Run(QStringLiteral("pdftotext"), arguments);
}
