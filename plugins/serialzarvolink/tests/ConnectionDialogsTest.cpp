/*
 * Tests the three connection dialogs: the serial-port picker, the connection-type chooser and the
 * connection list. Each test builds a dialog directly, clicks its buttons and reads its widgets
 * and results. Any dialog or message box that the code under test shows is answered by the
 * fixture's ScriptedPrompt, which replies from handlers queued before the click and records help
 * URLs and questions. The startup choice lives under the "Show Connection Dialog" key in
 * QSettings, so the tests write or remove that key before they build a dialog and read it back
 * after the dialog closes.
 */
#include "LinkPrototypeFixture.h"

#include "CConnectionDialog.h"
#include "CNewConnectionDialog.h"
#include "CNewSerialDialog.h"

#include "FakeComponents.h"
#include "InterfaceIds.h"

#include <QTest>

namespace
{
using ConnectionDialog = LinkPrototypeFixture;

// The single placeholder row the port dialog shows when it gets no ports.
const QString NoPort = QStringLiteral("No serial port available");

// Collects row texts in list order, so a comparison checks order as well as content; an empty list
// gives an empty QStringList.
QStringList Items(QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// Window traits every dialog here must share: application modal, fixed size and no context-help
// button.
void ExpectLinkDialogLook(QDialog* dialog)
{
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(dialog->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowContextHelpButtonHint);
}
}

// One dialog is closed several times, so each check shows the index is recomputed at every close.
// OK takes the current row, Cancel gives -1 even after an earlier OK, and OK with no current row
// also gives -1.
TEST(NewSerialDialog, OkTakesTheCurrentRowAndCancelNone)
{
    QWidget parent;
    // An 8x8 pixmap is non-null, so the check below proves that the dialog takes its icon from the
    // parent.
    parent.setWindowIcon(QIcon(QPixmap(8, 8)));
    CNewSerialDialog dialog({"COM1", "COM2"}, &parent);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add Serial Connection"));
    EXPECT_EQ(dialog.m_ui.label->text(), QStringLiteral("Select a serial port for Zarvo devices:"));
    EXPECT_EQ(Items(dialog.m_ui.m_listBox), (QStringList{"COM1", "COM2"}));
    EXPECT_EQ(dialog.m_ui.m_btnHelp->shortcut(), QKeySequence(Qt::Key_F1));
    ExpectLinkDialogLook(&dialog);
    EXPECT_FALSE(dialog.windowIcon().isNull());
    EXPECT_EQ(dialog.GetSelectedIndex(), -1);

    dialog.m_ui.m_listBox->setCurrentRow(1);
    dialog.m_ui.m_btnOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetSelectedIndex(), 1);

    dialog.m_ui.m_btnCancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.GetSelectedIndex(), -1);

    // Row -1 clears the current item, so OK then has nothing to report.
    dialog.m_ui.m_listBox->setCurrentRow(-1);
    dialog.m_ui.m_btnOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetSelectedIndex(), -1);

    // A double-click acts as OK.
    dialog.m_ui.m_listBox->setCurrentRow(0);
    // The signal is emitted directly, so no mouse event or event loop is needed.
    emit dialog.m_ui.m_listBox->itemDoubleClicked(dialog.m_ui.m_listBox->item(0));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetSelectedIndex(), 0);
}

// With no ports the placeholder row is disabled. Even when row 0 is forced current, OK reports -1,
// so the placeholder never counts as a port.
TEST(NewSerialDialog, WithoutPortsOfferNothingToChoose)
{
    CNewSerialDialog dialog({}, nullptr);
    EXPECT_EQ(Items(dialog.m_ui.m_listBox), QStringList{NoPort});
    EXPECT_FALSE(dialog.m_ui.m_listBox->isEnabled());
    dialog.m_ui.m_listBox->setCurrentRow(0);
    dialog.m_ui.m_btnOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetSelectedIndex(), -1);
}

