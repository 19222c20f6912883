/*
 * Tests the coordination wizard plug-in's prototype component inside a CoordinationScene of fake
 * tools, scanners and band managers. The first tests cover the plug-in's identity, description and
 * Devices menu actions. Triggering an action opens a wizard, which a ScriptedPrompt answers so the
 * test can check modality and deletion. Editing options switch the actions on and off. Band
 * managers in the scene register per series and answer group-channel lookups. Most tests drive
 * buildBandScanners, in design and live mode, with step sizes that arrive late and tools that
 * vanish while the table waits. The fixture's m_framework, m_plugin and log capture are shared by
 * every test.
 */
#include "CComponentDescription.h"
#include "CoordinationScene.h"
#include "FakeBandManager.h"
#include "GuidText.h"
#include "IBandManager.h"
#include "InterfaceIds.h"
#include "KelmoratSettings.h"
#include "KelmoratWizard.h"
#include "LogCapture.h"
#include "ScriptedPrompt.h"
#include "ZarvoVersion.h"

#include <QAction>
#include <QDialog>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{
// Fixture adding helpers to build band managers into the scene and to flatten a scanner table into
// comparable text.
class WizardPrototype : public CoordinationScene
{
protected:
    // A band-manager plug-in's component in the scene.
    FakeChannelTool* AddBandManager(FakeBandManager& manager)
    {
        // The manager's owner is set to the new tool's component before it is provided under
        // IID_IBandManager, so the prototype can find it by interface and tell which component it
        // belongs to.
        FakeChannelTool* tool = AddTool();
        manager.m_pOwner = tool->GetComponentInterface();
        tool->Provide(IID_IBandManager, &manager);
        return tool;
    }

    // Renders each entry as "series/band:receiver,receiver", for example "QMVN/A:First,Second", so
    // table order and grouping compare as one string list.
    QStringList TableText(const QVector<KelmoratBandScanners>& table)
    {
        QStringList text;
        for (const KelmoratBandScanners& entry : table) {
            QStringList receivers;
            for (const KelmoratBandScanner& record : entry.scanners)
                receivers << record.receiverName;
            text << entry.series + QLatin1Char('/') + entry.band + QLatin1Char(':') + receivers.join(QLatin1Char(','));
        }
        return text;
    }

    // Collects the log lines written during a test; the band-manager test counts them.
    LogCapture m_log;
};

// Both actions of every entry are collected, nulls included, so callers must skip null and
// separator actions.
QList<QAction*> MenuActions(IZarvoComponent* component)
{
    QList<QAction*> actions;
    for (const CMenuInfo& info : component->GetMenuInfo())
        actions << info.m_pMenuAction << info.m_pToolBarAction;
    return actions;
}
}

TEST_F(WizardPrototype, PluginHandsOutOnePrototypeAndNoTools)
{
    // Asking twice must return the same prototype, and it must be the component the scene's
    // Prototype() wraps.
    IZarvoComponent* prototype = m_plugin.GetPrototypeComponent();
    EXPECT_EQ(m_plugin.GetPrototypeComponent(), prototype);
    EXPECT_EQ(Prototype()->GetComponentInterface(), prototype);
    EXPECT_NE(m_plugin.GetPrototype(), nullptr);
    EXPECT_TRUE(m_plugin.GetToolClassIds().isEmpty());
    // The plug-in makes no tools, so CreateTool yields null for any class id.
    EXPECT_EQ(m_plugin.CreateTool(QStringLiteral("x"), 1), nullptr);
    for (const char* name : {"KelmoratWizardPlugin", "IZarvoComponentPlugin", "com.zarvo.ZVT.ComponentPlugin/1.0"})
        EXPECT_NE(m_plugin.qt_metacast(name), nullptr) << name;
}

