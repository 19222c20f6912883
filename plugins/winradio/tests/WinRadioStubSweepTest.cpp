#include "CWinRadio.h"
#include "CWinRadioTool.h"
#include "FakeClock.h"
#include "IAlertSource.h"
#include "InterfaceIds.h"
#include "TestWait.h"
#include "WinRadioStubFixture.h"
#include "ZarvoProcessEnd.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <string>

namespace
{
// Shared fixture: m_pTool is only valid after a StartOn that returned non-null, and the helpers
// below all assume it.
class WinRadioStubSweepTest : public WinRadioStubFixture
{
protected:
    // Starts the plug-in on a world of one receiver, with only its family's
    // library; its scanner set to 470-471 MHz.
    IScanner* StartOn(const QJsonObject& wr1000, const QJsonArray& g3)
    {
        // The WR-1000 tool is made whenever its library loads.
        UseLibraries(!wr1000.isEmpty(), !g3.isEmpty());
        // The world must be written before StartPlugin, since detection at start-up reads it to
        // decide which receiver tools exist.
        WriteWorld(World(wr1000, g3));
        // Anything other than exactly one receiver tool gives nullptr, so callers only need to
        // assert on the result.
        if (!StartPlugin() || ReceiverTools().size() != 1)
            return nullptr;
        m_pTool = ReceiverTools().first();
        IScanner* scanner = Scanner(m_pTool);
        scanner->SetFreeScan(470.0, 471.0, 0);
        return scanner;
    }

    // Ticks the tool until it stops scanning.
    bool TickUntilStopped(IScanner* scanner)
    {
        // Each poll first ticks the tool, so the scan advances between checks; the result is
        // whatever TestWait::Until reports when it stops polling.
        return TestWait::Until([&] {
            m_pTool->TimerTick();
            return !scanner->IsScanBusy();
        });
    }

    QStringList AlertTexts()
    {
        QStringList texts;
        // The tool is expected to expose IAlertSource; only the alert texts are kept, in the order
        // GetAlerts gives them.
        for (const CAlertInfo& alert : dynamic_cast<IAlertSource*>(m_pTool->GetInterface(IID_IAlertSource))->GetAlerts())
            texts.append(alert.m_strText);
        return texts;
    }

    // A single 41-point sweep over the carrier at 470.5 MHz.
    void ExpectCarrierSweep(const QJsonObject& wr1000, const QJsonArray& g3)
    {
        IScanner* scanner = StartOn(wr1000, g3);
        ASSERT_NE(scanner, nullptr);
        // This is the same schedule call ReturnedHangLetsTheToolScanAgain makes before its
        // restart.
        scanner->SetSchedule(CTimeStamp(), CTimeStamp(), true);
        ASSERT_TRUE(scanner->StartScan());
        ASSERT_TRUE(TickUntilStopped(scanner));
        // If the 41 points are spaced evenly with both ends included, the step is 1 MHz / 40 = 25
        // kHz, which puts index 20 on 470.5 MHz; index 19 is checked too, so the carrier must
        // cover at least two points, while index 0 must stay near the floor.
        const QVector<float> levels = scanner->GetScanLevels(0);
        ASSERT_EQ(levels.size(), 41);
        EXPECT_NEAR(levels[20], -40.0f, 1.0f);
        EXPECT_NEAR(levels[19], -40.0f, 1.0f);
        EXPECT_LT(levels[0], -100.0f);
        // A clean sweep must raise no alert at all.
        EXPECT_TRUE(AlertTexts().isEmpty());
    }

    CWinRadioTool* Tool() const { return dynamic_cast<CWinRadioTool*>(m_pTool->GetWidget()); }

