// What the property dialogs of a tool program when accepted, and the
// maintenance commands, with the dialogs scripted.
#include "CBandManagerConnection.h"
#include "CBandLimitDlg.h"
#include "CBoxPropertyDlg.h"
#include "CCustomGroupsDlg.h"
#include "CChannelPropertyDlg.h"
#include "CIPAddressDlg.h"
#include "CalvexTestSupport.h"
#include "IRavikDownloader.h"
#include "IScanner.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <future>

namespace
{
// The receiver id that Ready() uses by default. The fake downloader prints client ids in base 16,
// so 0x22 shows up as "22" in its records ("reboot 22"). The hardware-id combo prints it in
// decimal, as QString::number(Device), which gives "34".
constexpr int Device = 0x22;
// A second id for tools that must never become ready. Lines sent to it stay apart from Device's in
// Sent().
constexpr int Other = 0x31;

// A downloader that does nothing but record each call as a line of text. Its status comes from
// m_nState, so a test can make it free, busy or silent.
class FakeDownloader : public IRavikDownloader
{
public:
    IZarvoComponent* GetComponent() override { return m_pOwner; }
    QString GetName() override { return QString(); }
    GUID GetInterfaceId() override { return IID_IRavikDownloader; }
    // When m_nState is 0, *state is left as the caller set it. This is how a downloader that gives
    // no state is modelled. Progress and client id get the same fixed answers every time.
    void GetStatus(int* state, int* progress, int* clientId) override
    {
        if (m_nState != 0)
            *state = m_nState;
        *progress = 0;
        *clientId = -1;
    }
    void StartDownload(quint32 clientId, const QString& file, int model, int image) override
    {
        calls.append(QStringLiteral("start %1 %2 %3 %4").arg(clientId, 0, 16).arg(file).arg(model).arg(image));
    }
    void Reboot(quint32 clientId) override { calls.append(QStringLiteral("reboot %1").arg(clientId, 0, 16)); }

    // Set by AddDownloader to the holder's component, so GetComponent points back to the component
    // the framework knows.
    IZarvoComponent* m_pOwner = nullptr;
    // 0: answers no state.
    int m_nState = IRavikDownloader::DOWNLOAD_STATE_IDLE;
    // Every StartDownload and Reboot appends here. An empty list therefore proves that neither was
    // called.
    QStringList calls;
};

// The scripted prompt, with something happening while its file dialog is open.
class PromptWithAnEvent : public ScriptedPrompt
{
public:
    using ScriptedPrompt::OpenFileName;
    // Runs whileOpen before giving back the scripted file name. The event lands after the tool
    // opened its file dialog and before it sees the chosen file.
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                         QString* selectedFilter, const QString& defaultSuffix) override
    {
        if (whileOpen)
            whileOpen();
        return ScriptedPrompt::OpenFileName(parent, caption, dir, filter, selectedFilter, defaultSuffix);
    }
    // Empty unless a test sets it; the check above then skips it.
    std::function<void()> whileOpen;
};

class ToolProperties : public CalvexFixture
{
protected:
    // Sets the globals every test here depends on. It also caches band A's index and band B's
    // range, which the band-change tests compare the store against.
    ToolProperties()
    {
        CCalvexGlobals::Instance().messageInterval = 0;
        CCalvexGlobals::Instance().stationId = QStringLiteral("00000000BEEF");
        m_nBandA = m_pBands->FindBand(QStringLiteral("A"));
        m_pBands->GetBandRange(m_pBands->FindBand(QStringLiteral("B")), &m_lowB, &m_highB);
    }
    // Only removes the downloader's holder if AddDownloader registered one.
    ~ToolProperties() override
    {
        if (m_pDownloaderHolder)
            m_framework.RemoveComponent(m_pDownloaderHolder->GetComponentInterface());
    }

    // Registers m_downloader under IID_IRavikDownloader through a FakeTool holder, so tools can
    // find it through the framework. Until this runs, Reboot and SoftwareDownload warn that no
    // downloader could be found.
    void AddDownloader()
    {
        m_pDownloaderHolder = new FakeTool;
        m_downloader.m_pOwner = m_pDownloaderHolder->GetComponentInterface();
        m_pDownloaderHolder->Provide(IID_IRavikDownloader, &m_downloader);
        m_framework.AddComponent(m_pDownloaderHolder->GetComponentInterface());
    }

    static void AllowEditing(CCalvexTool* tool) { tool->GetComponentInterface()->SetOption(4, 1, 0); }