TEST_F(WizardPrototype, DescribesItself)
{
    const CComponentDescription* description = m_plugin.GetPrototypeComponent()->GetDescription();
    EXPECT_EQ(description->m_strDisplayName, QStringLiteral("Frequency Compatibility Calculator"));
    EXPECT_EQ(m_plugin.GetPrototypeComponent()->GetDisplayName(), description->m_strDisplayName);
    EXPECT_EQ(description->m_classId, StringToGUID(QStringLiteral("{57aa4642-35B0-4763-84AB-73DC8CFA03F7}")));
    EXPECT_EQ(description->m_nHelpTopic, 0);
    EXPECT_EQ(description->m_strBuildDate, QStringLiteral("Dec  3 2007"));
    EXPECT_EQ(description->m_nSizeHintWidth, 200);
    EXPECT_EQ(description->m_nSizeHintHeight, 100);
    EXPECT_EQ(description->m_nMinWidth, 100);
    const quint8 flags[] = {1, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < CComponentDescription::WindowFlagCount; ++i)
        EXPECT_EQ(description->m_windowFlags[i], flags[i]) << i;
    EXPECT_EQ(description->m_placement[0], 2);
    EXPECT_EQ(description->m_placement[1], 31);
    EXPECT_EQ(description->m_placement[2], 1);
    // Only the last two version parts follow the program's version; the first two are fixed at 5
    // and 0.
    const ZarvoVersion program;
    EXPECT_EQ(description->m_version[0], 5);
    EXPECT_EQ(description->m_version[1], 0);
    EXPECT_EQ(description->m_version[2], program.GetPart(2));
    EXPECT_EQ(description->m_version[3], program.GetPart(3));
    EXPECT_EQ(description->m_nSortOrder, 4500);
}

TEST_F(WizardPrototype, OffersItsFourDevicesMenuEntries)
{
    const QList<CMenuInfo> menus = m_plugin.GetPrototypeComponent()->GetMenuInfo();
    ASSERT_EQ(menus.size(), 4);
    for (const CMenuInfo& info : menus) {
        EXPECT_EQ(info.m_strMenu, QStringLiteral("&Devices"));
        EXPECT_TRUE(info.m_strText.isEmpty());
    }
    ASSERT_NE(menus[0].m_pMenuAction, nullptr);
    EXPECT_TRUE(menus[0].m_pMenuAction->isSeparator());
    EXPECT_EQ(menus[0].m_pToolBarAction, nullptr);

    QAction* menu = menus[1].m_pMenuAction;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->text(), QStringLiteral("Frequency Compatibility..."));
    EXPECT_FALSE(menu->icon().isNull());
    EXPECT_EQ(menus[1].m_pToolBarAction, nullptr);

    EXPECT_EQ(menus[2].m_pMenuAction, nullptr);
    QAction* toolBar = menus[2].m_pToolBarAction;
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(toolBar->text(), QStringLiteral("Compatibility"));
    EXPECT_EQ(toolBar->toolTip(), QStringLiteral("Frequency Compatibility..."));
    // Equal cache keys mean the menu and tool-bar actions share one icon image.
    EXPECT_EQ(toolBar->icon().cacheKey(), menu->icon().cacheKey());

    QAction* settings = menus[3].m_pMenuAction;
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->text(), QStringLiteral("Frequency Compatibility Settings..."));
    EXPECT_TRUE(settings->icon().isNull());

    // The tool-bar button is the menu command, which runs the coordination
    // wizard modally over the main window and destroys it afterwards.
    ScriptedPrompt prompt;
    // A guarded pointer turns null when the dialog is deleted, which shows the wizard is destroyed
    // after it closes.
    QPointer<QDialog> shown;
    // The pushed handler stands in for the user and answers the shown dialog as rejected.
    prompt.PushDialog([&shown](QDialog* dialog) {
        shown = dialog;
        EXPECT_NE(qobject_cast<KelmoratWizard*>(dialog), nullptr);
        EXPECT_EQ(dialog->objectName(), QStringLiteral("kelmoratWizard"));
        EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
        return int(QDialog::Rejected);
    });
    // Triggering the tool-bar action must fire the menu action's triggered signal exactly once, so
    // both run one command.
    QSignalSpy triggered(menu, &QAction::triggered);
    toolBar->trigger();
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_TRUE(prompt.AllAnswered());
    EXPECT_TRUE(shown.isNull());
    // The settings wizard runs modally too, and goes when it closes.
    prompt.PushDialog([&shown](QDialog* dialog) {
        shown = dialog;
        EXPECT_NE(qobject_cast<KelmoratSettings*>(dialog), nullptr);
        EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
        return int(QDialog::Rejected);
    });
    settings->trigger();
    EXPECT_TRUE(prompt.AllAnswered());
    EXPECT_TRUE(shown.isNull());
}