    // Replaced in ReceiverLeftByAHungCallClosesItsHandleWhenItsToolGoes each time a new scene
    // makes the tool again.
    IZarvoComponent* m_pTool = nullptr;
};

// Calls one a line, for readable comparisons.
std::string Lines(const QStringList& calls)
{
    // One call per line makes a failed EXPECT_EQ show a readable diff; an empty list gives "",
    // which is what a test expecting no calls compares against.
    return calls.join(QLatin1Char('\n')).toStdString();
}

// Stops that give up after 300 ms, while it lives.
struct ShortStopLimit
{
    // Being a scoped object, the limit returns to 5000 ms even when an ASSERT leaves the test
    // early.
    ShortStopLimit() { CWinRadio::SetStopLimitMs(300); }
    ~ShortStopLimit() { CWinRadio::SetStopLimitMs(5000); }
};

// The calls of one family's library for a start and the stop after it, the
// handle written as h.
struct LibraryCalls
{
    const char* name;
    bool g3;
    bool attenuator;
    bool powerUpFails;
    QStringList detection;
    QStringList start;
    QStringList stop;
};

// Lets gtest print a parameter by its name rather than as raw bytes.
void PrintTo(const LibraryCalls& calls, std::ostream* out)
{
    *out << calls.name;
}

class WinRadioLibraryCallsTest : public WinRadioStubSweepTest, public ::testing::WithParamInterface<LibraryCalls>
{
protected:
    // The handle an open call of the log returned; empty when none.
    static QString OpenedHandle(const QStringList& calls)
    {
        // Only a positive result without a leading zero counts, for example "G3Open(G3A) = 7"
        // yields "7"; a failed open returning 0 or a negative number gives no handle, and
        // WithHandle then leaves the log as it is.
        static const QRegularExpression opened(QStringLiteral("^(?:OpenRadioDevice|G3Open)\\(.*\\) = ([1-9]\\d*)$"));
        for (const QString& call : calls) {
            const QRegularExpressionMatch match = opened.match(call);
            if (match.hasMatch())
                return match.captured(1);
        }
        return QString();
    }

    // The log with that handle written as h.
    static QStringList WithHandle(QStringList calls, const QString& handle)
    {
        if (handle.isEmpty())
            return calls;
        // With handle "7", "SetPower(7, 1)" becomes "SetPower(h, 1)", "CodecStop(7)" becomes
        // "CodecStop(h)" and "G3Open(G3A) = 7" becomes "G3Open(G3A) = h", so expectations do not
        // depend on the handle the stub hands out.
        for (QString& call : calls)
            call.replace(QLatin1Char('(') + handle + QLatin1Char(','), QStringLiteral("(h,"))
                .replace(QLatin1Char('(') + handle + QLatin1Char(')'), QStringLiteral("(h)"))
                .replace(QStringLiteral("= ") + handle, QStringLiteral("= h"));
        return calls;
    }
};

QStringList Wr1000Start(bool attenuator)
{
    return {QStringLiteral("OpenRadioDevice(0) = h"), QStringLiteral("SetPower(h, -1)"),
            QStringLiteral("GetRadioDeviceInfo(h, 72)"), QStringLiteral("SetMode(h, 2)"),
            attenuator ? QStringLiteral("SetAtten(h, -1)") : QStringLiteral("SetAtten(h, 0)"),
            QStringLiteral("SetMute(h, 0)"), QStringLiteral("SetMute(h, -1)"), QStringLiteral("SetScanMode(h, 1)")};
}

QStringList G3Start(bool attenuator)
{
    return {QStringLiteral("G3Open(G3A) = h"), QStringLiteral("CodecStop(h)"), QStringLiteral("SetPower(h, 1)"),
            attenuator ? QStringLiteral("SetAtten(h, 1)") : QStringLiteral("SetAtten(h, 0)"),
            QStringLiteral("SetAGC(h, 3)"), QStringLiteral("SetFMW(h, 1)"), QStringLiteral("CodecStart(h, 0, 0)")};
}

// Each row gives the name, family, attenuator setting, failing power-up, the detection calls, the
// start calls and the stop calls. A failed power-up closes the device inside the start, so its
// stop logs nothing; the attenuated rows differ from the plain ones only in SetAtten's argument.
const LibraryCalls Calls[] = {
    {"Wr1000", false, false, false, {}, Wr1000Start(false), {QStringLiteral("CloseRadioDevice(h)")}},
    {"Wr1000Attenuated", false, true, false, {}, Wr1000Start(true), {QStringLiteral("CloseRadioDevice(h)")}},
    {"Wr1000PowerUpFails", false, false, true, {},
     {QStringLiteral("OpenRadioDevice(0) = h"), QStringLiteral("SetPower(h, -1)"), QStringLiteral("CloseRadioDevice(h)")},
     {}},
    {"G3", true, false, false, {QStringLiteral("G3GetRadioList(1440)")}, G3Start(false),
     {QStringLiteral("CodecStop(h)"), QStringLiteral("CloseRadioDevice(h)")}},
    {"G3Attenuated", true, true, false, {QStringLiteral("G3GetRadioList(1440)")}, G3Start(true),
     {QStringLiteral("CodecStop(h)"), QStringLiteral("CloseRadioDevice(h)")}},
    {"G3PowerUpFails", true, false, true, {QStringLiteral("G3GetRadioList(1440)")},
     {QStringLiteral("G3Open(G3A) = h"), QStringLiteral("CodecStop(h)"), QStringLiteral("SetPower(h, 1)"),
      QStringLiteral("CloseRadioDevice(h)")},
     {}},
};

// A receiver that stops answering part-way through its first sweep.
struct Silence
{
    const char* name;
    bool g3;
    // The fault after five tunings: the sixth hangs, or the radio leaves.
    bool hangs;
};

void PrintTo(const Silence& silence, std::ostream* out)
{
    *out << silence.name;
}

class WinRadioSilenceTest : public WinRadioStubSweepTest
{
protected:
    static const char* Library(bool g3) { return g3 ? "libwrg305api.so" : "libwrapi32.so"; }