    // A ready receiver on band A with its channels set as a device reports them.
    CCalvexTool* Ready(const QString& model = QStringLiteral("KT7D"), int id = Device)
    {
        // Starts from a tool the fixture has already made ready, then overwrites its store with
        // band A values.
        CCalvexTool* tool = ReadyTool(id, model);
        AllowEditing(tool);
        CCalvexPropertyStore& store = tool->GetReportedStore();
        int low = 0;
        int high = 0;
        m_pBands->GetBandRange(m_nBandA, &low, &high);
        // The same layout as the band-B check later expects: the band's low edge, then its high
        // edge three times.
        const int limits[4] = {low, high, high, high};
        store.SetBandLimits(limits);
        // All six custom groups hold 60 entries at the band's low edge. That is the state a band
        // change resets to.
        for (int group = 1; group <= 6; ++group)
            store.SetCustomGroup(group, std::vector<int>(60, low));
        // Rebuild runs after the groups are written, so the band manager connection sees them.
        tool->GetBandManagerConnection()->Rebuild();
        SetTypicalChannels(store);
        return tool;
    }

    // Scripts the next dialog; play acts as the user and presses a button.
    template <class Dialog>
    void Expect(std::function<void(Dialog*)> play)
    {
        // The handler runs when the tool executes the next dialog. A dialog of the wrong type
        // fails the test, and play is skipped.
        m_prompt.PushDialog([play](QDialog* shown) {
            auto* dialog = dynamic_cast<Dialog*>(shown);
            EXPECT_NE(dialog, nullptr);
            if (dialog)
                play(dialog);
            // The dialog's result after play becomes the exec result. So whichever OK or Cancel
            // button play clicked decides whether the tool takes the edit.
            return shown->result();
        });
    }

    static bool LockableElsewhere(CCalvexTool* tool)
    {
        // Tries the tool's mutex from another thread and waits for the answer with get(). This
        // reports whether a second thread could enter while the caller is still inside the dialog.
        return std::async(std::launch::async, [tool] {
                   const bool locked = tool->GetMutex()->tryLock();
                   // Unlocks on the same thread that locked, before that thread ends, so the mutex
                   // is left free.
                   if (locked)
                       tool->GetMutex()->unlock();
                   return locked;
               }).get();
    }

    static void StartScan(CCalvexTool* tool, int band)
    {
        // Asks the tool for its scanner interface on channel "0".
        auto* scanner = dynamic_cast<IScanner*>(tool->Connect(nullptr, IID_IScanner, QStringLiteral("0")));
        // A fatal assertion here only returns from this helper; the calling test goes on.
        ASSERT_NE(scanner, nullptr);
        scanner->SetBandScan(band, 0, 0, 0, 2);
        scanner->SetSchedule(CTimeStamp(), CTimeStamp(), true);
        ASSERT_TRUE(scanner->StartScan());
        // The scan must already count as busy, so the tool's refusal can be checked right after.
        ASSERT_TRUE(tool->IsScanBusy(0));
    }

    // The record of prompts the scripted prompt has been asked, as text lines.
    QStringList Asked() const { return AskedLines(m_prompt); }

    // The device reports every property it has not yet; device-timer ticks
    // until the tool is ready. The lines sent meanwhile.
    QStringList ReportUntilReady(CCalvexTool* tool, int id)
    {
        // Fills in every property the store still lacks, as if the device had reported them.
        ReportProperties(tool->GetReportedStore(), tool->GetChannelCount(), false);
        QStringList sent;
        // Gives up after 50 ticks, which is 5 s of fake time. It stops at the first tick that
        // finds the tool ready.
        for (int i = 0; i < 50 && !tool->IsReady(); ++i) {
            m_clock.AdvanceMs(100);
            tool->TimerTick();
            // The lines sent on the way include any programming pass, which tests filter from the
            // result.
            sent += Sent(id);
        }
        EXPECT_TRUE(tool->IsReady());
        return sent;
    }

    // The channel dialog of channel 0 renamed to name and accepted; the
    // squelch box's text as it opened. The lines it sent.
    QStringList Rename(CCalvexTool* tool, int id, const QString& name, QString* squelchShown = nullptr)
    {
        // The squelch text is read before the name is changed, so it shows what the dialog opened
        // with.
        Expect<CChannelPropertyDlg>([&](CChannelPropertyDlg* dialog) {
            if (squelchShown)
                *squelchShown = dialog->m_wndEditSquelch->text();
            dialog->m_wndEditName->setText(name);
            dialog->okPB->click();
        });
        tool->ShowChannelProperties(0);
        EXPECT_TRUE(m_prompt.AllAnswered());
        // Only the lines sent since the last Sent() call, which makes them the ones this rename
        // sent.
        return Sent(id);
    }

    FakeDownloader m_downloader;
    FakeTool* m_pDownloaderHolder = nullptr;
    // Stays -1 until the constructor looks the bands up.
    int m_nBandA = -1;
    int m_lowB = -1;
    int m_highB = -1;
};
}