TEST_F(WizardPrototype, EditingOptionEnablesTheThreeActions)
{
    const QList<QAction*> actions = MenuActions(m_plugin.GetPrototypeComponent());
    // Null and separator actions are skipped, leaving the menu command, the tool-bar action and
    // the settings action.
    const auto enabled = [&actions] {
        QList<bool> states;
        for (QAction* action : actions)
            if (action && !action->isSeparator())
                states << action->isEnabled();
        return states;
    };
    EXPECT_EQ(enabled(), (QList<bool>{true, true, true}));
    IZarvoComponent* prototype = m_plugin.GetPrototypeComponent();
    EXPECT_TRUE(prototype->SetOption(4, 0, 0));
    EXPECT_EQ(enabled(), (QList<bool>{false, false, false}));
    EXPECT_FALSE(Prototype()->IsEditingAllowed());
    // Option 3 alone does not re-enable the actions; only setting option 4 back to 1 does.
    EXPECT_TRUE(prototype->SetOption(3, 1, 0));
    EXPECT_EQ(enabled(), (QList<bool>{false, false, false}));
    EXPECT_TRUE(prototype->SetOption(4, 1, 0));
    EXPECT_EQ(enabled(), (QList<bool>{true, true, true}));
    EXPECT_TRUE(Prototype()->IsEditingAllowed());
}

TEST_F(WizardPrototype, EachSeriesKeepsTheFirstSystemBandManagerThatListsIt)
{
    // first lists series A and B and second lists A and C. fileBound lists D but is not a system
    // band manager, so it must never be registered or asked.
    FakeBandManager first(nullptr, {QStringLiteral("A"), QStringLiteral("B")});
    first.AddBand(QStringLiteral("ZZ"));
    first.AddGroup(0, QStringLiteral("G1"), {470.125, 470.250});
    FakeBandManager second(nullptr, {QStringLiteral("A"), QStringLiteral("C")});
    second.AddBand(QStringLiteral("ZZ"));
    second.AddGroup(0, QStringLiteral("G2"), {470.125});
    FakeBandManager fileBound(nullptr, {QStringLiteral("D")});
    fileBound.m_bSystem = false;

    const auto lookup = [this](const char* series, const char* band, int kHz) {
        return Prototype()->findGroupChannel(QString::fromLatin1(series), QString::fromLatin1(band),
                                             KelmoratFrequency(kHz));
    };
    // With no band manager in the scene, a lookup yields an empty pair.
    EXPECT_EQ(lookup("A", "ZZ", 470125), (QPair<QString, QString>()));

    AddBandManager(first);
    AddBandManager(fileBound);
    // Initialize registers first for A and B and skips fileBound. The later ComponentAdded
    // registers second only for C, because A already belongs to first. That gives exactly three
    // log lines.
    m_plugin.GetPrototypeComponent()->Initialize(QString());
    FakeChannelTool* later = AddBandManager(second);
    m_plugin.GetPrototypeComponent()->ComponentAdded(later->GetComponentInterface());
    EXPECT_EQ(m_log.Lines().size(), 3);
    EXPECT_TRUE(m_log.Lines().value(0).startsWith(QStringLiteral("adding 0x")));
    EXPECT_TRUE(m_log.Lines().value(0).endsWith(QStringLiteral(" for \"A\"")));
    EXPECT_TRUE(m_log.Lines().value(1).endsWith(QStringLiteral(" for \"B\"")));
    EXPECT_TRUE(m_log.Lines().value(2).endsWith(QStringLiteral(" for \"C\"")));

    // The band manager is asked about the band's base name.
    EXPECT_EQ(lookup("A", "ZZ-A", 470250), (QPair<QString, QString>(QStringLiteral("G1"), QStringLiteral("2"))));
    ASSERT_EQ(first.m_findCalls.size(), 1);
    EXPECT_EQ(first.m_findCalls[0].series, QStringLiteral("A"));
    EXPECT_EQ(first.m_findCalls[0].band, QStringLiteral("ZZ"));
    EXPECT_EQ(first.m_findCalls[0].kHz, 470250);
    // The second field is the frequency's 1-based position in its group: 470.250 is G1's second
    // entry, and 470.125 is G2's first.
    EXPECT_EQ(lookup("C", "ZZ", 470125), (QPair<QString, QString>(QStringLiteral("G2"), QStringLiteral("1"))));
    // A known series whose manager has no matching group answers "-" for both fields, unlike an
    // unknown series, which gets an empty pair.
    EXPECT_EQ(lookup("A", "ZZ", 471000), (QPair<QString, QString>(QStringLiteral("-"), QStringLiteral("-"))));
    EXPECT_EQ(lookup("D", "ZZ", 470125), (QPair<QString, QString>()));
    EXPECT_TRUE(second.m_findCalls.size() == 1 && fileBound.m_findCalls.isEmpty());

    // A band manager that leaves the scene is not asked again.
    RemoveTool(later);
    // After the tool is removed, series C has no manager, so the lookup is empty and second's call
    // count stays at 1.
    EXPECT_EQ(lookup("C", "ZZ", 470125), (QPair<QString, QString>()));
    EXPECT_EQ(second.m_findCalls.size(), 1);
}