    // Starts a sweep whose sixth tuning hangs or fails as the radio leaves,
    // and waits until it has.
    IScanner* StartSilent(bool g3, bool hangs)
    {
        // The same count is used under the key for either fault, so both silences begin at the
        // same point of the sweep.
        const QJsonObject fault{{hangs ? "hangAfter" : "vanishAfter", 5}};
        QJsonObject radio = fault;
        if (g3)
            radio.insert(QStringLiteral("serial"), QStringLiteral("G3A"));
        else
            radio.insert(QStringLiteral("R"), 1000);
        IScanner* scanner = g3 ? StartOn({}, QJsonArray{radio}) : StartOn(radio, {});
        if (!scanner || !scanner->StartScan())
            return nullptr;
        const bool silent = TestWait::Until([&] {
            // A hang is reached when the library reports one call in progress; a leaving radio is
            // reached once the receiver's thread has returned.
            return hangs ? HangingCalls(Library(g3)) == 1 : Tool()->GetReceiver()->HasThreadReturned();
        });
        return silent ? scanner : nullptr;
    }

    // One hardware tick a second on the fake clock.
    void TickFor(int seconds)
    {
        // Each second moves the fake clock first and then ticks, so every tick sees one more
        // second without a new point.
        for (int second = 0; second < seconds; ++second) {
            m_clock.AdvanceMs(1000);
            m_pTool->TimerTick();
        }
    }

    FakeClock m_clock;
};

class WinRadioSilenceKindTest : public WinRadioSilenceTest, public ::testing::WithParamInterface<Silence>
{
};

// Names double as test names, so they must be unique and valid identifiers.
const Silence Silences[] = {
    {"G3Hangs", true, true},
    {"Wr1000Hangs", false, true},
    {"G3Leaves", true, false},
};

// The ways a scan with a hung call can end, in the order given.
enum class Ending
{
    ReturnToDesign,
    Stop,
    RemoveTool,
    ExitProgram,
};

struct Endings
{
    const char* name;
    std::vector<Ending> steps;
};

void PrintTo(const Endings& endings, std::ostream* out)
{
    *out << endings.name;
}

class WinRadioHungSweepEndTest : public WinRadioSilenceTest, public ::testing::WithParamInterface<Endings>
{
};

// The first order stops twice so that a second stop of an already stopped scan is also checked to
// return true without waiting.
const Endings EndingOrders[] = {
    {"StoppedThenRemovedAtExit",
     {Ending::ReturnToDesign, Ending::Stop, Ending::Stop, Ending::RemoveTool, Ending::ExitProgram}},
    {"RemovedWhileScanning", {Ending::RemoveTool, Ending::ExitProgram}},
    {"ExitWhileScanning", {Ending::ExitProgram}},
};
}

TEST_F(WinRadioStubSweepTest, Wr1000SweepShowsTheSimulatedCarrier)
{
    ExpectCarrierSweep(QJsonObject{{"R", 1000}}, {});
}

