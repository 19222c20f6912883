// The hub settings dialog, run through the hub tool on fake links.
#include "CHB440Dialog.h"

#include "DialogDriving.h"
#include "HubPluginFixture.h"

#include "ZarvoHelpClient.h"

using namespace DialogDriving;

namespace
{
// Drives the hub settings dialog through the hub tool, so each test sees the hub after the tool
// has applied or discarded the dialog's choices.
class HubDialog : public HubPluginTest
{
protected:
    // Runs the hub's settings dialog with handler as the user; its result.
    bool RunDialog(CHB440Tool* hub, const std::function<void(CHB440Dialog*)>& handler)
    {
        // The handler is queued before the call that opens the dialog; it plays the user and must
        // close the dialog with OK or Cancel.
        PushUser(m_prompt, handler);
        // The tests expect this to be true after OK and false after Cancel.
        return hub->ShowConnectionOptions();
    }
};
}

TEST_F(HubDialog, FormAndHelp)
{
    // A fresh hub with no receivers in use and no link.
    CHB440Tool* hub = AddHub(QStringLiteral("0"));
    RunDialog(hub, [&](CHB440Dialog* dialog) {
        ExpectForm(dialog, QStringLiteral("HB440Dialog"), QSize(381, 481));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("HB440/HB220 Properties"));
        EXPECT_EQ(dialog->receiverGB->title(), QStringLiteral("Receiver Information:"));
        EXPECT_EQ(dialog->receiverHLA->text(), QStringLiteral("Receiver H:"));
        EXPECT_EQ(Items(dialog->m_wndComboDeviceType), QStringList({"HB440", "HB220"}));
        EXPECT_EQ(Items(dialog->bandACO), QStringList({"A", "L1", "M1"}));
        for (int slot = 0; slot < CHB440Dialog::SlotCount; ++slot) {
            EXPECT_NE(ButtonOf(dialog->Selector(slot), QStringLiteral("Dual")), nullptr);
            // No channel is in use yet, so each selector starts at None and its band box is
            // disabled.
            EXPECT_EQ(dialog->Selector(slot)->currentIndex(), int(CHB440Dialog::None));
            EXPECT_FALSE(dialog->BandBox(slot)->isEnabled());
        }
        EXPECT_EQ(dialog->helpPB->shortcut(), QKeySequence(Qt::Key_F1));
        Click(dialog->helpPB);
        Click(dialog->cancelPB);
    });
    // Clicking Help opened exactly one URL. The direct call below with HelpTopic must open the
    // same one, which proves the button used the dialog's topic.
    ASSERT_EQ(m_prompt.openedUrls.size(), 1);
    ZarvoHelpClient::Instance().ShowHelp(CHB440Dialog::HelpTopic);
    EXPECT_EQ(m_prompt.openedUrls.value(0), m_prompt.openedUrls.value(1));
    EXPECT_EQ(CHB440Dialog::HelpTopic, 703);
}

TEST_F(HubDialog, SlotChannelsAndInUseSteps)
{
    // Slots A to D use odd channels 1, 5, 9 and 13, and E to H use 3, 7, 11 and 15. Each second
    // channel is one below its first, so slot E is 3 and 2.
    const int first[] = {1, 5, 9, 13, 3, 7, 11, 15};
    const int second[] = {0, 4, 8, 12, 2, 6, 10, 14};
    for (int slot = 0; slot < CHB440Dialog::SlotCount; ++slot) {
        EXPECT_EQ(CHB440Dialog::FirstChannel(slot), first[slot]);
        EXPECT_EQ(CHB440Dialog::SecondChannel(slot), second[slot]);
    }
    using Steps = QList<QPair<int, bool>>;
    // Each case starts from the in-use state of first and second channel and a chosen selector
    // value. The rows cover each combination of in-use state and choice, all twelve of them.
    const struct
    {
        bool f, s;
        int choice;
        Steps steps;
    } cases[] = {
        {true, false, CHB440Dialog::Dual, {{1, false}, {0, true}, {1, true}}},
        {true, false, CHB440Dialog::None, {{1, false}}},
        {true, false, CHB440Dialog::Single, {}},
        {true, true, CHB440Dialog::Single, {{1, false}, {0, false}, {1, true}}},
        {true, true, CHB440Dialog::None, {{1, false}, {0, false}}},
        {true, true, CHB440Dialog::Dual, {}},
        {false, false, CHB440Dialog::Single, {{1, true}}},
        {false, false, CHB440Dialog::Dual, {{0, true}, {1, true}}},
        {false, false, CHB440Dialog::None, {}},
        {false, true, CHB440Dialog::None, {}},
        {false, true, CHB440Dialog::Single, {}},
        {false, true, CHB440Dialog::Dual, {}},
    };
    // Passing channels 1 and 0 makes the steps name them directly. Going Single to Dual gives (1
    // out, 0 in, 1 in). A second channel in use alone gives no steps for any choice.
    for (const auto& c : cases)
        EXPECT_EQ(CHB440Dialog::InUseSteps(1, 0, c.f, c.s, c.choice), c.steps) << c.f << c.s << c.choice;
}

