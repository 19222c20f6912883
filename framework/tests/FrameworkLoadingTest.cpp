/*
 * Tests how the framework loads plug-ins from the fixture's source list: the order of
 * registration, initialization, start and scene reset, how objects that are no component plug-ins
 * are handled, duplicate and unknown class ids, prototypes whose Initialize fails, and settings
 * read or written while loading. Each test adds fake plug-ins with AddPlugin before calling Load.
 * It then checks the shared call log m_calls, whose entries end in ':' and an operation name,
 * along with captured log lines and the framework's component lists.
 */
#include "FrameworkFixture.h"
#include "GuidText.h"
#include "InterfaceIds.h"
#include "LogCapture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace
{
// Adds nothing to FrameworkFixture; it only gives these tests their own suite name.
class FrameworkLoading : public FrameworkFixture
{
};

// Filters the call log to one operation and keeps log order, returning what stands before the
// first colon. For example, "first:Initialize" with operation "Initialize" yields "first", and
// "first:Start" is dropped. An empty result means the operation was never logged.
QStringList Only(const QStringList& calls, const QString& operation)
{
    QStringList found;
    for (const QString& call : calls)
        if (call.endsWith(QLatin1Char(':') + operation))
            found << call.section(QLatin1Char(':'), 0, 0);
    return found;
}
}