TEST_F(WinRadioStubSweepTest, G3SweepShowsTheSimulatedCarrier)
{
    ExpectCarrierSweep({}, QJsonArray{QJsonObject{{"serial", "G3A"}}});
}

TEST_F(WinRadioStubSweepTest, TuningFailureStopsAsNotResponding)
{
    // The tuning failure is reported with the same alert as a radio that stops answering.
    IScanner* scanner = StartOn({}, QJsonArray{QJsonObject{{"serial", "G3A"}, {"tuneFailsAfter", 10}}});
    ASSERT_NE(scanner, nullptr);
    ASSERT_TRUE(scanner->StartScan());
    ASSERT_TRUE(TickUntilStopped(scanner));
    EXPECT_EQ(AlertTexts(), QStringList{QStringLiteral("WiNRADiO: Not responding")});
}

TEST_F(WinRadioStubSweepTest, VanishedReceiverStopsAsNotResponding)
{
    IScanner* scanner = StartOn({}, QJsonArray{QJsonObject{{"serial", "G3A"}, {"vanishAfter", 45}}});
    ASSERT_NE(scanner, nullptr);
    ASSERT_TRUE(scanner->StartScan());
    ASSERT_TRUE(TickUntilStopped(scanner));
    EXPECT_EQ(AlertTexts(), QStringList{QStringLiteral("WiNRADiO: Not responding")});
    // After the vanished radio's device change, the tool must offer no scanner connection any
    // more.
    m_pPrototype->GetUsbAgent()->AnnounceDeviceChange();
    EXPECT_TRUE(m_pTool->GetConnectionCandidates(IID_IScanner, 1).isEmpty());
}

TEST_F(WinRadioStubSweepTest, OpenFailureIsNotAvailable)
{
    IScanner* scanner = StartOn(QJsonObject{{"openFails", true}}, {});
    ASSERT_NE(scanner, nullptr);
    // A failed open refuses the start, raises Not available and leaves the scan idle.
    EXPECT_FALSE(scanner->StartScan());
    EXPECT_EQ(AlertTexts(), QStringList{QStringLiteral("WiNRADiO: Not available")});
    EXPECT_FALSE(scanner->IsScanBusy());
}

TEST_F(WinRadioStubSweepTest, PowerUpFailureWarnsOnceAndKeepsItsAlertUntilTheNextStart)
{
    IScanner* scanner = StartOn({}, QJsonArray{QJsonObject{{"serial", "G3A"}, {"powerUpFails", true}}});
    ASSERT_NE(scanner, nullptr);
    // The prompt's answer is queued before the start, because the warning is shown during
    // StartScan.
    m_prompt.PushButton(QMessageBox::Ok);
    EXPECT_FALSE(scanner->StartScan());
    ASSERT_EQ(m_prompt.AskedSoFar().size(), 1);
    EXPECT_EQ(m_prompt.AskedSoFar().first().title, QStringLiteral("WiNRADiO"));
    EXPECT_EQ(m_prompt.AskedSoFar().first().text, QStringLiteral("The WiNRADiO could not be initialized."));
    // Ticks must neither clear the alert nor repeat the warning; only the next start does.
    for (int tick = 0; tick < 3; ++tick) {
        m_pTool->TimerTick();
        EXPECT_EQ(AlertTexts(), QStringList{QStringLiteral("WiNRADiO: Initialization failed")});
    }
    EXPECT_EQ(m_prompt.AskedSoFar().size(), 1);

    // The next start clears it (and fails as before, with its own warning).
    m_prompt.PushButton(QMessageBox::Ok);
    EXPECT_FALSE(scanner->StartScan());
    EXPECT_EQ(m_prompt.AskedSoFar().size(), 2);
}

