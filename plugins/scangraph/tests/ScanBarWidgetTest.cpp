/*
 * Tests the scan bar widget over a fake framework, fake tool owner and scripted dialogs: its form,
 * its band, group, step and frequency choices, free-range checks, schedule times, group start and
 * stop, saving and loading scan files, drops on the list header, text fitting and the shared
 * palette. The fixture builds a four-band plan and a receiver scanner on it, plus a prototype
 * whose tool-creation hook hands out new fake file tools. Each file tool's scanner and file object
 * are kept in vectors so tests can inspect them. The bar is created on first use, so state set
 * before that first call is what it starts from.
 */
#include "CScanGraphTunableTree.h"
#include "CScannerEntry.h"
#include "CScannerEntryList.h"
#include "FakeBandManager.h"
#include "FakeChannelTool.h"
#include "FakeClock.h"
#include "FakeFileObject.h"
#include "FakeFramework.h"
#include "FakeScanBarOwner.h"
#include "FakeScanner.h"
#include "InterfaceIds.h"
#include "ScanBarWidget.h"
#include "ScanGraphTunableTreeItem.h"
#include "ScriptedPrompt.h"
#include "ZarvoDateTimeEdit.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QStyleOptionComboBox>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
// The settings key for the last scan folder, removed before and after each test.
const QString ScanDirectory = QStringLiteral("Scan Directory");
// The creation hook ignores the class id, so any distinct value will do.
constexpr GUID CLSID_FakeScanFile = {0x57AA4642, 0x0001, 0x0002, {0, 0, 0, 0, 0, 0, 0, 0x31}};

// A scan bar on a fake tool, with a receiver scanner on a plan of four bands:
// G50 and H50 share the hardware band of "Combined" (which needs a firmware
// upgrade), K50 stands alone. A fake scan-file prototype makes file tools.
class ScanBarWidgetTest : public ::testing::Test
{
protected:
    ScanBarWidgetTest()
    {
        CScannerEntryList::Clear();
        QSettings().remove(ScanDirectory);
        const int g50 = m_plan.AddBand(QStringLiteral("G50"));
        m_plan.AddGroup(g50, QStringLiteral("Group 1"), {470.1, 470.2, 470.3, 470.4});
        m_plan.AddGroup(g50, QStringLiteral("Group 2"), {471.0, 471.5}, {"10", "11"});
        const int h50 = m_plan.AddBand(QStringLiteral("H50"));
        m_plan.AddGroup(h50, QStringLiteral("Group 1"), {518.0});
        const int k50 = m_plan.AddBand(QStringLiteral("K50"));
        m_plan.AddGroup(k50, QStringLiteral("Group 1"), {600.0});
        const int combined = m_plan.AddBand(QStringLiteral("Combined"));
        m_plan.AddGroup(combined, QStringLiteral("Group 1"), {470.1, 518.0});
        m_plan.m_bands[g50].upgradeIndex = combined;
        m_plan.m_bands[h50].upgradeIndex = combined;
        m_plan.m_bands[combined].needsUpgrade = true;

        m_framework.AddComponent(m_device.GetComponentInterface());
        m_scanner = m_device.AddScanner();
        m_scanner->m_pBandManager = &m_plan;
        m_scanner->m_stepSizes = {0.025f, 0.125f};
        // Recorded as the first SetBandScan call, which the upgrade test counts.
        m_scanner->SetBandScan(0, 0, 0, 0, 3);
        m_scanner->m_channels = {1, 2};
        // These limits bound every free range: 150 and 1000 pass, while 149.9 and 1000.1 fail.
        m_scanner->m_dFreeMinMHz = 150.0;
        m_scanner->m_dFreeMaxMHz = 1000.0;

        m_prototype.ToolProvides(IID_IScanner);
        m_prototype.ToolProvides(IID_IFileObject);
        m_prototype.m_toolClassId = CLSID_FakeScanFile;
        m_framework.AddComponent(m_prototype.GetComponentInterface());
        // Every tool the bar asks the framework to create comes from NewFileTool.
        m_framework.m_createTool = [this](GUID, const QString& name, int) { return NewFileTool(name); };
    }
    ~ScanBarWidgetTest() override
    {
        // The bar goes first, so it is gone before the file tools it may still hold are taken out
        // of the framework.
        m_bar.reset();
        for (IZarvoComponent* tool : m_fileTools)
            m_framework.RemoveComponent(tool);
        CScannerEntryList::Clear();
        QSettings().remove(ScanDirectory);
    }

    // Each tool gets a scanner usable offline on the same plan and a file object whose load result
    // is copied from m_bLoadResult when the tool is created, so a test sets that flag before it
    // triggers a load.
    IZarvoComponent* NewFileTool(const QString& name)
    {
        auto* tool = new FakeTool;
        tool->SetName(name);
        m_fileScanners.push_back(std::make_unique<FakeScanner>(tool->GetComponentInterface(), name));
        m_files.push_back(std::make_unique<FakeFileObject>(tool->GetComponentInterface(), name));
        m_files.back()->m_bLoadResult = m_bLoadResult;
        m_fileScanners.back()->m_nUsableOffline = 1;
        m_fileScanners.back()->m_pBandManager = &m_plan;
        tool->Provide(IID_IScanner, m_fileScanners.back().get());
        tool->Provide(IID_IFileObject, m_files.back().get());
        m_fileTools.append(tool->GetComponentInterface());
        return tool->GetComponentInterface();
    }

    ScanBarWidget& Bar()
    {
        // Built the first time it is needed; false makes a frequency plot bar rather than a
        // waterfall.
        if (!m_bar)
            m_bar = std::make_unique<ScanBarWidget>(&m_framework, &m_owner, false);
        return *m_bar;
    }
    CScanGraphTunableTree* List() { return Bar().tunablesList; }

