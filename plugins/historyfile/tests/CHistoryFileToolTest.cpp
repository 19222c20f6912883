/*
 * Tests the history-file tool inside a fake framework. Each test makes tools through the plugin's
 * prototype, writes file images into a temporary directory and checks Load, Save, the
 * IHistorySource answers and the prompts shown. The fixture routes the framework's tool factory to
 * the plugin, and on teardown it removes every component except the prototype. HisBuilder records
 * the offset at which each field ends, so that damaged files can be cut at every field boundary.
 * Any test that expects a warning first pushes an OK button onto the scripted prompt so the prompt
 * has an answer.
 */
#include "CHistoryFileFormat.h"
#include "CHistoryFilePrototype.h"
#include "CHistoryFileTool.h"
#include "FakeFramework.h"
#include "FakeHistorySource.h"
#include "FakeHistoryTool.h"
#include "HistoryFilePlugin.h"
#include "IZarvoPrototype.h"
#include "InterfaceIds.h"
#include "LogCapture.h"
#include "ScriptedPrompt.h"
#include "StreamString.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{
// Builds file images field by field and notes where each field ends.
class HisBuilder
{
public:
    // Writes exactly four bytes with no length prefix, as the magic needs; a longer text is cut to
    // its first four bytes.
    HisBuilder& Raw(const char* text)
    {
        return Put([&](QDataStream& stream) { stream.writeRawData(text, 4); });
    }
    // As the golden test shows, integers come out little-endian, so 3 becomes 03 00 00 00.
    HisBuilder& Int(qint32 value)
    {
        return Put([&](QDataStream& stream) { stream << value; });
    }
    HisBuilder& Long(qint64 value)
    {
        return Put([&](QDataStream& stream) { stream << value; });
    }
    HisBuilder& Float(float value)
    {
        return Put([&](QDataStream& stream) { stream << value; });
    }
    // As the golden test shows, a string is a 32-bit count of UTF-16 units followed by the units,
    // so "Rx1" takes 4 + 6 = 10 bytes.
    HisBuilder& Text(const QString& text)
    {
        return Put([&](QDataStream& stream) { WriteStreamString(stream, text); });
    }
    // The default header is 4 + 4 + 10 = 18 bytes, which is why the damaged-file cases log the
    // trace count at byte 18 and, after a zero trace count, the annotation count at byte 22.
    HisBuilder& Header(const QString& source = QStringLiteral("Rx1"))
    {
        return Raw("HIST").Int(3).Text(source);
    }
    QByteArray Bytes() const { return m_bytes; }
    // Byte counts at which a field ended.
    QList<int> Boundaries() const { return m_boundaries; }

private:
    // Each field gets its own stream on a fresh chunk, so the boundary appended afterwards is
    // exactly where that field ends; PrepareFileStream gives every chunk the same stream settings
    // the file format uses.
    template <class Write>
    HisBuilder& Put(Write write)
    {
        QByteArray chunk;
        QDataStream stream(&chunk, QIODevice::WriteOnly);
        PrepareFileStream(stream);
        write(stream);
        m_bytes += chunk;
        m_boundaries.append(int(m_bytes.size()));
        return *this;
    }
    QByteArray m_bytes;
    QList<int> m_boundaries;
};

// One trace of two series and two annotations: every field of the format.
HisBuilder FullFile()
{
    // Layout: header, trace count 1, then the trace's name, unit, minimum, maximum and series
    // count 2; each series has a label, a sample count and time/value pairs; last come the
    // annotation count and text/time pairs, whose times 1500 and 500 are deliberately out of
    // order.
    HisBuilder file;
    file.Header().Int(1);
    file.Text("RF Level").Text("dB").Float(-100.0f).Float(-40.0f).Int(2);
    file.Text("Antenna A").Int(2).Long(1000).Float(-70.5f).Long(2000).Float(-71.0f);
    file.Text("Antenna B").Int(1).Long(1000).Float(-80.25f);
    file.Int(2).Text("first").Long(1500).Text("second").Long(500);
    return file;
}

