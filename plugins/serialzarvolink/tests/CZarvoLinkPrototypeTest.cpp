/*
 * Tests the serial link prototype through LinkPrototypeFixture: its description and alert
 * definitions, how it loads and saves the list of remembered ports, and how Start, SceneLoaded and
 * ResetScene bring the scene's serial tools in line with that list. m_prompt scripts the message
 * boxes and dialogs the prototype opens, and PickPort and Press answer them. MakeTool, ToolNames
 * and RememberedNames set up and read the scene and the remembered list. The Configure action
 * follows design mode and the editing option, and the last test checks the plugin that hands out
 * the prototype and creates tools.
 */
#include "LinkPrototypeFixture.h"

#include "CConnectionDialog.h"
#include "CNewSerialDialog.h"
#include "SerialZarvoLinkPlugin.h"

#include "FakeComponents.h"
#include "GuidText.h"
#include "InterfaceIds.h"

#include <QAction>

namespace
{
using LinkPrototype = LinkPrototypeFixture;

// The exact message expected when a loaded scene's tools are changed to match the remembered
// ports.
const QString SceneChanged = QStringLiteral("The scene has been changed to match the serial port configuration of this computer.");
// The tool class id in the text form that saved Tool items carry before the comma and the port
// name.
const QString ToolId = QStringLiteral("{57AA4642-5E6C-4D80-B922-8E73EFDB3417}");

// Picks a row of the port dialog and presses OK.
std::function<int(QDialog*)> PickPort(int row)
{
    // Builds a dialog handler for m_prompt: a negative row leaves the selection as it is, and the
    // dialog's result is what the prompt returns.
    return [row](QDialog* dialog) {
        auto* ports = qobject_cast<CNewSerialDialog*>(dialog);
        EXPECT_NE(ports, nullptr);
        if (!ports)
            return int(QDialog::Rejected);
        if (row >= 0)
            ports->m_ui.m_listBox->setCurrentRow(row);
        ports->m_ui.m_btnOk->click();
        return ports->result();
    };
}

std::function<int(QDialog*)> Press(const char* button)
{
    // Clicks the push button with the given object name; a missing button fails the test and
    // returns the dialog's result unchanged.
    return [button](QDialog* dialog) {
        auto* widget = dialog->findChild<QPushButton*>(QString::fromLatin1(button));
        EXPECT_NE(widget, nullptr) << button;
        if (widget)
            widget->click();
        return dialog->result();
    };
}
}

