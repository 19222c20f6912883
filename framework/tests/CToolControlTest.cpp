/*
 * Checks that a CToolControl widget is also its own component. Qt casts reach the
 * CComponentControl base, and the component interface returns the widget itself and exposes a tool
 * marker interface. The size hint comes from the description, and Destroy deletes the tool and
 * logs it.
 */
#include "CToolControl.h"

#include "FakeComponents.h"
#include "InterfaceIds.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

TEST(CToolControl, WidgetCastsToItsComponentPart)
{
    FakeTool tool;
    QWidget* widget = &tool;
    QObject* object = &tool;
    // Both the widget and the QObject view resolve through the meta-object to the
    // CComponentControl base at the same adjusted address static_cast gives.
    EXPECT_EQ(qobject_cast<CComponentControl*>(widget), static_cast<CComponentControl*>(&tool));
    EXPECT_EQ(qobject_cast<CComponentControl*>(object), static_cast<CComponentControl*>(&tool));
    EXPECT_EQ(qobject_cast<CToolControl*>(widget), &tool);
    EXPECT_EQ(widget->qt_metacast("CComponentControl"), static_cast<void*>(static_cast<CComponentControl*>(&tool)));

    QWidget plain;
    // A widget without that base casts to null.
    EXPECT_EQ(qobject_cast<CComponentControl*>(&plain), nullptr);
    CToolControl bare;
    EXPECT_STREQ(bare.metaObject()->className(), "CToolControl");
}

TEST(CToolControl, IsItsOwnWindowContents)
{
    FakeTool tool;
    IZarvoComponent* c = tool.GetComponentInterface();
    EXPECT_EQ(c->GetWidget(), &tool);
    // With the description left unchanged, the hint is 100 by 100.
    EXPECT_EQ(tool.sizeHint(), QSize(100, 100));

    // The marker is a separate interface object that points back to the component and reports its
    // own name and id.
    IZarvoInterface* marker = c->GetInterface(IID_IZarvoTool);
    ASSERT_NE(marker, nullptr);
    EXPECT_NE(dynamic_cast<IZarvoTool*>(marker), nullptr);
    EXPECT_EQ(marker->GetComponent(), c);
    EXPECT_EQ(marker->GetName(), QStringLiteral("ZarvoTool"));
    EXPECT_EQ(marker->GetInterfaceId(), IID_IZarvoTool);
}

TEST(CToolControl, SizeHintFollowsTheDescription)
{
    class Sized : public CToolControl
    {
    public:
        Sized()
        {
            m_description.m_nSizeHintWidth = 320;
            m_description.m_nSizeHintHeight = 240;
        }
    };
    // The hint is read from m_description, so a subclass setting its fields changes it.
    EXPECT_EQ(Sized().sizeHint(), QSize(320, 240));
}

TEST(CToolControl, DestroyLogsTheDestroyedTool)
{
    LogCapture log;
    bool deleted = false;
    auto* tool = new FakeTool;
    tool->m_pDeleted = &deleted;
    tool->GetComponentInterface()->Destroy();
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(log.Contains(QStringLiteral("Destroyed: CToolControl(")));
}
