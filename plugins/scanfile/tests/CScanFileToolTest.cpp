/*
 * Tests the scan-file tool the way the framework drives it. A FakeFramework creates tools through
 * the plug-in, fixture files are written into a temporary directory, and a ScriptedPrompt answers
 * and records each message box. The tests cover the plug-in's description, loading and naming,
 * refusal of malformed or cut files, and the read-only scanner and band-plan views of loaded data.
 * They also cover saving from a connected source against a golden file, and nested load or save
 * calls made while the file thread runs. Before each message a test expects, it pushes one button
 * onto the prompt.
 */
#include "CComponentDescription.h"
#include "CScanFileTool.h"
#include "FakeBandManager.h"
#include "FakeChannelTool.h"
#include "FakeFramework.h"
#include "FakeScanner.h"
#include "IZarvoPrototype.h"
#include "InterfaceIds.h"
#include "ScanFileFixtures.h"
#include "ScanFilePlugin.h"
#include "ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{
using namespace ScanFileFixtures;

class CScanFileToolTest : public ::testing::Test
{
protected:
    CScanFileToolTest()
    {
        // Only CLSID_ScanFileTool is routed to the plug-in; any other class gets null. The
        // prototype is registered as an ordinary component.
        m_framework.m_createTool = [this](GUID classId, const QString& name, int location) {
            return classId == CLSID_ScanFileTool ? m_plugin.CreateTool(name, location) : nullptr;
        };
        m_framework.AddComponent(m_plugin.GetPrototypeComponent());
    }
    ~CScanFileToolTest() override
    {
        // Iterates over a copy because RemoveComponent changes m_framework.m_components while the
        // loop walks it. The prototype is skipped because the plug-in's destructor destroys it.
        for (IZarvoComponent* component : QList<IZarvoComponent*>(m_framework.m_components))
            if (component != m_plugin.GetPrototypeComponent())
                m_framework.RemoveComponent(component);
    }

    IZarvoComponent* NewTool(const QString& name = QString())
    {
        // Going through the framework adds the tool to m_components. When a name is given, the
        // file at that path is loaded as a scene would load it, and a failed load makes this
        // return null.
        return m_framework.CreateComponent(CLSID_ScanFileTool, name, 0);
    }
    static IScanner* Scanner(IZarvoComponent* tool)
    {
        return dynamic_cast<IScanner*>(tool->GetInterface(IID_IScanner));
    }
    static IFileObject* File(IZarvoComponent* tool)
    {
        return dynamic_cast<IFileObject*>(tool->GetInterface(IID_IFileObject));
    }
    // A loaded tool's plan is an excerpt built from the file, handed out with a reference held for
    // the caller.
    static IBandManager* Plan(IZarvoComponent* tool) { return Scanner(tool)->GetBandManager(); }

    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        // An existing file of the same name is overwritten, so loops can reuse one path. A failed
        // open is recorded as a test failure, but the path is still returned.
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    IZarvoComponent* Loaded(const ScanFileBuilder& fixture)
    {
        // Every call writes fixture.sca again, yet each call makes a new tool. Two calls in one
        // test therefore share the file but not the tool.
        IZarvoComponent* tool = NewTool();
        EXPECT_TRUE(File(tool)->Load(WriteFile(QStringLiteral("fixture.sca"), fixture.Bytes())));
        return tool;
    }
    // A live scanner with the golden contents, offered by a device tool.
    FakeScanner* AddGoldenScanner()
    {
        // The device is registered with the framework, so the destructor's sweep removes it along
        // with the tools. m_goldenPlan is a fixture member, so the plan FillGoldenSource attaches
        // lives for the whole test.
        auto* device = new FakeChannelTool;
        m_framework.AddComponent(device->GetComponentInterface());
        FakeScanner* scanner = device->AddScanner();
        FillGoldenSource(scanner, &m_goldenPlan);
        return scanner;
    }
    // The byte image that saving the golden source must reproduce exactly.
    QString Golden() const { return QStringLiteral(ZARVO_SOURCE_DIR "/tests/fixtures/writer_golden.sca"); }
    static QByteArray Contents(const QString& path)
    {
        QFile file(path);
        // Yields an empty array when the file cannot be opened.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Members are destroyed in reverse order: first the framework, while the plug-in and its
    // prototype still exist, then the plug-in, the golden plan and the temporary directory.
    ScriptedPrompt m_prompt;
    QTemporaryDir m_dir;
    FakeBandManager m_goldenPlan;
    ScanFilePlugin m_plugin;
    FakeFramework m_framework;
};

QString NotValid(const QString& path)
{
    // The exact text of the error box for a file rejected as malformed. It carries the full path,
    // whereas the box for a missing file names only the file.
    return QStringLiteral("The file \"%1\" does not appear to be a valid Scan File.").arg(path);
}
}

