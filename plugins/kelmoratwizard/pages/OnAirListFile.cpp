/*
 * Reads and writes the on-air lists of solution files. Each non-blank line is matched against a
 * three-field or four-field comma pattern and then checked against the series catalogue. Accepted
 * lines keep file order, and any refused line only sets the faulty flag. Writing always produces
 * the four-field form.
 */
#include "OnAirListFile.h"

#include "FCSeriesInfo.h"

#include <QRegularExpression>
#include <QStringList>
#include <QIODevice>
#include <QTextStream>

#include <algorithm>

namespace
{
// A power text's number without its unit ("10mW" 10); 0 when it is not one.
int PowerNumber(const QString& power)
{
    bool ok = false;
    // Drops the last two characters as the unit. A text shorter than two characters leaves an
    // empty number and gives 0.
    const int number = power.left(qMax(0, power.size() - 2)).toInt(&ok);
    return ok ? number : 0;
}

QString LowestPower(const QStringList& powers)
{
    if (powers.isEmpty())
        return QStringLiteral("N/A");
    // Powers with no readable number count as 0, so they come out lowest; among equal numbers the
    // first in the list wins.
    return *std::min_element(powers.cbegin(), powers.cend(), [](const QString& a, const QString& b) {
        return PowerNumber(a) < PowerNumber(b);
    });
}
}

bool IsThreeFieldSolutionName(const QString& fileName)
{
    return fileName.endsWith(QStringLiteral(".sol"), Qt::CaseInsensitive);
}

OnAirListImport ReadOnAirList(const QByteArray& bytes, bool threeFields, const QString& ruleName)
{
    // Compiled once and anchored, so a line must consist of the fields alone: digits, then fields
    // without commas or spaces.
    static const QRegularExpression threeFieldLine(
        QRegularExpression::anchoredPattern(QStringLiteral("(\\d+)\\s*,\\s*([^\\,\\s]+)\\s*,\\s*([^\\,\\s]+)")));
    static const QRegularExpression fourFieldLine(QRegularExpression::anchoredPattern(
        QStringLiteral("(\\d+)\\s*,\\s*([^\\,\\s]+)\\s*,\\s*([^\\,\\s]+),\\s*([^\\,\\s]+)")));
    const QRegularExpression& pattern = threeFields ? threeFieldLine : fourFieldLine;
    const FCSeriesInfo* catalogue = FCSeriesInfo::instance();

    OnAirListImport result;
    QString text = QString::fromLatin1(bytes);
    QTextStream stream(&text, QIODevice::ReadOnly);
    QString line;
    while (stream.readLineInto(&line)) {
        // Trimming lets a line carry surrounding spaces or a CR from CR LF endings.
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const QRegularExpressionMatch match = pattern.match(line);
        if (!match.hasMatch()) {
            result.faulty = true;
            continue;
        }
        OnAirListLine entry;
        bool converted = false;
        entry.frequency = KelmoratFrequency::fromKHz(match.captured(1), &converted);
        entry.series = match.captured(2);
        entry.band = match.captured(3);
        // The band is looked up before validation; its power list serves both the lowest-power
        // choice and the check below.
        const FCSeriesInfo::Band band = catalogue->series(entry.series).band(entry.band);
        const QStringList powers = band.transmitPowers(ruleName);
        // When the band offers no powers, a three-field line gets "N/A". The empty power list then
        // refuses it.
        entry.txPower = threeFields ? LowestPower(powers) : match.captured(4);
        if (!catalogue->hasSeries(entry.series) || !catalogue->series(entry.series).hasBand(entry.band)
            || !converted || !band.containsFrequency(entry.frequency) || !powers.contains(entry.txPower)) {
            result.faulty = true;
            continue;
        }
        result.lines.append(entry);
    }
    return result;
}

QByteArray WriteOnAirList(const QList<OnAirListLine>& lines)
{
    QByteArray bytes;
    for (const OnAirListLine& line : lines)
        bytes += QStringLiteral("%1,%2,%3,%4\r\n")
                     .arg(QString::number(line.frequency.kHz), line.series, line.band, line.txPower)
                     .toLatin1();
    return bytes;
}