TEST_F(ToolProperties, WantedValuesFollowModeAndReadiness)
{
    // Wanted stores are whole copies of a tool's store.
    CCalvexTool* design = DesignTool(4);
    // A full copy of the design tool's store. The edit below differs only in channel 0's name.
    CCalvexPropertyStore wanted(design->GetReportedStore());
    wanted.SetChanName(0, QStringLiteral("Keys"));
    // In design mode the wanted values go straight into the reported store.
    design->ProgramStore(wanted);
    EXPECT_EQ(design->GetReportedStore().GetChanName(0), QStringLiteral("Keys"));

    CCalvexTool* waiting = AttachedTool(Other);
    // Attached but not ready: the values wait in the target store, and nothing reaches the device.
    waiting->ProgramStore(wanted);
    EXPECT_EQ(waiting->GetTargetStore().GetChanName(0), QStringLiteral("Keys"));
    EXPECT_FALSE(waiting->GetReportedStore().Has(QStringLiteral("CHAN_NAME"), 0));
    EXPECT_TRUE(Sent(Other).isEmpty());

    // Ready() uses Device, so Sent(Device) below shows only this tool's lines.
    CCalvexTool* ready = Ready();
    CCalvexPropertyStore changed(ready->GetReportedStore());
    changed.SetChanName(0, QStringLiteral("Keys"));
    changed.SetIpAddr(QStringLiteral("10.0.0.9"));
    // The IP address change is left out of this pass. Only the name is sent.
    ready->ProgramStore(changed);
    // Only what every programming pass may send.
    EXPECT_EQ(Sent(Device), QStringList{"SET 1 CHAN_NAME Keys"});
    // The reported store keeps the old name until the receiver itself reports the new one.
    EXPECT_EQ(ready->GetReportedStore().GetChanName(0), QStringLiteral("Lead Vox"));
}

TEST_F(ToolProperties, TheChannelDialogProgramsTheChannelLive)
{
    CCalvexTool* tool = Ready();
    bool unlocked = false;
    Expect<CChannelPropertyDlg>([&](CChannelPropertyDlg* dialog) {
        // Checked inside the dialog: the tool must not hold its mutex while the dialog is open.
        unlocked = LockableElsewhere(tool);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Lead Vox: RF Channel Properties"));
        dialog->m_wndEditName->setText(QStringLiteral("Bass"));
        dialog->m_wndComboGroup->setCurrentIndex(dialog->m_wndComboGroup->findText(QStringLiteral("02")));
        // setCurrentIndex does not emit activated, which Qt only emits for user actions. The
        // signal is raised by hand here so the dialog reacts as it would to a user's choice.
        emit dialog->m_wndComboGroup->activated(dialog->m_wndComboGroup->currentIndex());
        dialog->okPB->click();
    });
    tool->ShowChannelProperties(0);
    EXPECT_TRUE(unlocked);
    EXPECT_EQ(Sent(Device), (QStringList{"SET 1 CHAN_NAME Bass", "SET 1 GROUP_CHAN 2 1"}));
    // The receiver's report changes the store, not the dialog.
    EXPECT_EQ(tool->GetReportedStore().GetChanName(0), QStringLiteral("Lead Vox"));
    EXPECT_TRUE(m_framework.m_bModified);

    // Cancel programs nothing.
    m_framework.m_bModified = false;
    Expect<CChannelPropertyDlg>([](CChannelPropertyDlg* dialog) {
        dialog->m_wndEditName->setText(QStringLiteral("Drums"));
        dialog->cancelPB->click();
    });
    tool->ShowChannelProperties(1);
    EXPECT_TRUE(Sent(Device).isEmpty());
    EXPECT_FALSE(m_framework.m_bModified);
    EXPECT_TRUE(m_prompt.AllAnswered());
}

TEST_F(ToolProperties, TheChannelDialogOpensOnlyForAWorkingChannel)
{
    // Not ready, and a channel the single receiver does not have: nothing opens.
    AttachedTool(Other)->ShowChannelProperties(0);
    EXPECT_FALSE(AttachedTool(Other + 1)->ShowCalvexProperties());
    // A KT7S has one channel, so channel 1 has no dialog.
    Ready(QStringLiteral("KT7S"), Other + 2)->ShowChannelProperties(1);
    EXPECT_TRUE(Asked().isEmpty());

    // A scan that begins while the dialog is open refuses its result.
    CCalvexTool* tool = Ready();
    Expect<CChannelPropertyDlg>([&](CChannelPropertyDlg* dialog) {
        dialog->m_wndEditName->setText(QStringLiteral("Bass"));
        // The scan starts while the dialog is open. On OK, the tool checks again and refuses with
        // a warning.
        StartScan(tool, tool->GetBandIndex());
        dialog->okPB->click();
    });
    m_prompt.PushButton(QMessageBox::Ok);
    tool->ShowChannelProperties(0);
    // While the scan still runs, the second attempt warns without opening the dialog. So the
    // expected record holds one dialog and two warnings.
    m_prompt.PushButton(QMessageBox::Ok);
    tool->ShowChannelProperties(0);
    EXPECT_EQ(Asked(), (QStringList{"dialog Lead Vox: RF Channel Properties",
                                    "Warning: Cannot change receiver settings while scanning.",
                                    "Warning: Cannot change receiver settings while scanning."}));
    EXPECT_TRUE(Sent(Device).filter(QStringLiteral("CHAN_NAME")).isEmpty());
}

