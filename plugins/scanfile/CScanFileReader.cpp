/*
 * Parses the binary scan-file format into a CScanFileData. ReadFields walks the fields in file
 * order through FieldReader, which checks each size against the bytes left before it reads or
 * allocates. On any problem it throws a Refusal that names the field and its byte offset. Read
 * catches that refusal, copies its text to problem when one is given, and returns false, leaving
 * the record partly filled. The version (6 to 8) decides whether band flags (7 and up) and labels
 * (8) are present. A band index other than -1 adds the band name, flags and channel list.
 */
#include "CScanFileReader.h"

#include "CScanFileData.h"
#include "StreamString.h"

#include <QBuffer>
#include <QDataStream>
#include <QDebug>
#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace
{
// What makes a file not valid, for the debug log.
struct Refusal
{
    QString problem;
};

// Reads the fields of a scan file in turn. Every read checks first that the
// bytes are there, so nothing is read or allocated beyond the file.
class FieldReader
{
public:
    // The stream settings come from PrepareFileStream; Float relies on them reading 4-byte floats.
    explicit FieldReader(QIODevice* device)
        : m_stream(device)
    {
        PrepareFileStream(m_stream);
    }

    qint64 Offset() const { return m_stream.device()->pos(); }
    // Bytes the device can still give; every Need and Count is measured against it.
    qint64 Left() const { return m_stream.device()->bytesAvailable(); }

    // The message reads "field at byte offset: why", e.g. "version at byte 4: unknown version 9",
    // as the version follows the 4-byte magic.
    [[noreturn]] static void Refuse(const char* field, qint64 offset, const QString& why)
    {
        throw Refusal{QStringLiteral("%1 at byte %2: %3").arg(QLatin1String(field)).arg(offset).arg(why)};
    }

    QByteArray Raw(const char* field, int size)
    {
        Need(field, size);
        QByteArray raw(size, Qt::Uninitialized);
        Check(field, m_stream.readRawData(raw.data(), size) == size);
        return raw;
    }

    qint32 Int32(const char* field)
    {
        Need(field, 4);
        qint32 value = 0;
        m_stream >> value;
        Check(field, m_stream.status() == QDataStream::Ok);
        return value;
    }

    qint64 Int64(const char* field)
    {
        Need(field, 8);
        qint64 value = 0;
        m_stream >> value;
        Check(field, m_stream.status() == QDataStream::Ok);
        return value;
    }

    float Float(const char* field)
    {
        Need(field, 4);
        float value = 0.0f;
        m_stream >> value;   // 4 bytes: the stream is set to single precision
        Check(field, m_stream.status() == QDataStream::Ok);
        return value;
    }

    // Read as an 8-byte integer in the stream's byte order and then copied bit for bit, so the
    // stream's single-precision setting cannot shrink it to 4 bytes.
    double Double(const char* field)
    {
        Need(field, 8);
        quint64 bits = 0;
        m_stream >> bits;
        Check(field, m_stream.status() == QDataStream::Ok);
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    QString String(const char* field)
    {
        // The offset is taken before the read, so a refusal points at the start of the string, not
        // where the string's own check stopped.
        const qint64 at = Offset();
        try {
            return ReadStreamString(m_stream);
        } catch (const CStreamStringError& error) {
            Refuse(field, at, QString::fromLatin1(error.what()));
        }
    }

    // A count of items that take at least minBytesEach bytes each: a negative
    // count, or one the bytes left cannot hold, is refused.
    int Count(const char* field, qint64 minBytesEach)
    {
        // The product is taken in 64 bits, so a huge count cannot overflow. For example, 1000
        // channels at 12 bytes each need 12000 bytes; with 500 left the message is "count 1000 is
        // larger than the 500 bytes left".
        const qint64 at = Offset();
        const qint32 count = Int32(field);
        if (count < 0)
            Refuse(field, at, QStringLiteral("negative count %1").arg(count));
        if (qint64(count) * minBytesEach > Left())
            Refuse(field, at, QStringLiteral("count %1 is larger than the %2 bytes left").arg(count).arg(Left()));
        return count;
    }

    // count little-endian values of 4 or 8 bytes, read in one piece.
    template <class T>
    void Array(const char* field, int count, QVector<T>* values)
    {
        // Checked before resize, so no vector is sized beyond the file. The values are read raw
        // and converted from little-endian in place, whatever byte order the stream uses for other
        // fields.
        Need(field, qint64(count) * qint64(sizeof(T)));
        values->resize(count);
        const int bytes = int(count * sizeof(T));
        Check(field, m_stream.readRawData(reinterpret_cast<char*>(values->data()), bytes) == bytes);
        qFromLittleEndian<T>(values->constData(), count, values->data());
    }

private:
    // A read that came short although the bytes were there: the file changed
    // or could not be read on.
    void Check(const char* field, bool complete)
    {
        // Reached only after Need passed, so a short read means the device gave fewer bytes than
        // it reported.
        if (!complete)
            Refuse(field, Offset(), QStringLiteral("the read came short"));
    }

    void Need(const char* field, qint64 bytes)
    {
        if (bytes > Left())
            Refuse(field, Offset(), QStringLiteral("%1 bytes needed, %2 left").arg(bytes).arg(Left()));
    }

    QDataStream m_stream;
};

// The smallest entries of the lists: a channel (float and two empty texts),
// a scan (time stamp and an empty level count), a label (two doubles and an
// empty text).
constexpr qint64 MinChannelBytes = 4 + 4 + 4;
constexpr qint64 MinScanBytes = 8 + 4;
constexpr qint64 MinLabelBytes = 8 + 8 + 4;

void ReadFields(FieldReader& in, CScanFileData* data)
{
    // Any other first four bytes are refused at offset 0 before anything else is read.
    if (in.Raw("magic", 4) != QByteArrayLiteral("SCAN"))
        FieldReader::Refuse("magic", 0, QStringLiteral("not \"SCAN\""));
    const qint64 versionAt = in.Offset();
    data->m_nVersion = in.Int32("version");
    if (data->m_nVersion < 6 || data->m_nVersion > 8)
        FieldReader::Refuse("version", versionAt, QStringLiteral("unknown version %1").arg(data->m_nVersion));

    data->m_sSourceName = in.String("source name");
    qDebug().noquote() << "CScanFileTool::DoLoad: original source name:" << data->m_sSourceName;

    data->m_nBand = in.Int32("band");
    data->m_nGroup = in.Int32("group");
    qDebug().noquote() << "CScanFileTool::DoLoad: m_nBand:" << data->m_nBand << "- m_nGroup:" << data->m_nGroup;
    // A band index of -1 means no band, so no name or flags are stored; flags exist only from
    // version 7.
    if (data->m_nBand != -1) {
        data->m_sBand = in.String("band name");
        if (data->m_nVersion >= 7)
            data->m_sFlags = in.String("band flags");
    }
    if (data->m_nGroup != -1)
        data->m_sGroup = in.String("group name");
    qDebug().noquote() << "CScanFileTool::DoLoad: m_sFlags:" << data->m_sFlags << "- m_sBand:" << data->m_sBand
                       << "- m_sGroup:" << data->m_sGroup;

    data->m_dMinFrequency = in.Double("minimum frequency");
    data->m_dMaxFrequency = in.Double("maximum frequency");
    data->m_nAttenuation = in.Int32("attenuation");
    data->m_nChannelizedData = in.Int32("channelized");
    // Each channel index takes 4 bytes, which bounds the count before the array is read.
    const int indexCount = in.Count("channel index count", 4);
    in.Array("channel indices", indexCount, &data->m_vnChannelIndices);
    qDebug().noquote() << "CScanFileTool::DoLoad: m_dMinFrequency:" << data->m_dMinFrequency
                       << "- m_dMaxFrequency:" << data->m_dMaxFrequency << "- m_nAttenuation:" << data->m_nAttenuation
                       << "- m_nChannelizedData:" << data->m_nChannelizedData << "- nChannels:" << indexCount
                       << "- m_vnChannelIndices.size():" << data->m_vnChannelIndices.size();

    if (data->m_nBand != -1) {
        // The channel list exists only with a band. The reserves are safe to make because Count
        // has already checked the count against MinChannelBytes.
        const int channelCount = in.Count("channel list count", MinChannelBytes);
        data->m_vfChannelFrequencies.reserve(channelCount);
        data->m_channelNumbers.reserve(channelCount);
        data->m_channelNames.reserve(channelCount);
        for (int i = 0; i < channelCount; ++i) {
            data->m_vfChannelFrequencies.append(in.Float("channel frequency"));
            data->m_channelNumbers.append(in.String("channel number"));
            data->m_channelNames.append(in.String("channel name"));
        }
    }

    data->m_fStepSize = in.Float("step size");
    // All time stamps are read in one piece first, then one level list per scan, each with its own
    // count.
    const int scanCount = in.Count("scan count", MinScanBytes);
    in.Array("time stamps", scanCount, &data->m_scanTimes);
    // Sized once, so each level array is read straight into its place.
    data->m_scanLevels.resize(scanCount);
    for (int i = 0; i < scanCount; ++i) {
        const int levelCount = in.Count("level count", 4);
        in.Array("levels", levelCount, &data->m_scanLevels[i]);
    }

    // Labels exist only in version 8.
    if (data->m_nVersion >= 8) {
        const int labelCount = in.Count("label count", MinLabelBytes);
        data->m_labels.reserve(labelCount);
        for (int i = 0; i < labelCount; ++i) {
            // Stored width first.
            const double width = in.Double("label width");
            const double frequency = in.Double("label frequency");
            // CFrequencyLabel takes the frequency before the width, the reverse of the file order.
            data->m_labels.append(CFrequencyLabel(frequency, width, in.String("label text")));
        }
    }
}
}

bool CScanFileReader::Read(const QByteArray& bytes, CScanFileData* data, QString* problem)
{
    // Wraps the bytes in a read-only buffer, so in-memory data takes the same checked path as a
    // file.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return Read(buffer, data, problem);
}

bool CScanFileReader::Read(QIODevice& device, CScanFileData* data, QString* problem)
{
    FieldReader in(&device);
    try {
        ReadFields(in, data);
    } catch (const Refusal& refusal) {
        if (problem)
            *problem = refusal.problem;
        return false;
    }
    return true;
}
