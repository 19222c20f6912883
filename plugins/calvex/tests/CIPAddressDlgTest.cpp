// The network settings dialog: the mode buttons, the address checks and what
// OK leaves in the store copy.
#include "CIPAddressDlg.h"
#include "CCalvexPropertyStore.h"
#include "ScriptedPrompt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// The title every network message box is expected to carry.
const QString Title = QStringLiteral("KT7 Network Settings");

class NetworkDialog : public ::testing::Test
{
protected:
    // The current addresses go into tokens that the dialog shows as labels, while the stored
    // manual addresses differ from them, so the tests can tell which source a field came from. Per
    // these tests, IP mode 3 checks DHCP and mode 1 checks Manual.
    NetworkDialog()
    {
        m_store.SetTokens(QStringLiteral("MAC_ADDR"), -1, {QStringLiteral("00:0E:DD:01:02:03")});
        m_store.SetTokens(QStringLiteral("CURRENT_IP_ADDR"), -1, {QStringLiteral("192.168.1.40")});
        m_store.SetTokens(QStringLiteral("CURRENT_SUBNET"), -1, {QStringLiteral("255.255.255.0")});
        m_store.SetTokens(QStringLiteral("CURRENT_GATEWAY"), -1, {QStringLiteral("192.168.1.1")});
        m_store.SetIpAddr(QStringLiteral("192.168.1.50"));
        m_store.SetSubnet(QStringLiteral("255.255.0.0"));
        m_store.SetGateway(QStringLiteral("192.168.1.254"));
        m_store.SetIpMode(3);
    }

    // Fills the three fields and presses OK.
    void Submit(CIPAddressDlg* dialog, const QString& ip, const QString& subnet, const QString& gateway)
    {
        // Sets the three fields directly, without typing through the mask, then clicks OK, whose
        // handler checks and stores.
        dialog->m_wndEditIpAddress->setText(ip);
        dialog->m_wndEditSubnet->setText(subnet);
        dialog->m_wndEditGateway->setText(gateway);
        dialog->okPB->click();
    }

    ScriptedPrompt m_prompt;
    CCalvexPropertyStore m_store;
};
}

TEST_F(NetworkDialog, TheModeButtonsFillAndClearTheManualFields)
{
    CIPAddressDlg dialog(&m_store, nullptr);
    EXPECT_EQ(dialog.windowTitle(), Title);
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog.m_wndLabelMacAddress->text(), QStringLiteral("00:0E:DD:01:02:03"));
    EXPECT_EQ(dialog.m_wndLabelCurrentIpAddress->text(), QStringLiteral("192.168.1.40"));
    EXPECT_EQ(dialog.m_wndLabelCurrentSubnet->text(), QStringLiteral("255.255.255.0"));
    EXPECT_EQ(dialog.m_wndLabelCurrentGateway->text(), QStringLiteral("192.168.1.1"));
    EXPECT_EQ(dialog.m_wndEditIpAddress->inputMask(), QStringLiteral("000.000.000.000"));
    EXPECT_TRUE(dialog.m_wndRadioDhcp->isChecked());
    // In DHCP mode the three fields are cleared and disabled.
    for (QLineEdit* edit : {dialog.m_wndEditIpAddress, dialog.m_wndEditSubnet, dialog.m_wndEditGateway}) {
        // A cleared masked field holds its dots alone.
        EXPECT_EQ(edit->text(), QStringLiteral("..."));
        EXPECT_FALSE(edit->isEnabled());
    }

    // Switching to Manual fills the fields from the stored manual addresses, not from the current
    // ones in the labels.
    QTest::mouseClick(dialog.m_wndRadioManual, Qt::LeftButton);
    EXPECT_EQ(dialog.m_wndEditIpAddress->text(), QStringLiteral("192.168.1.50"));
    EXPECT_EQ(dialog.m_wndEditSubnet->text(), QStringLiteral("255.255.0.0"));
    EXPECT_EQ(dialog.m_wndEditGateway->text(), QStringLiteral("192.168.1.254"));
    EXPECT_TRUE(dialog.m_wndEditGateway->isEnabled());

    // Switching back to DHCP clears and disables the fields again.
    QTest::mouseClick(dialog.m_wndRadioDhcp, Qt::LeftButton);
    EXPECT_EQ(dialog.m_wndEditIpAddress->text(), QStringLiteral("..."));
    EXPECT_FALSE(dialog.m_wndEditIpAddress->isEnabled());

    dialog.helpPB->click();
    ASSERT_EQ(m_prompt.openedUrls.size(), 1);
    EXPECT_TRUE(m_prompt.openedUrls[0].toString().endsWith(QStringLiteral("networking_topics/change_the_ip_addressing.htm")));
}