// A receiver value the dialog's lists have no entry for, or one never
// reported, is not sent back when the user renames the channel.
TEST_F(ToolProperties, TheChannelDialogSendsOnlyWhatTheUserChanged)
{
    // An empty value list means a property the receiver never reported. It is stored as a null
    // string.
    const struct
    {
        const char* what;
        const char* name;
        QStringList value;
    } cases[] = {
        {"sensitivity NONE (Handheld)", "TX_IR_TRIM", {"NONE"}},
        {"sensitivity +15 dB", "TX_IR_TRIM", {"15"}},
        {"locks never reported", "TX_IR_LOCK", {}},
        {"battery type never reported", "TX_IR_BAT_TYPE", {}},
        {"squelch never reported", "SQUELCH", {}},
    };
    int id = Device;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCalvexTool* tool = Ready(QStringLiteral("KT7D"), ++id);
        CCalvexPropertyStore& reported = tool->GetReportedStore();
        const QString name = QLatin1String(c.name);
        if (c.value.isEmpty())
            reported.SetString(name, 0, QString());
        else
            reported.SetTokens(name, 0, c.value);
        // Whatever the odd value is, only the name goes out.
        EXPECT_EQ(Rename(tool, id, QStringLiteral("Lead")), QStringList{"SET 1 CHAN_NAME Lead"});
        // The expected store keeps the receiver's value as it was. "NONE" stays "NONE", and a
        // value never reported stays empty.
        EXPECT_EQ(tool->ExpectedStore().GetTokens(name, 0), c.value);
    }
}

// The device never reports a channel's squelch, nor answers the GET of its
// audio output: the withdrawn GET lets it count as ready without either, and
// the dialog shows the squelch as unknown and leaves it.
TEST_F(ToolProperties, ASquelchTheReceiverNeverReportsIsLeftAlone)
{
    CCalvexTool* tool = AttachedTool(Device);
    AllowEditing(tool);
    CCalvexPropertyStore& reported = tool->GetReportedStore();
    SetTypicalChannels(reported);
    ReportProperties(reported, 2, false);
    // Neither value is reported. The loop below must still end with the tool ready, because the
    // unanswered GET is withdrawn.
    reported.SetString(QStringLiteral("SQUELCH"), 0, QString());
    reported.SetString(QStringLiteral("AUDIO_GAIN"), 0, QString());
    // It answers, but never the squelch.
    for (int i = 0; i < 40 && !tool->IsReady(); ++i) {
        m_clock.AdvanceMs(100);
        tool->TimerTick();
        // A sample each tick shows that the device is still answering.
        tool->OnMessage(Device, QStringLiteral("SAMPLE 1 ALL RSSI 30 30"));
    }
    ASSERT_TRUE(tool->IsReady());
    ASSERT_FALSE(reported.Has(QStringLiteral("SQUELCH"), 0));
    // Drains the lines sent while getting ready, so only the rename's lines remain.
    Sent(Device);

    QString squelch;
    EXPECT_EQ(Rename(tool, Device, QStringLiteral("Lead"), &squelch).filter(QStringLiteral("SET ")),
              QStringList{"SET 1 CHAN_NAME Lead"});
    // The squelch box opens blank for a squelch that is not known.
    EXPECT_EQ(squelch.trimmed(), QString());
    EXPECT_FALSE(tool->ExpectedStore().Has(QStringLiteral("SQUELCH"), 0));
}