TEST_F(WinRadioStubSweepTest, HangingCallLeavesTheReceiverUntilItReturns)
{
    // The short limit lets StopScan give up on the hung call after 300 ms instead of waiting for
    // it.
    CWinRadio::SetStopLimitMs(300);
    IScanner* scanner = StartOn({}, QJsonArray{QJsonObject{{"serial", "G3A"}, {"hangAfter", 5}}});
    ASSERT_NE(scanner, nullptr);
    ASSERT_TRUE(scanner->StartScan());
    ASSERT_TRUE(TestWait::Until([&] { return HangingCalls("libwrg305api.so") == 1; }));

    QElapsedTimer stopping;
    stopping.start();
    EXPECT_TRUE(scanner->StopScan());
    // The 2000 ms above the limit is slack for a busy machine; the point is that the stop does not
    // wait for the call to return.
    EXPECT_LT(stopping.elapsed(), 300 + 2000);
    EXPECT_EQ(AlertTexts(), QStringList{QStringLiteral("WiNRADiO: Not responding")});
    // The receiver's thread is still inside the library, so a new start is refused and the alert
    // stays as it was.
    EXPECT_FALSE(scanner->StartScan()) << "still inside the library";
    EXPECT_EQ(AlertTexts(), QStringList{QStringLiteral("WiNRADiO: Not responding")});

    // The tool goes while the call hangs; the receiver, its handle and the
    // library stay until the call returns.
    RemoveReceiverTools();
    // Dropping the prototype and the plug-in as a program end would leaves the hung receiver
    // buried, the only thing still holding its handle and the library.
    m_framework.m_components.removeAll(m_plugin->GetPrototypeComponent());
    m_plugin.reset();
    EXPECT_EQ(CWinRadioApi::Instance().BuriedCount(), 1);
    ReleaseHangs();
    ASSERT_TRUE(TestWait::Until([] { return CWinRadioApi::Instance().BuriedCount() == 0; }));
    // Once the last buried receiver goes, the G3 library is no longer available.
    EXPECT_FALSE(CWinRadioApi::Instance().IsG3Available());
    CWinRadio::SetStopLimitMs(5000);
}

TEST_F(WinRadioStubSweepTest, ReturnedHangLetsTheToolScanAgain)
{
    CWinRadio::SetStopLimitMs(300);
    IScanner* scanner = StartOn({}, QJsonArray{QJsonObject{{"serial", "G3A"}, {"hangAfter", 5}}});
    ASSERT_NE(scanner, nullptr);
    ASSERT_TRUE(scanner->StartScan());
    ASSERT_TRUE(TestWait::Until([&] { return HangingCalls("libwrg305api.so") == 1; }));
    scanner->StopScan();
    ReleaseHangs();
    auto* tool = dynamic_cast<CWinRadioTool*>(m_pTool->GetWidget());
    ASSERT_NE(tool, nullptr);
    // Only after the thread has left the library does a new start succeed, and it clears the old
    // alert.
    ASSERT_TRUE(TestWait::Until([&] { return tool->GetReceiver()->HasThreadReturned(); }));
    scanner->SetSchedule(CTimeStamp(), CTimeStamp(), true);
    EXPECT_TRUE(scanner->StartScan());
    EXPECT_TRUE(AlertTexts().isEmpty());
    CWinRadio::SetStopLimitMs(5000);
}

TEST_F(WinRadioStubSweepTest, ReceiverLeftByAHungCallClosesItsHandleWhenItsToolGoes)
{
    const ShortStopLimit limit;
    IScanner* scanner = StartOn({}, QJsonArray{QJsonObject{{"serial", "G3A"}, {"hangAfter", 5}}});
    ASSERT_NE(scanner, nullptr);
    // The call returns before the tool goes (a new scene after a while), or
    // after it (the receiver waits for it on its own).
    for (const bool returnsFirst : {true, false}) {
        SCOPED_TRACE(returnsFirst ? "returns first" : "tool goes first");
        ASSERT_TRUE(scanner->StartScan());
        ASSERT_TRUE(TestWait::Until([&] { return HangingCalls("libwrg305api.so") == 1; }));
        scanner->StopScan();
        CWinRadio* receiver = Tool()->GetReceiver();
        // After the stop gives up, the receiver is dead but its handle stays open until the hung
        // call returns.
        ASSERT_TRUE(receiver->IsDead());
        EXPECT_EQ(OpenHandles("libwrg305api.so"), 1);
        if (returnsFirst) {
            ReleaseHangs();
            ASSERT_TRUE(TestWait::Until([&] { return receiver->HasThreadReturned(); }));
        }
        RemoveReceiverTools();
        if (!returnsFirst)
            ReleaseHangs();
        // Either way the buried receiver closes its handle once the call returns and it has been
        // released by its tool.
        EXPECT_TRUE(TestWait::Until([] { return CWinRadioApi::Instance().BuriedCount() == 0; }));
        EXPECT_EQ(OpenHandles("libwrg305api.so"), 0);

        // The next scene's detection makes the receiver's tool again.
        m_pPrototype->ResetScene();
        ASSERT_EQ(ReceiverTools().size(), 1);
        m_pTool = ReceiverTools().first();
        scanner = Scanner(m_pTool);
    }
}

