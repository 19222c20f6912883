/*
 * Turns a history source into the bytes of a history file, and parses such bytes back into
 * CHistoryFileData. Write pulls the names, the traces, each series' samples and then the
 * annotations from the source in that order, and streams them after the magic and the version.
 * Read walks the same fields in the same order through Reader, which checks each field against the
 * bytes left before it reads it. A failing Reader call stores the field and its byte offset in
 * m_problem and returns false, and Read stops at the first one. Samples travel as raw 12-byte
 * little-endian blocks, not through stream operators.
 */
#include "CHistoryFileFormat.h"

#include "IHistorySource.h"
#include "StreamString.h"

#include <QBuffer>
#include <QDataStream>
#include <QtEndian>

#include <cstring>

namespace
{
// Compared byte for byte by Reader::Magic. Write puts it out with writeRawData, so no length
// prefix comes before it.
constexpr char Magic[4] = {'H', 'I', 'S', 'T'};
// An 8-byte time followed by the 4 bytes of a float's bit pattern.
constexpr int SampleBytes = 12;

// Samples go out as one block per series: a stream operator per value would
// cost more than the rest of the file together.
void WriteSamples(QDataStream& stream, const QVector<qint64>& times, const QVector<float>& values)
{
    // If the source returns vectors of different lengths, only the pairs present in both are
    // written, and the count written before the block matches them.
    const qsizetype count = qMin(times.size(), values.size());
    stream << static_cast<qint32>(count);
    // Example: 62,500 samples make a block of 750,000 bytes, written out with a single call.
    QByteArray block(count * SampleBytes, Qt::Uninitialized);
    char* out = block.data();
    for (qsizetype i = 0; i < count; ++i, out += SampleBytes) {
        qToLittleEndian<qint64>(times[i], out);
        quint32 bits;
        // memcpy moves the float's bit pattern into an integer so that it can be put in
        // little-endian order. Reader::Samples undoes this.
        std::memcpy(&bits, &values[i], sizeof bits);
        qToLittleEndian<quint32>(bits, out + 8);
    }
    stream.writeRawData(block.constData(), int(block.size()));
}

// Reads the fields of a file image in order, refusing anything that would
// reach past its end; problem names the field and where it began.
class Reader
{
public:
    // m_bytes, m_buffer and m_stream are built in their declaration order. So the buffer points at
    // this object's own copy of the bytes, and the stream points at the buffer. Reordering these
    // members would break that.
    explicit Reader(const QByteArray& bytes)
        : m_bytes(bytes)
        , m_buffer(&m_bytes)
        , m_stream(&m_buffer)
    {
        m_buffer.open(QIODevice::ReadOnly);
        // The same preparation Write gives its stream, so both sides encode values the same way.
        PrepareFileStream(m_stream);
    }

    // Besides reading the count, it rejects counts that cannot fit. Each item needs at least
    // minimumItemBytes, so a count of 1,000,000 samples with 100 bytes left fails before any
    // vector is sized. The product is computed in 64 bits, so no count can overflow it.
    bool Count(const char* field, qint32* count, qint64 minimumItemBytes)
    {
        // Taken before the read, so the message names the offset where the count began.
        const qint64 at = m_buffer.pos();
        if (m_buffer.bytesAvailable() < 4)
            return Fail(field, at, "is cut short");
        m_stream >> *count;
        if (*count < 0)
            return Fail(field, at, QString("is negative (%1)").arg(*count));
        if (qint64(*count) * minimumItemBytes > m_buffer.bytesAvailable())
            return Fail(field, at, QString("(%1) is more than the bytes left").arg(*count));
        return true;
    }

    bool Int32(const char* field, qint32* value)
    {
        if (m_buffer.bytesAvailable() < 4)
            return Fail(field, m_buffer.pos(), "is cut short");
        m_stream >> *value;
        return true;
    }

    bool Float(const char* field, float* value)
    {
        if (m_buffer.bytesAvailable() < 4)
            return Fail(field, m_buffer.pos(), "is cut short");
        m_stream >> *value;
        return true;
    }

    bool Int64(const char* field, qint64* value)
    {
        if (m_buffer.bytesAvailable() < 8)
            return Fail(field, m_buffer.pos(), "is cut short");
        m_stream >> *value;
        return true;
    }

    // An error thrown by ReadStreamString becomes a failure of this field, reported at the offset
    // where the text started.
    bool String(const char* field, QString* text)
    {
        const qint64 at = m_buffer.pos();
        try {
            *text = ReadStreamString(m_stream);
        } catch (const CStreamStringError& error) {
            return Fail(field, at, QString::fromStdString(error.what()));
        }
        return true;
    }

    // A file shorter than four bytes also fails here, because readRawData then returns fewer than
    // 4.
    bool Magic()
    {
        char raw[4];
        if (m_stream.readRawData(raw, 4) != 4 || std::memcmp(raw, ::Magic, 4) != 0)
            return Fail("magic", 0, "is not \"HIST\"");
        return true;
    }

    // The count was checked against the bytes left.
    void Samples(qint32 count, QVector<CHistorySample>* samples)
    {
        // Reads straight from the byte array at the buffer's position, bypassing the stream, and
        // then seeks past the block. It relies on Count having checked count times SampleBytes
        // against the bytes left, so no read reaches past the end.
        const char* in = m_bytes.constData() + m_buffer.pos();
        samples->resize(count);
        CHistorySample* out = samples->data();
        for (qint32 i = 0; i < count; ++i, in += SampleBytes) {
            out[i].time = qFromLittleEndian<qint64>(in);
            const quint32 bits = qFromLittleEndian<quint32>(in + 8);
            std::memcpy(&out[i].value, &bits, sizeof bits);
        }
        m_buffer.seek(m_buffer.pos() + qint64(count) * SampleBytes);
    }