TEST_F(LinkPrototype, DescribesItselfAndItsAlertTypes)
{
    const CComponentDescription* description = Prototype()->GetDescription();
    EXPECT_EQ(description->m_classId, CLSID_ZarvoLinkPrototype);
    EXPECT_EQ(description->m_strDisplayName, QStringLiteral("Serial ZarvoLink"));
    EXPECT_EQ(description->m_nHelpTopic, 501);
    EXPECT_EQ(description->m_nSortOrder, 4000);
    EXPECT_EQ(description->m_strBuildDate, QStringLiteral("Dec  3 2007"));
    EXPECT_EQ(QList<int>(description->m_windowFlags, description->m_windowFlags + 6), (QList<int>{1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(description->m_version[0], 5);
    EXPECT_EQ(description->m_version[1], 0);
    auto* prototype = dynamic_cast<IZarvoPrototype*>(Prototype()->GetInterface(IID_IZarvoPrototype));
    ASSERT_NE(prototype, nullptr);
    // The prototype accepts only version 2 of the link-device interface.
    EXPECT_TRUE(prototype->SupportsInterface(IID_IZarvoLinkDevice, 2));
    EXPECT_FALSE(prototype->SupportsInterface(IID_IZarvoLinkDevice, 1));

    const QList<CMenuInfo> menus = Prototype()->GetMenuInfo();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0].m_strMenu, QStringLiteral("&Devices"));
    EXPECT_EQ(menus[0].m_pMenuAction->text(), QStringLiteral("Configure Connections..."));
    EXPECT_EQ(menus[0].m_pMenuAction->statusTip(), QStringLiteral("Set up connections to be used in live mode"));
    EXPECT_EQ(menus[0].m_pToolBarAction, nullptr);

    auto* master = dynamic_cast<IAlertMaster*>(Prototype()->GetInterface(IID_IAlertMaster));
    ASSERT_NE(master, nullptr);
    // Five definitions in this fixed order, each text prefixed with the display name, none with a
    // threshold.
    const std::vector<CAlertDefinition> definitions = master->GetAlertDefinitions();
    const GUID ids[] = {ALERT_SerialNotAvailable, ALERT_SerialNotReceiving, ALERT_SerialBadData, ALERT_SerialNoCts,
                        ALERT_SerialNoHardware};
    const char* texts[] = {"Not available", "Not receiving data", "Receiving bad data", "No CTS", "No hardware detected"};
    ASSERT_EQ(definitions.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(definitions[i].m_id, ids[i]);
        EXPECT_EQ(definitions[i].m_strText, QStringLiteral("Serial ZarvoLink: ") + QLatin1String(texts[i]));
        EXPECT_TRUE(definitions[i].m_bNoThreshold);
        EXPECT_EQ(definitions[i].m_nMaximum, 0);
    }
    // Thresholds start switched on with value 0. Setting no-CTS off with 7 is stored and makes the
    // registry filter stop it, and the last call switches it back on for later tests.
    bool off = true;
    int value = -1;
    master->GetThreshold(ALERT_SerialNoCts, &off, &value);
    EXPECT_FALSE(off);
    EXPECT_EQ(value, 0);
    master->SetThreshold(ALERT_SerialNoCts, true, 7);
    master->GetThreshold(ALERT_SerialNoCts, &off, &value);
    EXPECT_TRUE(off);
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(CSerialLinkRegistry::Instance().m_alertFilter.Passes(ALERT_SerialNoCts, 0));
    master->SetThreshold(ALERT_SerialNoCts, false, 0);
}

TEST_F(LinkPrototype, RememberedConnectionsRoundTripAsToolItems)
{
    // Only Tool items that contain a comma are read, and the port is everything after the first
    // comma, so the last item gives COM,2. Kind 1 loads the remembered list; kind 2 below is scene
    // settings and leaves it alone.
    Prototype()->LoadSettings({{"Tool", ToolId + ",COM1"},
                               {"Tool", "no comma"},
                               {"Other", ToolId + ",COM7"},
                               {"Tool", ToolId + ",COM,2"}},
                              1);
    EXPECT_EQ(RememberedNames(), (QStringList{"COM1", "COM,2"}));
    EXPECT_EQ(m_pPrototype->GetRememberedConnections().first().m_classId, CLSID_SerialZarvoLinkTool);

    // Scene settings leave the remembered connections alone.
    Prototype()->LoadSettings({{"Tool", ToolId + ",COM9"}}, 2);
    EXPECT_EQ(RememberedNames(), (QStringList{"COM1", "COM,2"}));

    // Saving kind 1 writes the remembered tools back in order, plus at least five FilterItem
    // entries; saving kind 2 writes no Tool item.
    QList<QPair<QString, QString>> saved;
    Prototype()->SaveSettings(&saved, 1);
    QStringList tools;
    int filterItems = 0;
    for (const auto& item : saved) {
        if (item.first == QLatin1String("Tool"))
            tools << item.second;
        else if (item.first == QLatin1String("FilterItem"))
            ++filterItems;
    }
    EXPECT_EQ(tools, (QStringList{ToolId + ",COM1", ToolId + ",COM,2"}));
    EXPECT_GE(filterItems, 5);

    QList<QPair<QString, QString>> scene;
    Prototype()->SaveSettings(&scene, 2);
    for (const auto& item : scene)
        EXPECT_NE(item.first, QStringLiteral("Tool"));
}

TEST_F(LinkPrototype, StartWithRememberedConnectionsNeverShowsTheDialog)
{
    QSettings().setValue(QStringLiteral("Show Connection Dialog"), true);
    Remember({"COM1", "COM2"});
    auto* prototype = dynamic_cast<IZarvoPrototype*>(Prototype()->GetInterface(IID_IZarvoPrototype));
    // Start returns true and takes its ports from the remembered list; ResetScene then makes one
    // tool for each.
    EXPECT_TRUE(prototype->Start());
    EXPECT_EQ(m_pPrototype->GetPortNames(), (QStringList{"COM1", "COM2"}));
    Prototype()->ResetScene();
    EXPECT_EQ(ToolNames(), (QStringList{"COM1", "COM2"}));
}

TEST_F(LinkPrototype, FirstStartOffersTheConnectionDialogOnce)
{
    // The COM2 tool already in the scene is the one row the connection dialog lists, and closing
    // the dialog remembers COM2.
    MakeTool(QStringLiteral("COM2"));
    m_prompt.PushDialog([](QDialog* dialog) {
        auto* connections = qobject_cast<CConnectionDialog*>(dialog);
        EXPECT_NE(connections, nullptr);
        if (!connections)
            return int(QDialog::Rejected);
        EXPECT_EQ(connections->m_ui.m_listBox->count(), 1);
        connections->m_ui.m_btnClose->click();
        return connections->result();
    });
    auto* prototype = dynamic_cast<IZarvoPrototype*>(Prototype()->GetInterface(IID_IZarvoPrototype));
    prototype->Start();
    EXPECT_EQ(RememberedNames(), QStringList{"COM2"});
    // The check box started ticked: the dialog is not offered again.
    EXPECT_FALSE(QSettings().value(QStringLiteral("Show Connection Dialog")).toBool());

    // The dialog's tools exist: the reset right after start makes none; a
    // reset after the scene was cleared does.
    Prototype()->ResetScene();
    EXPECT_EQ(ToolNames(), QStringList{"COM2"});
    // The tool is removed and a second reset recreates it from the remembered list.
    m_framework.RemoveComponent(m_framework.FindComponent(CLSID_SerialZarvoLinkTool, QStringLiteral("COM2"), false));
    Prototype()->ResetScene();
    EXPECT_EQ(ToolNames(), QStringList{"COM2"});
}

TEST_F(LinkPrototype, StartKeepsQuietWhenTheDialogIsSwitchedOff)
{
    QSettings().setValue(QStringLiteral("Show Connection Dialog"), false);
    // With an empty list and the dialog switched off, Start asks nothing and the reset scene has
    // no serial tool.
    Remember({});
    auto* prototype = dynamic_cast<IZarvoPrototype*>(Prototype()->GetInterface(IID_IZarvoPrototype));
    prototype->Start();
    EXPECT_TRUE(m_prompt.AskedSoFar().isEmpty());
    Prototype()->ResetScene();
    EXPECT_TRUE(ToolNames().isEmpty());
}

TEST_F(LinkPrototype, CreateToolReturnsAnExistingToolOrAsksForAPort)
{
    // The port dialog lists COM1, COM2 and COM3 as rows 0 to 2.
    m_library.m_enumText = QStringLiteral("COM1,COM2,COM3");
    Remember({"COM9"});
    auto* prototype = dynamic_cast<IZarvoPrototype*>(Prototype()->GetInterface(IID_IZarvoPrototype));
    prototype->Start();
    IZarvoComponent* com1 = MakeTool(QStringLiteral("COM1"));
    // A name matching an existing tool returns that tool without any dialog.
    EXPECT_EQ(prototype->CreateTool(QStringLiteral("COM1"), 0), com1);

    // An empty name opens the port dialog; row 1 makes a new COM2 tool.
    m_prompt.PushDialog(PickPort(1));
    IZarvoComponent* com2 = prototype->CreateTool(QString(), 2);
    ASSERT_NE(com2, nullptr);
    EXPECT_EQ(com2->GetName(), QStringLiteral("COM2"));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Creating")));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Returning Tool")));

    // Picking the port of an existing tool returns that tool rather than a second one.
    m_prompt.PushDialog(PickPort(0));
    EXPECT_EQ(prototype->CreateTool(QString(), 0), com1);
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Returning")));

    const QString failure = QStringLiteral(" failure to find or create the tool.");
    m_log.Clear();
    // OK with no row picked gives null without the failure line, unlike Cancel below.
    m_prompt.PushDialog(PickPort(-1));
    EXPECT_EQ(prototype->CreateTool(QString(), 0), nullptr);
    EXPECT_FALSE(m_log.HasLine(failure));

    m_prompt.PushDialog(Press("m_btnCancel"));
    EXPECT_EQ(prototype->CreateTool(QString(), 0), nullptr);
    EXPECT_TRUE(m_log.HasLine(failure));

    m_log.Clear();
    // With the fixture refusing new tools, even a picked port gives null, logs the failure and
    // leaves the scene's tools as they were.
    m_bRefuseTools = true;
    m_prompt.PushDialog(PickPort(2));
    EXPECT_EQ(prototype->CreateTool(QString(), 0), nullptr);
    EXPECT_TRUE(m_log.HasLine(failure));
    EXPECT_EQ(ToolNames(), (QStringList{"COM1", "COM2"}));
}

