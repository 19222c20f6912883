#include "CScanFileWriter.h"

#include "IBandManager.h"
#include "IScanner.h"
#include "StreamString.h"

#include <QBuffer>
#include <QDataStream>
#include <QtEndian>

#include <cstring>

namespace
{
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
    const int bytes = int(values.size() * sizeof(T));
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        out.writeRawData(reinterpret_cast<const char*>(values.constData()), bytes);
        return;
    }
    QVector<T> swapped(values.size());
    qToLittleEndian<T>(values.constData(), values.size(), swapped.data());
    out.writeRawData(reinterpret_cast<const char*>(swapped.constData()), bytes);
}

// Room for the whole image, so the buffer is not copied while it grows.
qsizetype EstimateSize(IScanner* source, int scanCount, int channelCount)
{
    qsizetype size = 4096 + qsizetype(channelCount) * 16 + qsizetype(scanCount) * 12;
    for (int i = 0; i < scanCount; ++i)
        size += qsizetype(qMax(0, source->GetScanLevelCount(i))) * 4;
    return size;
}
}

bool CScanFileWriter::Write(IScanner* source, QByteArray* bytes, QString* problem)
{
    bytes->clear();
    if (!source) {
        if (problem)
            *problem = QStringLiteral("no source");
        return false;
    }
    IBandManager* plan = source->GetBandManager();
    // The plan's reference goes back however the writing ends.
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
    QString scannerName;
    QString fileName;
    source->GetNames(&scannerName, &fileName);
    int band = -1;
    int group = -1;
    QVector<int> channels;
    double minMHz = 0.0;
    double maxMHz = 0.0;
    int channelized = 0;
    int stepIndex = 0;
    double progress = 0.0;
    source->GetScanSetup(&band, &group, &stepIndex, &channels, &minMHz, &maxMHz, &progress, &channelized);
    if ((band != -1 || group != -1) && !plan) {
        if (problem)
            *problem = QStringLiteral("band %1, group %2 without a band plan").arg(band).arg(group);
        return false;
    }
    bool attenuatorOn = false;
    bool attenuatorAvailable = false;
    source->GetAttenuator(&attenuatorOn, &attenuatorAvailable);

    QVector<float> frequencies;
    QStringList numbers;
    QStringList names;
    if (band != -1) {
        frequencies = plan->GetFrequencies(band, group);
        numbers = plan->GetChannelNumbers(band, group);
        names = plan->GetChannelNames(band, group);
    }
    const QVector<qint64> times = source->GetScanTimes();

    QByteArray image;
    QBuffer buffer(&image);
    buffer.open(QIODevice::WriteOnly);
    image.reserve(EstimateSize(source, times.size(), frequencies.size()));
    QDataStream out(&buffer);
    PrepareFileStream(out);

    out.writeRawData("SCAN", 4);
    out << qint32(8);
    WriteStreamString(out, scannerName);
    out << qint32(band) << qint32(group);
    if (band != -1) {
        WriteStreamString(out, plan->GetBandName(band));
        WriteStreamString(out, plan->GetBandDescription(band));
    }
    if (group != -1)
        WriteStreamString(out, plan->GetGroupName(band, group));
    WriteDouble(out, minMHz);
    WriteDouble(out, maxMHz);
    out << qint32(attenuatorOn ? 1 : 0) << qint32(channelized);
    out << qint32(channels.size());
    WriteArray(out, channels);

    if (band != -1) {
        out << qint32(frequencies.size());
        for (int i = 0; i < frequencies.size(); ++i) {
            out << frequencies.at(i);
            WriteStreamString(out, numbers.value(i));
            WriteStreamString(out, names.value(i));
        }
    }

    // The step index is asked again, next to the list it indexes.
    const QVector<float> steps = source->GetStepSizes();
    source->GetScanSetup(&band, &group, &stepIndex, &channels, &minMHz, &maxMHz, &progress, &channelized);
    out << (stepIndex >= 0 && stepIndex < steps.size() ? steps.at(stepIndex) : 0.0f);

    out << qint32(times.size());
    WriteArray(out, times);
    for (int i = 0; i < times.size(); ++i) {
        const QVector<float> levels = source->GetScanLevels(i);
        out << qint32(levels.size());
        WriteArray(out, levels);
    }

    const QList<CFrequencyLabel> labels = source->GetFrequencyLabels();
    out << qint32(labels.size());
    for (const CFrequencyLabel& label : labels) {
        // Width first, as every reader expects.
        WriteDouble(out, label.m_dWidth);
        WriteDouble(out, label.m_dFrequency);
        WriteStreamString(out, label.m_strText);
    }
    buffer.close();
    *bytes = image;
    return true;
}