// The hub starts at address 2 on its own link, with slot A dual (1 and 0), slot B single (5) and
// slot H single (15).
TEST_F(HubDialog, HB220OffersAddressZeroAloneAndTakesSlotsBToHOutOfUse)
{
    FakeLinkClient* link = AddLink(QStringLiteral("SIM1"));
    CHB440Tool* hub = AddHub(QStringLiteral("2"), link);
    CHB440Data* engine = hub->GetEngine();
    for (int channel : {1, 0, 5, 15})
        engine->SetReceiverInUse(channel, true);
    EXPECT_TRUE(RunDialog(hub, [&](CHB440Dialog* dialog) {
        EXPECT_EQ(Items(dialog->m_wndComboAddress), QStringList({"0", "1", "2", "3"}));
        EXPECT_EQ(dialog->m_wndComboAddress->currentText(), QStringLiteral("2"));
        EXPECT_EQ(dialog->Selector(0)->currentIndex(), int(CHB440Dialog::Dual));
        EXPECT_EQ(dialog->Selector(1)->currentIndex(), int(CHB440Dialog::Single));
        EXPECT_TRUE(dialog->BandBox(1)->isEnabled());
        // Switching to HB220 leaves only address 0 and only slot A usable, so slots B to H drop to
        // None and are disabled.
        ASSERT_TRUE(Choose(dialog->m_wndComboDeviceType, QStringLiteral("HB220")));
        EXPECT_EQ(Items(dialog->m_wndComboAddress), QStringList({"0"}));
        EXPECT_FALSE(dialog->m_wndComboAddress->isEnabled());
        // The link is the hub's alone: it stays chosen.
        EXPECT_EQ(dialog->m_wndComboConnection->currentText(), QStringLiteral("SIM1"));
        EXPECT_TRUE(dialog->Selector(0)->isEnabled());
        EXPECT_TRUE(dialog->BandBox(0)->isEnabled());
        for (int slot = 1; slot < CHB440Dialog::SlotCount; ++slot) {
            EXPECT_EQ(dialog->Selector(slot)->currentIndex(), int(CHB440Dialog::None)) << slot;
            EXPECT_FALSE(dialog->Selector(slot)->isEnabled()) << slot;
            EXPECT_FALSE(dialog->BandBox(slot)->isEnabled()) << slot;
        }
        EXPECT_FALSE(dialog->receiverBLA->isEnabled());
        EXPECT_TRUE(dialog->receiverALA->isEnabled());
        Click(dialog->okPB);
    }));
    // After OK the engine holds device type 1 and address 0, and the title reads "HB220: 0". Slot
    // A's two channels stay in use while 5 and 15 are taken out.
    EXPECT_EQ(engine->GetDeviceType(), 1);
    EXPECT_EQ(engine->GetAddress(), 0);
    EXPECT_EQ(hub->windowTitle(), QStringLiteral("HB220: 0"));
    EXPECT_TRUE(engine->IsInUse(0) && engine->IsInUse(1));
    EXPECT_FALSE(engine->IsInUse(5));
    EXPECT_FALSE(engine->IsInUse(15));
    EXPECT_EQ(hub->GetLinkClient(), link->GetComponentInterface());
    // Applying the changes marks the scene modified.
    EXPECT_TRUE(m_framework.m_bModified);
}