// Both add dialogs open the same help topic and the connection list opens its own; ScriptedPrompt
// records the URLs instead of opening them.
TEST(NewSerialDialog, HelpOpensTheirTopics)
{
    ScriptedPrompt prompt;
    CNewSerialDialog ports({"COM1"}, nullptr);
    ports.m_ui.m_btnHelp->click();
    CNewConnectionDialog types(nullptr, {"Serial ZarvoLink"});
    EXPECT_EQ(types.windowTitle(), QStringLiteral("Add New Connection"));
    EXPECT_EQ(types.m_ui.label->text(), QStringLiteral("Choose the type of connection to establish:"));
    types.m_ui.m_btnHelp->click();
    // ASSERT stops the test before the indexing below can run past the list.
    ASSERT_EQ(prompt.openedUrls.size(), 2);
    EXPECT_TRUE(prompt.openedUrls[0].toString().endsWith(QStringLiteral("networking_topics/add_a_com_port.htm")));
    EXPECT_EQ(prompt.openedUrls[1], prompt.openedUrls[0]);

    CConnectionDialog connections(nullptr, nullptr);
    connections.m_ui.m_btnHelp->click();
    ASSERT_EQ(prompt.openedUrls.size(), 3);
    EXPECT_TRUE(prompt.openedUrls[2].toString().endsWith(QStringLiteral("system_setup/configure_connections.htm")));
}

// Box ticked when the key is absent or false; unticked with the hint shown only when it is true.
TEST_F(ConnectionDialog, EmptyListOffersTheStartupChoice)
{
    const struct
    {
        QVariant setting;
        bool ticked;
        bool hint;
    } cases[] = {{QVariant(), true, false}, {false, true, false}, {true, false, true}};
    for (const auto& c : cases) {
        // Labels failures with the stored value; the unset case prints an empty string.
        SCOPED_TRACE(c.setting.toString().toStdString());
        // Removes the key before each case so the previous case's value cannot leak into this one.
        QSettings().remove(QStringLiteral("Show Connection Dialog"));
        if (c.setting.isValid())
            QSettings().setValue(QStringLiteral("Show Connection Dialog"), c.setting);
        CConnectionDialog dialog(&m_framework, &m_mainWindow);
        ExpectLinkDialogLook(&dialog);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Configure Connections"));
        EXPECT_EQ(dialog.m_ui.m_listBox->count(), 0);
        // An empty list takes no focus; once it has rows it gets WheelFocus.
        EXPECT_EQ(dialog.m_ui.m_listBox->focusPolicy(), Qt::NoFocus);
        EXPECT_TRUE(dialog.m_ui.m_btnAdd->isEnabled());
        EXPECT_FALSE(dialog.m_ui.m_btnRemove->isEnabled());
        EXPECT_FALSE(dialog.m_ui.m_btnConfigure->isEnabled());
        EXPECT_EQ(dialog.m_ui.m_strDesc->text(), QStringLiteral("No connection selected."));
        EXPECT_FALSE(dialog.m_ui.m_btnStartup->isHidden());
        EXPECT_EQ(dialog.m_ui.m_btnStartup->isChecked(), c.ticked);
        EXPECT_EQ(!dialog.m_ui.m_txtStartup->isHidden(), c.hint);
    }
}

// With tools listed, the startup box hides and the first row is selected, and its port is named in
// the description. Configure stays disabled for a selected row and after a click.
TEST_F(ConnectionDialog, ListedConnectionsHideTheStartupChoice)
{
    MakeTool(QStringLiteral("COM1"));
    MakeTool(QStringLiteral("COM2"));
    QSettings().setValue(QStringLiteral("Show Connection Dialog"), true);
    CConnectionDialog dialog(&m_framework, &m_mainWindow);
    EXPECT_EQ(Items(dialog.m_ui.m_listBox), (QStringList{"Serial Port (COM1)", "Serial Port (COM2)"}));
    EXPECT_EQ(dialog.m_ui.m_listBox->focusPolicy(), Qt::WheelFocus);
    EXPECT_EQ(dialog.m_ui.m_listBox->currentRow(), 0);
    EXPECT_EQ(dialog.m_ui.m_strDesc->text(), QStringLiteral("Zarvo equipment is directly connected to serial port (COM1)."));
    EXPECT_TRUE(dialog.m_ui.m_btnRemove->isEnabled());
    EXPECT_FALSE(dialog.m_ui.m_btnConfigure->isEnabled());
    EXPECT_TRUE(dialog.m_ui.m_btnStartup->isHidden());
    // The hint follows the setting even beside the hidden box.
    EXPECT_FALSE(dialog.m_ui.m_txtStartup->isHidden());

    dialog.m_ui.m_listBox->setCurrentRow(1);
    EXPECT_EQ(dialog.m_ui.m_strDesc->text(), QStringLiteral("Zarvo equipment is directly connected to serial port (COM2)."));
    dialog.m_ui.m_btnConfigure->click();
    EXPECT_FALSE(dialog.m_ui.m_btnConfigure->isEnabled());
}

// With the prototype gone no connection type remains, so Add is disabled.
TEST_F(ConnectionDialog, WithoutConnectionTypeNothingCanBeAdded)
{
    m_framework.RemoveComponent(Prototype());
    CConnectionDialog dialog(&m_framework, nullptr);
    EXPECT_FALSE(dialog.m_ui.m_btnAdd->isEnabled());
}