TEST_F(CScanFileToolTest, PluginAndPrototypeDescribeTheScanFile)
{
    EXPECT_EQ(m_plugin.GetToolClassIds(), QList<GUID>{CLSID_ScanFileTool});
    IZarvoComponent* prototype = m_plugin.GetPrototypeComponent();
    const CComponentDescription* description = prototype->GetDescription();
    EXPECT_EQ(prototype->GetDisplayName(), QStringLiteral("Scan File"));
    EXPECT_EQ(description->m_classId, CLSID_ScanFileTool);
    // Help topic 501, sort order 2000 and maximum width 200 are fixed values of the description.
    EXPECT_EQ(description->m_nHelpTopic, 501);
    EXPECT_EQ(description->m_nSortOrder, 2000);
    auto* iface = dynamic_cast<IZarvoPrototype*>(prototype->GetInterface(IID_IZarvoPrototype));
    // Both interfaces are supported at version 1, but only IScanner at version 2.
    EXPECT_TRUE(iface->SupportsInterface(IID_IScanner, 1));
    EXPECT_TRUE(iface->SupportsInterface(IID_IFileObject, 1));
    EXPECT_TRUE(iface->SupportsInterface(IID_IScanner, 2));
    EXPECT_FALSE(iface->SupportsInterface(IID_IFileObject, 2));

    // Creating through the prototype interface also registers the new tool with the framework, as
    // the last check shows.
    IZarvoComponent* tool = iface->CreateTool(QString(), 0);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetDescription()->m_classId, CLSID_ScanFileTool);
    EXPECT_EQ(tool->GetDescription()->m_nMaxWidth, 200);
    EXPECT_TRUE(tool->SupportsInterface(IID_IScanner, 2));
    EXPECT_TRUE(m_framework.m_components.contains(tool));
}

TEST_F(CScanFileToolTest, LoadNamesTheToolAfterTheFile)
{
    const QString path = WriteFile(QStringLiteral("hall.sca"), V8WholeBand().Bytes());
    IZarvoComponent* tool = NewTool();
    ASSERT_TRUE(File(tool)->Load(path));
    // After a load, the tool name, the file object's name and the scanner name all become the full
    // path. The display name and the file half of GetNames become the bare file name, and the
    // change count becomes 1.
    EXPECT_EQ(tool->GetDisplayName(), QStringLiteral("hall.sca"));
    EXPECT_EQ(tool->GetName(), path);
    EXPECT_EQ(File(tool)->GetFileName(), path);
    EXPECT_EQ(Scanner(tool)->GetName(), path);
    QString scannerName, fileName;
    Scanner(tool)->GetNames(&scannerName, &fileName);
    EXPECT_EQ(scannerName, QStringLiteral("Receiver 1"));
    EXPECT_EQ(fileName, QStringLiteral("hall.sca"));
    EXPECT_EQ(Scanner(tool)->GetChangeCount(), 1);

    // Only IScanner at version 1 yields a candidate: the tool itself, labelled with the file name,
    // hinting the full path, with no icon.
    const QList<CConnectionCandidate> candidates = tool->GetConnectionCandidates(IID_IScanner, 1);
    ASSERT_EQ(candidates.size(), 1);
    EXPECT_EQ(candidates[0].m_strName, QStringLiteral("hall.sca"));
    EXPECT_EQ(candidates[0].m_strHint, path);
    EXPECT_EQ(candidates[0].m_pComponent, tool);
    EXPECT_TRUE(candidates[0].m_icon.isNull());
    EXPECT_TRUE(tool->GetConnectionCandidates(IID_IScanner, 2).isEmpty());
    EXPECT_TRUE(tool->GetConnectionCandidates(IID_IFileObject, 1).isEmpty());
}