// One link carries an HB440 at address 2; a second hub on the same link can only take the
// addresses left free, 0, 1 and 3.
TEST_F(HubDialog, LinksAndAddressesOfferedByWhatIsFreeOnThem)
{
    FakeLinkClient* shared = AddLink(QStringLiteral("SIM1"));
    AddHub(QStringLiteral("2"), shared);
    // An HB440 at 2 leaves 0, 1 and 3 to a second hub on the link.
    CHB440Tool* second = AddHub(QStringLiteral("0"), shared);
    RunDialog(second, [&](CHB440Dialog* dialog) {
        EXPECT_EQ(Items(dialog->m_wndComboConnection), QStringList({"Offline", "SIM1"}));
        EXPECT_EQ(Items(dialog->m_wndComboAddress), QStringList({"0", "1", "3"}));
        Click(dialog->cancelPB);
    });

    // An offline hub: an HB220 is not offered the shared link at all.
    FakeLinkClient* own = AddLink(QStringLiteral("SIM3"));
    // This hub has no link and address 2. Choosing SIM1 drops 2, taken there by the first hub, and
    // 0, taken by the second, leaving 1 and 3 with 1 selected.
    CHB440Tool* offline = AddHub(QStringLiteral("2"));
    RunDialog(offline, [&](CHB440Dialog* dialog) {
        EXPECT_EQ(Items(dialog->m_wndComboConnection), QStringList({"Offline", "SIM1", "SIM3"}));
        ASSERT_TRUE(Choose(dialog->m_wndComboConnection, QStringLiteral("SIM1")));
        // Address 2 is taken there: the smallest free one is taken instead.
        EXPECT_EQ(Items(dialog->m_wndComboAddress), QStringList({"1", "3"}));
        EXPECT_EQ(dialog->m_wndComboAddress->currentText(), QStringLiteral("1"));
        // SIM1 already carries hubs, so HB220 removes it from the list and the connection falls
        // back to Offline; SIM3, still empty, stays offered.
        ASSERT_TRUE(Choose(dialog->m_wndComboDeviceType, QStringLiteral("HB220")));
        EXPECT_EQ(dialog->m_wndComboConnection->currentText(), QStringLiteral("Offline"));
        EXPECT_EQ(Items(dialog->m_wndComboConnection), QStringList({"Offline", "SIM3"}));
        Click(dialog->cancelPB);
    });

    // An HB220 on its own link is offered that link, and no other.
    CHB440Tool* hb220 = AddHub(QStringLiteral("0"), own);
    // Device type 1 shows as HB220 in the type box, as the check below confirms.
    hb220->SetDeviceType(1);
    RunDialog(hb220, [&](CHB440Dialog* dialog) {
        EXPECT_EQ(Items(dialog->m_wndComboConnection), QStringList({"Offline", "SIM3"}));
        EXPECT_EQ(dialog->m_wndComboConnection->currentText(), QStringLiteral("SIM3"));
        EXPECT_EQ(dialog->m_wndComboDeviceType->currentText(), QStringLiteral("HB220"));
        Click(dialog->cancelPB);
    });

    // Switching a hub that shares its link to HB220 falls back to offline.
    RunDialog(second, [&](CHB440Dialog* dialog) {
        ASSERT_TRUE(Choose(dialog->m_wndComboDeviceType, QStringLiteral("HB220")));
        EXPECT_EQ(dialog->m_wndComboConnection->currentText(), QStringLiteral("Offline"));
        Click(dialog->cancelPB);
    });
}

// Channel 1 alone is in use, so slot A is Single and slot C (9 and 8) is None.
TEST_F(HubDialog, SingleToDualTakesTheFirstChannelOutThenPutsSecondAndFirstIn)
{
    CHB440Tool* hub = AddHub(QStringLiteral("0"));
    CHB440Data* engine = hub->GetEngine();
    engine->SetReceiverInUse(1, true);
    // Named while its partner was not in use.
    EXPECT_EQ(engine->GetReceiverName(1), QStringLiteral("0-A"));
    EXPECT_TRUE(RunDialog(hub, [&](CHB440Dialog* dialog) {
        EXPECT_FALSE(dialog->BandBox(2)->isEnabled());
        // Slot A goes Dual, which per InUseSteps takes 1 out, puts 0 in, then puts 1 back. Slot C
        // goes Single, which puts only 9 in.
        Click(ButtonOf(dialog->Selector(0), QStringLiteral("Dual")));
        Click(ButtonOf(dialog->Selector(2), QStringLiteral("Single")));
        EXPECT_TRUE(dialog->BandBox(2)->isEnabled());
        Click(dialog->okPB);
    }));
    // Channel 8, slot C's second, stays out because slot C was made Single.
    EXPECT_TRUE(engine->IsInUse(0) && engine->IsInUse(1) && engine->IsInUse(9));
    EXPECT_FALSE(engine->IsInUse(8));
    // The first channel came back after the second: its name carries the position.
    EXPECT_EQ(engine->GetReceiverName(0), QStringLiteral("0-A1"));
    EXPECT_EQ(engine->GetReceiverName(1), QStringLiteral("0-A2"));
}