// With one connection type, Add goes straight to the port dialog. A newly picked port becomes a
// tool and a list row, while picking a port that already has a tool adds nothing and only selects
// that port's row.
TEST_F(ConnectionDialog, AddCreatesTheToolOfThePickedPortOrSelectsItsRow)
{
    // Start lists the ports; switched off, it shows no dialog of its own.
    QSettings().setValue(QStringLiteral("Show Connection Dialog"), false);
    // Start enumerates the fake library's "COM1,COM2", so the port dialog lists COM1 at row 0 and
    // COM2 at row 1.
    m_pPrototype->Start();
    CConnectionDialog dialog(&m_framework, &m_mainWindow);
    // Queues a handler for the next dialog shown. It must be queued before the click, because Add
    // shows the dialog modally and the prompt answers from its queue. The handler returns the
    // result the way exec would.
    const auto pick = [this](int row) {
        m_prompt.PushDialog([row](QDialog* shown) {
            auto* ports = qobject_cast<CNewSerialDialog*>(shown);
            EXPECT_NE(ports, nullptr);
            // On the wrong dialog it rejects, so the test fails on the expectation above instead
            // of dereferencing null.
            if (!ports)
                return int(QDialog::Rejected);
            ports->m_ui.m_listBox->setCurrentRow(row);
            ports->m_ui.m_btnOk->click();
            return ports->result();
        });
    };
    pick(1);
    dialog.m_ui.m_btnAdd->click();
    EXPECT_EQ(ToolNames(), QStringList{"COM2"});
    EXPECT_EQ(Items(dialog.m_ui.m_listBox), QStringList{"Serial Port (COM2)"});
    EXPECT_EQ(dialog.m_ui.m_listBox->currentRow(), 0);
    EXPECT_EQ(dialog.m_ui.m_listBox->focusPolicy(), Qt::WheelFocus);
    EXPECT_TRUE(dialog.m_ui.m_btnStartup->isHidden());
    EXPECT_TRUE(dialog.m_ui.m_txtStartup->isHidden());

    // Picking COM1 appends it as row 1. Picking COM2 again then adds no tool and moves the
    // selection back to row 0, which is COM2's existing row.
    pick(0);
    dialog.m_ui.m_btnAdd->click();
    pick(1);
    dialog.m_ui.m_btnAdd->click();
    EXPECT_EQ(ToolNames(), (QStringList{"COM2", "COM1"}));
    EXPECT_EQ(Items(dialog.m_ui.m_listBox), (QStringList{"Serial Port (COM2)", "Serial Port (COM1)"}));
    EXPECT_EQ(dialog.m_ui.m_listBox->currentRow(), 0);

    // A cancelled port dialog leaves the list as it is.
    m_prompt.PushDialog([](QDialog*) { return int(QDialog::Rejected); });
    dialog.m_ui.m_btnAdd->click();
    EXPECT_EQ(dialog.m_ui.m_listBox->count(), 2);

    // Close accepts, and GetResult gives one record per listed tool in list order, holding the
    // class id and the port as the tool name.
    dialog.m_ui.m_btnClose->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QList<CLinkToolRecord> result = dialog.GetResult();
    ASSERT_EQ(result.size(), 2);
    EXPECT_EQ(result[0].m_classId, CLSID_SerialZarvoLinkTool);
    EXPECT_EQ(result[0].m_strToolName, QStringLiteral("COM2"));
    EXPECT_EQ(result[1].m_strToolName, QStringLiteral("COM1"));
}

// A second prototype whose tool accepts IID_IZarvoLinkDevice counts as a connection type, so Add
// first shows the type chooser. The chooser lists display names in component order. Rejecting it
// creates nothing, and choosing row 1 calls the other prototype's CreateTool once.
TEST_F(ConnectionDialog, SeveralConnectionTypesAreOfferedToChooseFrom)
{
    // Handed to the framework; the fixture destructor removes every component.
    auto* other = new FakePrototype;
    other->ToolAccepts(IID_IZarvoLinkDevice);
    other->Description().m_strDisplayName = QStringLiteral("Other Link");
    m_framework.AddComponent(other->GetComponentInterface());
    CConnectionDialog dialog(&m_framework, nullptr);

    QStringList offered;
    m_prompt.PushDialog([&offered](QDialog* shown) {
        auto* types = qobject_cast<CNewConnectionDialog*>(shown);
        EXPECT_NE(types, nullptr);
        if (types)
            offered = Items(types->m_ui.m_listBox);
        // Sets the dialog's result the way a real close would, in addition to the value returned
        // to the prompt.
        shown->reject();
        return int(QDialog::Rejected);
    });
    dialog.m_ui.m_btnAdd->click();
    EXPECT_EQ(offered, (QStringList{"Serial ZarvoLink", "Other Link"}));
    EXPECT_EQ(other->Calls(QStringLiteral("CreateTool")), 0);

    m_prompt.PushDialog([](QDialog* shown) {
        auto* types = qobject_cast<CNewConnectionDialog*>(shown);
        types->m_ui.m_listBox->setCurrentRow(1);
        types->m_ui.m_btnOk->click();
        return types->result();
    });
    dialog.m_ui.m_btnAdd->click();
    EXPECT_EQ(other->Calls(QStringLiteral("CreateTool")), 1);
}