TEST_F(CScanFileToolTest, ASceneBringsAFileBackByItsPath)
{
    const QString path = WriteFile(QStringLiteral("hall.sca"), V7().Bytes());
    // A tool created with a path as its name loads that file at once.
    IZarvoComponent* tool = NewTool(path);
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(Scanner(tool)->HasScanData());

    // The missing file's box is answered with Ok. Creation then returns null and registers
    // nothing, so only the prototype and the first tool remain.
    m_prompt.PushButton(QMessageBox::Ok);
    EXPECT_EQ(NewTool(m_dir.filePath(QStringLiteral("gone.sca"))), nullptr);
    EXPECT_EQ(m_framework.m_components.size(), 2);
}

TEST_F(CScanFileToolTest, AMissingFileIsReportedByItsNameOnly)
{
    IZarvoComponent* tool = NewTool();
    m_prompt.PushButton(QMessageBox::Ok);
    EXPECT_FALSE(File(tool)->Load(m_dir.filePath(QStringLiteral("hall.sca"))));
    ASSERT_EQ(m_prompt.AskedSoFar().size(), 1);
    EXPECT_EQ(m_prompt.AskedSoFar()[0].title, QStringLiteral("Error"));
    // The message names only "hall.sca", not its directory.
    EXPECT_EQ(m_prompt.AskedSoFar()[0].text, QStringLiteral("The scan file \"hall.sca\" could not be read."));
    EXPECT_FALSE(Scanner(tool)->HasScanData());
}

TEST_F(CScanFileToolTest, APathWithoutFileNameLoadsNothing)
{
    IZarvoComponent* tool = NewTool();
    // A path ending in a slash has no file name. The load returns false without showing any
    // message.
    EXPECT_FALSE(File(tool)->Load(m_dir.path() + QLatin1Char('/')));
    EXPECT_TRUE(m_prompt.AskedSoFar().isEmpty());
}

namespace
{
// A small valid file whose counts and texts a case may spoil.
struct BadInput
{
    // Fields follow the file's order, so each case's aggregate initializer overrides a leading run
    // of them and keeps the valid defaults for the rest.
    const char* what;
    QByteArray magic = "SCAN";
    qint32 version = 8;
    qint32 nameCount = 2;
    // The number of characters actually written after nameCount, so a case can claim more than the
    // text provides.
    int nameUnits = 2;
    qint32 indexCount = 1;
    qint32 channelCount = 1;
    qint32 scanCount = 1;
    qint32 levelCount = 1;
    qint32 labelCount = 1;
};

QByteArray Compose(const BadInput& input)
{
    // Band 0 and group -1, so only the band and flags strings follow. Then come one channel index
    // 0, one channel at 470 MHz with number "1", step 0.025, one scan with one level, and one
    // label whose width 0.125 precedes its 470 MHz frequency.
    ScanFileBuilder file;
    file.Raw(input.magic).Int32(input.version);
    file.StringWithCount(input.nameCount, QString(input.nameUnits, QLatin1Char('n')));
    file.Int32(0).Int32(-1).String(QStringLiteral("G50")).String(QString());
    file.Double(470.0).Double(471.0).Int32(0).Int32(1);
    file.Int32(input.indexCount).Int32(0);
    file.Int32(input.channelCount).Float(470.0f).String(QStringLiteral("1")).String(QString());
    file.Float(0.025f);
    file.Int32(input.scanCount).Int64(FirstScanTicks);
    file.Int32(input.levelCount).Float(-80.0f);
    file.Int32(input.labelCount).Double(0.125).Double(470.0).String(QStringLiteral("Rx"));
    return file.Bytes();
}
}