class CHistoryFileToolTest : public ::testing::Test
{
protected:
    CHistoryFileToolTest()
    {
        // Only the history-file class id makes a tool; every other id gets null, as an unknown
        // class would.
        m_framework.m_createTool = [this](GUID classId, const QString& name, int location) {
            return classId == CLSID_HistoryFileTool ? m_plugin.CreateTool(name, location) : nullptr;
        };
        // The prototype must be registered before CreateComponent can find a maker for the class
        // id.
        m_framework.AddComponent(m_plugin.GetPrototypeComponent());
    }
    ~CHistoryFileToolTest() override
    {
        // Iterates over a copy because RemoveComponent changes m_components during the loop.
        for (IZarvoComponent* component : QList<IZarvoComponent*>(m_framework.m_components))
            if (component != m_plugin.GetPrototypeComponent())
                m_framework.RemoveComponent(component);
    }

    IZarvoComponent* NewTool(const QString& name = QString())
    {
        return m_framework.CreateComponent(CLSID_HistoryFileTool, name, 0);
    }
    static IHistorySource* History(IZarvoComponent* tool)
    {
        return dynamic_cast<IHistorySource*>(tool->GetInterface(IID_IHistorySource));
    }
    static IFileObject* File(IZarvoComponent* tool)
    {
        return dynamic_cast<IFileObject*>(tool->GetInterface(IID_IFileObject));
    }
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QByteArray Contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A live source on its own device tool.
    FakeHistorySource* AddSource()
    {
        auto* device = new FakeHistoryTool;
        m_framework.AddComponent(device->GetComponentInterface());
        return device->AddSource(QStringLiteral("0"));
    }
    // Saves the source through a new tool; the result of Save.
    bool SaveSource(IHistorySource* source, const QString& path)
    {
        IZarvoComponent* writer = NewTool();
        if (!writer->ConnectTo(source->GetComponent(), IID_IHistorySource, source->GetName()))
            return false;
        return File(writer)->Save(path);
    }
    // Loads bytes in a new tool and expects the "not valid" warning.
    void ExpectNotValid(const QByteArray& bytes, const QString& why)
    {
        // Each case uses a new tool and removes it at the end, so a refused load cannot leak state
        // into the next case.
        IZarvoComponent* tool = NewTool();
        m_prompt.PushButton(QMessageBox::Ok);
        EXPECT_FALSE(File(tool)->Load(WriteFile(QStringLiteral("bad.his"), bytes))) << qPrintable(why);
        // value() on the last index gives an empty string when nothing was asked, where last() on
        // an empty list would not be allowed.
        EXPECT_EQ(m_prompt.AskedTexts().value(m_prompt.AskedTexts().size() - 1),
                  QStringLiteral("The file bad.his does not appear to be a valid History File."))
            << qPrintable(why);
        EXPECT_TRUE(History(tool)->GetTraces().isEmpty()) << qPrintable(why);
        // A refused file must not leave the tool offering itself as a history source.
        EXPECT_TRUE(tool->GetConnectionCandidates(IID_IHistorySource, 1).isEmpty()) << qPrintable(why);
        m_framework.RemoveComponent(tool);
    }

    ScriptedPrompt m_prompt;
    QTemporaryDir m_dir;
    HistoryFilePlugin m_plugin;
    // Declared last, so the framework is destroyed before the plugin and the temporary directory
    // it refers to.
    FakeFramework m_framework;
};

// 4 magic + 4 version + 4 length + 6 UTF-16 bytes for "Rx1" + 4 trace count + 4 annotation count =
// 26 bytes.
TEST_F(CHistoryFileToolTest, ASourceWithoutTracesIsWrittenAsTheGoldenTwentySixBytes)
{
    // "HIST", 3, "Rx1", no trace, no annotation.
    const QByteArray golden("HIST\x03\x00\x00\x00\x03\x00\x00\x00R\x00x\x00" "1\x00"
                            "\x00\x00\x00\x00\x00\x00\x00\x00",
                            26);
    EXPECT_EQ(HisBuilder().Header().Int(0).Int(0).Bytes(), golden);
    IZarvoComponent* loaded = NewTool();
    // The saved copy is written by a second tool that connects to this one, the same path
    // SaveSource always takes.
    ASSERT_TRUE(File(loaded)->Load(WriteFile(QStringLiteral("golden.his"), HisBuilder().Header().Int(0).Int(0).Bytes())));
    const QString again = m_dir.filePath(QStringLiteral("again.his"));
    ASSERT_TRUE(SaveSource(History(loaded), again));
    EXPECT_EQ(Contents(again), golden);
}

