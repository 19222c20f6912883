/*
 * Exercises CNotesPrototype through the framework fixture: its description and its single View
 * menu entry, the entry opening and closing the Notes tool and tracking it when the tool comes or
 * goes by other means, the "Show" state value deciding whether Start opens the tool, passing the
 * option on to the tool, and scene save and load through CNoteStore. The helpers reach the
 * prototype object behind its component interface and look the tool up by class id.
 */
#include "CNotesPrototype.h"
#include "IZarvoPrototype.h"
#include "NotesTestSupport.h"

#include <QAction>
#include <QToolButton>

namespace
{
using Items = QList<QPair<QString, QString>>;

class CNotesPrototypeTest : public NotesTest
{
protected:
    QAction* Action() { return PrototypeObject()->MenuAction(); }
    // Casts the component interface to XZarvoComponent and takes its m_pOwner; dynamic_cast yields
    // null when the owner is not a CNotesPrototype.
    CNotesPrototype* PrototypeObject()
    {
        return dynamic_cast<CNotesPrototype*>(static_cast<CComponentControl::XZarvoComponent*>(m_pPrototype)->m_pOwner);
    }
    bool Start() { return m_plugin.GetPrototype()->Start(); }
    // Null when no Notes tool is open, which the tests use as "closed".
    IZarvoComponent* Tool() { return m_framework.FindComponent(CLSID_NotesTool, QString(), true); }
};
}

TEST_F(CNotesPrototypeTest, DescribesItselfAndOffersACheckableViewEntry)
{
    // The plugin exposes exactly one tool class, the Notes tool.
    EXPECT_EQ(m_plugin.GetToolClassIds(), QList<GUID>{CLSID_NotesTool});
    const CComponentDescription* description = m_pPrototype->GetDescription();
    EXPECT_EQ(GUIDToString(description->m_classId), QStringLiteral("{57AA4642-35B0-4763-84AB-73DDCCFA03F7}"));
    EXPECT_EQ(description->m_strDisplayName, QStringLiteral("Notes Manager"));
    EXPECT_EQ(description->m_nSortOrder, 310);
    EXPECT_EQ(description->m_nHelpTopic, 705);
    EXPECT_EQ(description->m_placement[0], 1);

    const QList<CMenuInfo> menus = m_pPrototype->GetMenuInfo();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0].m_strMenu, QStringLiteral("&View"));
    EXPECT_EQ(menus[0].m_pToolBarAction, nullptr);
    // The menu entry's action is the same object the prototype keeps, and no toolbar action is
    // offered.
    ASSERT_EQ(menus[0].m_pMenuAction, Action());
    EXPECT_EQ(Action()->text(), QStringLiteral("&Notes Manager"));
    EXPECT_EQ(Action()->statusTip(), QStringLiteral("Show or hide the Notes Manager"));
    EXPECT_TRUE(Action()->isCheckable());
    EXPECT_FALSE(Action()->isChecked());
}

TEST_F(CNotesPrototypeTest, MenuEntryOpensAndClosesTheToolAndFollowsIt)
{
    // With no tool open, triggering creates an unnamed tool and checks the entry; a second trigger
    // removes it and clears the check.
    Action()->trigger();
    ASSERT_NE(Tool(), nullptr);
    EXPECT_TRUE(Action()->isChecked());
    EXPECT_TRUE(Tool()->GetName().isEmpty());

    Action()->trigger();
    EXPECT_EQ(Tool(), nullptr);
    EXPECT_FALSE(Action()->isChecked());

    // A tool that comes or goes any other way moves the check mark too.
    OpenTool();
    EXPECT_TRUE(Action()->isChecked());
    m_framework.RemoveComponent(Tool());
    EXPECT_FALSE(Action()->isChecked());

    // With the fixture no longer making tools, triggering opens nothing, and the entry must not
    // stay checked.
    m_bCreateTools = false;
    Action()->trigger();
    EXPECT_EQ(Tool(), nullptr);
    EXPECT_FALSE(Action()->isChecked()) << "a tool that could not be made leaves the entry unchecked";
}