TEST_F(CScanFileToolTest, BadInputsAreNotValidScanFiles)
{
    // The defaults must load, so each failure below comes from the one field a case changes.
    ASSERT_TRUE(File(NewTool())->Load(WriteFile(QStringLiteral("good.sca"), Compose({"good"}))));

    // Versions 5 and 9 are refused. A count of 1025 is refused even when all 1025 characters are
    // present. The other huge counts claim more entries than the remaining bytes could hold.
    const BadInput cases[] = {
        {"magic SCAM", "SCAM"},
        {"version 5", "SCAN", 5},
        {"version 9", "SCAN", 9},
        {"string count -1", "SCAN", 8, -1, 0},
        {"string count 1025", "SCAN", 8, 1025, 1025},
        {"string cut short", "SCAN", 8, 900, 2},
        {"negative channel index count", "SCAN", 8, 2, 2, -1},
        {"huge channel index count", "SCAN", 8, 2, 2, 0x7FFFFFFF},
        {"negative channel count", "SCAN", 8, 2, 2, 1, -1},
        {"huge channel count", "SCAN", 8, 2, 2, 1, 1000},
        {"negative scan count", "SCAN", 8, 2, 2, 1, 1, -2},
        {"huge scan count", "SCAN", 8, 2, 2, 1, 1, 0x40000000},
        {"negative level count", "SCAN", 8, 2, 2, 1, 1, 1, -1},
        {"huge level count", "SCAN", 8, 2, 2, 1, 1, 1, 100},
        {"negative label count", "SCAN", 8, 2, 2, 1, 1, 1, 1, INT_MIN},
        {"huge label count", "SCAN", 8, 2, 2, 1, 1, 1, 1, 2},
    };
    // One tool takes every bad file in turn. After each refusal it must offer no scanner
    // candidate.
    IZarvoComponent* tool = NewTool();
    for (const BadInput& input : cases) {
        const QString path = WriteFile(QStringLiteral("bad.sca"), Compose(input));
        m_prompt.PushButton(QMessageBox::Ok);
        EXPECT_FALSE(File(tool)->Load(path)) << input.what;
        // last() reads the box just answered, since the prompt keeps every earlier one.
        EXPECT_EQ(m_prompt.AskedSoFar().last().text, NotValid(path)) << input.what;
        EXPECT_EQ(m_prompt.AskedSoFar().last().title, QStringLiteral("Error"));
        EXPECT_TRUE(tool->GetConnectionCandidates(IID_IScanner, 1).isEmpty()) << input.what;
    }
}

TEST_F(CScanFileToolTest, AFileCutAtAnyFieldBoundaryIsNotValid)
{
    IZarvoComponent* tool = NewTool();
    for (const auto& fixture : All()) {
        // FieldEnds gives the byte offset after each field. Cutting the file at any of them must
        // be refused with the not-valid message.
        const QList<int>& ends = fixture.second.FieldEnds();
        // Stopping one short skips the final end, which is the whole file and would load.
        for (int i = 0; i + 1 < ends.size(); ++i) {
            const QString path = WriteFile(QStringLiteral("cut.sca"), fixture.second.Bytes().left(ends[i]));
            m_prompt.PushButton(QMessageBox::Ok);
            EXPECT_FALSE(File(tool)->Load(path)) << fixture.first.toStdString() << " cut at " << ends[i];
            EXPECT_EQ(m_prompt.AskedSoFar().last().text, NotValid(path));
        }
    }
}