    CScannerEntry* Entry(FakeScanner* scanner, const QString& name, CScannerEntry* group = nullptr)
    {
        // The scanner's name is the lookup hint and name the shown text. The entry can start and
        // can be grouped, and as a member its row goes first in its group.
        CScannerEntry* entry = CScannerEntryList::CreateScannerEntry(scanner->GetComponent(), scanner->GetName(), name);
        entry->m_pGroup = group;
        entry->m_bCanStart = true;
        entry->m_bGroupable = true;
        CScannerEntryList::Add(entry, false);
        List()->AddEntryItem(entry, group ? entry : nullptr);
        return entry;
    }
    // The scanner's row becomes current and the bar takes the scanner.
    CScannerEntry* Select(FakeScanner* scanner, const QString& name = QStringLiteral("Rx 1"))
    {
        CScannerEntry* entry = Entry(scanner, name);
        List()->setCurrentItem(List()->ItemOfEntry(entry));
        Bar().SetSource(scanner, scanner->m_pBandManager);
        return entry;
    }
    QStringList Items(QComboBox* box)
    {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i) + (box->itemData(i).isValid() ? "=" + box->itemData(i).toString() : "");
        return items;
    }
    void Choose(QComboBox* box, int index)
    {
        box->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so it
        // is emitted here to act as the user.
        emit box->activated(index);
    }
    static qint64 Ticks(const QDateTime& time)
    {
        // Converts a date and time into the ticks CTimeStamp counts in, the unit the fake
        // scanner's schedule stores.
        CTimeStamp stamp;
        stamp.FromDateTime(time);
        return stamp.GetTicks();
    }

    // Tests push answers before the bar asks and read AskedSoFar afterwards.
    ScriptedPrompt m_prompt;
    FakeClock m_clock;
    QTemporaryDir m_dir;
    FakeBandManager m_plan;
    FakeChannelTool m_device;
    FakeScanner* m_scanner = nullptr;
    FakePrototype m_prototype;
    // Copied into each file object at creation; false makes that tool's load fail.
    bool m_bLoadResult = true;
    std::vector<std::unique_ptr<FakeScanner>> m_fileScanners;
    std::vector<std::unique_ptr<FakeFileObject>> m_files;
    QList<IZarvoComponent*> m_fileTools;
    FakeFramework m_framework;
    FakeScanBarOwner m_owner;
    // Declared last, so it would be destroyed before the fakes it uses even without the reset.
    std::unique_ptr<ScanBarWidget> m_bar;
};
}

TEST_F(ScanBarWidgetTest, TheFormAsBuilt)
{
    EXPECT_EQ(Bar().windowTitle(), QStringLiteral("Frequency Plot"));
    // Item data is the interval in seconds.
    EXPECT_EQ(Items(Bar().comboBoxIntervals),
              (QStringList{"1 minute=60", "5 minutes=300", "10 minutes=600", "30 minutes=1800", "1 hour=3600",
                           "2 hours=7200", "4 hours=14400", "24 hours=86400"}));
    // The default is 30 minutes.
    EXPECT_EQ(Bar().GetInterval(), 1800);
    EXPECT_EQ(Bar().sliderTime->maximum(), 1000);
    EXPECT_EQ(Bar().dateTimeStart->unspecifiedText(), QStringLiteral("Immediately"));
    EXPECT_EQ(Bar().dateTimeStop->unspecifiedText(), QStringLiteral("Never"));
    EXPECT_EQ(Bar().GetCurrentBand(), 0);
    ScanBarWidget waterfall(&m_framework, &m_owner, true);
    EXPECT_EQ(waterfall.windowTitle(), QStringLiteral("Waterfall Plot"));

    QSignalSpy zoom(&Bar(), &ScanBarWidget::zoom);
    QSignalSpy print(&Bar(), &ScanBarWidget::print);
    Bar().pushButtonZoomIn->click();
    Bar().pushButtonZoomOut->click();
    Bar().slotPrintClicked();
    ASSERT_EQ(zoom.count(), 2);
    // Zoom in sends +1 and zoom out sends -1.
    EXPECT_EQ(zoom[0][0].toInt(), 1);
    EXPECT_EQ(zoom[1][0].toInt(), -1);
    EXPECT_EQ(print.count(), 1);
    Bar().checkBoxReceivers->setChecked(true);
    // The receivers check box is passed straight to the owner.
    EXPECT_EQ(m_owner.m_receivers, QList<bool>{true});
    Bar().checkShow->setChecked(true);
    EXPECT_TRUE(List()->isHidden());
}

TEST_F(ScanBarWidgetTest, IntervalsOnlyOnAWaterfallBarAndZoomOnlyOnAFrequencyPlotBar)
{
    for (const bool waterfall : {false, true}) {
        ScanBarWidget bar(&m_framework, &m_owner, waterfall);
        Entry(m_scanner, QStringLiteral("Rx %1").arg(waterfall));
        // The new entry's row sits above the holder, at index 0.
        bar.tunablesList->setCurrentItem(bar.tunablesList->topLevelItem(0));
        bar.SetSource(m_scanner, &m_plan);
        bar.UpdateFromSource();
        EXPECT_EQ(bar.labelIntervals->isHidden(), !waterfall) << waterfall;
        EXPECT_EQ(bar.comboBoxIntervals->isHidden(), !waterfall) << waterfall;
        EXPECT_EQ(bar.pushButtonZoomIn->isHidden(), waterfall) << waterfall;
        EXPECT_EQ(bar.pushButtonZoomOut->isHidden(), waterfall) << waterfall;
        // Cleared so the second pass starts with one entry.
        CScannerEntryList::Clear();
    }
}

TEST_F(ScanBarWidgetTest, TheExpandArrowPointsDownWhileCheckedAndUpWhileNot)
{
    QToolButton* expand = Bar().toolButtonExpand;
    const auto arrow = [expand]() -> std::string {
        const QImage shown = expand->icon().pixmap(QSize(64, 64)).toImage();
        for (const char* direction : {"up", "down"}) {
            const QIcon icon(QStringLiteral(":/Images/Resources/list_header_arrow_%1.png").arg(QLatin1String(direction)));
            // The icon shown and a resource icon must render the same 64 by 64 image; a null icon
            // gives "none".
            if (!shown.isNull() && icon.pixmap(QSize(64, 64)).toImage() == shown)
                return direction;
        }
        return "none";
    };
    const QList<QWidget*> options{Bar().labelStart, Bar().dateTimeStart, Bar().comboBoxDisplay,
                                  Bar().checkBoxSingleScan};

    EXPECT_FALSE(expand->isChecked());
    // Collapsed: the arrow points up and the extra options are hidden.
    EXPECT_EQ(arrow(), "up");
    for (QWidget* option : options)
        EXPECT_TRUE(option->isHidden()) << option->objectName().toStdString();
    expand->click();
    EXPECT_EQ(arrow(), "down");
    for (QWidget* option : options)
        EXPECT_FALSE(option->isHidden()) << option->objectName().toStdString();
    // The argument shows or hides; the button's own state picks the arrow.
    Bar().showDetails(false);
    // Hidden by the argument while the arrow still follows the checked button.
    EXPECT_EQ(arrow(), "down");
    EXPECT_TRUE(Bar().labelStart->isHidden());
    expand->click();
    Bar().showDetails();
    EXPECT_EQ(arrow(), "up");
    EXPECT_TRUE(Bar().labelStart->isHidden());
}

