/*
 * Builds scan files of version 8 in two steps. Collect asks the scanner, and its band plan when it
 * has one, for everything the file holds and puts it in a CScanFileData. Write then turns that
 * record into bytes on any device: "SCAN", the version, the source, the plan excerpt, the scans
 * and the labels. The in-memory Write runs both steps into a QBuffer.
 */
#include "CScanFileWriter.h"

#include "CScanFileData.h"
#include "IBandManager.h"
#include "IScanner.h"
#include "StreamString.h"

#include <QBuffer>
#include <QDataStream>
#include <QtEndian>

#include <cstring>

namespace
{
// Writing the bit pattern as a quint64 keeps a double at 8 bytes, whatever floating-point
// precision the stream is set to.
void WriteDouble(QDataStream& out, double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    out << bits;
}

// 4- or 8-byte values in one piece, little-endian whatever the host.
template <class T>
void WriteArray(QDataStream& out, const QVector<T>& values)
{
    // E.g. 1000 floats make 4000 bytes.
    const int bytes = int(values.size() * sizeof(T));
    // A little-endian host can write its memory as it is. Any other host swaps into a copy first,
    // so the file's layout does not depend on the host.
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        out.writeRawData(reinterpret_cast<const char*>(values.constData()), bytes);
        return;
    }
    QVector<T> swapped(values.size());
    qToLittleEndian<T>(values.constData(), values.size(), swapped.data());
    out.writeRawData(reinterpret_cast<const char*>(swapped.constData()), bytes);
}
}

bool CScanFileWriter::Collect(IScanner* source, CScanFileData* data, QString* problem)
{
    *data = CScanFileData();
    if (!source) {
        if (problem)
            *problem = QStringLiteral("no source");
        return false;
    }
    // GetBandManager returns a counted reference. PlanReference gives it back on every return path
    // below.
    IBandManager* plan = source->GetBandManager();
    // The plan's reference goes back however the collecting ends.
    struct PlanReference
    {
        IBandManager* plan;
        ~PlanReference()
        {
            if (plan)
                --plan->m_nRefCount;
        }
    } reference{plan};

    // Every output of a scanner call gets a place: implementers need not take null.
    QString fileName;
    source->GetNames(&data->m_sSourceName, &fileName);
    int stepIndex = 0;
    double progress = 0.0;
    source->GetScanSetup(&data->m_nBand, &data->m_nGroup, &stepIndex, &data->m_vnChannelIndices,
                         &data->m_dMinFrequency, &data->m_dMaxFrequency, &progress, &data->m_nChannelizedData);
    const int band = data->m_nBand;
    const int group = data->m_nGroup;
    // A band or group index means nothing in the file without a plan to name it. E.g. band 3 with
    // group -1 and no plan fails with "band 3, group -1 without a band plan".
    if ((band != -1 || group != -1) && !plan) {
        if (problem)
            *problem = QStringLiteral("band %1, group %2 without a band plan").arg(band).arg(group);
        return false;
    }
    bool attenuatorOn = false;
    bool attenuatorAvailable = false;
    source->GetAttenuator(&attenuatorOn, &attenuatorAvailable);
    data->m_nVersion = 8;
    // Only whether the attenuator is on is stored, as 1 or 0.
    data->m_nAttenuation = attenuatorOn ? 1 : 0;
    // The band's texts and channel lists are asked for only when a band is set, in line with
    // Write, which writes them only then.
    if (band != -1) {
        data->m_sBand = plan->GetBandName(band);
        data->m_sFlags = plan->GetBandDescription(band);
        data->m_vfChannelFrequencies = plan->GetFrequencies(band, group);
        data->m_channelNumbers = plan->GetChannelNumbers(band, group);
        data->m_channelNames = plan->GetChannelNames(band, group);
    }
    if (group != -1)
        data->m_sGroup = plan->GetGroupName(band, group);

    // The step index is asked again, next to the list it indexes.
    const QVector<float> steps = source->GetStepSizes();
    QVector<int> channels;
    double minMHz = 0.0;
    double maxMHz = 0.0;
    int channelized = 0;
    int bandAgain = -1;
    int groupAgain = -1;
    source->GetScanSetup(&bandAgain, &groupAgain, &stepIndex, &channels, &minMHz, &maxMHz, &progress, &channelized);
    // E.g. steps {12.5, 25} with index 1 give 25. Index 2, or -1, gives 0.
    data->m_fStepSize = stepIndex >= 0 && stepIndex < steps.size() ? steps.at(stepIndex) : 0.0f;

    data->m_scanTimes = source->GetScanTimes();
    data->m_scanLevels.reserve(data->m_scanTimes.size());
    // One level list is asked for per scan time, so the two lists line up index by index.
    for (int i = 0; i < data->m_scanTimes.size(); ++i)
        data->m_scanLevels.append(source->GetScanLevels(i));
    data->m_labels = source->GetFrequencyLabels();
    return true;
}