TEST_F(NetworkDialog, ManualAddressesAreCheckedInOrder)
{
    m_store.SetIpMode(1);
    CIPAddressDlg dialog(&m_store, nullptr);
    EXPECT_TRUE(dialog.m_wndRadioManual->isChecked());
    // A part that is missing or above 255 is refused. The fields are checked in the order IP,
    // subnet, gateway, and only the first refusal is shown. In the third case both subnet and
    // gateway are short, but only the subnet is named.
    const struct
    {
        QString ip, subnet, gateway, refusal;
    } cases[] = {
        {"10.0.0.", "255.255.255.0", "10.0.0.1", "The IP Address must be fully specified."},
        {"10.0.0.256", "255.255.255.0", "10.0.0.1", "The IP Address must be fully specified."},
        {"10.0.0.7", "255.255.255.", "10.0.", "The Subnet Mask must be fully specified."},
        {"10.0.0.7", "255.255.255.0", "10.300.0.1", "The Gateway must be fully specified."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal.toStdString());
        // Every refusal box needs an Ok queued before OK is pressed.
        m_prompt.PushButton(QMessageBox::Ok);
        Submit(&dialog, c.ip, c.subnet, c.gateway);
        EXPECT_EQ(m_prompt.AskedSoFar().last().title, Title);
        EXPECT_EQ(m_prompt.AskedTexts().last(), c.refusal);
        // A refusal keeps the dialog open, so result() stays Rejected, and writes no address.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(m_store.GetIpAddr(), QStringLiteral("192.168.1.50"));
    }
    EXPECT_TRUE(m_prompt.AllAnswered());

    // Leading zeros are accepted and stored as typed.
    dialog.m_wndEditIpAddress->clear();
    dialog.m_wndEditIpAddress->setFocus();
    // Twelve digits fill the mask's four three-digit parts in turn.
    QTest::keyClicks(dialog.m_wndEditIpAddress, QStringLiteral("010000000007"));
    EXPECT_EQ(dialog.m_wndEditIpAddress->text(), QStringLiteral("010.000.000.007"));
    dialog.m_wndEditSubnet->setText(QStringLiteral("255.255.255.000"));
    dialog.m_wndEditGateway->setText(QStringLiteral("10.0.0.1"));
    dialog.okPB->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_store.GetIpAddr(), QStringLiteral("010.000.000.007"));
    EXPECT_EQ(m_store.GetSubnet(), QStringLiteral("255.255.255.000"));
    EXPECT_EQ(m_store.GetGateway(), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(m_store.GetIpMode(), 1);
}

TEST_F(NetworkDialog, TheModeIsStoredBeforeTheAddressesAreChecked)
{
    CIPAddressDlg dialog(&m_store, nullptr);
    QTest::mouseClick(dialog.m_wndRadioManual, Qt::LeftButton);
    m_prompt.PushButton(QMessageBox::Ok);
    // After a refused submit the store already holds mode 1, while the manual address keeps its
    // old value.
    Submit(&dialog, QStringLiteral("1.2.3"), QString(), QString());
    EXPECT_EQ(m_store.GetIpMode(), 1);
    EXPECT_EQ(m_store.GetIpAddr(), QStringLiteral("192.168.1.50"));

    // DHCP leaves the manual addresses as they were.
    m_store.SetIpMode(1);
    // A second dialog on the same store, now starting in Manual mode.
    CIPAddressDlg back(&m_store, nullptr);
    QTest::mouseClick(back.m_wndRadioDhcp, Qt::LeftButton);
    // DHCP plus OK stores mode 3 and keeps the stored manual addresses unchanged.
    back.okPB->click();
    EXPECT_EQ(back.result(), QDialog::Accepted);
    EXPECT_EQ(m_store.GetIpMode(), 3);
    EXPECT_EQ(m_store.GetIpAddr(), QStringLiteral("192.168.1.50"));
    EXPECT_EQ(m_store.GetGateway(), QStringLiteral("192.168.1.254"));
}

TEST_F(NetworkDialog, WithoutAModeNeitherButtonIsChecked)
{
    // An empty IP_MODE leaves neither radio button checked.
    m_store.SetString(QStringLiteral("IP_MODE"), -1, QString());
    CIPAddressDlg dialog(&m_store, nullptr);
    // DoModal hands the shown dialog to this callback, which checks the blank state and clicks OK.
    m_prompt.PushDialog([](QDialog* shown) {
        auto* network = static_cast<CIPAddressDlg*>(shown);
        EXPECT_FALSE(network->m_wndRadioDhcp->isChecked());
        EXPECT_FALSE(network->m_wndRadioManual->isChecked());
        EXPECT_FALSE(network->m_wndEditIpAddress->isEnabled());
        network->okPB->click();
        return shown->result();
    });
    // DoModal returns 1 for an accepted dialog. OK with no mode chosen writes no IP_MODE at all.
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_FALSE(m_store.Has(QStringLiteral("IP_MODE"), -1));
}