TEST_F(ScanBarWidgetTest, AReceiverChoosesAmongTheBandsOfItsHardwareBand)
{
    Select(m_scanner);
    // Only bands sharing the receiver's hardware band are listed, sorted by name, each with its
    // plan index; K50 is left out.
    EXPECT_EQ(Items(Bar().comboBoxBand), (QStringList{"Combined=3", "G50=0", "H50=1"}));
    EXPECT_EQ(Bar().GetCurrentBand(), 0);
    EXPECT_EQ(Items(Bar().comboBoxGroup), (QStringList{"All", "Group 1", "Group 2"}));
    // Index 0 is "All", so index 1 is Group 1.
    EXPECT_EQ(Bar().comboBoxGroup->currentIndex(), 1);
    // Step sizes are given in MHz and shown in kHz with two decimals: 0.025 becomes "25.00 KHz".
    EXPECT_EQ(Items(Bar().comboBoxStepSize), (QStringList{"25.00 KHz", "125.00 KHz"}));
    EXPECT_EQ(Bar().comboBoxFrequencyFrom->itemText(0), QStringLiteral("Ch 1, 470.100 MHz"));
    EXPECT_EQ(Bar().comboBoxFrequencyFrom->currentIndex(), 1);
    EXPECT_EQ(Bar().comboBoxFrequencyTo->currentIndex(), 2);
    EXPECT_TRUE(Bar().comboBoxBand->isEnabled());
    EXPECT_TRUE(Bar().pushButtonStart->isEnabled());
    // The bar holds one reference on the plan while it holds the scanner, and gives it back when
    // the source is cleared.
    EXPECT_EQ(m_plan.m_nRefCount, 1);

    // A band of its own: nothing else to choose.
    m_scanner->SetBandScan(2, -1, 0, -1, -1);
    Bar().Refresh();
    EXPECT_EQ(Items(Bar().comboBoxBand), QStringList{"K50=2"});
    // With nothing else to choose, the band box is disabled.
    EXPECT_FALSE(Bar().comboBoxBand->isEnabled());
    EXPECT_EQ(Bar().comboBoxFrequencyFrom->itemText(0), QStringLiteral("600.000 MHz"));

    Bar().SetSource(nullptr, nullptr);
    EXPECT_EQ(m_plan.m_nRefCount, 0);
    EXPECT_EQ(Bar().comboBoxBand->count(), 0);
    EXPECT_FALSE(Bar().pushButtonStart->isEnabled());
}

TEST_F(ScanBarWidgetTest, AScannerUsableOfflineOffersNoneAndEveryBand)
{
    m_scanner->m_nUsableOffline = 1;
    Select(m_scanner);
    // A scanner usable offline gets "None" first, then every band of the plan.
    EXPECT_EQ(Items(Bar().comboBoxBand), (QStringList{"None=-1", "Combined=3", "G50=0", "H50=1", "K50=2"}));

    // "None": the scanner's whole free range, in the two edits.
    Choose(Bar().comboBoxBand, 0);
    // "None" sets a free scan over the scanner's whole range.
    EXPECT_EQ(m_scanner->m_calls.filter("SetFreeScan").last(), QStringLiteral("SetFreeScan(150,1000,0)"));
    EXPECT_EQ(Bar().GetCurrentBand(), -1);
    // The edits show the range with three decimals.
    EXPECT_EQ(Bar().m_wndEditMin->text(), QStringLiteral("150.000"));
    EXPECT_EQ(Bar().m_wndEditMax->text(), QStringLiteral("1000.000"));
    EXPECT_EQ(Bar().stackedWidgetFrequencyFrom->currentWidget(), Bar().page_2);
    EXPECT_EQ(Bar().stackedWidgetFrequencyTo->currentWidget(), Bar().page_4);
    EXPECT_FALSE(Bar().m_wndLabelMin->isHidden());
    EXPECT_FALSE(Bar().m_wndLabelMax->isHidden());
    // Group choice is disabled in a free range.
    EXPECT_FALSE(Bar().comboBoxGroup->isEnabled());
    EXPECT_TRUE(Bar().m_wndEditMin->isEnabled());
    EXPECT_TRUE(Bar().pushButtonStart->isEnabled());

    // Typed values go to the scanner; what is not a range gives way to the
    // whole one (below).
    Bar().m_wndEditMin->setText(QStringLiteral("470.5"));
    Bar().m_wndEditMax->setText(QStringLiteral("480"));
    emit Bar().m_wndEditMax->editingFinished();
    EXPECT_EQ(m_scanner->m_calls.filter("SetFreeScan").last(), QStringLiteral("SetFreeScan(470.5,480,0)"));
    // The typed "470.5" is sent as 470.5 and written back as "470.500".
    EXPECT_EQ(Bar().m_wndEditMin->text(), QStringLiteral("470.500"));

    // An edit being typed in is not overwritten.
    Bar().show();
    Bar().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Bar()));
    Bar().m_wndEditMin->setFocus();
    Bar().m_wndEditMin->setText(QStringLiteral("20"));
    Bar().UpdateFromSource();
    // The focused edit keeps "20", which lies below the 150 limit, so the Start button is
    // disabled.
    EXPECT_EQ(Bar().m_wndEditMin->text(), QStringLiteral("20"));
    EXPECT_FALSE(Bar().pushButtonStart->isEnabled());
}