TEST_F(WinRadioStubSweepTest, StartWhileScanningIsRefusedAndLeavesTheSweepRunning)
{
    IScanner* scanner = StartOn({}, QJsonArray{QJsonObject{{"serial", "G3A"}}});
    ASSERT_NE(scanner, nullptr);
    ASSERT_TRUE(scanner->StartScan());
    const int handle = Tool()->GetReceiver()->GetHandle();
    // Draining the log here means the next take holds only what the refused start did.
    TakeCallLog("libwrg305api.so");

    EXPECT_FALSE(scanner->StartScan());
    EXPECT_TRUE(scanner->IsScanBusy());
    EXPECT_EQ(Tool()->GetReceiver()->GetHandle(), handle);
    // The refused start must make no library call at all.
    EXPECT_EQ(Lines(TakeCallLog("libwrg305api.so")), "");
    // The sweep goes on to its end and is read whole.
    ASSERT_TRUE(TestWait::Until([&] {
        m_pTool->TimerTick();
        // The loop ticks until the scanner records a second scan time, which here marks the
        // sweep's end, so the levels read below are whole.
        return scanner->GetScanTimes().size() == 2;
    }));
    EXPECT_NEAR(scanner->GetScanLevels(0)[20], -40.0f, 1.0f);

    scanner->StopScan();
    EXPECT_EQ(OpenHandles("libwrg305api.so"), 0);
}

TEST_P(WinRadioLibraryCallsTest, StartAndStopMakeTheLibraryCallsOfTheirFamily)
{
    const LibraryCalls& calls = GetParam();
    const char* library = calls.g3 ? "libwrg305api.so" : "libwrapi32.so";
    QJsonObject radio{{"R", 50}, {"powerUpFails", calls.powerUpFails}};
    if (calls.g3)
        radio.insert(QStringLiteral("serial"), QStringLiteral("G3A"));
    IScanner* scanner = calls.g3 ? StartOn({}, QJsonArray{radio}) : StartOn(radio, {});
    ASSERT_NE(scanner, nullptr);
    // Only the G3 family lists its radios during detection; the WR-1000 family logs nothing before
    // the start.
    EXPECT_EQ(Lines(TakeCallLog(library)), Lines(calls.detection));

    // The attenuator is set before the start, so it appears among the start calls in the row's
    // SetAtten.
    scanner->SetAttenuator(calls.attenuator);
    if (calls.powerUpFails)
        m_prompt.PushButton(QMessageBox::Ok);
    EXPECT_EQ(scanner->StartScan(), !calls.powerUpFails);
    const QStringList started = TakeCallLog(library);
    const QString handle = OpenedHandle(started);
    EXPECT_EQ(Lines(WithHandle(started, handle)), Lines(calls.start));
    if (!calls.powerUpFails)
        ASSERT_TRUE(TestWait::Until([&] { return Tool()->GetReceiver()->GetLastStoredIndex() >= 3; }));

    scanner->StopScan();
    EXPECT_EQ(Lines(WithHandle(TakeCallLog(library), handle)), Lines(calls.stop));
    EXPECT_EQ(OpenHandles(library), 0);
}

// Test names come from each row's name field.
INSTANTIATE_TEST_SUITE_P(Families, WinRadioLibraryCallsTest, ::testing::ValuesIn(Calls),
                         [](const ::testing::TestParamInfo<LibraryCalls>& info) { return info.param.name; });