// Slot A (0 and 1) and slot B (5) are all programmed on band 1, group 0, channel 4, with squelch
// -2 and locked.
TEST_F(HubDialog, NewBandOfASlotProgramsItsReceiversWithGroupAndChannelZero)
{
    CHB440Tool* hub = AddHub(QStringLiteral("0"));
    CHB440Data* engine = hub->GetEngine();
    for (int channel : {0, 1, 5}) {
        engine->SetReceiverInUse(channel, true);
        engine->ProgramReceiver(channel, 1, 0, 4, -2.0f, true, QStringLiteral("R%1").arg(channel));
    }
    const bool requestedBefore = engine->IsProgrammingRequested(5);
    EXPECT_TRUE(RunDialog(hub, [&](CHB440Dialog* dialog) {
        EXPECT_EQ(dialog->bandACO->currentText(), QStringLiteral("L1"));
        // M1 is band code 2, which the checks below expect on slot A's receivers.
        ASSERT_TRUE(Choose(dialog->bandACO, QStringLiteral("M1")));
        Click(dialog->okPB);
    }));
    // The new band resets group and channel to 0. Squelch, lock and name carry over unchanged.
    for (int channel : {0, 1}) {
        EXPECT_EQ(engine->GetBandCode(channel), 2) << channel;
        EXPECT_EQ(engine->GetGroup(channel), 0) << channel;
        EXPECT_EQ(engine->GetChannel(channel), 0) << channel;
        EXPECT_FLOAT_EQ(engine->GetSquelch(channel), -2.0f) << channel;
        EXPECT_TRUE(engine->IsLocked(channel)) << channel;
        EXPECT_EQ(engine->GetReceiverName(channel), QStringLiteral("R%1").arg(channel));
    }
    // Slot B kept its band: its receiver is left alone.
    EXPECT_EQ(engine->GetBandCode(5), 1);
    EXPECT_EQ(engine->GetChannel(5), 4);
    // Slot B's request flag is compared with its value before the dialog, so the dialog must not
    // ask to program an untouched slot.
    EXPECT_EQ(engine->IsProgrammingRequested(5), requestedBefore);
}

// The box shows the band of the slot's first receiver, and the receivers of
// a slot that have no band, or that OK puts in use, take it with group and
// channel 0. Receivers with a band keep it and their tuning, a second one of
// another band too, unless the user chose a band for the slot; a slot left
// without a band gives none.
TEST_F(HubDialog, ReceiversWithoutABandTakeTheSlotsAndOnlyAChosenOneChangesTheOthers)
{
    // Slot A has 1 on band 1 and 0 on band 2; slots C, D and E have their first receiver on band
    // 1, channel 4.
    CHB440Tool* hub = AddHub(QStringLiteral("0"));
    CHB440Data* engine = hub->GetEngine();
    const struct
    {
        int channel;
        int band;
        int channelIndex;
    } receivers[] = {{1, 1, 4}, {0, 2, 1}, {9, 1, 4}, {13, 1, 4}, {3, 1, 4}};
    for (const auto& r : receivers) {
        engine->SetReceiverInUse(r.channel, true);
        engine->ProgramReceiver(r.channel, r.band, 0, r.channelIndex, 0.0f, false, QStringLiteral("R"));
    }
    // Slot E's second receiver is a scene's that never reported.
    engine->SetReceiverInUse(2, true);
    EXPECT_TRUE(RunDialog(hub, [&](CHB440Dialog* dialog) {
        EXPECT_EQ(dialog->bandACO->currentText(), QStringLiteral("L1"));
        // Slot B gets channel 5 with no band chosen, so 5 ends with NoBand, NoGroup and NoChannel.
        Click(ButtonOf(dialog->Selector(1), QStringLiteral("Single")));
        // Slot C goes Dual: 9 keeps its tuning, and 8, newly in use, takes band 1 with group and
        // channel 0.
        Click(ButtonOf(dialog->Selector(2), QStringLiteral("Dual")));
        // A chosen band overrides existing tuning, so slot D's 13, at channel 4 before, and the
        // new 12 both end on band 2, channel 0.
        ASSERT_TRUE(Choose(dialog->bandDCO, QStringLiteral("M1")));
        Click(ButtonOf(dialog->Selector(3), QStringLiteral("Dual")));
        Click(dialog->okPB);
    }));
    // Slot A's 0 keeps band 2, channel 1, since no band was chosen for A. Slot E's 2 takes its
    // slot's band 1 because it had none.
    const struct
    {
        int channel;
        int band;
        int group;
        int channelIndex;
    } expected[] = {{1, 1, 0, 4},
                    {0, 2, 0, 1},
                    {5, W6Data::NoBand, W6Data::NoGroup, W6Data::NoChannel},
                    {9, 1, 0, 4},
                    {8, 1, 0, 0},
                    {13, 2, 0, 0},
                    {12, 2, 0, 0},
                    {3, 1, 0, 4},
                    {2, 1, 0, 0}};
    for (const auto& e : expected) {
        EXPECT_TRUE(engine->IsInUse(e.channel)) << e.channel;
        EXPECT_EQ(engine->GetBandCode(e.channel), e.band) << e.channel;
        EXPECT_EQ(engine->GetGroup(e.channel), e.group) << e.channel;
        EXPECT_EQ(engine->GetChannel(e.channel), e.channelIndex) << e.channel;
    }
    // Going live pushes its settings to each receiver that has a band.
    m_framework.SetMode(true);
    for (const auto& e : expected)
        EXPECT_EQ(engine->IsProgrammingRequested(e.channel), e.band != W6Data::NoBand) << e.channel;
}