TEST_F(CHistoryFileToolTest, LoadThenSaveIsByteIdentical)
{
    const QString path = WriteFile(QStringLiteral("full.his"), FullFile().Bytes());
    IZarvoComponent* tool = NewTool();
    ASSERT_TRUE(File(tool)->Load(path));
    IHistorySource* history = History(tool);
    EXPECT_EQ(history->GetRecordingState(), int(HistoryFileData));
    // One successful load counts as one change.
    EXPECT_EQ(history->GetChangeCount(), 1);
    ASSERT_EQ(history->GetTraces().size(), 1);
    EXPECT_EQ(history->GetTraces()[0], CHistoryTraceInfo("RF Level", "dB", -100.0f, -40.0f, 2));
    // Both names are preset to show that GetNames overwrites them.
    QString source = QStringLiteral("kept"), file = QStringLiteral("kept");
    history->GetNames(&source, &file);
    EXPECT_EQ(source, QStringLiteral("Rx1"));
    // The file name is reported without its directory.
    EXPECT_EQ(file, QStringLiteral("full.his"));
    // Annotations keep file order, unsorted.
    ASSERT_EQ(history->GetAnnotations().size(), 2);
    // The annotation with time 500 stays second, behind 1500.
    EXPECT_EQ(history->GetAnnotations()[1].time, 500);

    const QString copy = m_dir.filePath(QStringLiteral("copy.his"));
    ASSERT_TRUE(SaveSource(history, copy));
    EXPECT_EQ(Contents(copy), Contents(path));
}

TEST_F(CHistoryFileToolTest, GetSamplesBoundsAreInclusiveAndZeroIsNoBound)
{
    IZarvoComponent* tool = NewTool();
    ASSERT_TRUE(File(tool)->Load(WriteFile(QStringLiteral("full.his"), FullFile().Bytes())));
    IHistorySource* history = History(tool);
    // Series 0 has samples at 1000 and 2000; both bounds are inclusive and 0 lifts a bound, so
    // {2000, 0} gives 2000 and {1001, 1999} gives nothing.
    const struct
    {
        qint64 from, to;
        QVector<qint64> times;
    } cases[] = {{0, 0, {1000, 2000}}, {1000, 1000, {1000}}, {2000, 0, {2000}}, {0, 1999, {1000}}, {1001, 1999, {}}};
    for (const auto& c : cases) {
        // Brace initialization makes one element, 7, so the check also shows that GetSamples
        // replaces the vector's contents rather than appending.
        QVector<qint64> times{7};
        QVector<float> values{7};
        QString label;
        history->GetSamples(0, 0, c.from, c.to, &times, &values, &label);
        // Compared element-wise: Qt compares two empty vectors through a null memcmp.
        EXPECT_TRUE(std::equal(times.cbegin(), times.cend(), c.times.cbegin(), c.times.cend()))
            << c.from << " " << c.to;
        EXPECT_EQ(values.size(), c.times.size());
        EXPECT_EQ(label, QStringLiteral("Antenna A"));
    }
    QVector<qint64> times;
    QVector<float> values;
    QString label;
    // Series 1 is "Antenna B", which has a single sample.
    history->GetSamples(0, 1, 0, 0, &times, &values, &label);
    EXPECT_EQ(values, QVector<float>{-80.25f});
    EXPECT_EQ(label, QStringLiteral("Antenna B"));
}

TEST_F(CHistoryFileToolTest, AnUnloadedToolAnswersEmptyAndLeavesNamesAlone)
{
    IZarvoComponent* tool = NewTool();
    IHistorySource* history = History(tool);
    EXPECT_EQ(history->GetRecordingState(), int(HistoryFileData));
    EXPECT_TRUE(history->GetTraces().isEmpty());
    EXPECT_TRUE(tool->GetConnectionCandidates(IID_IHistorySource, 1).isEmpty());
    // Pre-filled outputs must come back empty from a tool with nothing loaded.
    QVector<qint64> times{1};
    QVector<float> values{1};
    QString label = QStringLiteral("x");
    history->GetSamples(0, 0, 0, 0, &times, &values, &label);
    EXPECT_TRUE(times.isEmpty() && values.isEmpty() && label.isEmpty());
    QString source = QStringLiteral("s"), file = QStringLiteral("f");
    history->GetNames(&source, &file);
    EXPECT_EQ(source + file, QStringLiteral("sf"));
    // Nothing is loaded or connected, so there is nothing to save.
    EXPECT_FALSE(File(tool)->Save(m_dir.filePath(QStringLiteral("x.his"))));
}