bool CScanFileWriter::Write(const CScanFileData& data, QIODevice& device)
{
    QDataStream out(&device);
    PrepareFileStream(out);
    out.writeRawData("SCAN", 4);
    out << qint32(8);
    WriteStreamString(out, data.m_sSourceName);
    // Band and group are always written. Their texts follow only when they are not -1, and a
    // reader has to make the same choice.
    out << qint32(data.m_nBand) << qint32(data.m_nGroup);
    if (data.m_nBand != -1) {
        WriteStreamString(out, data.m_sBand);
        WriteStreamString(out, data.m_sFlags);
    }
    if (data.m_nGroup != -1)
        WriteStreamString(out, data.m_sGroup);
    WriteDouble(out, data.m_dMinFrequency);
    WriteDouble(out, data.m_dMaxFrequency);
    out << qint32(data.m_nAttenuation) << qint32(data.m_nChannelizedData);
    // Each array is preceded by its element count.
    out << qint32(data.m_vnChannelIndices.size());
    WriteArray(out, data.m_vnChannelIndices);

    if (data.m_nBand != -1) {
        out << qint32(data.m_vfChannelFrequencies.size());
        // One record per frequency: the frequency as a float, then its number and name. A missing
        // number or name is written as an empty text.
        for (int i = 0; i < data.m_vfChannelFrequencies.size(); ++i) {
            out << data.m_vfChannelFrequencies.at(i);
            WriteStreamString(out, data.m_channelNumbers.value(i));
            WriteStreamString(out, data.m_channelNames.value(i));
        }
    }

    out << data.m_fStepSize;
    out << qint32(data.m_scanTimes.size());
    WriteArray(out, data.m_scanTimes);
    // A scan without levels is written empty rather than left out.
    for (int i = 0; i < data.m_scanTimes.size(); ++i) {
        // value(i) gives an empty list for a missing scan, written as a count of 0.
        const QVector<float> levels = data.m_scanLevels.value(i);
        out << qint32(levels.size());
        WriteArray(out, levels);
    }

    out << qint32(data.m_labels.size());
    for (const CFrequencyLabel& label : data.m_labels) {
        // Width first, as every reader expects.
        WriteDouble(out, label.m_dWidth);
        WriteDouble(out, label.m_dFrequency);
        WriteStreamString(out, label.m_strText);
    }
    // One status check covers every write above, since the stream keeps its first failure.
    return out.status() == QDataStream::Ok;
}

bool CScanFileWriter::Write(IScanner* source, QByteArray* bytes, QString* problem)
{
    // Cleared first, so a failed collect leaves an empty image. A successful one replaces the old
    // bytes.
    bytes->clear();
    CScanFileData data;
    if (!Collect(source, &data, problem))
        return false;
    QBuffer buffer(bytes);
    buffer.open(QIODevice::WriteOnly);
    return Write(data, buffer);
}