TEST_F(CNotesPrototypeTest, ShowInTheStateFileDecidesWhetherStartOpensTheTool)
{
    Items state;
    // Before any tool is open, the state (kind 1) holds a single Show=false pair.
    ASSERT_TRUE(m_pPrototype->SaveSettings(&state, 1));
    EXPECT_EQ(state, (Items{{QStringLiteral("Show"), QStringLiteral("false")}}));

    // The default opens the tool, named "NotesTool", with the editing permission.
    m_pPrototype->SetOption(4, 1, 0);
    ASSERT_TRUE(Start());
    ASSERT_NE(Tool(), nullptr);
    EXPECT_EQ(Tool()->GetName(), QStringLiteral("NotesTool"));
    state.clear();
    m_pPrototype->SaveSettings(&state, 1);
    EXPECT_EQ(state, (Items{{QStringLiteral("Show"), QStringLiteral("true")}}));
    m_framework.RemoveComponent(Tool());

    // Only the exact value "true" opens the tool; "TRUE" and "1" do not, and the unrelated "Other"
    // key has no effect.
    const struct
    {
        const char* value;
        bool opens;
    } cases[] = {{"false", false}, {"true", true}, {"TRUE", false}, {"1", false}};
    for (const auto& c : cases) {
        // The creation count is reset so each case sees only its own Start: one creation when it
        // opens, none otherwise.
        m_nCreated = 0;
        m_pPrototype->LoadSettings({{QStringLiteral("Other"), QStringLiteral("true")},
                                    {QStringLiteral("Show"), QString::fromLatin1(c.value)}},
                                   1);
        Start();
        EXPECT_EQ(Tool() != nullptr, c.opens) << c.value;
        EXPECT_EQ(m_nCreated, c.opens ? 1 : 0) << c.value;
        // The tool is removed so the next case starts with none open.
        if (Tool())
            m_framework.RemoveComponent(Tool());
    }
}

TEST_F(CNotesPrototypeTest, PassesTheEditingPermissionOnToTheTool)
{
    // Option 4 set to 0 before Start makes the tool start without editing rights, so Edit stays
    // off with one row selected.
    EXPECT_TRUE(m_pPrototype->SetOption(4, 0, 0));
    Start();
    CNotesTool* tool = qobject_cast<CNotesTool*>(Tool()->GetWidget());
    AddNotes({QStringLiteral("a")});
    tool->List()->Item(0)->SetSelected(true);
    QToolButton* edit = Button(tool, QStringLiteral("Edit Note"));
    EXPECT_FALSE(edit->isEnabled()) << "the tool started without editing rights";

    EXPECT_TRUE(m_pPrototype->SetOption(4, 1, 0));
    EXPECT_TRUE(edit->isEnabled());
    // The prototype returns true for any option id and passes it on; the tool reacts only to
    // option 4, so Edit stays on.
    EXPECT_TRUE(m_pPrototype->SetOption(7, 0, 0)) << "the prototype takes any option as the permission";
    EXPECT_TRUE(edit->isEnabled()) << "the tool itself only reacts to option 4";
}

TEST_F(CNotesPrototypeTest, ScenesCarryTheNotesAndResetClearsThem)
{
    AddNotes({QStringLiteral("one"), QStringLiteral("two")});
    // The existing "Before" pair is kept and one "Note" pair per note follows it: 1 + 2 = 3 pairs
    // in store order.
    Items scene{{QStringLiteral("Before"), QStringLiteral("x")}};
    ASSERT_TRUE(m_pPrototype->SaveSettings(&scene, 2));
    ASSERT_EQ(scene.size(), 3);
    EXPECT_EQ(scene[1].first, QStringLiteral("Note"));
    EXPECT_TRUE(scene[2].second.endsWith(QStringLiteral("#two#")));

    // Resetting the scene empties the store.
    m_pPrototype->ResetScene();
    EXPECT_TRUE(CNoteStore::Instance().GetNotes().isEmpty());

    ASSERT_TRUE(m_pPrototype->LoadSettings(scene, 2));
    EXPECT_EQ(CNoteStore::Instance().GetNotes().size(), 2);
    // A scene without notes empties the store.
    m_pPrototype->LoadSettings({}, 2);
    EXPECT_TRUE(CNoteStore::Instance().GetNotes().isEmpty());
}