TEST_F(ScanBarWidgetTest, FreeRangesAreCheckedAgainstTheScannersLimits)
{
    Select(m_scanner);
    // Each case holds the two edit texts and whether GetFreeRange accepts them. Infinities, NaN,
    // zero, reversed, non-numeric and empty texts fail, as do values outside 150 to 1000.
    struct Case
    {
        const char* low;
        const char* high;
        bool valid;
    } cases[] = {{"470", "480", true},    {"150", "1000", true},  {"inf", "480", false}, {"470", "nan", false},
                 {"-inf", "480", false},  {"0", "480", false},    {"470", "0", false},   {"149.9", "480", false},
                 {"470", "1000.1", false}, {"480", "470", false}, {"abc", "480", false}, {"", "480", false}};
    for (const Case& c : cases) {
        Bar().m_wndEditMin->setText(QString::fromLatin1(c.low));
        Bar().m_wndEditMax->setText(QString::fromLatin1(c.high));
        // Preset to -1, so a failed call can be seen to leave low unwritten.
        double low = -1.0;
        double high = -1.0;
        EXPECT_EQ(Bar().GetFreeRange(&low, &high), c.valid) << c.low << " " << c.high;
        if (c.valid)
            EXPECT_EQ(high, QString::fromLatin1(c.high).toDouble());
        else
            EXPECT_EQ(low, -1.0);
    }
}

TEST_F(ScanBarWidgetTest, AFreeRangeTheScannerCannotTakeGivesWayToItsWholeRangeWithoutAMessage)
{
    m_scanner->m_nUsableOffline = 1;
    Select(m_scanner);
    Bar().show();
    Choose(Bar().comboBoxBand, 0);

    // Not numbers, reversed, outside the scanner's limits, or half typed (a
    // From above the To of the range before).
    struct Case
    {
        const char* low;
        const char* high;
    } cases[] = {{"abc", "480"}, {"470", "xyz"}, {"700", "500"}, {"490", "480"}, {"100", "480"},
                 {"470", "1200"}, {"0", "480"}, {"", "480"}, {"nan", "480"}};
    for (const Case& c : cases) {
        // Each case starts from a good range, so the fallback shows up as a change.
        Bar().m_wndEditMin->setText(QStringLiteral("470"));
        Bar().m_wndEditMax->setText(QStringLiteral("480"));
        emit Bar().m_wndEditMax->editingFinished();
        ASSERT_EQ(m_scanner->m_calls.filter("SetFreeScan").last(), QStringLiteral("SetFreeScan(470,480,0)"));

        Bar().m_wndEditMin->setText(QString::fromLatin1(c.low));
        Bar().m_wndEditMax->setText(QString::fromLatin1(c.high));
        // This time the minimum edit reports the change.
        emit Bar().m_wndEditMin->editingFinished();
        EXPECT_EQ(m_scanner->m_calls.filter("SetFreeScan").last(), QStringLiteral("SetFreeScan(150,1000,0)"))
            << c.low << " " << c.high;
        EXPECT_EQ(Bar().m_wndEditMin->text(), QStringLiteral("150.000")) << c.low << " " << c.high;
        EXPECT_EQ(Bar().m_wndEditMax->text(), QStringLiteral("1000.000")) << c.low << " " << c.high;
        EXPECT_TRUE(Bar().pushButtonStart->isEnabled()) << c.low << " " << c.high;
    }
    // No dialog was shown for any of these cases.
    EXPECT_TRUE(m_prompt.AskedSoFar().isEmpty());

    // Entered in an edit that keeps the focus, the text stays while the edit
    // has it, and nothing can start from it; the next update after the edit
    // was left replaces it.
    Bar().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Bar()));
    Bar().m_wndEditMin->setFocus();
    Bar().m_wndEditMin->selectAll();
    QTest::keyClicks(Bar().m_wndEditMin, QStringLiteral("abc"));
    // Typed and confirmed while the edit keeps focus, so the text is not replaced.
    QTest::keyClick(Bar().m_wndEditMin, Qt::Key_Return);
    EXPECT_EQ(Bar().m_wndEditMin->text(), QStringLiteral("abc"));
    EXPECT_FALSE(Bar().pushButtonStart->isEnabled());
    Bar().m_wndEditMax->setFocus();
    // Focus has moved away, so this update replaces the text with the whole range.
    Bar().UpdateFromSource();
    EXPECT_EQ(Bar().m_wndEditMin->text(), QStringLiteral("150.000"));
    EXPECT_TRUE(Bar().pushButtonStart->isEnabled());
    EXPECT_TRUE(m_prompt.AskedSoFar().isEmpty());
}

TEST_F(ScanBarWidgetTest, FromAndToPushEachOther)
{
    Select(m_scanner);
    Choose(Bar().comboBoxFrequencyFrom, 3);
    // From at 3 pulls To up to 3.
    EXPECT_EQ(m_scanner->m_calls.filter("SetBandScan").last(), QStringLiteral("SetBandScan(0,0,0,3,3)"));
    Choose(Bar().comboBoxFrequencyTo, 0);
    // To at 0 pulls From down to 0.
    EXPECT_EQ(m_scanner->m_calls.filter("SetBandScan").last(), QStringLiteral("SetBandScan(0,0,0,0,0)"));
    Choose(Bar().comboBoxStepSize, 1);
    // Changing the step re-sends the scan with step index 1, and From and To move with it, to 1
    // and 2.
    EXPECT_EQ(m_scanner->m_calls.filter("SetBandScan").last(), QStringLiteral("SetBandScan(0,0,1,1,2)"));

    // A group scans all its channels; "All" the whole band.
    Choose(Bar().comboBoxGroup, 2);
    // Group 2 is the plan's second group, index 1, and its two channels run from 0 to 1.
    EXPECT_EQ(m_scanner->m_calls.filter("SetBandScan").last(), QStringLiteral("SetBandScan(0,1,0,0,1)"));
    // The label takes the channel name "11" given to that group.
    EXPECT_EQ(Bar().comboBoxFrequencyFrom->itemText(1), QStringLiteral("Ch 11, 471.500 MHz"));
    Choose(Bar().comboBoxGroup, 0);
    // "All" sends -1 for the group, From and To.
    EXPECT_EQ(m_scanner->m_calls.filter("SetBandScan").last(), QStringLiteral("SetBandScan(0,-1,0,-1,-1)"));
}