TEST_F(LinkPrototype, SceneFromAnotherComputerWithOnePortTakesTheRememberedName)
{
    Remember({"COM1"});
    // The only scene tool is on a port not remembered: it gives way to COM1, the user is told
    // once, and the remembered list stays.
    MakeTool(QStringLiteral("COM3"));
    m_prompt.PushButton(QMessageBox::Ok);
    Prototype()->SceneLoaded();
    EXPECT_EQ(ToolNames(), QStringList{"COM1"});
    ASSERT_EQ(m_prompt.AskedSoFar().size(), 1);
    EXPECT_EQ(m_prompt.AskedSoFar()[0].title, QStringLiteral("Vantrel"));
    EXPECT_EQ(m_prompt.AskedSoFar()[0].text, SceneChanged);
    EXPECT_EQ(RememberedNames(), QStringList{"COM1"});
}

TEST_F(LinkPrototype, SceneToolsNotRememberedAreReplacedByTheRememberedOnes)
{
    Remember({"COM1", "COM2"});
    // Neither scene port is remembered, so both give way to the two remembered ports and a single
    // message is shown.
    MakeTool(QStringLiteral("COM4"));
    MakeTool(QStringLiteral("COM3"));
    m_prompt.PushButton(QMessageBox::Ok);
    Prototype()->SceneLoaded();
    EXPECT_EQ(ToolNames(), (QStringList{"COM1", "COM2"}));
    EXPECT_EQ(m_prompt.AskedTexts(), QStringList{SceneChanged});
    EXPECT_EQ(RememberedNames(), (QStringList{"COM1", "COM2"}));
}