TEST_F(CHistoryFileToolTest, VersionsOtherThanThreeAreNotValid)
{
    // Only version 3 is accepted, and a wrong magic produces the same "not valid" warning.
    for (qint32 version : {2, 4}) {
        HisBuilder file;
        file.Raw("HIST").Int(version).Text("Rx1").Int(0).Int(0);
        ExpectNotValid(file.Bytes(), QString("version %1").arg(version));
    }
    HisBuilder wrongMagic;
    wrongMagic.Raw("HISX").Int(3).Text("Rx1").Int(0).Int(0);
    ExpectNotValid(wrongMagic.Bytes(), QStringLiteral("magic"));
}

TEST_F(CHistoryFileToolTest, AnEmptyOrMissingFileCouldNotBeRead)
{
    // An empty file and a missing file both give the "could not be read" error, not the "not
    // valid" warning that damaged contents give.
    for (const QString& path : {WriteFile(QStringLiteral("empty.his"), QByteArray()),
                                m_dir.filePath(QStringLiteral("missing.his"))}) {
        IZarvoComponent* tool = NewTool();
        m_prompt.PushButton(QMessageBox::Ok);
        EXPECT_FALSE(File(tool)->Load(path));
        // The message names the file without its directory.
        const QString name = path.mid(path.lastIndexOf('/') + 1);
        EXPECT_EQ(m_prompt.AskedTexts().last(), QString("The history file %1 could not be read.").arg(name));
        EXPECT_EQ(m_prompt.AskedSoFar().last().title, QStringLiteral("Error"));
        // The failed file's names stay.
        EXPECT_EQ(tool->GetDisplayName(), name);
        EXPECT_EQ(File(tool)->GetFileName(), path);
    }
}

TEST_F(CHistoryFileToolTest, DamagedFilesAreRefusedWithTheFieldAndOffsetLogged)
{
    const struct
    {
        const char* why;
        std::function<QByteArray()> bytes;
        const char* logged;
    } cases[] = {
        {"source name of 1025 units",
         [] {
             HisBuilder file;
             file.Raw("HIST").Int(3).Int(1025);
             return file.Bytes() + QByteArray(2050, 'a') + QByteArray(8, '\0');
         },
         "source name at byte 8"},
        {"negative trace count", [] { return HisBuilder().Header().Int(-1).Int(0).Bytes(); }, "trace count at byte 18"},
        {"huge trace count", [] { return HisBuilder().Header().Int(0x7fffffff).Int(0).Bytes(); },
         "trace count at byte 18"},
        {"huge sample count",
         [] {
             // A count of 100000 samples is followed by only one more int.
             HisBuilder file;
             file.Header().Int(1).Text("RF Level").Text("dB").Float(0).Float(1).Int(1).Text("A").Int(100000);
             return file.Int(0).Bytes();
         },
         "sample count at byte"},
        {"negative annotation count", [] { return HisBuilder().Header().Int(0).Int(-5).Bytes(); },
         "annotation count at byte 22"},
        {"huge series count",
         [] {
             HisBuilder file;
             return file.Header().Int(1).Text("RF").Text("dB").Float(0).Float(1).Int(1 << 30).Bytes();
         },
         "series count at byte"},
    };
    // LogCapture is created inside the loop so that each case checks only its own log lines.
    for (const auto& c : cases) {
        LogCapture log;
        ExpectNotValid(c.bytes(), QString::fromLatin1(c.why));
        // On failure the captured lines are printed after the case name.
        EXPECT_TRUE(log.Contains(QString::fromLatin1(c.logged))) << c.why << "\n" << qPrintable(log.Lines().join('\n'));
    }
}