// Plug-ins with sort orders 300, 100, 100 and an object that is no component
// plug-in: registration, initialization and start run by ascending sort order,
// ties in registration order, and the stranger is skipped after its line.
TEST_F(FrameworkLoading, RegistersInitializesAndStartsBySortOrder)
{
    // The plain QObject goes straight into the sources, so loading meets an object that is no
    // component plug-in; it lives on the stack and must outlive Load.
    QObject stranger;
    m_sources.append(&stranger);
    AddPlugin(QStringLiteral("late"), 300, {ClassA});
    AddPlugin(QStringLiteral("first"), 100, {ClassB});
    AddPlugin(QStringLiteral("second"), 100, {ClassC});

    LogCapture log;
    Framework& framework = Load();

    // "first" and "second" tie at sort order 100 and keep their registration order, and "late" at
    // 300 comes after both.
    EXPECT_EQ(Only(m_calls, QStringLiteral("Initialize")),
              (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("late")}));
    // Start and ResetScene must follow exactly the same order as Initialize.
    EXPECT_EQ(Only(m_calls, QStringLiteral("Start")), Only(m_calls, QStringLiteral("Initialize")));
    EXPECT_EQ(Only(m_calls, QStringLiteral("ResetScene")), Only(m_calls, QStringLiteral("Initialize")));
    // Every prototype is told of each initialized one, itself included.
    EXPECT_EQ(Only(m_calls, QStringLiteral("ComponentAdded")).size(), 9);

    // GetComponents returns the prototypes in load order, so the first is "first" and the last is
    // "late".
    const QList<IZarvoComponent*> prototypes = framework.GetComponents(IID_IZarvoPrototype, 1);
    ASSERT_EQ(prototypes.size(), 3);
    EXPECT_EQ(prototypes.first()->GetDescription()->m_strDisplayName, QStringLiteral("first"));
    EXPECT_EQ(prototypes.last()->GetDescription()->m_strDisplayName, QStringLiteral("late"));

    const QStringList lines = log.Lines();
    EXPECT_TRUE(lines.contains(QStringLiteral("Loading of dynamic plugins is disabled")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Loading static plugins: ")));
    // Each of the three fake plug-ins is logged once as a plug-in and once as a component plug-in.
    EXPECT_EQ(lines.count(QStringLiteral("Found plugin: FakePlugin")), 3);
    EXPECT_EQ(lines.count(QStringLiteral("Found component plugin: FakePlugin")), 3);
    // Objects that are no component plug-ins come last.
    const int strangerLine = lines.indexOf(QStringLiteral("Found plugin: QObject"));
    EXPECT_GT(strangerLine, lines.lastIndexOf(QStringLiteral("Found component plugin: FakePlugin")));
    // The tool list follows load order: ClassB from "first", ClassC from "second", then ClassA
    // from "late".
    EXPECT_TRUE(log.HasLine(QStringLiteral("Available tools: ") + GUIDToString(ClassB) + QStringLiteral(", ")
                            + GUIDToString(ClassC) + QStringLiteral(", ") + GUIDToString(ClassA)));
    // Loading logs that it does not restore the main window's rectangle, yet the main window is
    // still shown.
    EXPECT_TRUE(log.HasLine(QStringLiteral("Framework::LoadPlugins: app rect is not valid, not restoring.")));
    EXPECT_TRUE(m_mainWindow.isVisible());
}

// Checks every pair of a stranger, sort order -5 and sort order 7. No object comes before itself,
// no pair comes before each other both ways, lower sort order comes first, and a stranger follows
// any plug-in.
TEST_F(FrameworkLoading, ComparePluginOrderIsAStrictOrderingWithStrangersLast)
{
    QObject stranger;
    FakePlugin low(QStringLiteral("low"), -5);
    FakePlugin high(QStringLiteral("high"), 7);
    QObject* objects[] = {&stranger, &low, &high};
    for (QObject* a : objects) {
        EXPECT_FALSE(Framework::ComparePluginOrder(a, a));
        for (QObject* b : objects)
            EXPECT_FALSE(Framework::ComparePluginOrder(a, b) && Framework::ComparePluginOrder(b, a));
    }
    EXPECT_TRUE(Framework::ComparePluginOrder(&low, &high));
    EXPECT_TRUE(Framework::ComparePluginOrder(&high, &stranger));
    EXPECT_FALSE(Framework::ComparePluginOrder(&stranger, &low));
}

TEST_F(FrameworkLoading, FirstPluginKeepsADuplicateClassIdAndUnknownIdsAreRefused)
{
    // Both plug-ins claim ClassA; the one loaded first, with sort order 1, keeps it.
    FakePlugin* first = AddPlugin(QStringLiteral("first"), 1, {ClassA});
    FakePlugin* second = AddPlugin(QStringLiteral("second"), 2, {ClassA, ClassB});
    LogCapture log;
    Load();

    EXPECT_TRUE(log.HasLine(QStringLiteral("Tool with CLSID ") + GUIDToString(ClassA)
                            + QStringLiteral(" is already handled by a different plugin!")));
    // A ClassA tool is made by "first" only, while "second" still makes ClassB tools.
    ASSERT_NE(CreateTool(ClassA, QStringLiteral("a")), nullptr);
    EXPECT_EQ(first->m_tools.size(), 1);
    EXPECT_EQ(second->m_tools.size(), 0);
    ASSERT_NE(CreateTool(ClassB, QStringLiteral("b")), nullptr);
    EXPECT_EQ(second->m_tools.size(), 1);

    // A class id that no plug-in claims gives no tool and a log line naming it.
    EXPECT_EQ(CreateTool(ClassC, QStringLiteral("c")), nullptr);
    EXPECT_TRUE(log.HasLine(QStringLiteral("No plugin handles CLSID ") + GUIDToString(ClassC)));
}

// A prototype whose Initialize fails leaves the component and prototype lists
// but stays alive for its plug-in; the others go on.
TEST_F(FrameworkLoading, PrototypeThatFailsToInitializeIsRemovedButNotDestroyed)
{
    FakePlugin* good = AddPlugin(QStringLiteral("good"), 1);
    FakePlugin* bad = AddPlugin(QStringLiteral("bad"), 2);
    bool deleted = false;
    // The failing prototype reports through m_pDeleted whether it was destroyed, so the test can
    // see it stays alive.
    bad->Prototype()->m_bInitializeResult = false;
    bad->Prototype()->m_pDeleted = &deleted;
    good->Prototype()->SetClassId(ClassA);
    bad->Prototype()->SetClassId(ClassB);
    Framework& framework = Load();
    Reap();

    EXPECT_FALSE(deleted);
    IZarvoComponent* badComponent = bad->GetPrototypeComponent();
    // The failed prototype is gone from the component list and the prototype list, which keeps
    // only "good".
    EXPECT_FALSE(framework.HasComponent(badComponent));
    EXPECT_EQ(framework.GetComponents(IID_IZarvoPrototype, 1).size(), 1);
    // The surviving prototype was told of the removal with the failed prototype's own component
    // pointer.
    EXPECT_EQ(good->Prototype()->m_removedComponents, QList<IZarvoComponent*>{badComponent});
    // A prototype that failed Initialize is never started or reset.
    EXPECT_EQ(bad->Prototype()->Calls(QStringLiteral("Start")), 0);
    EXPECT_EQ(bad->Prototype()->Calls(QStringLiteral("ResetScene")), 0);
    EXPECT_EQ(good->Prototype()->Calls(QStringLiteral("Start")), 1);
    EXPECT_EQ(framework.FindAnyComponentOfClass(ClassB), nullptr);
}

TEST_F(FrameworkLoading, PrototypesGetTheEditingOptionOfTheStoredAccessLevel)
{
    // The stored access level is written before Load, which reads it to make the framework
    // monitor-only. Prototypes and later tools then get editing option 0.
    QSettings().setValue(QStringLiteral("Access Level"), true);
    FakePlugin* plugin = AddPlugin(QStringLiteral("p"), 1, {ClassA});
    Framework& framework = Load();
    EXPECT_TRUE(framework.IsMonitorOnly());
    EXPECT_EQ(plugin->Prototype()->m_editingOptions, QList<int>{0});
    FakeTool* tool = CreateTool(ClassA, QStringLiteral("t"));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->m_editingOptions, QList<int>{0});
}

TEST_F(FrameworkLoading, StoresTheProgramDirectoryAsContextDirectory)
{
    // Load stores the program's directory under "Context Directory" in QSettings.
    Load();
    EXPECT_EQ(QSettings().value(QStringLiteral("Context Directory")).toString(),
              QCoreApplication::applicationDirPath());
}