// After the receiver comes back, or the program goes live again, the channel
// dialog opens only once the receiver's values are known again: the squelch
// stays the one on the receiver's front panel (15), or becomes the one the
// scene still had to send (17), and a rename sends the name alone.
TEST_F(ToolProperties, AfterAReturnTheChannelDialogWaitsForTheReceiversValues)
{
    // The device is lost and then attached again, so its values must be reported anew.
    const auto rejoin = [](CCalvexTool* tool) {
        tool->DeviceLost();
        tool->SetAttached(true);
    };
    // A trip to design mode, where the scene's squelch became 17, and back.
    const auto secondTrip = [this](CCalvexTool* tool) {
        m_framework.m_bLive = false;
        tool->SetMode(false);
        tool->SetAttached(false);
        tool->GetReportedStore().SetTokens(QStringLiteral("SQUELCH"), 0, {QStringLiteral("17")});
        m_framework.m_bLive = true;
        tool->SetMode(true);
        tool->SetAttached(true);
    };
    // squelchSent is what the programming pass must send for the squelch. ends is the squelch the
    // expected store must hold at the end.
    const struct
    {
        const char* what;
        std::function<void(CCalvexTool*)> away;
        QStringList squelchSent;
        QString ends;
    } cases[] = {
        {"a rejoin after programming", rejoin, {}, QStringLiteral("15")},
        {"a second trip copying the scene", secondTrip, {"SET 1 SQUELCH 17"}, QStringLiteral("17")},
        {"a rejoin before the programming pass",
         [&](CCalvexTool* tool) {
             secondTrip(tool);
             rejoin(tool);
         },
         {"SET 1 SQUELCH 17"}, QStringLiteral("17")},
    };
    int id = Device;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCalvexTool* tool = Ready(QStringLiteral("KT7D"), ++id);
        c.away(tool);
        // After coming back, the tool does not count the device as ready until it has reported
        // again.
        EXPECT_FALSE(tool->IsDeviceReady());
        const qsizetype asked = Asked().size();
        tool->ShowChannelProperties(0);
        // The prompt count is unchanged, so no dialog opened before the values are known.
        EXPECT_EQ(Asked().size(), asked) << qPrintable(Asked().join(QLatin1Char('\n')));

        // The receiver's front panel says 15.
        tool->GetReportedStore().SetTokens(QStringLiteral("SQUELCH"), 0, {QStringLiteral("15")});
        // With the front panel at 15, a pass that still has the scene's 17 to send sends it;
        // otherwise nothing goes out for the squelch.
        EXPECT_EQ(ReportUntilReady(tool, id).filter(QStringLiteral("SET 1 SQUELCH")), c.squelchSent);
        QString squelch;
        EXPECT_EQ(Rename(tool, id, QStringLiteral("Lead"), &squelch), QStringList{"SET 1 CHAN_NAME Lead"});
        // The dialog shows the squelch minus 10. A stored 15 appears as "5", and 17 as "7".
        EXPECT_EQ(squelch, QString::number(c.ends.toInt() - 10));
        EXPECT_EQ(tool->ExpectedStore().GetString(QStringLiteral("SQUELCH"), 0), c.ends);
    }
}

// The receiver goes and comes back while the dialog is open: the rename waits
// for its values and goes out with the programming pass, alone.
TEST_F(ToolProperties, AnEditAcceptedAfterTheReceiverWentWaitsForItsValues)
{
    CCalvexTool* tool = Ready();
    Expect<CChannelPropertyDlg>([&](CChannelPropertyDlg* dialog) {
        // The device goes and comes back while the dialog is open, so the accepted rename cannot
        // go out at once.
        tool->DeviceLost();
        tool->SetAttached(true);
        dialog->m_wndEditName->setText(QStringLiteral("Lead"));
        dialog->okPB->click();
    });
    tool->ShowChannelProperties(0);
    // Nothing is sent when OK is pressed; the edit waits for the device.
    EXPECT_EQ(Sent(Device), QStringList());

    tool->GetReportedStore().SetTokens(QStringLiteral("SQUELCH"), 0, {QStringLiteral("15")});
    // Once the values are in, the rename goes out with the pass, and it is the pass's only SET.
    EXPECT_EQ(ReportUntilReady(tool, Device).filter(QStringLiteral("SET ")), QStringList{"SET 1 CHAN_NAME Lead"});
    // The squelch stays the receiver's 15; the dialog's copy does not override it.
    EXPECT_EQ(tool->ExpectedStore().GetString(QStringLiteral("SQUELCH"), 0), QStringLiteral("15"));
    EXPECT_EQ(tool->ExpectedStore().GetChanName(0), QStringLiteral("Lead"));
}

// OK in the live box dialog sends only what the user changed: not a group the
// receiver never reported that the custom groups dialog showed, nor an old
// value of one the receiver changed while the dialog was open.
TEST_F(ToolProperties, TheLiveBoxDialogSendsOnlyWhatTheUserChanged)
{
    CCalvexTool* tool = Ready();
    tool->GetReportedStore().SetIpMode(3);
    // Marks custom group C2 as never reported, though the groups dialog still shows a group for
    // it.
    tool->GetReportedStore().SetString(QStringLiteral("CUSTOM_GROUP_C2"), -1, QString());
    Expect<CBoxPropertyDlg>([&](CBoxPropertyDlg* dialog) {
        // The receiver changes its IP mode while the dialog is open. The dialog still holds the 3
        // it opened with.
        tool->OnMessage(Device, QStringLiteral("REPORT IP_MODE MANUAL"));
        Expect<CCustomGroupsDlg>([](CCustomGroupsDlg* groups) {
            // Picks the second entry of the first combo box found in the groups dialog, then
            // presses that dialog's OK.
            groups->findChild<QComboBox*>()->setCurrentIndex(1);
            for (QPushButton* button : groups->findChildren<QPushButton*>())
                if (button->text() == QLatin1String("OK"))
                    button->click();
        });
        dialog->m_wndButtonCustomGroups->click();
        dialog->okPB->click();
    });
    EXPECT_TRUE(tool->ShowCalvexProperties());
    EXPECT_TRUE(m_prompt.AllAnswered());
    EXPECT_EQ(Sent(Device), QStringList());
    // The expected store holds the mode the receiver reported mid-dialog, not the dialog's old 3.
    EXPECT_EQ(tool->ExpectedStore().GetIpMode(), 1);
}