    bool AtEnd() const { return m_buffer.atEnd(); }
    qint64 Pos() const { return m_buffer.pos(); }

    bool Fail(const char* field, qint64 at, const QString& why)
    {
        // Example: a version field holding 5 gives "version at byte 4 5 is not 3".
        m_problem = QString("%1 at byte %2 %3").arg(QLatin1String(field)).arg(at).arg(why);
        return false;
    }

    // The text of the last failure; Read copies it out to its caller.
    QString m_problem;

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    QDataStream m_stream;
};

// The least bytes one item of each list takes: a trace (two empty texts, the
// axis range and its series count), a series (an empty label and its sample
// count), a sample, an annotation (an empty text and the time).
constexpr qint64 TraceBytes = 4 + 4 + 4 + 4 + 4;
constexpr qint64 SeriesBytes = 4 + 4;
constexpr qint64 AnnotationBytes = 4 + 8;
}

namespace CHistoryFileFormat
{
QByteArray Write(IHistorySource* source)
{
    QString sourceName;
    QString fileName;
    source->GetNames(&sourceName, &fileName);
    // The traces are taken once. Each trace's seriesCount decides how many series are requested,
    // and that count is written for Read to check.
    const QList<CHistoryTraceInfo> traces = source->GetTraces();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    PrepareFileStream(stream);
    stream.writeRawData(Magic, 4);
    stream << static_cast<qint32>(Version);
    WriteStreamString(stream, sourceName);
    stream << static_cast<qint32>(traces.size());
    // Reused across all series and cleared before each one, so no samples carry over from the
    // previous series while the allocated capacity is kept.
    QVector<qint64> times;
    QVector<float> values;
    for (int i = 0; i < traces.size(); ++i) {
        const CHistoryTraceInfo& trace = traces[i];
        WriteStreamString(stream, trace.name);
        WriteStreamString(stream, trace.unit);
        stream << trace.minimum << trace.maximum << static_cast<qint32>(trace.seriesCount);
        for (int j = 0; j < trace.seriesCount; ++j) {
            QString label;
            times.clear();
            values.clear();
            // Asks for the range 0 to 0, which this tool's own GetSamples treats as no bound at
            // either end.
            source->GetSamples(i, j, 0, 0, &times, &values, &label);
            WriteStreamString(stream, label);
            WriteSamples(stream, times, values);
        }
    }
    const QList<CHistoryAnnotation> annotations = source->GetAnnotations();
    stream << static_cast<qint32>(annotations.size());
    for (const CHistoryAnnotation& annotation : annotations) {
        WriteStreamString(stream, annotation.text);
        stream << static_cast<qint64>(annotation.time);
    }
    return bytes;
}

bool Read(const QByteArray& bytes, CHistoryFileData* data, QString* problem)
{
    Reader in(bytes);
    // A lambda, so that every early return leads to the one place that copies the problem text
    // out.
    const bool valid = [&] {
        if (!in.Magic())
            return false;
        qint32 version = 0;
        if (!in.Int32("version", &version))
            return false;
        // Offset 4, because the version follows the four magic bytes.
        if (version != Version)
            return in.Fail("version", 4, QString("%1 is not %2").arg(version).arg(Version));
        if (!in.String("source name", &data->sourceName))
            return false;
        qint32 traceCount = 0;
        // Each count is checked before its loop starts, so a bad count fails with a message
        // instead of looping over data that is not there.
        if (!in.Count("trace count", &traceCount, TraceBytes))
            return false;
        for (qint32 i = 0; i < traceCount; ++i) {
            CHistoryFileTrace trace;
            qint32 seriesCount = 0;
            if (!in.String("trace name", &trace.name) || !in.String("trace unit", &trace.unit)
                || !in.Float("axis minimum", &trace.minimum) || !in.Float("axis maximum", &trace.maximum)
                || !in.Count("series count", &seriesCount, SeriesBytes))
                return false;
            trace.seriesCount = seriesCount;
            for (qint32 j = 0; j < seriesCount; ++j) {
                CHistoryFileSeries series;
                qint32 sampleCount = 0;
                if (!in.String("series label", &series.label)
                    || !in.Count("sample count", &sampleCount, SampleBytes))
                    return false;
                // Needs no check of its own, because the sample count was just checked against
                // SampleBytes.
                in.Samples(sampleCount, &series.samples);
                trace.series.append(std::move(series));
            }
            data->traces.append(std::move(trace));
        }
        qint32 annotationCount = 0;
        if (!in.Count("annotation count", &annotationCount, AnnotationBytes))
            return false;
        for (qint32 i = 0; i < annotationCount; ++i) {
            CHistoryAnnotation annotation;
            if (!in.String("annotation text", &annotation.text) || !in.Int64("annotation time", &annotation.time))
                return false;
            data->annotations.append(annotation);
        }
        return true;
    }();
    // On failure, data keeps whatever was parsed so far, and the caller is to discard it.
    if (!valid && problem)
        *problem = in.m_problem;
    return valid;
}
}