TEST_F(CHistoryFileToolTest, AFileCutAtAnyFieldBoundaryIsNotValid)
{
    const HisBuilder file = FullFile();
    const QList<int> boundaries = file.Boundaries();
    // Offset 0 is skipped because an empty file gets the "could not be read" error instead; the
    // full length is skipped because it is the valid file.
    for (int cut : boundaries) {
        if (cut == file.Bytes().size() || cut == 0)
            continue;
        ExpectNotValid(file.Bytes().left(cut), QString("cut at %1").arg(cut));
    }
    // A cut inside the last field too.
    ExpectNotValid(file.Bytes().left(file.Bytes().size() - 1), QStringLiteral("last byte missing"));
}

TEST_F(CHistoryFileToolTest, AFailedLoadEmptiesTheTracesAndEndsUnloaded)
{
    IZarvoComponent* tool = NewTool();
    ASSERT_TRUE(File(tool)->Load(WriteFile(QStringLiteral("full.his"), FullFile().Bytes())));
    m_prompt.PushButton(QMessageBox::Ok);
    // 40 bytes is the 18-byte header, the 4-byte trace count and 18 of the 20 bytes of "RF Level",
    // so the cut falls inside the trace name.
    EXPECT_FALSE(File(tool)->Load(WriteFile(QStringLiteral("cut.his"), FullFile().Bytes().left(40))));
    EXPECT_TRUE(History(tool)->GetTraces().isEmpty());
    EXPECT_TRUE(tool->GetConnectionCandidates(IID_IHistorySource, 1).isEmpty());
    // The failed load does not add to the change count of 1 left by the earlier load.
    EXPECT_EQ(History(tool)->GetChangeCount(), 1);
}

TEST_F(CHistoryFileToolTest, SaveRightAfterLoadIsFalseAndTheLoadReleasedTheSource)
{
    FakeHistorySource* source = AddSource();
    IZarvoComponent* tool = NewTool();
    ASSERT_TRUE(tool->ConnectTo(source->GetComponent(), IID_IHistorySource, QStringLiteral("0")));
    // Connecting takes one reference on the live source.
    EXPECT_EQ(source->m_nRefCount, 1);
    // Another interface id changes nothing.
    EXPECT_EQ(tool->ConnectTo(source->GetComponent(), IID_IFileObject, QStringLiteral("0")), nullptr);
    EXPECT_EQ(source->m_nRefCount, 1);
    ASSERT_TRUE(File(tool)->Load(WriteFile(QStringLiteral("full.his"), FullFile().Bytes())));
    // Loading a file releases the live source's reference.
    EXPECT_EQ(source->m_nRefCount, 0);
    // After the load the tool has no connected source, so Save fails and writes no file.
    EXPECT_FALSE(File(tool)->Save(m_dir.filePath(QStringLiteral("after.his"))));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("after.his"))));
}

TEST_F(CHistoryFileToolTest, RemovingTheSourcesComponentReleasesIt)
{
    FakeHistorySource* source = AddSource();
    IZarvoComponent* tool = NewTool();
    ASSERT_TRUE(tool->ConnectTo(source->GetComponent(), IID_IHistorySource, QStringLiteral("0")));
    // An empty path is refused.
    EXPECT_FALSE(File(tool)->Save(QString()));
    m_framework.RemoveComponent(source->GetComponent());
    // Removing the source's component leaves the tool with nothing to save.
    EXPECT_FALSE(File(tool)->Save(m_dir.filePath(QStringLiteral("gone.his"))));
}

TEST_F(CHistoryFileToolTest, AFailedWriteIsWarnedAndStillTrue)
{
    FakeHistorySource* source = AddSource();
    const QString path = m_dir.filePath(QStringLiteral("no/such/folder/x.his"));
    m_prompt.PushButton(QMessageBox::Ok);
    // A failed write still makes Save return true; the only sign of failure is the warning.
    EXPECT_TRUE(SaveSource(source, path));
    EXPECT_EQ(m_prompt.AskedTexts().last(), QString("The history file could not be written to file %1.").arg(path));
}