TEST_F(ScanBarWidgetTest, ABandThatNeedsAnUpgradeWarnsAndKeepsThePreviousBand)
{
    Select(m_scanner);
    // The fake now refuses the band with 1; the scripted Ok answers the warning.
    m_scanner->m_nSetBandScanResult = 1;
    m_prompt.PushButton(QMessageBox::Ok);
    // findData(3) picks Combined, whose plan index is 3.
    Choose(Bar().comboBoxBand, Bar().comboBoxBand->findData(3));
    ASSERT_EQ(m_prompt.AskedSoFar().size(), 1);
    EXPECT_EQ(m_prompt.AskedSoFar()[0].title, QStringLiteral("Frequency Plot"));
    EXPECT_EQ(m_prompt.AskedSoFar()[0].text,
              QStringLiteral("A firmware upgrade is required to scan this band.\nTo upgrade, right click on the KT7 "
                             "device in the\nDevice Manager and choose Firmware Upgrade."));
    EXPECT_EQ(Bar().GetCurrentBand(), 0);
    EXPECT_EQ(m_scanner->Calls("SetBandScan"), 2);   // the one in the set-up, and the refused one
}

TEST_F(ScanBarWidgetTest, TimesStartAtSecondOneAndNeverLieInThePast)
{
    CScannerEntry* entry = Select(m_scanner);
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_clock.UtcMsSinceEpoch());
    // Two days ahead of the fake clock, so every time set here lies in the future.
    const QDate tomorrow = now.date().addDays(2);

    Bar().dateTimeStart->setDateTime(QDateTime(tomorrow, QTime(10, 15, 47)));
    const qint64 start = Ticks(QDateTime(tomorrow, QTime(10, 15, 1)));
    // Seconds are forced to 1: 10:15:47 becomes 10:15:01, in the scanner, in the edit and in the
    // entry's saved start.
    EXPECT_EQ(m_scanner->m_scheduleStart.GetTicks(), start);
    EXPECT_EQ(m_scanner->m_scheduleStop.GetTicks(), 0);
    EXPECT_EQ(Bar().dateTimeStart->dateTime().time(), QTime(10, 15, 1));
    EXPECT_EQ(entry->m_nSavedStart, start);

    Bar().dateTimeStart->setDateTime(now.addDays(-1));
    // A start in the past is replaced by the present moment.
    EXPECT_EQ(m_scanner->m_scheduleStart.GetTicks(), CTimeStamp::Now().GetTicks());

    // Less than a minute apart: the start moved clears the stop, the stop moved goes a minute past the start.
    Bar().dateTimeStart->setDateTime(QDateTime(tomorrow, QTime(12, 0)));
    Bar().dateTimeStop->setDateTime(QDateTime(tomorrow, QTime(12, 0, 30)));
    // The start became 12:00:01. A stop at 12:00:30 is less than a minute after it, so it moves to
    // 12:01:01.
    EXPECT_EQ(m_scanner->m_scheduleStop.GetTicks(), Ticks(QDateTime(tomorrow, QTime(12, 1, 1))));
    EXPECT_EQ(Bar().dateTimeStop->dateTime().time(), QTime(12, 1, 1));
    // The start becomes 12:01:01, which equals the stop, so the stop is cleared, unchecked and
    // saved as 0.
    Bar().dateTimeStart->setDateTime(QDateTime(tomorrow, QTime(12, 1, 40)));
    EXPECT_EQ(m_scanner->m_scheduleStop.GetTicks(), 0);
    EXPECT_FALSE(Bar().dateTimeStop->isChecked());
    EXPECT_EQ(entry->m_nSavedStop, 0);

    Bar().checkBoxSingleScan->setChecked(true);
    EXPECT_TRUE(m_scanner->m_bSingle);
    // Turning on single scan leaves the start where it was.
    EXPECT_EQ(m_scanner->m_scheduleStart.GetTicks(), Ticks(QDateTime(tomorrow, QTime(12, 1, 1))));
}

// What the user does to the scan on the bar is announced, each time once;
// what the bar writes into its controls itself, and the choices of what is
// shown, are not.
TEST_F(ScanBarWidgetTest, TheUsersScanChoicesAreAnnouncedTheBarsOwnUpdatesNot)
{
    QSignalSpy chosen(&Bar(), &ScanBarWidget::scanChosen);
    Select(m_scanner);
    Bar().Refresh();
    Bar().UpdateFromSource();
    // Set-up, refresh and update announce nothing.
    EXPECT_EQ(chosen.count(), 0);

    const QDateTime tomorrow = QDateTime::fromMSecsSinceEpoch(m_clock.UtcMsSinceEpoch()).addDays(1);
    const struct
    {
        const char* what;
        std::function<void()> act;
        bool announced;
    } cases[] = {
        {"step", [this] { Choose(Bar().comboBoxStepSize, 1); }, true},
        {"from", [this] { Choose(Bar().comboBoxFrequencyFrom, 0); }, true},
        {"to", [this] { Choose(Bar().comboBoxFrequencyTo, 1); }, true},
        {"group", [this] { Choose(Bar().comboBoxGroup, 2); }, true},
        {"band", [this] { Choose(Bar().comboBoxBand, Bar().comboBoxBand->findData(1)); }, true},
        {"free minimum", [this] { emit Bar().m_wndEditMin->editingFinished(); }, true},
        {"free maximum", [this] { emit Bar().m_wndEditMax->editingFinished(); }, true},
        {"start time", [&] { Bar().dateTimeStart->setDateTime(tomorrow); }, true},
        {"stop time", [&] { Bar().dateTimeStop->setDateTime(tomorrow.addDays(1)); }, true},
        {"single scan", [this] { Bar().checkBoxSingleScan->setChecked(!Bar().checkBoxSingleScan->isChecked()); },
         true},
        {"attenuator", [this] { Bar().checkBoxAttenuate->setChecked(!Bar().checkBoxAttenuate->isChecked()); },
         true},
        {"Start", [this] { emit Bar().pushButtonStart->clicked(); }, true},
        {"Stop", [this] { emit Bar().pushButtonStop->clicked(); }, true},
        {"label mode", [this] { Choose(Bar().comboBoxDisplay, 1); }, false},
        {"receivers", [this] { Bar().checkBoxReceivers->setChecked(!Bar().checkBoxReceivers->isChecked()); }, false},
        {"time slider", [this] { Bar().sliderTime->setValue(500); }, false},
        {"interval", [this] { Choose(Bar().comboBoxIntervals, 0); }, false},
        {"zoom", [this] { Bar().pushButtonZoomIn->click(); }, false},
    };
    // The cases run in order on one bar, each acting on the state the one before left; the spy is
    // cleared first so each is counted alone.
    for (const auto& c : cases) {
        chosen.clear();
        c.act();
        EXPECT_EQ(chosen.count(), c.announced ? 1 : 0) << c.what;
    }
}

