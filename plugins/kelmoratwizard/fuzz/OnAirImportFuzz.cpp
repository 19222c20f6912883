// The on-air list reader on any bytes, against a small catalogue: every line
// taken satisfies the catalogue, and writing the lines taken and reading them
// again gives the same lines without a fault.
#include "FCSeriesInfo.h"
#include "OnAirListFile.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace
{
// Drops every Qt message, so warnings from the reader do not fill the fuzzer's output.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void LoadCatalogue()
{
    // Static, so the folder and the catalogue file in it are kept until the process ends instead
    // of being removed when this function returns.
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("series.txt"));
    QFile file(path);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly))
        std::abort();
    // Series A has a band whose name holds non-ASCII bytes, and two rules under median but one
    // under robust. Generic has a wide band with only a quantity rule, so the empty rule finds
    // powers in neither series.
    file.write("series=A\n"
               "band={B;25;T;;;;;;;470000 534000}\n"
               "rules={median;50mW;0;0;300;0;0;0;0;0;;;;;;}\n"
               "rules={median;10mW;0;0;300;0;0;0;0;0;;;;;;}\n"
               "rules={robust;250mW;0;0;300;0;0;0;0;0;;;;;;}\n"
               "band={C\xc3\xa9;25;T;;;;;;;600000 610000}\n"
               "series=Generic\n"
               "band={G;25;T;;;;;;;1000 2000000}\n"
               "rules={quantity;N/A;0;0;300;0;0;0;0;0;;;;;;}\n");
    file.close();
    FCSeriesInfo::instance()->load(path);
}

// Only frequency, series, band and power are compared; other fields of a line may change in the
// round trip without failing the check.
bool Same(const QList<OnAirListLine>& a, const QList<OnAirListLine>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].frequency.kHz != b[i].frequency.kHz || a[i].series != b[i].series || a[i].band != b[i].band
            || a[i].txPower != b[i].txPower)
            return false;
    return true;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qInstallMessageHandler(Quiet);
    // The static initializer loads the catalogue once, on the first input, and every later input
    // reuses it.
    static const bool loaded = (LoadCatalogue(), true);
    (void)loaded;
    // An empty input has no selector byte.
    if (size == 0)
        return 0;
    // The first byte picks the form and the rule.
    const bool threeFields = data[0] & 1;
    // Bit 0 picks the form and bits 1 and 2 pick the rule. For example, first byte 5 gives three
    // fields and (5 >> 1) & 3 = 2, which is quantity, while index 3 gives the empty rule.
    const QString rule = QStringList({"median", "robust", "quantity", ""})[(data[0] >> 1) & 3];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));

    const OnAirListImport imported = ReadOnAirList(bytes, threeFields, rule);
    const FCSeriesInfo* catalogue = FCSeriesInfo::instance();
    for (const OnAirListLine& line : imported.lines) {
        const FCSeriesInfo::Band band = catalogue->series(line.series).band(line.band);
        // Every line the reader keeps must name a series and band in the catalogue, a frequency
        // inside that band, and a power listed for the chosen rule.
        if (!catalogue->series(line.series).hasBand(line.band) || !band.containsFrequency(line.frequency)
            || !band.transmitPowers(rule).contains(line.txPower))
            std::abort();
    }
    // The written lines are read back in the two-field form whatever form the input used, so
    // WriteOnAirList output has to read cleanly that way.
    const OnAirListImport again = ReadOnAirList(WriteOnAirList(imported.lines), false, rule);
    if (again.faulty || !Same(again.lines, imported.lines))
        std::abort();
    return 0;
}
