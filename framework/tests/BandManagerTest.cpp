/*
 * Tests the band manager pieces through a stub: which plan FindBandManager picks and how it counts
 * references, what the prototype's component hands out and describes, its start-up with and
 * without band files, case-insensitive file listing, and the plugin's single prototype.
 * StubPrototype wires an XBandManager of a chosen family and system flag into
 * CBandManagerPrototype, and it answers every band query with an empty, zero, false or -1 value.
 * It records each directory that LoadBands is given, and LoadBands succeeds only when
 * ListBandFiles finds a *.stb file there. StubPlugin counts the prototypes it creates. Components
 * join a FakeFramework through AddComponent, and ScriptedPrompt and LogCapture catch the dialogs
 * and the log lines.
 */
#include "BandManager.h"
#include "BandManagerBase.h"
#include "BandManagerPlugin.h"
#include "BandManagerPrototype.h"

#include "BandManagerStart.h"
#include "FakeComponents.h"
#include "FakeFramework.h"
#include "InterfaceIds.h"
#include "LogCapture.h"
#include "ScriptedPrompt.h"
#include "ZarvoVersion.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
const GUID StubClass = {0x57AA4642, 0x0BA0, 0x0001, {1, 2, 3, 4, 5, 6, 7, 8}};

// A band manager of a chosen family with no plan, on the shared frame.
class StubPrototype : public CBandManagerPrototype
{
public:
    // The display name, StubClass and help topic 501 go to the base, and the description test
    // reads them back. The system flag defaults to true.
    explicit StubPrototype(int family = IBandManager::FamilyGeneric, bool system = true)
        : CBandManagerPrototype(QStringLiteral("Stub Band Manager"), StubClass, 501)
        , m_xBandManager(this, family, system)
    {
        // Hands the nested manager to the base; ManagerOf later reaches it through GetInterface.
        SetBandManager(&m_xBandManager);
    }

    QString FilePattern() const override { return QStringLiteral("*.stb"); }
    bool LoadBands(const QString& directory, IZarvoFramework*) override
    {
        m_loadedFrom.append(directory);
        // The result depends only on whether the directory holds a file matching FilePattern, and
        // that drives both outcomes of the initialize test.
        return !BandManager::ListBandFiles(directory, FilePattern()).isEmpty();
    }

    class XBandManager : public CBandManagerBase
    {
    public:
        XBandManager(CBandManagerPrototype* owner, int family, bool system)
            : CBandManagerBase(owner)
            , m_nFamily(family)
            , m_bSystem(system)
        {
        }
        bool IsSystemBandManager() override { return m_bSystem; }
        int GetFamily() override { return m_nFamily; }
        QStringList GetSeriesNames() override { return {}; }
        void FindGroupChannel(const QString&, const QString&, int, QString*, QString*) override {}
        QStringList GetBandNames() override { return {}; }
        QVector<int> GetBandIds() override { return {}; }
        void GetBandRange(int, int*, int*) override {}
        int GetBandCount() override { return 0; }
        int GetGroupCount(int) override { return 0; }
        int GetChannelCount(int, int) override { return 0; }
        QString GetBandName(int) override { return {}; }
        QString GetBandDescription(int) override { return {}; }
        QString GetGroupName(int, int) override { return {}; }
        double GetFrequency(int, int, int) override { return 0; }
        QString GetChannelNumber(int, int, int) override { return {}; }
        QString GetChannelName(int, int, int) override { return {}; }
        QString GetFamilyName() override { return {}; }
        bool MapIndex(int, int, int, int*, int*) override { return false; }
        QVector<float> GetStepSizes(int) override { return {}; }
        int GetGroupCode(int, int) override { return -1; }
        int FindGroupByCode(int, int) override { return -1; }
        int GetGroupKind(int, int) override { return 0; }
        int GetChannelCode(int, int, int) override { return -1; }
        int FindChannelByCode(int, int, int) override { return -1; }
        int FindBand(const QString&) override { return -1; }
        int FindGroup(int, const QString&) override { return -1; }
        int FindChannel(int, int, const QString&) override { return -1; }
        int GetUpgradeIndex(int) override { return -1; }
        bool NeedsFirmwareUpgrade(int) override { return false; }

        int m_nFamily;
        bool m_bSystem;
    };

    XBandManager m_xBandManager;
    QStringList m_loadedFrom;

protected:
    // %1 is filled with the band directory, as the prompt text checked below shows.
    QString MissingFilesText() const override { return QStringLiteral("No stub files in %1"); }
    QString LoadingLine(const QString& directory) const override
    {
        return QStringLiteral("Loading stub files from \"%1\"").arg(directory);
    }
};