TEST_F(CHistoryFileToolTest, ALoadedToolIsACandidateNamedByItsFile)
{
    const QString path = WriteFile(QStringLiteral("full.his"), FullFile().Bytes());
    // Naming a tool with a file path loads that file when the tool is created. The "/./" in the
    // name is gone from the hint and from GetName, while the candidate's name is just the file
    // name.
    IZarvoComponent* tool = NewTool(m_dir.path() + QStringLiteral("/./full.his"));
    ASSERT_NE(tool, nullptr);
    const QList<CConnectionCandidate> candidates = tool->GetConnectionCandidates(IID_IHistorySource, 1);
    ASSERT_EQ(candidates.size(), 1);
    EXPECT_EQ(candidates[0].m_strName, QStringLiteral("full.his"));
    EXPECT_EQ(candidates[0].m_strHint, path);
    EXPECT_EQ(candidates[0].m_pComponent, tool);
    EXPECT_EQ(History(tool)->GetName(), path);
    // Only version 1 of IHistorySource is offered as a candidate.
    EXPECT_TRUE(tool->GetConnectionCandidates(IID_IHistorySource, 2).isEmpty());

    // A scene naming a file that fails to load makes no tool.
    m_prompt.PushButton(QMessageBox::Ok);
    // A missing file makes creation fail and return null after the error prompt, which needs the
    // OK pushed here.
    EXPECT_EQ(NewTool(m_dir.filePath(QStringLiteral("missing.his"))), nullptr);
}

TEST_F(CHistoryFileToolTest, ALoadOrSaveWhileTheFileThreadRunsIsRefused)
{
    FakeHistorySource* source = AddSource();
    IZarvoComponent* tool = NewTool();
    tool->ConnectTo(source->GetComponent(), IID_IHistorySource, QStringLiteral("0"));
    const QString full = WriteFile(QStringLiteral("full.his"), FullFile().Bytes());
    // Starting at -1 shows whether the nested calls ran at all, since a refused call returns 0.
    int nestedLoad = -1, nestedSave = -1;
    // The zero-delay timer fires only when the outer Save runs an event loop while it writes, so
    // the nested calls happen during that save.
    QTimer::singleShot(0, [&] {
        nestedLoad = File(tool)->Load(full);
        nestedSave = File(tool)->Save(m_dir.filePath(QStringLiteral("nested.his")));
    });
    EXPECT_TRUE(File(tool)->Save(m_dir.filePath(QStringLiteral("first.his"))));
    EXPECT_EQ(nestedLoad, 0);
    EXPECT_EQ(nestedSave, 0);
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("nested.his"))));

    // A load nested inside another load is refused in the same way.
    QTimer::singleShot(0, [&] { nestedLoad = File(tool)->Load(full); });
    EXPECT_TRUE(File(tool)->Load(full));
    EXPECT_EQ(nestedLoad, 0);
    // Only the outer load counts as a change.
    EXPECT_EQ(History(tool)->GetChangeCount(), 1);
}

TEST_F(CHistoryFileToolTest, AToolRemovedWhileItReadsReturnsFalse)
{
    IZarvoComponent* tool = NewTool();
    // The interface is fetched before the timer removes the tool.
    IFileObject* file = File(tool);
    const QString full = WriteFile(QStringLiteral("full.his"), FullFile().Bytes());
    QTimer::singleShot(0, [&] { m_framework.RemoveComponent(tool); });
    EXPECT_FALSE(file->Load(full));
    EXPECT_FALSE(m_framework.m_components.contains(tool));
}

TEST_F(CHistoryFileToolTest, ThePrototypeOffersHistoryFileTools)
{
    IZarvoComponent* prototype = m_plugin.GetPrototypeComponent();
    // The prototype advertises both interfaces at version 1 and IHistorySource at version 2, sorts
    // at 1000, and makes tools of the history-file class.
    auto* proto = dynamic_cast<IZarvoPrototype*>(prototype->GetInterface(IID_IZarvoPrototype));
    ASSERT_NE(proto, nullptr);
    EXPECT_TRUE(proto->SupportsInterface(IID_IHistorySource, 1));
    EXPECT_TRUE(proto->SupportsInterface(IID_IFileObject, 1));
    EXPECT_TRUE(proto->SupportsInterface(IID_IHistorySource, 2));
    EXPECT_EQ(prototype->GetDescription()->m_strDisplayName, QStringLiteral("History File"));
    EXPECT_EQ(prototype->GetDescription()->m_nSortOrder, 1000);
    EXPECT_EQ(m_plugin.GetToolClassIds(), QList<GUID>{CLSID_HistoryFileTool});
    IZarvoComponent* tool = proto->CreateTool(QString(), 0);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetDescription()->m_classId, CLSID_HistoryFileTool);
}
}