TEST_F(ToolProperties, TheLiveBoxDialogSendsEverySettableDifference)
{
    CCalvexTool* tool = Ready();
    // A design tool with hardware id 5, which this receiver's combo must not offer.
    DesignTool(5);
    Expect<CBoxPropertyDlg>([&](CBoxPropertyDlg* dialog) {
        EXPECT_TRUE(LockableElsewhere(tool));
        // Other receivers' ids are not offered, this one's is.
        EXPECT_LT(dialog->m_wndComboHardwareId->findText(QStringLiteral("5")), 0);
        EXPECT_EQ(dialog->m_wndComboHardwareId->currentText(), QString::number(Device));
        Expect<CIPAddressDlg>([](CIPAddressDlg* network) {
            network->m_wndRadioManual->setChecked(true);
            network->m_wndEditIpAddress->setText(QStringLiteral("10.0.0.7"));
            network->m_wndEditSubnet->setText(QStringLiteral("255.255.255.0"));
            network->m_wndEditGateway->setText(QStringLiteral("10.0.0.1"));
            network->okPB->click();
        });
        dialog->m_wndButtonIPAddress->click();
        // The other two sub-dialogs run through the prompt as well.
        Expect<CBandLimitDlg>([](CBandLimitDlg*) {});
        dialog->m_wndButtonBandLimits->click();
        Expect<CCustomGroupsDlg>([](CCustomGroupsDlg*) {});
        dialog->m_wndButtonCustomGroups->click();
        dialog->okPB->click();
    });
    EXPECT_TRUE(tool->ShowCalvexProperties());
    EXPECT_EQ(Asked(), (QStringList{"dialog KT7 Properties", "dialog KT7 Network Settings", "dialog KT7 Band Limits",
                                    "dialog KT7 Custom Groups"}));
    // Address, gateway, subnet, then mode. This order differs from the order the fields were typed
    // in.
    EXPECT_EQ(Sent(Device), (QStringList{"SET IP_ADDR 10.0.0.7", "SET GATEWAY 10.0.0.1", "SET SUBNET 255.255.255.0",
                                         "SET IP_MODE MANUAL"}));
    // The mode SET is also kept as a pending request, waiting for the receiver's answer.
    EXPECT_GE(tool->FindRequest({"SET", "IP_MODE", "MANUAL"}), 0);
    // The reported address does not change until the device reports it.
    EXPECT_NE(tool->GetReportedStore().GetIpAddr(), QStringLiteral("10.0.0.7"));
    EXPECT_TRUE(m_framework.m_bModified);

    Expect<CBoxPropertyDlg>([](CBoxPropertyDlg* dialog) { dialog->cancelPB->click(); });
    EXPECT_FALSE(tool->ShowCalvexProperties());
}

TEST_F(ToolProperties, ADesignBandChangeRetunesToTheNewBand)
{
    CCalvexTool* tool = DesignTool(3);
    AllowEditing(tool);
    Expect<CBoxPropertyDlg>([](CBoxPropertyDlg* dialog) {
        dialog->m_wndComboBand->setCurrentIndex(dialog->m_wndComboBand->findText(QStringLiteral("B")));
        dialog->m_wndComboHardwareId->setCurrentIndex(dialog->m_wndComboHardwareId->findText(QStringLiteral("7")));
        dialog->okPB->click();
    });
    // Answers the confirmation the tool asks after OK.
    m_prompt.PushButton(QMessageBox::Yes);
    EXPECT_TRUE(tool->ShowCalvexProperties());
    const CCalvexPropertyStore& store = tool->GetReportedStore();
    EXPECT_EQ(store.GetFreqBand(), QStringLiteral("B"));
    EXPECT_EQ(tool->GetBandIndex(), m_pBands->FindBand(QStringLiteral("B")));
    EXPECT_EQ(tool->GetHardwareId(), 7);
    // Both channels move to band B's low edge.
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ(store.GetString(QStringLiteral("FREQUENCY"), channel), QString::number(m_lowB)) << channel;
    int limits[4] = {};
    ASSERT_TRUE(store.GetBandLimits(limits));
    // The limits take band B's range in the same low, high, high, high layout that Ready() gave
    // band A.
    EXPECT_EQ(QList<int>({limits[0], limits[1], limits[2], limits[3]}), QList<int>({m_lowB, m_highB, m_highB, m_highB}));
    for (int group = 1; group <= 6; ++group)
        EXPECT_EQ(store.GetCustomGroup(group), std::vector<int>(60, m_lowB)) << group;
    EXPECT_TRUE(m_framework.m_bModified);
    EXPECT_TRUE(m_prompt.AllAnswered());
}

