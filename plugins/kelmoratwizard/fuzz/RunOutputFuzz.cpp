// The engine-run output readers (conflict report and solutions) on any
// bytes. The first byte picks the number of results; the run's requests have
// existing frequencies the report may name. Solutions never fall short of
// the number of results, and no solution frequency is 0 kHz.
#include "FCSeriesInfo.h"
#include "KelmoratRun.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace
{
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// MCW has two bands that differ only in the second field, 25 versus 0, and Intermod has one wide
// band; the text ends with an end. line.
const char Catalogue[] = "series=QMVN\nband={A;25;T;;;;;;;470000 534000}\n"
                         "rules={median;10mW;0;0;300;100;50;25;0;50;;;;;;}\n"
                         "rules={median;50mW;0;0;400;150;75;50;25;75;;;;;;}\n"
                         "series=MCW\nband={E1;25;T;;;;;;;470000 518000}\n"
                         "rules={median;10mW;0;0;300;100;50;25;0;50;;;;;;}\n"
                         "band={E0;0;T;;;;;;;470000 518000}\n"
                         "series=Intermod\nband={UHF;1;T;;;;;;;470000 862000}\n"
                         "rules={median;10mW;0;0;150;0;0;0;0;0;;;;;;}\nend.\n";

void LoadCatalogue()
{
    // Static, so the catalogue file stays on disk for the whole process.
    static QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("FCSeries.txt")));
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly))
        std::abort();
    file.write(Catalogue);
    file.close();
    FCSeriesInfo::instance()->load(file.fileName());
}

// Each device is at the Standard level. Its own power and every existing frequency use 10mW, which
// each band with rules lists under median.
KelmoratDevice Device(const char* series, const char* band, int requested, std::initializer_list<int> existing)
{
    KelmoratDevice device;
    device.series = QString::fromLatin1(series);
    device.band = QString::fromLatin1(band);
    device.level = KelmoratDevice::Standard;
    device.requested = requested;
    for (int kHz : existing) {
        KelmoratFrequency f(kHz);
        f.setTxPower(QStringLiteral("10mW"));
        device.existing << f;
    }
    device.txPower = QStringLiteral("10mW");
    return device;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The lambda runs once per process, so the message handler is installed and the catalogue
    // loaded before the first run is built.
    static const bool loaded = [] {
        qInstallMessageHandler(Quiet);
        LoadCatalogue();
        return true;
    }();
    (void)loaded;
    if (size == 0)
        return 0;
    // data[0] % 9 gives 0 to 8; for example, byte 0 or 9 gives -1 and byte 8 gives 7.
    const int resultCount = int(data[0] % 9) - 1;   // -1 (unset) to 7
    const QByteArray output(reinterpret_cast<const char*>(data + 1), int(size - 1));

    // A fresh run for each input keeps parse state from earlier inputs out of this one.
    KelmoratRun run(nullptr, QString());
    run.setResultCount(resultCount);
    // The first two devices share the existing frequency 500000. The last two request nothing, so
    // any solution entry that gives them a frequency fails the check below.
    run.setDevices({Device("QMVN", "A", 2, {480000, 500000}), Device("MCW", "E1", 1, {500000, 470300}),
                    Device("MCW", "E0", 0, {471000}), Device("Intermod", "UHF", 0, {479000})});
    // The conflict report is parsed from the same bytes; only failing outright during parsing
    // counts as a fault.
    run.parseConflicts(output);
    const QList<KelmoratResult> solutions = run.parseSolutions(output);
    // A count of -1 or 0 sets no lower bound on the number of solutions.
    if (resultCount > 0 && solutions.size() < resultCount)
        std::abort();
    // Any entry that holds a frequency must belong to a device with a nonzero request, and none of
    // its frequencies may be 0 kHz.
    for (const KelmoratResult& solution : solutions)
        for (const KelmoratDeviceResult& entry : solution)
            for (const KelmoratFrequency& f : entry.frequencies)
                if (f.kHz == 0 || entry.requested == 0)
                    std::abort();
    return 0;
}