// Dual -> Single (OK) -> Dual (OK) on slot A, whose first receiver is on L1:
// the second one, put back in use, keeps its tuning when it is of the slot's
// band, and takes the band with group and channel 0 when it has another or none.
TEST_F(HubDialog, AReceiverPutBackInUseKeepsItsTuningInTheSlotsBand)
{
    // Extra groups on band 1 make room for the group 3, channel 5 tuning that the first case
    // expects to survive.
    for (const QString& group : {QStringLiteral("G3"), QStringLiteral("G4"), QStringLiteral("G5")})
        m_plan.AddGroup(1, group, {480.1, 480.5, 481.0, 481.6, 482.05, 482.6, 483.25, 485.0});
    CHB440Tool* hub = AddHub(QStringLiteral("0"));
    CHB440Data* engine = hub->GetEngine();
    const struct
    {
        const char* what;
        int band;
        int group;
        int channelIndex;
        int expectedGroup;
        int expectedChannel;
    } cases[] = {
        {"of the slot's band", 1, 3, 5, 3, 5},
        {"of another band", 2, 0, 1, 0, 0},
        {"without a band", W6Data::NoBand, W6Data::NoGroup, W6Data::NoChannel, 0, 0},
    };
    // Each case resets slot A to Dual, with 1 on band 1 channel 2 and 0 as given. It then runs
    // Single and Dual with OK each time, so channel 0 goes out and comes back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine->SetReceiverInUse(1, true);
        engine->ProgramReceiver(1, 1, 0, 2, 0.0f, false, QStringLiteral("LEAD"));
        engine->SetReceiverInUse(0, true);
        engine->ProgramReceiver(0, c.band, c.group, c.channelIndex, -3.0f, true, QStringLiteral("SPARE"));
        for (const char* type : {"Single", "Dual"})
            EXPECT_TRUE(RunDialog(hub, [&](CHB440Dialog* dialog) {
                EXPECT_EQ(dialog->bandACO->currentText(), QStringLiteral("L1"));
                Click(ButtonOf(dialog->Selector(0), QString::fromLatin1(type)));
                Click(dialog->okPB);
            }));
        ASSERT_TRUE(engine->IsInUse(0) && engine->IsInUse(1));
        EXPECT_EQ(engine->GetBandCode(0), 1);
        // A returning receiver of band 1 keeps group 3, channel 5. One of band 2, or with no band,
        // takes band 1 at group 0, channel 0.
        EXPECT_EQ(engine->GetGroup(0), c.expectedGroup);
        EXPECT_EQ(engine->GetChannel(0), c.expectedChannel);
        // Squelch and lock survive the trip out of use and back for all three cases.
        EXPECT_FLOAT_EQ(engine->GetSquelch(0), -3.0f);
        EXPECT_TRUE(engine->IsLocked(0));
        // The first receiver stayed as it was.
        EXPECT_EQ(engine->GetBandCode(1), 1);
        EXPECT_EQ(engine->GetChannel(1), 2);
    }
}