TEST_F(WizardPrototype, DesignModeKeepsOnlyScannersThatWorkOffline)
{
    // A scanner whose m_nUsableOffline is 0 must drop out of the table in design mode.
    FakeScanner* receiver = AddScanner(QStringLiteral("QMVN"), QStringLiteral("A"), QStringLiteral("Receiver"));
    receiver->m_nUsableOffline = 0;
    FakeScanner* pc = AddScanner(QStringLiteral("Generic"), QStringLiteral("UHF"), QStringLiteral("PC"));

    QVector<KelmoratBandScanners> table = Prototype()->buildBandScanners();
    EXPECT_EQ(TableText(table), QStringList{"Generic/UHF:PC"});
    // A scanner left out of the table has its reference released, while a kept one stays
    // referenced once by the table.
    EXPECT_EQ(receiver->m_nRefCount, 0); // let go again
    EXPECT_EQ(pc->m_nRefCount, 1);       // the table holds it

    // In live mode the offline restriction no longer applies, so both scanners are listed.
    m_framework.m_bLive = true;
    table = Prototype()->buildBandScanners();
    EXPECT_EQ(TableText(table), (QStringList{"QMVN/A:Receiver", "Generic/UHF:PC"}));
    EXPECT_EQ(receiver->Calls(QStringLiteral("GetFreeRangeInfo")), 1);
}

TEST_F(WizardPrototype, GathersTheTargetsOfEachSeriesAndBandInCandidateOrder)
{
    m_framework.m_bLive = true;
    FakeScanner* first = AddScanner(QStringLiteral("QMVN"), QStringLiteral("A"), QStringLiteral("First"),
                                    {0.025f, 0.1f, 0.0625f});
    first->m_targets[0].bandIndex = 3;
    AddScanner(QStringLiteral("QMV"), QStringLiteral("N1"), QStringLiteral("Other"));
    FakeScanner* pc = AddScanner(QStringLiteral("QMVN"), QStringLiteral("A"), QStringLiteral("Second"));
    pc->m_targets.append({QStringLiteral("QMV"), QStringLiteral("L1"), QStringLiteral("PC L1"), QStringLiteral("PC"), 1});

    const QVector<KelmoratBandScanners> table = Prototype()->buildBandScanners();
    // Entries appear in order of first occurrence. Second joins First's QMVN/A entry, and the PC's
    // extra target adds QMV/L1 under its own receiver name.
    EXPECT_EQ(TableText(table), (QStringList{"QMVN/A:First,Second", "QMV/N1:Other", "QMV/L1:PC L1"}));
    const KelmoratBandScanners& entry = table[0];
    // A fresh entry starts with group 0, no chosen scanner (-1) and no matched band.
    EXPECT_EQ(entry.groupIndex, 0);
    EXPECT_EQ(entry.chosenScanner, -1);
    EXPECT_TRUE(entry.matchedBand.isEmpty());
    const KelmoratBandScanner& record = entry.scanners[0];
    EXPECT_EQ(record.deviceId, QStringLiteral("First box"));
    EXPECT_EQ(record.scanner, first);
    EXPECT_EQ(record.component, first->GetComponent());
    EXPECT_EQ(record.bandIndex, 3);
    // Step sizes given as MHz floats become whole kHz: 0.025 gives 25, 0.1 gives 100, and 0.0625
    // gives 62.5, which rounds to 63.
    EXPECT_EQ(record.stepSizes, (QVector<int>{25, 100, 63}));
    EXPECT_EQ(record.stepIndex, 0);
    EXPECT_EQ(pc->m_nRefCount, 1); // one reference for two targets
}