TEST_F(CScanFileToolTest, AFailedLoadLeavesTheToolUnloaded)
{
    IZarvoComponent* tool = Loaded(V8FreeRangeWithLabels());
    ASSERT_TRUE(Scanner(tool)->HasScanData());
    m_prompt.PushButton(QMessageBox::Ok);
    EXPECT_FALSE(File(tool)->Load(WriteFile(QStringLiteral("bad.sca"), QByteArrayLiteral("SCAN\x09"))));
    IScanner* scanner = Scanner(tool);
    // A refused load also drops what the tool held before: its scan times and labels are gone.
    EXPECT_FALSE(scanner->HasScanData());
    EXPECT_TRUE(scanner->GetScanTimes().isEmpty());
    EXPECT_TRUE(scanner->GetFrequencyLabels().isEmpty());
    // The change count stays at 1 from the first load, so the failed load does not count as a
    // change.
    EXPECT_EQ(scanner->GetChangeCount(), 1);
}

TEST_F(CScanFileToolTest, AnUnloadedToolAnswersEmpty)
{
    IScanner* scanner = Scanner(NewTool());
    // Each output is preset to a non-default value, so the checks prove GetScanSetup writes the
    // empty state: band and group -1, no channels, zero limits, channelized 0.
    int band = 7, group = 7, step = 7, channelized = 7;
    QVector<int> channels{1};
    double minMHz = 1, maxMHz = 1, progress = 1;
    scanner->GetScanSetup(&band, &group, &step, &channels, &minMHz, &maxMHz, &progress, &channelized);
    EXPECT_EQ(band, -1);
    EXPECT_EQ(group, -1);
    EXPECT_TRUE(channels.isEmpty());
    EXPECT_EQ(minMHz, 0.0);
    EXPECT_EQ(maxMHz, 0.0);
    EXPECT_EQ(channelized, 0);
    EXPECT_FALSE(scanner->HasScanData());
    EXPECT_TRUE(scanner->GetScanTimes().isEmpty());
    EXPECT_TRUE(scanner->GetScanLevels(0).isEmpty());
    EXPECT_EQ(scanner->GetScanLevelCount(0), 0);
    EXPECT_TRUE(scanner->GetStepSizes().isEmpty());
    QString scannerName = "x", fileName = "y";
    scanner->GetNames(&scannerName, &fileName);
    EXPECT_TRUE(scannerName.isEmpty() && fileName.isEmpty());
    EXPECT_TRUE(File(scanner->GetComponent())->GetFileName().isEmpty());
}

TEST_F(CScanFileToolTest, ASavedScanIsAReadOnlyScanner)
{
    IScanner* scanner = Scanner(Loaded(V8FreeRangeWithLabels()));
    int usableOffline = 0;
    double low = 1, high = 1;
    // A free-range file reports a usable-offline range whose lower limit comes back 0.
    EXPECT_EQ(scanner->GetFreeRangeInfo(&usableOffline, &low, &high), 0);
    EXPECT_EQ(usableOffline, 1);
    EXPECT_EQ(low, 0.0);
    // Scan control is refused: both start calls are false and both setters return -1.
    EXPECT_FALSE(scanner->CanStartScan());
    EXPECT_FALSE(scanner->StartScan());
    EXPECT_EQ(scanner->SetBandScan(0, -1, 0, -1, -1), -1);
    EXPECT_EQ(scanner->SetFreeScan(470, 480, 0), -1);
    bool on = false, available = true;
    // The file's attenuation of 1 reads as on, but the attenuator is reported unavailable.
    scanner->GetAttenuator(&on, &available);
    EXPECT_TRUE(on);
    EXPECT_FALSE(available);
    EXPECT_EQ(scanner->GetTargetCount(), 0);
    EXPECT_EQ(scanner->GetStepSizes(), QVector<float>{0.025f});
    // Only sweeps 0 and 1 exist; index 2 gives an empty list and index -1 a count of 0.
    EXPECT_EQ(scanner->GetScanLevelCount(1), 5);
    EXPECT_TRUE(scanner->GetScanLevels(2).isEmpty());
    EXPECT_EQ(scanner->GetScanLevelCount(-1), 0);
    // Setting labels is ignored, so the file's two labels remain.
    scanner->SetFrequencyLabels({});
    EXPECT_EQ(scanner->GetFrequencyLabels().size(), 2);
    EXPECT_EQ(scanner->GetFrequencyLabels()[0].m_dWidth, 0.125);

    int band = 7, group = 7, step = 7, channelized = 7;
    QVector<int> channels;
    double minMHz = 0, maxMHz = 0, progress = 1;
    scanner->GetScanSetup(&band, &group, &step, &channels, &minMHz, &maxMHz, &progress, &channelized);
    EXPECT_EQ(band, -1);
    EXPECT_EQ(group, -1);
    EXPECT_EQ(minMHz, 470.0);
    EXPECT_EQ(maxMHz, 480.0);
    // Progress comes back 0 for a loaded file.
    EXPECT_EQ(progress, 0.0);
    EXPECT_EQ(channelized, 0);
}

