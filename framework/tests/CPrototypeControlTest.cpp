/*
 * Tests CPrototypeControl, the component that stands for a tool class. It publishes an
 * IZarvoPrototype object whose component info is copied from the description. It answers interface
 * questions on behalf of the tools it creates and forwards tool creation to the framework. The
 * IZarvoComponentPlugin test shows GetPrototype going from the plugin's prototype component to
 * that object, and giving null when there is none.
 */
#include "CPrototypeControl.h"

#include "FakeComponents.h"
#include "FakeFramework.h"
#include "IZarvoComponentPlugin.h"
#include "InterfaceIds.h"

#include <gtest/gtest.h>

namespace
{
const GUID ToolClass = {0x57AA4642, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

// Fills the description fields that GetComponentInfo copies, and appends one item through the
// AddComponentInfo hook.
class AboutPrototype : public CPrototypeControl
{
public:
    AboutPrototype()
    {
        m_description.m_strDisplayName = QStringLiteral("Scan Graph");
        m_description.m_strBuildDate = QStringLiteral("Jan 1 2020");
        const int version[4] = {5, 0, 3, 77};
        std::copy(version, version + 4, m_description.m_version);
        m_description.m_nSortOrder = 12;
    }

protected:
    void AddComponentInfo(CComponentInfo& info) override
    {
        info.m_itemTexts.append(QStringLiteral("Frequency Plot"));
        info.m_itemKeys.append(QStringLiteral("frequency"));
    }
};

class SinglePlugin : public IZarvoComponentPlugin
{
public:
    explicit SinglePlugin(IZarvoComponent* prototype)
        : m_pPrototype(prototype)
    {
    }
    IZarvoComponent* GetPrototypeComponent() override { return m_pPrototype; }
    QList<GUID> GetToolClassIds() override { return {}; }
    IZarvoComponent* CreateTool(const QString&, int) override { return nullptr; }

private:
    IZarvoComponent* m_pPrototype;
};

// Asks the component for its prototype interface and casts it. The result is null when the
// component does not provide one.
IZarvoPrototype* PrototypeOf(CPrototypeControl& prototype)
{
    return dynamic_cast<IZarvoPrototype*>(prototype.GetComponentInterface()->GetInterface(IID_IZarvoPrototype));
}
}

TEST(CPrototypeControl, ComponentInfoComesFromTheDescription)
{
    AboutPrototype prototype;
    IZarvoPrototype* p = PrototypeOf(prototype);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetName(), QStringLiteral("ZarvoPrototype"));
    EXPECT_EQ(p->GetInterfaceId(), IID_IZarvoPrototype);
    EXPECT_EQ(p->GetComponent(), prototype.GetComponentInterface());

    const CComponentInfo info = p->GetComponentInfo();
    EXPECT_EQ(info.m_strName, QStringLiteral("Scan Graph"));
    EXPECT_EQ(info.m_strBuildDate, QStringLiteral("Jan 1 2020"));
    // The four version numbers are joined with dots.
    EXPECT_EQ(info.m_version.ToString(), QStringLiteral("5.0.3.77"));
    EXPECT_EQ(info.m_nSortOrder, 12);
    EXPECT_EQ(info.m_itemTexts, QVector<QString>{QStringLiteral("Frequency Plot")});
    EXPECT_EQ(info.m_itemKeys, QVector<QString>{QStringLiteral("frequency")});
    EXPECT_EQ(prototype.GetComponentInterface()->GetWidget(), nullptr);   // not a widget
}

TEST(CPrototypeControl, SupportsInterfaceAnswersForTheTools)
{
    FakePrototype prototype;
    prototype.ToolProvides(IID_IScanner);
    prototype.ToolAccepts(IID_ITunable);
    IZarvoPrototype* p = PrototypeOf(prototype);
    // The prototype answers kinds 1 and 3 from what the tools provide, and kind 2 from what they
    // accept.
    EXPECT_TRUE(p->SupportsInterface(IID_IScanner, 1));
    EXPECT_TRUE(p->SupportsInterface(IID_IScanner, 3));
    EXPECT_FALSE(p->SupportsInterface(IID_IScanner, 2));
    EXPECT_TRUE(p->SupportsInterface(IID_ITunable, 2));
    EXPECT_FALSE(p->SupportsInterface(IID_ITunable, 1));
    // The prototype component itself provides only its own two objects.
    EXPECT_TRUE(prototype.GetComponentInterface()->SupportsInterface(IID_IZarvoPrototype, 1));
    EXPECT_FALSE(prototype.GetComponentInterface()->SupportsInterface(IID_IScanner, 1));
}

TEST(CPrototypeControl, DefaultsAndForwarding)
{
    CPrototypeControl bare;
    // A bare prototype creates nothing, starts successfully and lists no items.
    EXPECT_EQ(PrototypeOf(bare)->CreateTool(QStringLiteral("x"), 1), nullptr);
    EXPECT_TRUE(PrototypeOf(bare)->Start());
    EXPECT_TRUE(PrototypeOf(bare)->GetComponentInfo().m_itemTexts.isEmpty());

    FakeFramework framework;
    FakePrototype prototype;
    prototype.m_toolClassId = ToolClass;
    framework.AddComponent(prototype.GetComponentInterface());
    // The framework's create hook builds a tool only for the prototype's class id, so a wrong id
    // would show up as a null tool.
    framework.m_createTool = [](GUID classId, const QString&, int) -> IZarvoComponent* {
        if (classId != ToolClass)
            return nullptr;
        auto* tool = new FakeTool;
        tool->SetClassId(classId);
        return tool->GetComponentInterface();
    };
    // CreateTool goes through the framework with the prototype's class id and names the new tool.
    // The prototype is told once that the tool was added.
    IZarvoComponent* tool = PrototypeOf(prototype)->CreateTool(QStringLiteral("Scan 1"), 2);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetName(), QStringLiteral("Scan 1"));
    EXPECT_EQ(prototype.Calls(QStringLiteral("CreateTool")), 1);
    EXPECT_EQ(prototype.Calls(QStringLiteral("ComponentAdded")), 1);
    EXPECT_TRUE(PrototypeOf(prototype)->Start());
    EXPECT_EQ(prototype.Calls(QStringLiteral("Start")), 1);
    // Removing the tool from the framework tells the prototype once.
    framework.RemoveComponent(tool);
    EXPECT_EQ(prototype.Calls(QStringLiteral("ComponentRemoved")), 1);
}

TEST(IZarvoComponentPlugin, GetPrototypeIsNullWithoutAPrototypeObject)
{
    CComponentControl notAPrototype;
    // A component without the prototype interface and a null prototype component both give a null
    // prototype.
    EXPECT_EQ(SinglePlugin(notAPrototype.GetComponentInterface()).GetPrototype(), nullptr);
    EXPECT_EQ(SinglePlugin(nullptr).GetPrototype(), nullptr);

    CPrototypeControl prototype;
    EXPECT_EQ(SinglePlugin(prototype.GetComponentInterface()).GetPrototype(), PrototypeOf(prototype));
    EXPECT_NE(PrototypeOf(prototype), nullptr);
}