class StubPlugin : public CBandManagerPlugin
{
public:
    int m_nCreated = 0;

protected:
    // Makes a new prototype on every call, so m_nCreated shows how often the plugin asked for one.
    CBandManagerPrototype* CreatePrototype() override
    {
        ++m_nCreated;
        return new StubPrototype;
    }
};

IBandManager* ManagerOf(CComponentControl& component)
{
    // GetInterface adds no reference, as the Connect test checks, so this lookup leaves
    // m_nRefCount unchanged.
    return dynamic_cast<IBandManager*>(component.GetComponentInterface()->GetInterface(IID_IBandManager));
}

void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}
}

// The plan found comes with one reference for the caller; the plans passed
// over were only looked at and keep their counts, so a find and its release
// leave every count where it was, however often they repeat.
TEST(FindBandManager, TakesTheFirstSharedPlanOfTheFamilyWithAReferenceForTheCaller)
{
    FakeFramework framework;
    FakeTool other;   // provides no band manager
    // bound is a Calvex plan that is not a system one, generic has the wrong family, and second is
    // added after calvex; the test expects calvex.
    StubPrototype bound(IBandManager::FamilyCalvex, false);
    StubPrototype generic(IBandManager::FamilyGeneric);
    StubPrototype calvex(IBandManager::FamilyCalvex);
    StubPrototype second(IBandManager::FamilyCalvex);
    for (CComponentControl* c : std::initializer_list<CComponentControl*>{&other, &bound, &generic, &calvex, &second})
        framework.AddComponent(c->GetComponentInterface());

    const auto counts = [&] {
        QList<int> all;
        for (CComponentControl* c : std::initializer_list<CComponentControl*>{&bound, &generic, &calvex, &second})
            all << ManagerOf(*c)->m_nRefCount;
        return all;
    };
    for (int round = 0; round < 3; ++round) {
        IBandManager* found = FindBandManager(&framework, IBandManager::FamilyCalvex);
        ASSERT_EQ(found, ManagerOf(calvex));
        // After each find only calvex carries one reference. Taking it off by hand stands for the
        // caller's release and brings every count back to 0 for the next round.
        EXPECT_EQ(counts(), (QList<int>{0, 0, 1, 0}));
        --found->m_nRefCount;
    }
    EXPECT_EQ(counts(), (QList<int>{0, 0, 0, 0}));

    // No plan has the family HB440, and the framework here is null; both give nullptr without
    // changing any count.
    EXPECT_EQ(FindBandManager(&framework, IBandManager::FamilyHB440), nullptr);
    EXPECT_EQ(FindBandManager(nullptr, IBandManager::FamilyCalvex), nullptr);
    EXPECT_EQ(counts(), (QList<int>{0, 0, 0, 0}));
}

TEST(BandManagerPrototype, ConnectHandsOutTheBandManagerOnly)
{
    StubPrototype prototype;
    IZarvoComponent* component = prototype.GetComponentInterface();
    IBandManager* manager = ManagerOf(prototype);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetInterfaceId(), IID_IBandManager);
    EXPECT_EQ(manager->GetComponent(), component);
    EXPECT_EQ(manager->GetFamilyId(), manager->GetFamily());
    EXPECT_EQ(manager->m_nRefCount, 0);   // GetInterface does not count

    // A request for another interface returns nullptr and adds no reference, while the band
    // manager request adds exactly one.
    EXPECT_EQ(component->Connect(nullptr, IID_IScanner, QString()), nullptr);
    EXPECT_EQ(manager->m_nRefCount, 0);
    EXPECT_EQ(component->Connect(nullptr, IID_IBandManager, QString()), manager);
    EXPECT_EQ(manager->m_nRefCount, 1);
    EXPECT_TRUE(component->SupportsInterface(IID_IBandManager, 1));
}

TEST(BandManagerPrototype, DescriptionIsSharedByAllBandManagers)
{
    StubPrototype prototype;
    const CComponentDescription* d = prototype.GetComponentInterface()->GetDescription();
    EXPECT_EQ(d->m_strDisplayName, QStringLiteral("Stub Band Manager"));
    EXPECT_EQ(prototype.GetComponentInterface()->GetDisplayName(), QStringLiteral("Stub Band Manager"));
    EXPECT_EQ(d->m_classId, StubClass);
    EXPECT_EQ(d->m_nHelpTopic, 501);
    EXPECT_EQ(d->m_strBuildDate, QStringLiteral("Dec  3 2007"));
    EXPECT_EQ(d->m_nSizeHintWidth, 200);
    EXPECT_EQ(d->m_nSizeHintHeight, 100);
    // The stub sets none of the seven window flags, the placement location or the size hints, so
    // these come from the shared base.
    const quint8 flags[] = {1, 0, 0, 1, 0, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(flags), std::end(flags), d->m_windowFlags));
    EXPECT_EQ(d->m_placement[CComponentDescription::PlacementLocation], 2);
    const ZarvoVersion program;
    // The first two version parts are fixed at 5 and 0, and the last two follow the program's own
    // ZarvoVersion.
    const int version[] = {5, 0, program.GetPart(2), program.GetPart(3)};
    EXPECT_TRUE(std::equal(std::begin(version), std::end(version), d->m_version));
    EXPECT_EQ(d->m_nSortOrder, 500);
}