TEST_F(CScanFileToolTest, BandScansAnswerBandZeroAndTheirGroup)
{
    struct Case
    {
        ScanFileBuilder fixture;
        int group;
    } cases[] = {{V8WholeBand(), -1}, {V8GroupWithUnscannedChannel(), 0}};
    // Both files stored a non-zero band, yet band 0 is reported because the excerpt holds only
    // that band. The group is 0 when the file names one and -1 otherwise; step is 0 and
    // channelized is 1.
    for (const Case& c : cases) {
        IScanner* scanner = Scanner(Loaded(c.fixture));
        int band = 7, group = 7, step = 7, channelized = 7;
        QVector<int> channels;
        double minMHz = 0, maxMHz = 0, progress = 0;
        scanner->GetScanSetup(&band, &group, &step, &channels, &minMHz, &maxMHz, &progress, &channelized);
        EXPECT_EQ(band, 0);
        EXPECT_EQ(group, c.group);
        EXPECT_EQ(step, 0);
        EXPECT_EQ(channelized, 1);
    }
}

TEST_F(CScanFileToolTest, TheBandPlanIsTheFilesExcerpt)
{
    IZarvoComponent* tool = Loaded(V8GroupWithUnscannedChannel());
    IBandManager* plan = Plan(tool);
    ASSERT_NE(plan, nullptr);
    // Handed out with a reference for the caller, who releases it once.
    EXPECT_EQ(plan->m_nRefCount, 1);
    // The reference is dropped by hand instead of through a release call.
    --plan->m_nRefCount;
    EXPECT_FALSE(plan->IsSystemBandManager());
    EXPECT_EQ(plan->GetFamily(), 0);
    EXPECT_EQ(plan->GetBandNames(), QStringList{"G50"});
    EXPECT_EQ(plan->GetBandIds(), QVector<int>{0});
    EXPECT_EQ(plan->GetGroupNames(0), QStringList{"Group 2"});
    EXPECT_EQ(plan->GetBandCount(), 1);
    EXPECT_EQ(plan->GetChannelCount(0, 0), 3);
    EXPECT_EQ(plan->GetFrequencies(0, 0), (QVector<float>{471.0f, 471.5f, 472.0f}));
    EXPECT_EQ(plan->GetFrequency(0, 0, 0), 471.0);
    EXPECT_EQ(plan->GetFrequency(0, 0, 1), -1.0);   // stored, but not scanned
    // Numbers follow the same rule as frequencies: they are given for scanned channels and empty
    // for the stored but unscanned one. FindChannel still matches the unscanned channel by its
    // number.
    EXPECT_EQ(plan->GetChannelNumber(0, 0, 2), QStringLiteral("03"));
    EXPECT_TRUE(plan->GetChannelNumber(0, 0, 1).isEmpty());
    EXPECT_EQ(plan->FindChannel(0, 0, QStringLiteral("02")), 1);
    EXPECT_EQ(plan->FindChannel(0, 0, QStringLiteral("04")), -1);
    EXPECT_EQ(plan->FindBand(QStringLiteral("G50")), 0);
    EXPECT_EQ(plan->FindGroup(0, QStringLiteral("Group 1")), -1);
    EXPECT_TRUE(plan->GetStepSizes(0).isEmpty());   // the file's step is 0
    int outGroup = 9, outChannel = 9;
    // In the one-band excerpt, MapIndex passes group and channel through unchanged.
    plan->MapIndex(0, 0, 2, &outGroup, &outChannel);
    EXPECT_EQ(outGroup, 0);
    EXPECT_EQ(outChannel, 2);
    // The excerpt answers -1 for the group code and false for a firmware upgrade.
    EXPECT_EQ(plan->GetGroupCode(0, 0), -1);
    EXPECT_FALSE(plan->NeedsFirmwareUpgrade(0));
}