TEST_F(HubDialog, OfflineDetachesTheLink)
{
    FakeLinkClient* link = AddLink(QStringLiteral("SIM1"));
    // The hub sits at address 1 on link SIM1.
    CHB440Tool* hub = AddHub(QStringLiteral("1"), link);
    EXPECT_TRUE(RunDialog(hub, [&](CHB440Dialog* dialog) {
        EXPECT_EQ(dialog->m_wndComboConnection->currentText(), QStringLiteral("SIM1"));
        ASSERT_TRUE(Choose(dialog->m_wndComboConnection, QStringLiteral("Offline")));
        // Offline frees all four addresses, since no other hub can hold one.
        EXPECT_EQ(Items(dialog->m_wndComboAddress), QStringList({"0", "1", "2", "3"}));
        Click(dialog->okPB);
    }));
    // OK detaches the hub's component from the link and clears its link client. The hub id text
    // then reads "Offline-1".
    EXPECT_EQ(link->m_detached, QList<IZarvoComponent*>{hub->GetComponentInterface()});
    EXPECT_EQ(hub->GetLinkClient(), nullptr);
    EXPECT_EQ(hub->GetHubIdText(), QStringLiteral("Offline-1"));

    // And choosing a link again connects the hub through it.
    const int devices = link->m_devices.size();
    EXPECT_TRUE(RunDialog(hub, [&](CHB440Dialog* dialog) {
        ASSERT_TRUE(Choose(dialog->m_wndComboConnection, QStringLiteral("SIM1")));
        Click(dialog->okPB);
    }));
    EXPECT_EQ(hub->GetLinkClient(), link->GetComponentInterface());
    EXPECT_EQ(link->m_devices.size(), devices + 1);
}

TEST_F(HubDialog, CancelChangesNothing)
{
    FakeLinkClient* link = AddLink(QStringLiteral("SIM1"));
    CHB440Tool* hub = AddHub(QStringLiteral("1"), link);
    CHB440Data* engine = hub->GetEngine();
    engine->SetReceiverInUse(1, true);
    engine->SetReceiverInUse(5, true);
    m_framework.m_bModified = false;
    // Every control is changed before Cancel, so each check below shows that nothing reached the
    // engine, the link or the scene.
    EXPECT_FALSE(RunDialog(hub, [&](CHB440Dialog* dialog) {
        ASSERT_TRUE(Choose(dialog->m_wndComboAddress, QStringLiteral("3")));
        ASSERT_TRUE(Choose(dialog->bandACO, QStringLiteral("M1")));
        ASSERT_TRUE(Choose(dialog->m_wndComboDeviceType, QStringLiteral("HB220")));
        ASSERT_TRUE(Choose(dialog->m_wndComboConnection, QStringLiteral("Offline")));
        Click(ButtonOf(dialog->Selector(0), QStringLiteral("Dual")));
        Click(dialog->cancelPB);
    }));
    EXPECT_EQ(engine->GetDeviceType(), 0);
    EXPECT_EQ(engine->GetAddress(), 1);
    EXPECT_EQ(hub->GetLinkClient(), link->GetComponentInterface());
    EXPECT_TRUE(link->m_detached.isEmpty());
    EXPECT_TRUE(engine->IsInUse(1) && engine->IsInUse(5));
    EXPECT_FALSE(engine->IsInUse(0));
    EXPECT_NE(engine->GetBandCode(1), 2);
    EXPECT_FALSE(m_framework.m_bModified);
}

TEST_F(HubDialog, OnlyDesignModeWithEditingAllowsChanges)
{
    CHB440Tool* hub = AddHub(QStringLiteral("0"));
    // The connection box's state is the result. The type, address and receiver controls must agree
    // with it in every run.
    const auto editable = [&] {
        bool result = false;
        RunDialog(hub, [&](CHB440Dialog* dialog) {
            result = dialog->m_wndComboConnection->isEnabled();
            EXPECT_EQ(dialog->m_wndComboDeviceType->isEnabled(), result);
            EXPECT_EQ(dialog->m_wndComboAddress->isEnabled(), result);
            EXPECT_EQ(dialog->receiverGB->isEnabled(), result);
            Click(dialog->cancelPB);
        });
        return result;
    };
    EXPECT_TRUE(editable());
    // Setting the hub's option 4 to 0 makes the dialog read-only.
    hub->SetOption(4, 0, 0);
    EXPECT_FALSE(editable());
    hub->SetOption(4, 1, 0);
    // With option 4 back at 1, a live framework still keeps the dialog read-only, so both
    // conditions are needed for editing.
    m_framework.m_bLive = true;
    EXPECT_FALSE(editable());
}