TEST_F(ScanBarWidgetTest, AGroupIsStartedAndStoppedFromTheBarInLiveMode)
{
    FakeScanner* first = m_device.AddScanner();
    FakeScanner* second = m_device.AddScanner();
    first->m_pBandManager = &m_plan;
    first->SetBandScan(0, 0, 0, 0, 3);
    first->m_scheduleStart = CTimeStamp(1000);
    first->m_scheduleStop = CTimeStamp(2000);
    second->m_bSingle = true;
    auto* group = new CScannerEntry;
    group->m_strName = QStringLiteral("Scanner Group 1");
    // The group's saved start is what a group start hands to every member; a saved stop of 0
    // leaves the stop unchecked.
    group->m_nSavedStart = Ticks(QDateTime(QDate(2031, 5, 6), QTime(7, 8, 1)));
    group->m_nSavedStop = 0;
    group->m_nSavedSingle = 1;
    CScannerEntryList::Add(group, false);
    List()->AddEntryItem(group, nullptr);
    CScannerEntry* firstEntry = Entry(first, QStringLiteral("First"), group);
    CScannerEntry* secondEntry = Entry(second, QStringLiteral("Second"), group);
    List()->setCurrentItem(List()->ItemOfEntry(group));

    Bar().SetSource(nullptr, nullptr);
    // Without live mode, a group cannot be started.
    EXPECT_FALSE(Bar().pushButtonStart->isEnabled());   // design mode: no group mode
    m_framework.m_bLive = true;
    Bar().UpdateFromSource();
    EXPECT_TRUE(Bar().pushButtonStart->isEnabled());
    EXPECT_FALSE(Bar().pushButtonStop->isEnabled());
    EXPECT_TRUE(Bar().checkBoxSingleScan->isChecked());
    EXPECT_TRUE(Bar().dateTimeStart->isEnabled());
    // In live mode, the single-scan box and the start time show the group's saved values.
    EXPECT_EQ(Bar().dateTimeStart->dateTime(), QDateTime(QDate(2031, 5, 6), QTime(7, 8, 1)));
    EXPECT_FALSE(Bar().dateTimeStop->isChecked());
    EXPECT_FALSE(Bar().comboBoxBand->isEnabled());
    EXPECT_EQ(Bar().comboBoxDisplay->count(), 2);
    // If any one member cannot start, the group cannot start.
    secondEntry->m_bCanStart = false;
    Bar().UpdateFromSource();
    EXPECT_FALSE(Bar().pushButtonStart->isEnabled());
    secondEntry->m_bCanStart = true;

    // Start: each member keeps its own schedule aside and takes the group's.
    Bar().slotStartClicked();
    EXPECT_EQ(m_owner.m_calls, QStringList{"StartScans"});
    EXPECT_EQ(firstEntry->m_nSavedStart, 1000);
    EXPECT_EQ(firstEntry->m_nSavedStop, 2000);
    // Each member's own single flag is saved as 0 or 1.
    EXPECT_EQ(firstEntry->m_nSavedSingle, 0);
    EXPECT_EQ(secondEntry->m_nSavedSingle, 1);
    for (FakeScanner* member : {first, second}) {
        EXPECT_EQ(member->m_scheduleStart.GetTicks(), group->m_nSavedStart);
        EXPECT_EQ(member->m_scheduleStop.GetTicks(), 0);
        EXPECT_TRUE(member->m_bSingle);
        // The bar holds no reference on any member afterwards.
        EXPECT_EQ(member->m_nRefCount, 0);
    }

    // Stop gives back only what was kept whole.
    group->m_bBusy = true;
    Bar().UpdateFromSource();
    EXPECT_TRUE(Bar().pushButtonStop->isEnabled());
    EXPECT_FALSE(Bar().pushButtonLoad->isEnabled());
    EXPECT_FALSE(Bar().dateTimeStart->isEnabled());
    // With one of its saved values back at -1, Second is skipped on stop and keeps the group's
    // start, while First gets 1000 and its single flag back.
    secondEntry->m_nSavedSingle = -1;
    Bar().slotStopClicked();
    EXPECT_EQ(m_owner.m_calls.last(), QStringLiteral("StopScans"));
    EXPECT_EQ(first->m_scheduleStart.GetTicks(), 1000);
    EXPECT_FALSE(first->m_bSingle);
    EXPECT_EQ(second->m_scheduleStart.GetTicks(), group->m_nSavedStart);

    // A member shown on its own leaves the schedule to its group.
    group->m_bBusy = false;
    List()->setCurrentItem(List()->ItemOfEntry(firstEntry));
    Bar().SetSource(first, &m_plan);
    for (QWidget* control : {static_cast<QWidget*>(Bar().dateTimeStart), static_cast<QWidget*>(Bar().dateTimeStop),
                             static_cast<QWidget*>(Bar().checkBoxSingleScan),
                             static_cast<QWidget*>(Bar().pushButtonStart), static_cast<QWidget*>(Bar().pushButtonStop)})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // With its schedule controls disabled, only the band stays open to a lone member.
    EXPECT_TRUE(Bar().comboBoxBand->isEnabled());
}

TEST_F(ScanBarWidgetTest, ChannelLabelsOnlyWhileOneGroupIsScanned)
{
    Select(m_scanner);
    Bar().UpdateFromSource();
    // Five label modes are offered while one group is scanned.
    ASSERT_EQ(Bar().comboBoxDisplay->count(), 5);
    EXPECT_EQ(Bar().comboBoxDisplay->itemText(4), QStringLiteral("Channels and Frequency"));

    struct Case
    {
        int mode;
        int fallback;
    } cases[] = {{2, 0}, {3, 1}, {4, 1}, {1, 1}};
    for (const Case& c : cases) {
        Choose(Bar().comboBoxGroup, 1);
        // Updated so all five modes are listed before one is picked.
        Bar().UpdateFromSource();
        Choose(Bar().comboBoxDisplay, Bar().comboBoxDisplay->findData(c.mode));
        EXPECT_EQ(m_owner.m_nMode, c.mode);
        Choose(Bar().comboBoxGroup, 0);
        EXPECT_EQ(Bar().comboBoxDisplay->count(), 2);
        // The owner is told the fallback mode as well.
        EXPECT_EQ(m_owner.m_nMode, c.fallback) << c.mode;
        EXPECT_EQ(Bar().comboBoxDisplay->currentData().toInt(), c.fallback);
    }
}