TEST_F(LinkPrototype, SceneOfRememberedPortsOnlyGetsTheMissingToolsQuietly)
{
    Remember({"COM1", "COM2"});
    // The scene already holds COM2, so COM1 is added after it without a message.
    MakeTool(QStringLiteral("COM2"));
    Prototype()->SceneLoaded();
    EXPECT_TRUE(m_prompt.AskedSoFar().isEmpty());
    EXPECT_EQ(ToolNames(), (QStringList{"COM2", "COM1"}));
    // The remembered list now equals the tools present, in their order.
    EXPECT_EQ(RememberedNames(), (QStringList{"COM2", "COM1"}));
}

TEST_F(LinkPrototype, APortIsOneConnectionWhateverTheScenesDid)
{
    // A state file that holds a port twice.
    Remember({"COM1", "COM1", "COM2"});
    EXPECT_EQ(RememberedNames(), (QStringList{"COM1", "COM2"}));

    // The framework takes a removed tool out of the scene at once and
    // destroys it later: meanwhile it is no connection.
    Remember({"COM1"});
    IZarvoComponent* replaced = MakeTool(QStringLiteral("COM1"));
    // The tool leaves the scene list before the prototype hears of its removal, then a new COM1
    // tool appears; SceneLoaded still counts one COM1 connection.
    m_framework.m_components.removeAll(replaced);
    Prototype()->ComponentRemoved(replaced);
    MakeTool(QStringLiteral("COM1"));
    Prototype()->SceneLoaded();
    EXPECT_EQ(RememberedNames(), QStringList{"COM1"});
    replaced->Destroy();

    // A scene that holds a port twice keeps one tool of it.
    MakeTool(QStringLiteral("COM1"));
    ASSERT_EQ(ToolNames(), (QStringList{"COM1", "COM1"}));
    Prototype()->SceneLoaded();
    EXPECT_EQ(ToolNames(), QStringList{"COM1"});
    EXPECT_EQ(RememberedNames(), QStringList{"COM1"});
    EXPECT_TRUE(m_prompt.AskedSoFar().isEmpty());
}