// Remove asks first. Answering No keeps the tool and the row; answering Yes removes both and
// returns the dialog to its empty state, with the startup box and hint visible.
TEST_F(ConnectionDialog, RemoveAsksFirstAndTakesTheToolAway)
{
    MakeTool(QStringLiteral("COM1"));
    CConnectionDialog dialog(&m_framework, &m_mainWindow);
    m_prompt.PushButton(QMessageBox::No);
    dialog.m_ui.m_btnRemove->click();
    EXPECT_EQ(dialog.m_ui.m_listBox->count(), 1);
    EXPECT_EQ(ToolNames(), QStringList{"COM1"});

    m_prompt.PushButton(QMessageBox::Yes);
    dialog.m_ui.m_btnRemove->click();
    // The prompt keeps every question asked, so index 1 is the one answered Yes.
    ASSERT_EQ(m_prompt.AskedSoFar().size(), 2);
    EXPECT_EQ(m_prompt.AskedSoFar()[1].title, QStringLiteral("Removing Connection"));
    EXPECT_EQ(m_prompt.AskedSoFar()[1].text,
              QStringLiteral("Removing this hardware might affect the operation of other hardware in the "
                             "system.\n\nDo you wish to proceed?"));
    EXPECT_TRUE(ToolNames().isEmpty());
    EXPECT_EQ(dialog.m_ui.m_listBox->count(), 0);
    EXPECT_EQ(dialog.m_ui.m_listBox->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(dialog.m_ui.m_strDesc->text(), QStringLiteral("No connection selected."));
    EXPECT_FALSE(dialog.m_ui.m_btnRemove->isEnabled());
    EXPECT_FALSE(dialog.m_ui.m_btnStartup->isHidden());
    EXPECT_FALSE(dialog.m_ui.m_txtStartup->isHidden());
}

// Three dialogs share QSettings in turn, and a Close stores the opposite of the box's state. The
// first starts ticked with the key absent and writes nothing when rejected. The second is unticked
// and closed, which stores true. The third therefore starts unticked, is ticked and closed, which
// stores false.
TEST_F(ConnectionDialog, CloseWritesTheStartupChoiceAndTheFrameLeavesItAlone)
{
    {
        CConnectionDialog dialog(&m_framework, nullptr);
        ASSERT_TRUE(dialog.m_ui.m_btnStartup->isChecked());
        ASSERT_TRUE(dialog.m_ui.m_txtStartup->isHidden());
        dialog.m_ui.m_btnStartup->click();
        EXPECT_FALSE(dialog.m_ui.m_txtStartup->isHidden());
        dialog.m_ui.m_btnStartup->click();
        // Ticking again keeps the hint.
        EXPECT_FALSE(dialog.m_ui.m_txtStartup->isHidden());
        dialog.reject();
        EXPECT_FALSE(QSettings().contains(QStringLiteral("Show Connection Dialog")));
    }
    {
        CConnectionDialog dialog(&m_framework, nullptr);
        dialog.m_ui.m_btnStartup->click();
        dialog.m_ui.m_btnClose->click();
        EXPECT_TRUE(QSettings().value(QStringLiteral("Show Connection Dialog")).toBool());
        // No tools were added, so the result is empty.
        EXPECT_TRUE(dialog.GetResult().isEmpty());
    }
    {
        CConnectionDialog dialog(&m_framework, nullptr);
        EXPECT_FALSE(dialog.m_ui.m_btnStartup->isChecked());
        dialog.m_ui.m_btnStartup->click();
        dialog.m_ui.m_btnClose->click();
        EXPECT_FALSE(QSettings().value(QStringLiteral("Show Connection Dialog")).toBool());
    }
}