TEST_F(ScanBarWidgetTest, SaveProposesTheFolderAndNameAndAppendsTheExtension)
{
    m_scanner->m_bSavePending = true;
    Select(m_scanner, QStringLiteral("Rx 1/A: \"Main\""));
    QSettings().setValue(ScanDirectory, QStringLiteral("/data/scans"));
    const QString chosen = m_dir.filePath(QStringLiteral("hall.txt"));
    m_prompt.PushFileName(chosen);
    Bar().CheckSavePending();
    ASSERT_EQ(m_prompt.AskedSoFar().size(), 1);
    EXPECT_EQ(m_prompt.AskedSoFar()[0].kind, QStringLiteral("save"));
    EXPECT_EQ(m_prompt.AskedSoFar()[0].title, QStringLiteral("Save Scan"));
    // '/', ':' and '"' in the name each become '_': "Rx 1/A: \"Main\"" is proposed as "Rx 1_A_
    // _Main_" in the stored folder.
    EXPECT_EQ(m_prompt.AskedSoFar()[0].text, QStringLiteral("/data/scans/Rx 1_A_ _Main_"));
    EXPECT_EQ(m_prompt.AskedSoFar()[0].filter, QStringLiteral("Scan Files (*.sca)"));
    EXPECT_EQ(m_prompt.AskedSoFar()[0].defaultSuffix, QStringLiteral("sca"));
    ASSERT_EQ(m_files.size(), 1u);
    // "hall.txt" has no .sca ending, so ".sca" is appended before saving.
    EXPECT_EQ(m_files[0]->m_savedPaths, QStringList{chosen + ".sca"});
    // The chosen folder is stored with native separators and a trailing separator.
    EXPECT_EQ(QSettings().value(ScanDirectory).toString(), QDir::toNativeSeparators(m_dir.path()) + QDir::separator());
    EXPECT_FALSE(m_scanner->m_bSavePending);
    // The file tool created for the save stays in the framework.
    EXPECT_TRUE(m_framework.m_components.contains(m_fileTools[0]));

    // Cancelled: nothing written, and the scan is not offered again.
    m_scanner->m_bSavePending = true;
    m_prompt.PushFileName(QString());
    Bar().slotSaveClicked();
    // The folder stored by the first save is proposed now.
    EXPECT_EQ(m_prompt.AskedSoFar()[1].text, QDir::toNativeSeparators(m_dir.path()) + "/Rx 1_A_ _Main_");
    EXPECT_EQ(m_files.size(), 1u);
    // A cancelled save still clears the pending flag.
    EXPECT_FALSE(m_scanner->m_bSavePending);
    // Called with nothing pending and no answer scripted.
    Bar().CheckSavePending();

    // A name completed after the dialog is not written over unasked.
    QFile existing(chosen + ".sca");
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    m_prompt.PushFileName(chosen);
    m_prompt.PushButton(QMessageBox::No);
    Bar().slotSaveClicked();
    // The chosen name plus ".sca" already exists, so a message asks first; the answer No creates
    // no file tool.
    EXPECT_EQ(m_prompt.AskedSoFar().last().kind, QStringLiteral("message"));
    EXPECT_EQ(m_files.size(), 1u);
}

TEST_F(ScanBarWidgetTest, SaveProposesTheHomeFolderAtFirst)
{
    Select(m_scanner);
    m_prompt.PushFileName(m_dir.filePath(QStringLiteral("a.sca")));
    Bar().slotSaveClicked();
    // With no folder stored, the home folder and the scanner's name are proposed.
    EXPECT_EQ(m_prompt.AskedSoFar()[0].text, QDir::homePath() + "/Rx 1");
    // A name that already ends in .sca is kept as chosen.
    EXPECT_EQ(m_files[0]->m_savedPaths, QStringList{m_dir.filePath(QStringLiteral("a.sca"))});
}

TEST_F(ScanBarWidgetTest, LoadOpensAScanFileAsTheSource)
{
    Select(m_scanner);
    // Lists each new file scanner, as the tool does when asked to update its list.
    m_owner.m_onUpdateList = [this] {
        // The tool lists the new file as a source.
        for (const auto& scanner : m_fileScanners)
            if (!CScannerEntryList::Find(scanner->GetComponent(), scanner->GetName()))
                Entry(scanner.get(), QStringLiteral("hall.SCA"));
    };
    const QString path = m_dir.filePath(QStringLiteral("hall.SCA"));
    m_prompt.PushFileName(path);
    Bar().slotLoadClicked();
    EXPECT_EQ(m_prompt.AskedSoFar()[0].title, QStringLiteral("Open Scan File"));
    // No folder is stored, so the pattern starts at a bare separator.
    EXPECT_EQ(m_prompt.AskedSoFar()[0].text, QStringLiteral("/*.sca"));
    ASSERT_EQ(m_files.size(), 1u);
    EXPECT_EQ(m_files[0]->m_loadedPaths, QStringList{path});
    EXPECT_EQ(Bar().GetScanner(), m_fileScanners[0].get());
    // The bar takes the loaded file's scanner and holds one reference on it.
    EXPECT_EQ(m_fileScanners[0]->m_nRefCount, 1);
    EXPECT_EQ(m_owner.m_calls, QStringList{"UpdateList"});
    // The new file's row becomes current.
    EXPECT_EQ(List()->EntryOfItem(List()->currentItem())->m_strName, QStringLiteral("hall.SCA"));
    EXPECT_EQ(QSettings().value(ScanDirectory).toString(), QDir::toNativeSeparators(m_dir.path()) + QDir::separator());

    // The same file again is read by the tool that holds it.
    static_cast<FakeTool*>(m_fileTools[0]->GetWidget())->SetName(path);
    m_prompt.PushFileName(path);
    Bar().slotLoadClicked();
    EXPECT_EQ(m_files.size(), 1u);
    EXPECT_EQ(m_files[0]->m_loadedPaths, (QStringList{path, path}));
}

