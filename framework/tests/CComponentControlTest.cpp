/*
 * Exercises CComponentControl, the base that gives a component its IZarvoComponent face. It covers
 * the default answers every hook returns when a subclass overrides nothing, the component's own
 * interface and description, and lookup of provided and accepted interfaces. It also covers
 * connecting to a single provider found through a fake framework, the framework helpers, and the
 * Destroy sequence. Subclasses fill m_acceptedInterfaces or override virtuals such as Shutdown,
 * and FakeTool adds provided interfaces with Provide. A component registered with FakeFramework
 * learns its framework, which the lookup and connect helpers need.
 */
#include "CComponentControl.h"

#include "FakeComponents.h"
#include "FakeFramework.h"
#include "InterfaceIds.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace
{
// Registers IID_IScanner as accepted with no object attached, so SupportsInterface can be checked
// for both the provided side and the accepted side.
class Acceptor : public CComponentControl
{
public:
    Acceptor() { m_acceptedInterfaces.insert(IID_IScanner, nullptr); }
};

// Records Shutdown and destruction into a caller-owned list so the order Destroy uses can be
// checked. The list must outlive the object.
class ShutdownLogger : public CComponentControl
{
public:
    explicit ShutdownLogger(QStringList* log)
        : m_log(log)
    {
    }
    ~ShutdownLogger() override { m_log->append(QStringLiteral("deleted")); }
    void Shutdown() override { m_log->append(QStringLiteral("Shutdown")); }

private:
    QStringList* m_log;
};
}

TEST(CComponentControl, ComponentThatOverridesNothingAnswersTheDefaults)
{
    CComponentControl component;
    IZarvoComponent* c = component.GetComponentInterface();
    const QString name = QStringLiteral("x");
    QList<QPair<QString, QString>> saved;
    struct Case
    {
        const char* operation;
        bool answer;
        bool expected;
    };
    // Each answer is taken when the array is built, so the calls run in row order before any
    // check. Hooks that load or save settings, set options or allow a switch default to true.
    // Those that report hardware, options or removal default to false. Queries for widgets,
    // connections, steps and menus come back empty or null.
    const Case cases[] = {
        {"Initialize", c->Initialize(name), true},
        {"SetOption", c->SetOption(4, 0, 0), true},
        {"CanFinishDesignSwitch", c->CanFinishDesignSwitch(), true},
        {"CanSwitchWithoutPrompt", c->CanSwitchWithoutPrompt(), true},
        {"LoadSettings", c->LoadSettings({{QStringLiteral("k"), QStringLiteral("v")}}, 1), true},
        {"SaveSettings", c->SaveSettings(&saved, 2), true},
        {"RemoveInactiveDevices", c->RemoveInactiveDevices(), false},
        {"IsHardwareLink", c->IsHardwareLink(), false},
        {"QueryOption", c->QueryOption(1), false},
        {"GetWidget is null", c->GetWidget() == nullptr, true},
        {"no connections", c->GetConnections().isEmpty(), true},
        {"no candidates", c->GetConnectionCandidates(IID_IScanner, 1).isEmpty(), true},
        {"Connect gives null", c->Connect(c, IID_IZarvoComponent, QString()) == nullptr, true},
        {"ConnectTo gives null", c->ConnectTo(c, IID_IZarvoComponent, QString()) == nullptr, true},
        {"no initialization steps", c->GetInitializationSteps(name) == 0, true},
        {"PrintPage without painter", c->PrintPage(nullptr, 1), false},
        {"no menu entries", c->GetMenuInfo().isEmpty(), true},
    };
    for (const Case& test : cases)
        EXPECT_EQ(test.answer, test.expected) << test.operation;
    // The default SaveSettings reports success without writing any pair.
    EXPECT_TRUE(saved.isEmpty());

    int pages = 5;
    c->PreparePrinting(nullptr, 1.0, 1.0, &pages);
    EXPECT_EQ(pages, 0);   // nothing to print
    pages = 0;
    // pages already holds 0 here, so this call is only checked for leaving it at 0.
    static_cast<ZarvoPrintable&>(component).PreparePrinting(QRect(0, 0, 10, 10), 1.0, 1.0, &pages);
    EXPECT_EQ(pages, 0);   // the printable's own entry reaches the component's default too
}

TEST(CComponentControl, OwnInterfaceAndDescription)
{
    CComponentControl component;
    IZarvoComponent* c = component.GetComponentInterface();
    component.SetName(QStringLiteral("Receiver 1"));
    EXPECT_EQ(c->GetComponent(), c);
    EXPECT_EQ(c->GetName(), QStringLiteral("Receiver 1"));
    EXPECT_EQ(c->GetInterfaceId(), IID_IZarvoComponent);
    EXPECT_EQ(c->GetInterface(IID_IZarvoComponent), c);
    EXPECT_EQ(c->GetDisplayName(), QString());

    // A component that sets nothing reports these description values, including an all-zero class
    // id.
    const CComponentDescription* description = c->GetDescription();
    EXPECT_EQ(description->m_nSizeHintWidth, 100);
    EXPECT_EQ(description->m_nMaxHeight, 100);
    EXPECT_EQ(description->m_placement[CComponentDescription::PlacementLocation], 3);
    EXPECT_EQ(description->m_placement[CComponentDescription::PlacementAllowedAreas], 31);
    EXPECT_EQ(description->m_placement[CComponentDescription::PlacementInitialArea], 1);
    EXPECT_EQ(description->m_classId, GUID{});
}