TEST_P(WinRadioSilenceKindTest, TheUserIsToldOnceTheSweepStoresNothingForTheStopLimit)
{
    const Silence& silence = GetParam();
    IScanner* scanner = StartSilent(silence.g3, silence.hangs);
    ASSERT_NE(scanner, nullptr);
    const QStringList notResponding{QStringLiteral("WiNRADiO: Not responding")};

    // The points before the fault; a radio that left ends the scan at once.
    m_pTool->TimerTick();
    // After one tick a hung sweep is still busy with no alert yet, while a radio that left has
    // already ended the scan as not responding.
    EXPECT_EQ(scanner->IsScanBusy(), silence.hangs);
    EXPECT_EQ(AlertTexts(), silence.hangs ? QStringList() : notResponding);
    const int changes = scanner->GetChangeCount();

    TickFor(4);
    // Four seconds without a new point are not yet enough for a hung sweep to be reported.
    EXPECT_EQ(AlertTexts(), silence.hangs ? QStringList() : notResponding) << "4 s without a new point";
    TickFor(11);
    // By fifteen seconds the hang is reported; the scan stays busy and stoppable while the call
    // hangs.
    EXPECT_EQ(AlertTexts(), notResponding) << "15 s without a new point";
    EXPECT_EQ(scanner->IsScanBusy(), silence.hangs);
    EXPECT_EQ(scanner->CanStopScan(), silence.hangs);
    // With no new point the change count stays put, so nothing is redrawn.
    EXPECT_EQ(scanner->GetChangeCount(), changes) << "no new data, nothing to redraw";
}

INSTANTIATE_TEST_SUITE_P(Kinds, WinRadioSilenceKindTest, ::testing::ValuesIn(Silences),
                         [](const ::testing::TestParamInfo<Silence>& info) { return info.param.name; });

TEST_P(WinRadioHungSweepEndTest, NothingWaitsForTheHungCallAndTheReceiverGoesWhenItReturns)
{
    IScanner* scanner = StartSilent(true, true);
    ASSERT_NE(scanner, nullptr);
    TickFor(15);
    const QStringList notResponding{QStringLiteral("WiNRADiO: Not responding")};
    ASSERT_EQ(AlertTexts(), notResponding);

    // Steps run in the row's order, and each is traced by its enum value so a failure shows which
    // step it was in.
    for (const Ending ending : GetParam().steps) {
        SCOPED_TRACE(static_cast<int>(ending));
        QElapsedTimer waited;
        waited.start();
        switch (ending) {
        case Ending::ReturnToDesign:
            // The PC scanner sweeps in design mode too: the scan goes on, reported.
            m_framework.SetMode(false);
            EXPECT_TRUE(scanner->IsScanBusy());
            EXPECT_EQ(AlertTexts(), notResponding);
            break;
        case Ending::Stop:
            EXPECT_TRUE(scanner->StopScan());
            EXPECT_FALSE(scanner->IsScanBusy());
            EXPECT_EQ(AlertTexts(), notResponding) << "the user is still told why the scan ended";
            break;
        case Ending::RemoveTool:
            RemoveReceiverTools();
            EXPECT_EQ(CWinRadioApi::Instance().BuriedCount(), 1);
            break;
        case Ending::ExitProgram:
            // As the framework ends: the scene's tools go, then the prototype.
            RemoveReceiverTools();
            // The same teardown as the program's end: tools first, then the prototype and the
            // plug-in.
            m_framework.m_components.removeAll(m_plugin->GetPrototypeComponent());
            m_plugin.reset();
            EXPECT_EQ(CWinRadioApi::Instance().BuriedCount(), 1);
            break;
        }
        // No step may wait on the hung call: each must finish in under half the current stop
        // limit.
        EXPECT_LT(waited.elapsed(), CWinRadio::StopLimitMs() / 2);
    }

    // Until the call returns, the process's end skips its exit handlers.
    EXPECT_EQ(ZarvoProcessEnd::StrandedThreads(), 1);

    // The call returns: the receiver closes its handle and the library goes.
    ReleaseHangs();
    // Once released, the call returns, the buried receiver goes, and with it the thread counted as
    // stranded.
    ASSERT_TRUE(TestWait::Until([] { return CWinRadioApi::Instance().BuriedCount() == 0; }));
    EXPECT_EQ(ZarvoProcessEnd::StrandedThreads(), 0);
    EXPECT_FALSE(CWinRadioApi::Instance().IsG3Available());
    EXPECT_LE(OpenHandles("libwrg305api.so"), 0);
}

INSTANTIATE_TEST_SUITE_P(Orders, WinRadioHungSweepEndTest, ::testing::ValuesIn(EndingOrders),
                         [](const ::testing::TestParamInfo<Endings>& info) { return info.param.name; });