TEST_F(WizardPrototype, SkipsTargetsWhoseBandNeedsAFirmwareUpgrade)
{
    m_framework.m_bLive = true;
    FakeBandManager plan;
    plan.AddBand(QStringLiteral("A"));
    plan.AddBand(QStringLiteral("A+B"));
    // Band index 1, "A+B", needs a firmware upgrade, so every target pointing at it is skipped.
    plan.m_bands[1].needsUpgrade = true;
    FakeScanner* both = AddScanner(QStringLiteral("QMVN"), QStringLiteral("A"), QStringLiteral("Both"));
    both->m_targets.append({QStringLiteral("QMVN"), QStringLiteral("A+B"), QStringLiteral("Both"), {}, 1});
    FakeScanner* upgradeOnly = AddScanner(QStringLiteral("QMVN"), QStringLiteral("C+D"), QStringLiteral("Only"));
    upgradeOnly->m_targets[0].bandIndex = 1;
    for (FakeScanner* scanner : {both, upgradeOnly}) {
        scanner->m_pBandManager = &plan;
        scanner->m_bRaiseBandManagerCount = true;
    }

    const QVector<KelmoratBandScanners> table = Prototype()->buildBandScanners();
    // Both keeps only its band-0 target. Only has no other target, so it disappears and its
    // reference is released.
    EXPECT_EQ(TableText(table), QStringList{"QMVN/A:Both"});
    EXPECT_EQ(upgradeOnly->m_nRefCount, 0);
    // Each GetBandManager raises the plan's count, and the table releases it once per lookup; the
    // plan is looked up once per scanner, not once per target.
    EXPECT_EQ(plan.m_nRefCount, 0); // each looked-up plan is let go once
    EXPECT_EQ(both->Calls(QStringLiteral("GetBandManager")), 1);
}

TEST_F(WizardPrototype, AsksAgainForStepSizesAfterLettingEventsRun)
{
    m_framework.m_bLive = true;
    FakeScanner* late = AddScanner(QStringLiteral("S"), QStringLiteral("Late"), QStringLiteral("Late"), {});
    FakeScanner* never = AddScanner(QStringLiteral("S"), QStringLiteral("Never"), QStringLiteral("Never"), {});
    // The device's report arrives while the table waits.
    QTimer::singleShot(0, [late] { late->m_stepSizes = {0.125f}; });

    const QVector<KelmoratBandScanners> table = Prototype()->buildBandScanners();
    ASSERT_EQ(TableText(table), (QStringList{"S/Late:Late", "S/Never:Never"}));
    EXPECT_EQ(table[0].scanners[0].stepSizes, QVector<int>{125});
    // A scanner that never reports still gets its entry, with empty step sizes, once the wait
    // gives up.
    EXPECT_TRUE(table[1].scanners[0].stepSizes.isEmpty());
    EXPECT_EQ(late->Calls(QStringLiteral("GetStepSizes")), 2);
    EXPECT_GE(never->Calls(QStringLiteral("GetStepSizes")), 2);
}

// A channel that reports its step sizes a moment after it is asked: the
// table waits for them (events run meanwhile) instead of going on without.
TEST_F(WizardPrototype, WaitsForStepSizesReportedAMomentLater)
{
    m_framework.m_bLive = true;
    FakeScanner* late = AddScanner(QStringLiteral("S"), QStringLiteral("Late"), QStringLiteral("Late"), {});
    // The 300 ms delay means the table must keep processing events at least that long before the
    // sizes 25 and 125 appear.
    QTimer::singleShot(300, [late] { late->m_stepSizes = {0.025f, 0.125f}; });

    const QVector<KelmoratBandScanners> table = Prototype()->buildBandScanners();
    ASSERT_EQ(TableText(table), QStringList{"S/Late:Late"});
    EXPECT_EQ(table[0].scanners[0].stepSizes, (QVector<int>{25, 125}));
}

// A receiver without a band (a KT7 tool that has not reported one) has no
// step sizes to report: the table goes on at once, no events run for it.
TEST_F(WizardPrototype, DoesNotWaitForScannersWithoutABand)
{
    m_framework.m_bLive = true;
    QList<FakeScanner*> scanners;
    for (const char* name : {"One", "Two", "Three"}) {
        FakeScanner* scanner = AddScanner(QStringLiteral("QMVN"), QString(), QString::fromLatin1(name), {});
        // A band index of -1 marks a target without a band, which is listed under an empty band
        // name.
        scanner->m_targets[0].bandIndex = -1;
        scanners << scanner;
    }
    bool eventsRan = false;
    QTimer::singleShot(0, [&eventsRan] { eventsRan = true; });

    const QVector<KelmoratBandScanners> table = Prototype()->buildBandScanners();
    // No event ran, so the table did not wait for bandless scanners; each was asked for step sizes
    // exactly once.
    EXPECT_FALSE(eventsRan);
    ASSERT_EQ(TableText(table), QStringList{"QMVN/:One,Two,Three"});
    for (FakeScanner* scanner : scanners)
        EXPECT_EQ(scanner->Calls(QStringLiteral("GetStepSizes")), 1);
    // Lets the pending timer fire while eventsRan, which it captures by reference, still exists.
    QCoreApplication::processEvents();
}