TEST_F(ToolProperties, AScannedCustomGroupIsKeptWhenTheUserSaysNo)
{
    const QString question =
        QStringLiteral("KT7 Properties: All scanning data for Custom Group U1 will be lost\n"
                       "Would you like to apply new settings for this Custom Group?");
    for (bool apply : {false, true}) {
        SCOPED_TRACE(apply ? "Yes" : "No");
        // A different design tool for each pass, so the first pass's state cannot leak into the
        // second.
        CCalvexTool* tool = DesignTool(apply ? 4 : 3);
        AllowEditing(tool);
        // Two frequencies in group 1 and zeros after them, which stands apart from a reset group.
        std::vector<int> scanned(60, 0);
        scanned[0] = 480000;
        scanned[1] = 481000;
        tool->GetReportedStore().SetCustomGroup(1, scanned);
        // Rebuilt after the store changed, so the lookup below sees group 1's new contents.
        tool->GetBandManagerConnection()->Rebuild();
        const int u1 = tool->GetBandManagerConnection()->FindGroupByCode(m_nBandA, 240);
        ASSERT_GE(u1, 0);
        // Sets up a band scan on that group of band A.
        ASSERT_TRUE(tool->SetBandScan(m_nBandA, 0, u1, 0, -1, -1));

        Expect<CBoxPropertyDlg>([](CBoxPropertyDlg* dialog) {
            dialog->m_wndComboBand->setCurrentIndex(dialog->m_wndComboBand->findText(QStringLiteral("B")));
            dialog->okPB->click();
        });
        // The first Yes confirms the band change; the second answers the question about the
        // scanned group.
        m_prompt.PushButton(QMessageBox::Yes);
        m_prompt.PushButton(apply ? QMessageBox::Yes : QMessageBox::No);
        EXPECT_TRUE(tool->ShowCalvexProperties());
        EXPECT_EQ(Asked().last(), question);
        const CCalvexPropertyStore& store = tool->GetReportedStore();
        // No keeps the scanned group. Group 2, which was never scanned, is reset either way.
        EXPECT_EQ(store.GetCustomGroup(1), apply ? std::vector<int>(60, m_lowB) : scanned);
        EXPECT_EQ(store.GetCustomGroup(2), std::vector<int>(60, m_lowB));
        EXPECT_EQ(store.GetFreqBand(), QStringLiteral("B"));
    }
}

TEST_F(ToolProperties, MaintenanceNeedsAWorkingDeviceAndAFreeDownloader)
{
    const QString notLive[] = {"Warning: Identification can only be done to working devices in live mode.",
                               "Warning: Rebooting can only be done to working devices in live mode.",
                               "Warning: Firmware upgrade can only be done to working devices in live mode."};
    CCalvexTool* design = DesignTool(3);
    // One Ok for each of the three design-mode warnings.
    for (int i = 0; i < 3; ++i)
        m_prompt.PushButton(QMessageBox::Ok);
    design->Identify();
    design->Reboot();
    design->SoftwareDownload();
    EXPECT_EQ(Asked(), QStringList(std::begin(notLive), std::end(notLive)));

    CCalvexTool* tool = Ready();
    // Identify needs no downloader. It sends SET FLASH straight to the receiver.
    tool->Identify();
    EXPECT_EQ(Sent(Device), QStringList{"SET FLASH"});
    m_prompt.PushButton(QMessageBox::Ok);
    m_prompt.PushButton(QMessageBox::Ok);
    tool->Reboot();
    tool->SoftwareDownload();
    // mid(3) skips the three design-mode warnings.
    EXPECT_EQ(Asked().mid(3), (QStringList{"Warning: No downloader could be found.",
                                           "Warning: No downloader could be found."}));

    AddDownloader();
    // With a downloader that gives no state, both calls return without a prompt. The prompt count
    // stays 5, and the calls list stays empty.
    m_downloader.m_nState = 0;
    tool->Reboot();
    tool->SoftwareDownload();
    EXPECT_EQ(Asked().size(), 5);
    m_downloader.m_nState = IRavikDownloader::DOWNLOAD_STATE_BUSY;
    m_prompt.PushButton(QMessageBox::Ok);
    m_prompt.PushButton(QMessageBox::Ok);
    tool->Reboot();
    tool->SoftwareDownload();
    // Reboot and download word the busy warning differently.
    EXPECT_EQ(Asked().mid(5), (QStringList{"Warning: A firmware upgrade is already in progress.",
                                           "Warning: Another firmware upgrade is already in progress."}));
    EXPECT_TRUE(m_downloader.calls.isEmpty());

    m_downloader.m_nState = IRavikDownloader::DOWNLOAD_STATE_COMPLETE;
    // A completed download counts as free, so the reboot goes to Device, recorded as "reboot 22".
    tool->Reboot();
    EXPECT_EQ(m_downloader.calls, QStringList{"reboot 22"});
    EXPECT_TRUE(m_prompt.AllAnswered());
}

