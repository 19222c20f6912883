// The scan file reader on any bytes: it ends without reading or allocating
// beyond the input, and every file it accepts survives load -> save -> load
// through the scan-file tool unchanged (band and group become the excerpt's
// 0, the attenuation 0 or 1, the version 8), the second save byte for byte.
#include "CScanFileData.h"
#include "CScanFileReader.h"
#include "CScanFileTool.h"
#include "CScanFileWriter.h"
#include "InterfaceIds.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

template <class T>
bool SameBits(const QVector<T>& a, const QVector<T>& b)
{
    return a.size() == b.size() && (a.isEmpty() || std::memcmp(a.constData(), b.constData(), a.size() * sizeof(T)) == 0);
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool Unchanged(const CScanFileData& first, const CScanFileData& again)
{
    if (again.m_nVersion != 8 || again.m_sSourceName != first.m_sSourceName
        || again.m_nBand != (first.m_nBand == -1 ? -1 : 0) || again.m_nGroup != (first.m_nGroup == -1 ? -1 : 0)
        || again.m_sBand != first.m_sBand || again.m_sFlags != first.m_sFlags || again.m_sGroup != first.m_sGroup
        || !SameBits(again.m_dMinFrequency, first.m_dMinFrequency)
        || !SameBits(again.m_dMaxFrequency, first.m_dMaxFrequency)
        || again.m_nAttenuation != (first.m_nAttenuation != 0 ? 1 : 0)
        || again.m_nChannelizedData != first.m_nChannelizedData
        || again.m_vnChannelIndices != first.m_vnChannelIndices
        || !SameBits(again.m_vfChannelFrequencies, first.m_vfChannelFrequencies)
        || again.m_channelNumbers != first.m_channelNumbers || again.m_channelNames != first.m_channelNames
        || std::memcmp(&again.m_fStepSize, &first.m_fStepSize, sizeof(float)) != 0
        || again.m_scanTimes != first.m_scanTimes || again.m_scanLevels.size() != first.m_scanLevels.size()
        || again.m_labels.size() != first.m_labels.size())
        return false;
    for (int i = 0; i < first.m_scanLevels.size(); ++i)
        if (!SameBits(again.m_scanLevels[i], first.m_scanLevels[i]))
            return false;
    for (int i = 0; i < first.m_labels.size(); ++i) {
        const CFrequencyLabel& a = again.m_labels[i];
        const CFrequencyLabel& b = first.m_labels[i];
        if (!SameBits(a.m_dFrequency, b.m_dFrequency) || !SameBits(a.m_dWidth, b.m_dWidth) || a.m_strText != b.m_strText)
            return false;
    }
    return true;
}

// Saves what the tool holds, as its Save would.
QByteArray Saved(CScanFileTool& tool, const CScanFileData& data)
{
    tool.TakeOver(CScanFileData(data));
    auto* scanner = dynamic_cast<IScanner*>(tool.GetComponentInterface()->GetInterface(IID_IScanner));
    QByteArray bytes;
    QString problem;
    if (!CScanFileWriter::Write(scanner, &bytes, &problem))
        std::abort();
    return bytes;
}

// The tool is a widget: an application must exist first, under libFuzzer
// and under the corpus replay alike.
CScanFileTool& Tool()
{
    static int argc = 1;
    static char name[] = "fuzz_scan_file";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(Quiet);
        return new QApplication(argc, argv);
    }();
    Q_UNUSED(application);
    static CScanFileTool* tool = new CScanFileTool;
    return *tool;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CScanFileTool& tool = Tool();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CScanFileData first;
    QString problem;
    if (!CScanFileReader::Read(bytes, &first, &problem))
        return 0;

    const QByteArray saved = Saved(tool, first);
    CScanFileData again;
    if (!CScanFileReader::Read(saved, &again, &problem) || !Unchanged(first, again))
        std::abort();
    if (Saved(tool, again) != saved)
        std::abort();
    return 0;
}