TEST_F(CScanFileToolTest, AScannedChannelBeyondTheStoredListFailsLikeABandPlan)
{
    ScanFileBuilder file;
    file.Raw("SCAN").Int32(8).String(QStringLiteral("r")).Int32(0).Int32(0);
    file.String(QStringLiteral("b")).String(QString()).String(QStringLiteral("g"));
    file.Double(470.0).Double(471.0).Int32(0).Int32(1);
    // Index count 2 with indices 0 and 5 is stored against a single channel at 470 MHz.
    file.Int32(2).Int32(0).Int32(5);
    file.Int32(1).Float(470.0f).String(QStringLiteral("1")).String(QString());
    // Step 0.025 is followed by zero scans and zero labels, so the file loads with no sweeps.
    file.Float(0.025f).Int32(0).Int32(0);
    IBandManager* plan = Plan(Loaded(file));
    EXPECT_EQ(plan->GetFrequency(0, 0, 0), 470.0);
    // Index 5 has no stored channel, so lookups of it throw as a band plan's would. The name
    // lookup is checked only as a BandManagerException.
    EXPECT_THROW(plan->GetFrequency(0, 0, 5), NoSuchChannelException);
    EXPECT_THROW(plan->GetChannelName(0, 0, 5), BandManagerException);
}

TEST_F(CScanFileToolTest, SaveWithoutSourceIsFalseAndSilent)
{
    IZarvoComponent* tool = NewTool();
    const QString path = m_dir.filePath(QStringLiteral("out.sca"));
    // With no connected source the save returns false and creates no file.
    EXPECT_FALSE(File(tool)->Save(path));
    EXPECT_FALSE(QFile::exists(path));
    AddGoldenScanner();
    IZarvoComponent* device = m_framework.m_components.last();
    ASSERT_NE(tool->ConnectTo(device, IID_IScanner, QStringLiteral("0")), nullptr);
    // Once a source is connected, an empty path is still false. Neither case shows a message.
    EXPECT_FALSE(File(tool)->Save(QString()));
    EXPECT_TRUE(m_prompt.AskedSoFar().isEmpty());
}

TEST_F(CScanFileToolTest, SavesAConnectedScannerAndLoadsItBack)
{
    FakeScanner* scanner = AddGoldenScanner();
    IZarvoComponent* tool = NewTool();
    EXPECT_EQ(tool->ConnectTo(scanner->GetComponent(), IID_IScanner, QStringLiteral("0")), scanner);
    // ConnectTo returns the source scanner itself and holds one reference on it.
    EXPECT_EQ(scanner->m_nRefCount, 1);
    const QString path = m_dir.filePath(QStringLiteral("out.sca"));
    EXPECT_TRUE(File(tool)->Save(path));
    // The save must equal the golden image byte for byte.
    EXPECT_EQ(Contents(path), Contents(Golden()));
    EXPECT_TRUE(m_prompt.AskedSoFar().isEmpty());

    // The component going away takes the source with it.
    m_framework.RemoveComponent(scanner->GetComponent());
    EXPECT_FALSE(File(tool)->Save(path));
}