// Scanners whose step sizes come a moment later are all waited for at once:
// each is asked before the wait, which then asks them all in turn.
TEST_F(WizardPrototype, WaitsOnceForAllScannersStillReportingStepSizes)
{
    m_framework.m_bLive = true;
    QStringList asked;
    QList<FakeScanner*> scanners;
    for (const char* name : {"A", "B", "C"}) {
        const QString band = QString::fromLatin1(name);
        FakeScanner* scanner = AddScanner(QStringLiteral("S"), band, band, {});
        scanner->m_onCall = [&asked, band](const QString& operation) {
            if (operation == QLatin1String("GetStepSizes"))
                asked << band;
        };
        scanners << scanner;
    }
    QTimer::singleShot(300, [&scanners] {
        for (FakeScanner* scanner : scanners)
            scanner->m_stepSizes = {0.025f, 0.125f};
    });

    const QVector<KelmoratBandScanners> table = Prototype()->buildBandScanners();
    ASSERT_EQ(TableText(table), (QStringList{"S/A:A", "S/B:B", "S/C:C"}));
    for (const KelmoratBandScanners& entry : table)
        EXPECT_EQ(entry.scanners[0].stepSizes, (QVector<int>{25, 125})) << entry.band.toStdString();
    ASSERT_GE(asked.size(), 6);
    // Each scanner is asked once before the wait, then all three are asked again in the same
    // order: A, B, C, A, B, C.
    EXPECT_EQ(asked.mid(0, 6), (QStringList{"A", "B", "C", "A", "B", "C"}));
    // The hooks capture the local list by reference, so they are cleared before the test returns
    // and later calls cannot reach it.
    for (FakeScanner* scanner : scanners)
        scanner->m_onCall = nullptr;
}

TEST_F(WizardPrototype, AScannerRemovedWhileTheTableWaitsLeavesNoRecord)
{
    m_framework.m_bLive = true;
    FakeChannelTool* going = AddTool();
    // Tool going holds two scanners: Gone early, whose step sizes are ready, and waiting, which
    // has none and so forces a wait.
    AddScanner(QStringLiteral("QMVN"), QStringLiteral("A"), QStringLiteral("Gone early"), {0.025f}, going);
    FakeScanner* waiting = AddScanner(QStringLiteral("QMV"), QStringLiteral("N1"), QStringLiteral("Gone"), {}, going);
    // A shared plan stays when the scanner's component goes: its count comes back.
    FakeBandManager shared;
    waiting->m_pBandManager = &shared;
    waiting->m_bRaiseBandManagerCount = true;
    FakeScanner* staying = AddScanner(QStringLiteral("QMVN"), QStringLiteral("A"), QStringLiteral("Stays"));
    FakeChannelTool* later = AddTool();
    AddScanner(QStringLiteral("QMVN"), QStringLiteral("B"), QStringLiteral("Gone later"), {0.025f}, later);
    // Asking waiting for step sizes schedules removal of both extra tools. They vanish during the
    // wait, taking Gone early and Gone later with them even though those already had their sizes.
    waiting->m_onCall = [this, going, later](const QString& operation) {
        if (operation == QLatin1String("GetStepSizes"))
            QTimer::singleShot(0, [this, going, later] {
                RemoveTool(going);
                RemoveTool(later);
            });
    };

    const QVector<KelmoratBandScanners> table = Prototype()->buildBandScanners();
    EXPECT_EQ(TableText(table), QStringList{"QMVN/A:Stays"});
    EXPECT_EQ(table[0].scanners[0].scanner, staying);
    EXPECT_EQ(staying->m_nRefCount, 1);
    // The shared plan's count returns to zero when its scanner's component goes away mid-wait.
    EXPECT_EQ(shared.m_nRefCount, 0);
}
