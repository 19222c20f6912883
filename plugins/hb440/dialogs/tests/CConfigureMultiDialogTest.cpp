// Configuring all receivers of a band across hubs, from the prototype's menu.
#include "CConfigureMultiDialog.h"

#include "DialogDriving.h"
#include "HubPluginFixture.h"

using namespace DialogDriving;

namespace
{
class ConfigureMulti : public HubPluginTest
{
protected:
    ConfigureMulti()
    {
        // Band 1 (L1) gets a group of five channels, its group 1.
        m_plan.AddGroup(1, QStringLiteral("G5"), {480.0, 481.0, 482.0, 483.0, 484.0});
    }

    // Puts a receiver of band in use on the hub's channel, at group 0 channel 0.
    void Receiver(CHB440Tool* hub, int channel, int band, const QString& name)
    {
        hub->GetEngine()->SetReceiverInUse(channel, true);
        hub->GetEngine()->ProgramReceiver(channel, band, 0, 0, -3.0f, true, name);
    }

    // Runs the dialog from the prototype's menu with handler as the user.
    void Configure(const std::function<void(CConfigureMultiDialog*)>& handler)
    {
        PushUser(m_prompt, handler);
        m_pPrototype->slotConfigureMultipleW6();
    }
};
}

TEST_F(ConfigureMulti, StartingChannelFourOfFiveConfiguresTwoOfFourReceivers)
{
    // Created out of order: hubs are taken by their hub id texts.
    CHB440Tool* hub1 = AddHub(QStringLiteral("1"));
    CHB440Tool* hub0 = AddHub(QStringLiteral("0"));
    Receiver(hub1, 0, 1, QStringLiteral("C"));
    Receiver(hub1, 2, 1, QStringLiteral("D"));
    Receiver(hub0, 7, 1, QStringLiteral("B"));
    Receiver(hub0, 3, 1, QStringLiteral("A"));
    Receiver(hub0, 4, 2, QStringLiteral("M"));
    const int count = m_plan.m_nRefCount;
    Configure([&](CConfigureMultiDialog* dialog) {
        ExpectForm(dialog, QStringLiteral("ConfigureMultiDialog"), QSize(435, 428));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Configure Multiple W6 Receivers"));
        EXPECT_EQ(dialog->GetHelpTopic(), 712);
        // Only bands some receiver uses.
        EXPECT_EQ(Items(dialog->m_cbBand), QStringList({"L1", "M1"}));
        EXPECT_EQ(Items(dialog->m_cbGroup), QStringList({"G2", "G5"}));
        EXPECT_EQ(dialog->m_cbChannel->count(), 8);
        EXPECT_EQ(dialog->m_cbChannel->currentText(), QStringLiteral("1"));
        // Refilling keeps the index where the new list allows it.
        ASSERT_TRUE(Choose(dialog->m_cbChannel, QStringLiteral("7")));
        ASSERT_TRUE(Choose(dialog->m_cbGroup, QStringLiteral("G5")));
        EXPECT_EQ(Items(dialog->m_cbChannel), QStringList({"1", "2", "3", "4", "5"}));
        EXPECT_EQ(dialog->m_cbChannel->currentText(), QStringLiteral("5"));
        ASSERT_TRUE(Choose(dialog->m_cbChannel, QStringLiteral("4")));
        m_prompt.PushButton(QMessageBox::Ok);
        Click(dialog->okPB);
    });
    ASSERT_EQ(m_prompt.AskedSoFar().size(), 2);
    EXPECT_EQ(m_prompt.AskedSoFar().at(1).title, QStringLiteral("Configuration Complete"));
    EXPECT_EQ(m_prompt.AskedSoFar().at(1).text,
              QStringLiteral("Configuration Complete.  2 receivers were configured.\n\n"
                             "Not enough channels in the group to set all receivers."));
    EXPECT_EQ(m_plan.m_nRefCount, count);

    CHB440Data* first = hub0->GetEngine();
    EXPECT_EQ(first->GetGroup(3), 1);
    EXPECT_EQ(first->GetChannel(3), 3);
    EXPECT_EQ(first->GetGroup(7), 1);
    EXPECT_EQ(first->GetChannel(7), 4);
    // Squelch, lock and name stay as they were.
    EXPECT_FLOAT_EQ(first->GetSquelch(7), -3.0f);
    EXPECT_TRUE(first->IsLocked(7));
    EXPECT_EQ(first->GetReceiverName(7), QStringLiteral("B"));
    // The other band, and the receivers past the group's end, keep their settings.
    EXPECT_EQ(first->GetBandCode(4), 2);
    EXPECT_EQ(first->GetChannel(4), 0);
    for (int channel : {0, 2}) {
        EXPECT_EQ(hub1->GetEngine()->GetGroup(channel), 0);
        EXPECT_EQ(hub1->GetEngine()->GetChannel(channel), 0);
    }
}

TEST_F(ConfigureMulti, OneReceiverWasConfigured)
{
    CHB440Tool* hub = AddHub(QStringLiteral("0"));
    Receiver(hub, 5, 2, QStringLiteral("M"));
    Configure([&](CConfigureMultiDialog* dialog) {
        EXPECT_EQ(Items(dialog->m_cbBand), QStringList({"M1"}));
        ASSERT_TRUE(Choose(dialog->m_cbChannel, QStringLiteral("2")));
        m_prompt.PushButton(QMessageBox::Ok);
        Click(dialog->okPB);
    });
    ASSERT_EQ(m_prompt.AskedSoFar().size(), 2);
    EXPECT_EQ(m_prompt.AskedSoFar().at(1).text, QStringLiteral("Configuration Complete.  1 receiver was configured."));
    EXPECT_EQ(hub->GetEngine()->GetChannel(5), 1);
}

// The receivers' records are what the scene saves: configuring marks the
// scene when it moved a receiver, not when each was in its place already.
TEST_F(ConfigureMulti, MarksTheSceneWhenAReceiverChanged)
{
    CHB440Tool* hub = AddHub(QStringLiteral("0"));
    Receiver(hub, 5, 2, QStringLiteral("M"));
    const struct
    {
        const char* channel;
        bool marks;
    } cases[] = {{"1", false}, {"2", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        m_framework.m_bModified = false;
        Configure([&](CConfigureMultiDialog* dialog) {
            ASSERT_TRUE(Choose(dialog->m_cbChannel, QString::fromLatin1(c.channel)));
            m_prompt.PushButton(QMessageBox::Ok);
            Click(dialog->okPB);
        });
        EXPECT_TRUE(m_prompt.AllAnswered());
        EXPECT_EQ(m_framework.m_bModified, c.marks);
    }
    EXPECT_EQ(hub->GetEngine()->GetChannel(5), 1);
}

TEST_F(ConfigureMulti, NoBandProgramsNothingAndSaysNothing)
{
    AddHub(QStringLiteral("0"));
    const int count = m_plan.m_nRefCount;
    Configure([&](CConfigureMultiDialog* dialog) {
        EXPECT_EQ(dialog->m_cbBand->count(), 0);
        EXPECT_EQ(dialog->m_cbChannel->count(), 0);
        Click(dialog->okPB);
        EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
    });
    EXPECT_EQ(m_prompt.AskedSoFar().size(), 1);
    EXPECT_EQ(m_plan.m_nRefCount, count);
}