TEST_F(CScanFileToolTest, ALoadedFileSavedAgainIsByteIdentical)
{
    IZarvoComponent* tool = NewTool();
    ASSERT_TRUE(File(tool)->Load(Golden()));
    IZarvoComponent* writer = NewTool();
    // The writer takes the loaded tool as its scanner source, naming it by its full path.
    ASSERT_NE(writer->ConnectTo(tool, IID_IScanner, tool->GetName()), nullptr);
    const QString path = m_dir.filePath(QStringLiteral("again.sca"));
    ASSERT_TRUE(File(writer)->Save(path));
    // Comparing spaced hex makes a failure show which bytes differ.
    EXPECT_EQ(Contents(path).toHex(' '), Contents(Golden()).toHex(' '));

    // A loaded tool connected to a source keeps its data until the next load.
    EXPECT_TRUE(Scanner(writer)->GetScanTimes().isEmpty());
    EXPECT_EQ(Scanner(tool)->GetScanTimes().size(), 2);
}

TEST_F(CScanFileToolTest, AWriteFailureIsReportedAndStillTrue)
{
    FakeScanner* scanner = AddGoldenScanner();
    IZarvoComponent* tool = NewTool();
    tool->ConnectTo(scanner->GetComponent(), IID_IScanner, QStringLiteral("0"));
    const QString path = m_dir.filePath(QStringLiteral("missing/out.sca"));
    m_prompt.PushButton(QMessageBox::Ok);
    // A write error still returns true; the failure is reported only through the message box.
    EXPECT_TRUE(File(tool)->Save(path));
    EXPECT_EQ(m_prompt.AskedSoFar().last().text,
              QStringLiteral("The specified file could not be written to file %1.").arg(path));

    // A band the source names without a plan to describe it cannot be written.
    scanner->m_pBandManager = nullptr;
    const QString second = m_dir.filePath(QStringLiteral("second.sca"));
    m_prompt.PushButton(QMessageBox::Ok);
    // Without a plan the save stops before any file is made, yet it returns true after an Error
    // box.
    EXPECT_TRUE(File(tool)->Save(second));
    EXPECT_EQ(m_prompt.AskedSoFar().last().title, QStringLiteral("Error"));
    EXPECT_FALSE(QFile::exists(second));
}

TEST_F(CScanFileToolTest, ALoadOrSaveWhileTheFileThreadRunsIsRefused)
{
    IZarvoComponent* tool = NewTool();
    FakeScanner* scanner = AddGoldenScanner();
    tool->ConnectTo(scanner->GetComponent(), IID_IScanner, QStringLiteral("0"));
    int nestedLoad = -1, nestedSave = -1;
    // The timer fires inside the outer save's own event processing, while the file thread runs.
    // Both nested calls return false, and the nested save creates nothing.
    QTimer::singleShot(0, [&] {
        nestedLoad = File(tool)->Load(Golden());
        nestedSave = File(tool)->Save(m_dir.filePath(QStringLiteral("nested.sca")));
    });
    EXPECT_TRUE(File(tool)->Save(m_dir.filePath(QStringLiteral("first.sca"))));
    EXPECT_EQ(nestedLoad, 0);
    EXPECT_EQ(nestedSave, 0);
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("nested.sca"))));

    // The same holds for a save nested in a load. The outer load still finishes with both sweeps.
    QTimer::singleShot(0, [&] { nestedSave = File(tool)->Save(m_dir.filePath(QStringLiteral("nested.sca"))); });
    EXPECT_TRUE(File(tool)->Load(Golden()));
    EXPECT_EQ(nestedSave, 0);
    EXPECT_EQ(Scanner(tool)->GetScanTimes().size(), 2);
}

TEST_F(CScanFileToolTest, AToolRemovedWhileItReadsReturnsFalse)
{
    IZarvoComponent* tool = NewTool();
    IFileObject* file = File(tool);
    // The tool is removed from inside its own load. Load reports false, and the framework no
    // longer lists the tool.
    QTimer::singleShot(0, [&] { m_framework.RemoveComponent(tool); });
    EXPECT_FALSE(file->Load(Golden()));
    EXPECT_FALSE(m_framework.m_components.contains(tool));
}