TEST_F(LinkPrototype, ConfigureIsOfferedInDesignModeWhileEditingIsAllowed)
{
    // A plain tool given the serial class id, so it records the editing options the prototype
    // passes on.
    auto* serial = new FakeTool;
    serial->SetClassId(CLSID_SerialZarvoLinkTool);
    m_framework.AddComponent(serial->GetComponentInterface());
    QAction* configure = m_pPrototype->GetConfigureAction();

    // Option 4 with value 0 turns editing off and disables Configure; value 1 turns it on again,
    // and the serial tool receives both values in turn.
    EXPECT_TRUE(Prototype()->SetOption(4, 0, 0));
    EXPECT_FALSE(configure->isEnabled());
    Prototype()->SetOption(4, 1, 0);
    EXPECT_TRUE(configure->isEnabled());
    EXPECT_EQ(serial->m_editingOptions, (QList<int>{0, 1}));

    // Going live disables Configure; back in design mode it is enabled again.
    m_framework.m_bLive = true;
    Prototype()->SetMode(true);
    EXPECT_FALSE(configure->isEnabled());
    m_framework.m_bLive = false;
    Prototype()->SetMode(false);
    EXPECT_TRUE(configure->isEnabled());
}

TEST_F(LinkPrototype, ConfigureRemembersTheConnectionsOfAClosedDialogOnly)
{
    Remember({"COM7"});
    MakeTool(QStringLiteral("COM1"));
    // A rejected dialog keeps the remembered COM7 and writes no show-dialog setting.
    m_prompt.PushDialog([](QDialog* dialog) {
        dialog->reject();
        return dialog->result();
    });
    m_pPrototype->GetConfigureAction()->trigger();
    EXPECT_EQ(RememberedNames(), QStringList{"COM7"});
    EXPECT_FALSE(QSettings().contains(QStringLiteral("Show Connection Dialog")));

    // Closed with its Close button, the dialog remembers the scene's COM1 in place of COM7.
    m_prompt.PushDialog(Press("m_btnClose"));
    m_pPrototype->GetConfigureAction()->trigger();
    EXPECT_EQ(RememberedNames(), QStringList{"COM1"});
}

TEST(SerialZarvoLinkPluginTest, OffersItsPrototypeAndMakesSerialTools)
{
    auto* plugin = new SerialZarvoLinkPlugin;
    // qt_metacast must answer for the class name, the plugin interface and the plugin id string.
    for (const char* name : {"SerialZarvoLinkPlugin", "IZarvoComponentPlugin", "com.zarvo.ZVT.ComponentPlugin/1.0"})
        EXPECT_NE(plugin->qt_metacast(name), nullptr) << name;
    EXPECT_EQ(plugin->GetToolClassIds(), QList<GUID>{CLSID_SerialZarvoLinkTool});
    IZarvoComponent* prototype = plugin->GetPrototypeComponent();
    // The prototype component is created once and returned again on later calls.
    EXPECT_EQ(prototype, plugin->GetPrototypeComponent());
    EXPECT_EQ(prototype->GetDescription()->m_classId, CLSID_ZarvoLinkPrototype);
    EXPECT_NE(plugin->GetPrototype(), nullptr);
    // The tool is destroyed through its own Destroy before the plugin is deleted.
    IZarvoComponent* tool = plugin->CreateTool(QStringLiteral("ignored"), 1);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetDescription()->m_classId, CLSID_SerialZarvoLinkTool);
    tool->Destroy();
    delete plugin;
}