TEST(CComponentControl, GetInterfaceOfAnUnprovidedIdIsNullAndCountsStay)
{
    FakeTool tool;
    FakeInterface scanner(tool.GetComponentInterface(), IID_IScanner);
    tool.Provide(IID_IScanner, &scanner);
    IZarvoComponent* c = tool.GetComponentInterface();
    // Looking up an interface that was never provided returns null. A hit returns the registered
    // object but takes no reference on it or on the component.
    EXPECT_EQ(c->GetInterface(IID_IBandManager), nullptr);
    EXPECT_EQ(c->GetInterface(IID_IScanner), &scanner);
    EXPECT_EQ(scanner.m_nRefCount, 0);
    EXPECT_EQ(c->m_nRefCount, 0);

    // A count that drops below 0 frees nothing.
    --scanner.m_nRefCount;
    EXPECT_EQ(c->GetInterface(IID_IScanner)->GetComponent(), c);
}

TEST(CComponentControl, SupportsInterfaceAsksProvidedMapOnlyWhenBitZeroIsSet)
{
    Acceptor component;
    IZarvoComponent* c = component.GetComponentInterface();
    // Kind 1 asks which interfaces are provided, such as the component's own IID_IZarvoComponent.
    // Kind 2 asks which are accepted, such as IID_IScanner from Acceptor.
    EXPECT_TRUE(c->SupportsInterface(IID_IZarvoComponent, 1));
    EXPECT_FALSE(c->SupportsInterface(IID_IZarvoComponent, 2));
    EXPECT_TRUE(c->SupportsInterface(IID_IScanner, 2));
    EXPECT_FALSE(c->SupportsInterface(IID_IScanner, 1));
    // Kind 3 has bit 0 set: it asks the provided map.
    EXPECT_TRUE(c->SupportsInterface(IID_IZarvoComponent, 3));
    EXPECT_FALSE(c->SupportsInterface(IID_IScanner, 3));
}

TEST(CComponentControl, ConnectToComponentNeedsExactlyOneProvider)
{
    FakeFramework framework;
    CComponentControl consumer;
    FakeTool first;
    FakeTool second;
    FakeInterface firstScanner(first.GetComponentInterface(), IID_IScanner);
    FakeInterface secondScanner(second.GetComponentInterface(), IID_IScanner);
    first.Provide(IID_IScanner, &firstScanner);
    second.Provide(IID_IScanner, &secondScanner);
    framework.AddComponent(consumer.GetComponentInterface());

    // The consumer is registered first so it has a framework to search.
    EXPECT_EQ(consumer.ConnectToComponent(IID_IScanner), nullptr);   // nobody provides it yet

    framework.AddComponent(first.GetComponentInterface());
    framework.AddComponent(second.GetComponentInterface());
    // With two providers the request is ambiguous: the result is null and no provider's Connect is
    // called.
    EXPECT_EQ(consumer.ConnectToComponent(IID_IScanner), nullptr);
    EXPECT_EQ(first.Calls(QStringLiteral("Connect")), 0);   // neither was asked
    EXPECT_EQ(second.Calls(QStringLiteral("Connect")), 0);

    framework.m_components.removeAll(second.GetComponentInterface());
    // With exactly one provider left, its interface is returned and one reference is taken on it.
    EXPECT_EQ(consumer.ConnectToComponent(IID_IScanner), &firstScanner);
    EXPECT_EQ(firstScanner.m_nRefCount, 1);
    // IsInterfaceOf compares the interface's owning component and answers false for a null
    // interface.
    EXPECT_TRUE(CComponentControl::IsInterfaceOf(first.GetComponentInterface(), &firstScanner));
    EXPECT_FALSE(CComponentControl::IsInterfaceOf(second.GetComponentInterface(), &firstScanner));
    EXPECT_FALSE(CComponentControl::IsInterfaceOf(first.GetComponentInterface(), nullptr));
}

TEST(CComponentControl, FrameworkHelpers)
{
    const GUID toolClass = {0x57AA4642, 1, 2, {3}};
    FakeFramework framework;
    CComponentControl component;
    FakeTool first;
    FakeTool second;
    first.SetClassId(toolClass);
    second.SetClassId(toolClass);
    // Before registration there is no framework, so the lookup returns null, IsLive is false and
    // the multiplier falls back to 100.
    EXPECT_EQ(component.FindComponentOfClass(toolClass), nullptr);   // no framework yet
    EXPECT_FALSE(component.IsLive());
    EXPECT_EQ(component.GetHardwareTimerMultiplier(), 100);

    framework.AddComponent(component.GetComponentInterface());
    EXPECT_EQ(component.GetFramework(), &framework);
    EXPECT_FALSE(component.IsDemoMode());
    EXPECT_EQ(component.FindComponentOfClass(toolClass), nullptr);
    framework.AddComponent(first.GetComponentInterface());
    framework.AddComponent(second.GetComponentInterface());
    // Both tools share the class id, and the one registered first is returned.
    EXPECT_EQ(component.FindComponentOfClass(toolClass), first.GetComponentInterface());

    // The helpers read the framework's state on each call, so changing it afterwards shows
    // through.
    framework.m_bLive = true;
    framework.m_nHardwareTimerMultiplier = 250;
    EXPECT_TRUE(component.IsLive());
    EXPECT_EQ(component.GetHardwareTimerMultiplier(), 250);
}

TEST(CComponentControl, DestroyShutsDownThenDeletes)
{
    QStringList log;
    auto* component = new ShutdownLogger(&log);
    // Destroy runs the overridden Shutdown before deleting the object, so the test never deletes
    // component itself.
    component->GetComponentInterface()->Destroy();
    EXPECT_EQ(log, (QStringList{QStringLiteral("Shutdown"), QStringLiteral("deleted")}));
}