TEST_F(ScanBarWidgetTest, LoadRefusesOtherExtensionsAndDropsAToolThatFailed)
{
    Select(m_scanner);
    m_prompt.PushFileName(m_dir.filePath(QStringLiteral("hall.sca.txt")));
    m_prompt.PushButton(QMessageBox::Ok);
    Bar().slotLoadClicked();
    // Entry 1 is the warning; entry 0 was the open dialog.
    EXPECT_EQ(m_prompt.AskedSoFar()[1].title, QStringLiteral("Warning"));
    EXPECT_EQ(m_prompt.AskedSoFar()[1].text, QStringLiteral("Incorrect File Extension"));
    EXPECT_TRUE(m_files.empty());

    m_bLoadResult = false;
    m_prompt.PushFileName(m_dir.filePath(QStringLiteral("bad.sca")));
    Bar().slotLoadClicked();
    ASSERT_EQ(m_files.size(), 1u);
    // A failed load takes its tool back out of the framework, and the bar keeps its scanner.
    EXPECT_FALSE(m_framework.m_components.contains(m_fileTools[0]));
    // Cleared so the destructor does not remove that tool again.
    m_fileTools.clear();
    EXPECT_EQ(Bar().GetScanner(), m_scanner);

    m_prompt.PushFileName(QString());
    Bar().slotLoadClicked();
    // A cancelled open creates no tool.
    EXPECT_EQ(m_files.size(), 1u);
}

TEST_F(ScanBarWidgetTest, AScannerDroppedOnTheListHeaderLeavesItsGroup)
{
    auto* group = new CScannerEntry;
    group->m_strName = QStringLiteral("Scanner Group 1");
    CScannerEntryList::Add(group, false);
    List()->AddEntryItem(group, nullptr);
    CScannerEntry* member = Entry(m_scanner, QStringLiteral("Member"), group);
    Bar().resize(773, 378);
    Bar().show();
    std::unique_ptr<QMimeData> data(CScanGraphTunableTree::DragDataOfEntry(member));
    // The header's centre in the bar's coordinates; the events go to the bar, not the tree.
    const QPoint header = List()->header()->mapTo(&Bar(), List()->header()->rect().center());

    QDragEnterEvent enter(header, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Bar(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent inside(header, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Bar(), &inside);
    EXPECT_TRUE(inside.isAccepted());
    QDragMoveEvent outside(QPoint(2, 2), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Bar(), &outside);
    // A point away from the header is refused.
    EXPECT_FALSE(outside.isAccepted());

    QSignalSpy changed(&Bar(), &ScanBarWidget::sourceChanged);
    QDropEvent drop(header, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Bar(), &drop);
    EXPECT_EQ(member->m_pGroup, nullptr);
    // The drop announces one source change and makes the member's row current.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(List()->currentItem(), List()->ItemOfEntry(member));
}

TEST_F(ScanBarWidgetTest, TextsFitTheirControlsOrCarryTheWholeTextAsTooltip)
{
    // Shown before it holds a scanner, as a plot of a reopened scene is.
    Bar().resize(773, 378);
    Bar().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Bar()));
    // A band with a long name is added so the band box has a wide item to fit.
    m_plan.AddBand(QStringLiteral("NQT715: Wide Band H"));
    m_scanner->m_nUsableOffline = 1;
    CScannerEntry* entry = Select(m_scanner, QStringLiteral("WiNRADiO\u00AE-0(WR1000 Demo Receiver)"));
    // Lets pending layout finish before widths are measured.
    QApplication::processEvents();

    for (QComboBox* box : {Bar().comboBoxBand, Bar().comboBoxStepSize, Bar().comboBoxGroup,
                           Bar().comboBoxFrequencyFrom, Bar().comboBoxFrequencyTo}) {
        ASSERT_GT(box->count(), 0) << box->objectName().toStdString();
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = false;
        // The text area of the non-editable box, which each item's width must fit.
        const QRect text = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        for (int i = 0; i < box->count(); ++i)
            EXPECT_GE(text.width(), box->fontMetrics().horizontalAdvance(box->itemText(i)))
                << box->objectName().toStdString() << ": " << qPrintable(box->itemText(i));
    }

    // The group button is not cut by its column.
    QPushButton* group = List()->findChild<QPushButton*>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->text(), QStringLiteral("Create Scanner Group"));
    EXPECT_GE(group->width(), group->fontMetrics().horizontalAdvance(group->text()));
    EXPECT_GE(List()->columnWidth(1), group->sizeHint().width());
    // The group button lies wholly inside the viewport.
    EXPECT_TRUE(List()->viewport()->rect().contains(group->geometry())) << group->geometry().x() << " "
                                                                         << group->geometry().width();

    // A name longer than its row is cut, and its tooltip holds all of it.
    const QModelIndex row = List()->indexFromItem(List()->ItemOfEntry(entry), 1);
    // The full name is the tooltip of the row's second column.
    EXPECT_EQ(row.data(Qt::ToolTipRole).toString(), entry->m_strName);
}

TEST_F(ScanBarWidgetTest, HelpOpensTheToolsTopic)
{
    Bar().pushButtonHelp->click();
    // The help button opens exactly one URL.
    EXPECT_EQ(m_prompt.openedUrls.size(), 1);
}

// The bar's controls draw from the palette they inherit, shared by every
// plot: the style keys the pictures it caches by palette, so a palette of a
// bar's own would leave a set of them in Qt's pixmap cache for each plot ever
// opened. The time and button frames keep their own background all the same.
TEST_F(ScanBarWidgetTest, EveryBarsControlsDrawFromOneSharedPaletteOnTheBarsOwnBackground)
{
    ScanBarWidget other(&m_framework, &m_owner, true);
    const QWidget* controls[][2] = {{Bar().sliderTime, other.sliderTime},
                                    {Bar().comboBoxIntervals, other.comboBoxIntervals},
                                    {Bar().pushButtonStart, other.pushButtonStart},
                                    {Bar().pushButtonHelp, other.pushButtonHelp}};
    for (const auto& pair : controls)
        EXPECT_EQ(pair[0]->palette().cacheKey(), pair[1]->palette().cacheKey()) << qPrintable(pair[0]->objectName());

    Bar().resize(900, 300);
    for (QWidget* frame : {static_cast<QWidget*>(Bar().frameTime), static_cast<QWidget*>(Bar().frameButtons)}) {
        // The frame's margin, clear of its controls.
        const QImage image = frame->grab().toImage();
        // Pixel (1, 1) lies in the frame's margin, clear of its controls.
        EXPECT_EQ(image.pixelColor(1, 1), QColor(221, 223, 228)) << qPrintable(frame->objectName());
    }
}
