// The history file reader on any bytes: it ends without reading or allocating
// beyond the input, and every file it accepts is written back by the
// history-file tool as the same file up to the end of its annotations, and
// reads back to the same history.
#include "CHistoryFileData.h"
#include "CHistoryFileFormat.h"
#include "CHistoryFileTool.h"
#include "InterfaceIds.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

bool Same(const CHistoryFileData& a, const CHistoryFileData& b)
{
    if (a.sourceName != b.sourceName || a.traces.size() != b.traces.size()
        || a.annotations.size() != b.annotations.size())
        return false;
    for (int i = 0; i < a.traces.size(); ++i) {
        const CHistoryFileTrace& x = a.traces[i];
        const CHistoryFileTrace& y = b.traces[i];
        if (x.name != y.name || x.unit != y.unit || std::memcmp(&x.minimum, &y.minimum, 4) != 0
            || std::memcmp(&x.maximum, &y.maximum, 4) != 0 || x.seriesCount != y.seriesCount
            || x.series.size() != y.series.size())
            return false;
        for (int j = 0; j < x.series.size(); ++j) {
            const QVector<CHistorySample>& s = x.series[j].samples;
            const QVector<CHistorySample>& t = y.series[j].samples;
            if (x.series[j].label != y.series[j].label || s.size() != t.size())
                return false;
            for (int k = 0; k < s.size(); ++k)
                if (s[k].time != t[k].time || std::memcmp(&s[k].value, &t[k].value, 4) != 0)
                    return false;
        }
    }
    for (int i = 0; i < a.annotations.size(); ++i)
        if (a.annotations[i].time != b.annotations[i].time || a.annotations[i].text != b.annotations[i].text)
            return false;
    return true;
}

// The tool is a widget: an application must exist first, under libFuzzer
// and under the corpus replay alike.
CHistoryFileTool& Tool()
{
    static int argc = 1;
    static char name[] = "fuzz_history_file";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(Quiet);
        return new QApplication(argc, argv);
    }();
    Q_UNUSED(application);
    static CHistoryFileTool* tool = new CHistoryFileTool;
    return *tool;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CHistoryFileTool& tool = Tool();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CHistoryFileData first;
    QString problem;
    if (!CHistoryFileFormat::Read(bytes, &first, &problem))
        return 0;

    CHistoryFileData copy = first;
    tool.TakeOver(std::move(copy));
    auto* source = dynamic_cast<IHistorySource*>(tool.GetComponentInterface()->GetInterface(IID_IHistorySource));
    const QByteArray saved = CHistoryFileFormat::Write(source);
    // Trailing bytes after the annotations are not part of the history.
    if (!bytes.startsWith(saved))
        std::abort();
    CHistoryFileData again;
    if (!CHistoryFileFormat::Read(saved, &again, &problem) || !Same(first, again))
        std::abort();
    return 0;
}