TEST_F(ToolProperties, AFirmwareUpgradeTakesABinFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CCalvexTool* tool = Ready();
    AddDownloader();
    // Metering is subscribed before the upgrade, so its stop can be checked later.
    ASSERT_GE(tool->FindRequest({"METER", "1", "ALL", "10"}), 0);

    // An empty file name acts as a cancelled file dialog: only that one prompt is recorded.
    m_prompt.PushFileName(QString());
    tool->SoftwareDownload();
    ASSERT_EQ(m_prompt.AskedSoFar().size(), 1);
    const ScriptedPrompt::Asked& asked = m_prompt.AskedSoFar().first();
    EXPECT_EQ(asked.title, QStringLiteral("Select Firmware File..."));
    // With no remembered folder, the dialog opens at the application folder's firmware subfolder.
    EXPECT_EQ(asked.text, QCoreApplication::applicationDirPath() + QStringLiteral("/QMVN firmware"));
    EXPECT_EQ(asked.filter, QStringLiteral("Binary Firmware Files (*.bin)"));

    // The upper-case ".BIN" is refused, so the extension check does not ignore case.
    const QString wrong = folder.filePath(QStringLiteral("image.BIN"));
    m_prompt.PushFileName(wrong);
    m_prompt.PushButton(QMessageBox::Ok);
    tool->SoftwareDownload();
    EXPECT_EQ(Asked().last(), QStringLiteral("KT7 Control: Incorrect File Extension"));
    // The refused path is still remembered as the software directory.
    EXPECT_EQ(QSettings().value(QStringLiteral("Software Directory")).toString(), wrong);
    EXPECT_FALSE(tool->IsUpgrading());

    const QString image = folder.filePath(QStringLiteral("image.bin"));
    m_prompt.PushFileName(image);
    tool->SoftwareDownload();
    // The next file dialog opens at that remembered path.
    EXPECT_EQ(m_prompt.AskedSoFar().last().text, wrong);
    EXPECT_EQ(m_downloader.calls, QStringList{QStringLiteral("start 22 %1 4 2").arg(image)});
    EXPECT_TRUE(tool->IsUpgrading());
    // Metering is stopped when the upgrade starts.
    EXPECT_TRUE(Sent(Device).contains(QStringLiteral("METER 1 ALL STOP")));

    // No settings change while the firmware goes in.
    m_prompt.PushButton(QMessageBox::Ok);
    tool->ShowChannelProperties(0);
    EXPECT_EQ(Asked().last(), QStringLiteral("Warning: Cannot change receiver settings while upgrading the firmware."));
    EXPECT_TRUE(m_prompt.AllAnswered());
}

TEST_F(ToolProperties, AFirmwareUpgradeGoesOnlyToADeviceStillThereAfterTheFileDialog)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString image = folder.filePath(QStringLiteral("image.bin"));
    struct Case
    {
        const char* what;
        std::function<void(CCalvexTool*)> lose;
    };
    // Two ways the device can be gone by the time a file is chosen.
    const Case cases[] = {
        {"the device lost", [](CCalvexTool* tool) { tool->DeviceLost(); }},
        {"its client id gone", [](CCalvexTool* tool) {
             tool->SetRavikId(-1);
             tool->SetAttached(false);
         }},
    };
    AddDownloader();
    PromptWithAnEvent prompt;
    int id = Device;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCalvexTool* tool = Ready(QStringLiteral("KT7D"), ++id);
        // The loss happens while the file dialog is open, so the tool's check before it has
        // already passed.
        prompt.whileOpen = [&] { c.lose(tool); };
        prompt.PushFileName(image);
        // Acknowledges the warning the tool gives when it checks the device again after the file
        // dialog.
        prompt.PushButton(QMessageBox::Ok);
        tool->SoftwareDownload();
        EXPECT_TRUE(prompt.AllAnswered());
        EXPECT_EQ(AskedLines(prompt).last(),
                  QStringLiteral("Warning: Firmware upgrade can only be done to working devices in live mode."));
        EXPECT_TRUE(m_downloader.calls.isEmpty()) << qPrintable(m_downloader.calls.join(QLatin1Char(' ')));
        EXPECT_FALSE(tool->IsUpgrading());

        // Found again, its channels can be edited.
        tool->SetRavikId(id);
        tool->SetAttached(true);
        ForceReady(tool, id);
        // A rejected dialog still shows up in the prompt's record under its title.
        prompt.PushDialog([](QDialog*) { return int(QDialog::Rejected); });
        tool->ShowChannelProperties(0);
        EXPECT_TRUE(AskedLines(prompt).last().endsWith(QLatin1String("RF Channel Properties")))
            << qPrintable(AskedLines(prompt).last());
    }
}