TEST(BandManagerPrototype, WithoutBandFilesWarnsOnceAndFailsInitialization)
{
    QTemporaryDir dir;
    // A file with another extension does not match *.stb, so the directory counts as having no
    // band files.
    Touch(dir.filePath(QStringLiteral("other.gen")));
    FakeFramework framework;
    framework.m_strBandDirectory = dir.path();
    StubPrototype prototype;
    framework.AddComponent(prototype.GetComponentInterface());

    ScriptedPrompt prompt;
    // Queues an Ok answer for the one warning that is expected.
    prompt.PushButton(QMessageBox::Ok);
    LogCapture log;
    // With no matching files the step count is 0. After two .stb files are added it is 2, one for
    // each file.
    EXPECT_EQ(prototype.GetComponentInterface()->GetInitializationSteps(QString()), 0);
    EXPECT_FALSE(prototype.GetComponentInterface()->Initialize(QString()));
    ASSERT_EQ(prompt.AskedSoFar().size(), 1);
    EXPECT_EQ(prompt.AskedSoFar()[0].title, QStringLiteral("Missing Band Files"));
    // The text is MissingFilesText with %1 replaced by the directory path.
    EXPECT_EQ(prompt.AskedSoFar()[0].text, QStringLiteral("No stub files in ") + dir.path());
    EXPECT_TRUE(log.HasLine(QStringLiteral("Loading stub files from \"%1\"").arg(dir.path())));
    EXPECT_EQ(prototype.m_loadedFrom, QStringList{dir.path()});

    Touch(dir.filePath(QStringLiteral("b.stb")));
    Touch(dir.filePath(QStringLiteral("A.stb")));
    EXPECT_EQ(prototype.GetComponentInterface()->GetInitializationSteps(QString()), 2);
    EXPECT_TRUE(prototype.GetComponentInterface()->Initialize(QString()));
    // Once the files exist, Initialize succeeds without a further prompt, so the warning was shown
    // only once.
    EXPECT_EQ(prompt.AskedSoFar().size(), 1);
}

TEST(BandManagerPrototype, BandFilesAreListedByNameWithoutRegardToCase)
{
    QTemporaryDir dir;
    for (const char* name : {"b.stb", "A.stb", "C.STB", "a0.stb", "sub.stb.txt"})
        Touch(dir.filePath(QString::fromLatin1(name)));
    QDir(dir.path()).mkdir(QStringLiteral("dir.stb"));
    // The sort ignores case, so A.stb comes before a0.stb because '.' (0x2E) is below '0' (0x30).
    // C.STB matches the lower-case pattern. The directory dir.stb and sub.stb.txt are left out.
    EXPECT_EQ(BandManager::ListBandFiles(dir.path(), QStringLiteral("*.stb")),
              (QStringList{"A.stb", "a0.stb", "b.stb", "C.STB"}));
}

TEST(BandManagerPlugin, MakesOnePrototypeAndNoTools)
{
    StubPlugin plugin;
    IZarvoComponent* prototype = plugin.GetPrototypeComponent();
    ASSERT_NE(prototype, nullptr);
    // A second call returns the same component and creates nothing, as m_nCreated staying at 1
    // shows.
    EXPECT_EQ(plugin.GetPrototypeComponent(), prototype);
    EXPECT_EQ(plugin.m_nCreated, 1);
    EXPECT_NE(plugin.GetPrototype(), nullptr);
    // The plugin offers no tool classes, and CreateTool yields nullptr.
    EXPECT_TRUE(plugin.GetToolClassIds().isEmpty());
    EXPECT_EQ(plugin.CreateTool(QStringLiteral("x"), 1), nullptr);
}

TEST(BandManagerPlugin, PrototypeDestroyedElsewhereIsNotHandedOutAgain)
{
    StubPlugin plugin;
    // After ExpectMissingBandFiles the plugin neither hands the prototype out again nor creates a
    // replacement.
    ExpectMissingBandFiles(plugin, IBandManager::FamilyGeneric, QStringLiteral("No stub files in %1"));
    EXPECT_EQ(plugin.GetPrototypeComponent(), nullptr);
    EXPECT_EQ(plugin.m_nCreated, 1);
}
