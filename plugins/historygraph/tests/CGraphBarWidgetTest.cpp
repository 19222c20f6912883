/*
 * Drives the graph bar of an opened history plot through its Ui form and checks what reaches a
 * fake receiver source, the settings and the fake prompt. The fixture adds one device with
 * receiver "Rx 1", marks the framework live and opens a plot; SetWindow writes a window straight
 * into the source and refreshes the bar. Prompt answers are queued with PushFileName and
 * PushButton before the click that asks for them, and AllAnswered checks that each was used.
 */
#include "HistoryGraphTestSupport.h"
#include "ZarvoDateTimeEdit.h"
#include "ui_GraphBarWidget.h"

#include <QFile>
#include <QFileInfo>

namespace
{
class CGraphBarWidgetTest : public HistoryGraphTest
{
protected:
    CGraphBarWidgetTest()
    {
        m_pDevice = AddDevice();
        m_pSource = AddReceiver(m_pDevice, QStringLiteral("Rx 1"));
        m_framework.m_bLive = true;
        m_pPlot = OpenPlot();
        m_pUi = m_pPlot->Bar()->Form();
    }
    static QDateTime Utc(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); }
    // Converts a time to the tick count the source stores, so expectations compare ticks with
    // ticks.
    static qint64 Ticks(const QDateTime& time)
    {
        CTimeStamp stamp;
        stamp.FromDateTime(time);
        return stamp.GetTicks();
    }
    void SetWindow(qint64 start, qint64 stop, int duration)
    {
        m_pSource->m_windowStart = CTimeStamp(start);
        m_pSource->m_windowStop = CTimeStamp(stop);
        m_pSource->m_nWindowDuration = duration;
        m_pPlot->Bar()->Refresh();
    }
    void ChooseDuration(const QString& text)
    {
        const int index = m_pUi->comboInterval->findText(text);
        m_pUi->comboInterval->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which QComboBox sends only for user choices, so
        // the test emits it to reach the bar's handler.
        emit m_pUi->comboInterval->activated(index);
    }

    FakeHistoryTool* m_pDevice;
    FakeHistorySource* m_pSource;
    CHistoryGraphTool* m_pPlot;
    Ui::GraphBarWidget* m_pUi;
};

TEST_F(CGraphBarWidgetTest, ADurationClearsTheStopTimeAndUseStopTimeKeepsIt)
{
    const qint64 stop = Ticks(Utc("2020-01-01T02:00:00"));
    SetWindow(0, stop, 0);
    // The window is held in UTC, but the editor shows local time.
    EXPECT_EQ(m_pUi->dateTimeStop->dateTime(), Utc("2020-01-01T02:00:00").toLocalTime());
    ChooseDuration(QStringLiteral("1 hour"));
    // A duration replaces the stop time, which is written as 0 ticks.
    EXPECT_EQ(m_pSource->m_windowStop.GetTicks(), 0);
    EXPECT_EQ(m_pSource->m_nWindowDuration, 3600);

    SetWindow(0, stop, 300);
    ChooseDuration(QStringLiteral("Use Stop Time"));
    EXPECT_EQ(m_pSource->m_windowStop.GetTicks(), stop);
    EXPECT_EQ(m_pSource->m_nWindowDuration, 0);

    // The same duration again writes nothing.
    const int writes = m_pSource->Calls(QStringLiteral("SetTimeWindow"));
    ChooseDuration(QStringLiteral("Use Stop Time"));
    EXPECT_EQ(m_pSource->Calls(QStringLiteral("SetTimeWindow")), writes);
}

TEST_F(CGraphBarWidgetTest, StartAndStopKeepAMinuteApartBothWays)
{
    // Now is 2020-01-01 00:00 UTC.
    SetWindow(0, 0, 600);
    m_pUi->dateTimeStart->setDateTime(Utc("2020-01-01T10:15:47"));
    // The written start keeps hour and minute with seconds set to 1: 10:15:47 becomes 10:15:01,
    // and the duration of 600 stays.
    EXPECT_EQ(m_pSource->m_windowStart.GetTicks(), Ticks(Utc("2020-01-01T10:15:01")));
    EXPECT_EQ(m_pSource->m_nWindowDuration, 600);

    // A stop 30 seconds after the start moves to a minute after it.
    m_pUi->dateTimeStop->setDateTime(Utc("2020-01-01T10:15:30"));
    // 10:15:30 is less than a minute after 10:15:01, so the stop becomes 10:16:01 in the source
    // and the editor.
    EXPECT_EQ(m_pSource->m_windowStop.GetTicks(), Ticks(Utc("2020-01-01T10:16:01")));
    EXPECT_EQ(m_pUi->dateTimeStop->dateTime(), Utc("2020-01-01T10:16:01"));
    // A stop time is "Use Stop Time".
    EXPECT_EQ(m_pSource->m_nWindowDuration, 0);
    EXPECT_EQ(m_pUi->comboInterval->currentIndex(), 0);

    // A start less than a minute before the stop clears the stop.
    m_pUi->dateTimeStart->setDateTime(Utc("2020-01-01T10:16:20"));
    // 10:16:20 lies after the 10:16:01 stop, so the stop is written as 0 and its editor unchecked.
    EXPECT_EQ(m_pSource->m_windowStop.GetTicks(), 0);
    EXPECT_TRUE(!m_pUi->dateTimeStop->isChecked());
}

TEST_F(CGraphBarWidgetTest, AStartInThePastBecomesNow)
{
    SetWindow(0, 0, 0);
    m_pUi->dateTimeStart->setDateTime(Utc("2019-12-31T23:00:00"));
    EXPECT_EQ(m_pSource->m_windowStart.GetTicks(), CTimeStamp::Now().GetTicks());
}

TEST_F(CGraphBarWidgetTest, ControlsFollowStateAndMode)
{
    Ui::GraphBarWidget& ui = *m_pUi;
    // Order: Start button, start and stop editors, interval box, Stop button.
    const auto enabled = [&] {
        return QList<bool>{ui.buttonStart->isEnabled(), ui.dateTimeStart->isEnabled(), ui.dateTimeStop->isEnabled(),
                           ui.comboInterval->isEnabled(), ui.buttonStop->isEnabled()};
    };
    m_pPlot->Bar()->Refresh();
    EXPECT_EQ(enabled(), (QList<bool>{true, true, true, true, false}));
    EXPECT_TRUE(ui.checkAutoLogging->isEnabled());
    m_framework.m_bLive = false;
    m_pPlot->Bar()->Refresh();
    // Not live: none of them, and auto logging is disabled too.
    EXPECT_EQ(enabled(), (QList<bool>{false, false, false, false, false}));
    EXPECT_FALSE(ui.checkAutoLogging->isEnabled());
    m_framework.m_bLive = true;
    m_pSource->m_nState = HistoryRecording;
    m_pPlot->Bar()->Refresh();
    // While recording only Stop is enabled.
    EXPECT_EQ(enabled(), (QList<bool>{false, false, false, false, true}));

    // Stop acts on the plot's source and redraws.
    ui.buttonStop->click();
    EXPECT_EQ(m_pSource->m_nState, int(HistoryStopped));
    EXPECT_TRUE(ui.buttonStart->isEnabled());

    // Without a source only Load, Help and "Hide Source List" stay.
    m_pPlot->Bar()->SetSource(nullptr);
    for (QWidget* widget : std::initializer_list<QWidget*>{ui.dateTimeStart, ui.dateTimeStop, ui.comboInterval,
                                                            ui.buttonMark, ui.buttonStart, ui.buttonStop,
                                                            ui.buttonPrint, ui.buttonSave, ui.buttonZoomOut,
                                                            ui.buttonZoomIn, ui.checkAutoLogging})
        EXPECT_FALSE(widget->isEnabled()) << qPrintable(widget->objectName());
    EXPECT_TRUE(ui.buttonLoad->isEnabled() && ui.buttonHelp->isEnabled() && ui.checkShow->isEnabled());
}

TEST_F(CGraphBarWidgetTest, AutoLoggingShowsTheSourceStateAndWritesTheSetting)
{
    m_pSource->m_nState = HistoryAutoLogging;
    m_pPlot->Bar()->Refresh();
    // A source in HistoryAutoLogging checks the box, and the refresh also writes the setting and
    // checks the prototype's action.
    EXPECT_TRUE(m_pUi->checkAutoLogging->isChecked());
    EXPECT_TRUE(QSettings().value(QStringLiteral("RF Auto Logging")).toBool());
    EXPECT_TRUE(CHistoryGraphPrototype::Instance()->AutoLoggingAction()->isChecked());
    // A receiver stops logging when the setting goes off.
    m_pSource->m_nState = HistoryStopped;
    m_pUi->checkAutoLogging->setChecked(false);
    EXPECT_FALSE(QSettings().value(QStringLiteral("RF Auto Logging")).toBool());
    EXPECT_FALSE(CHistoryGraphPrototype::Instance()->AutoLoggingAction()->isChecked());
}

TEST_F(CGraphBarWidgetTest, HideSourceListHidesTheList)
{
    // Shown first because isVisible is false for any widget whose window is hidden.
    m_pPlot->show();
    m_pUi->checkShow->setChecked(true);
    EXPECT_FALSE(m_pPlot->List()->isVisible());
    m_pUi->checkShow->setChecked(false);
    EXPECT_TRUE(m_pPlot->List()->isVisible());
}

TEST_F(CGraphBarWidgetTest, SaveWritesHisFilesAndRefusesOtherExtensions)
{
    m_pSource->m_strSourceName = QStringLiteral("Rx 1");
    // A name without extension is saved with .his added.
    m_prompt.PushFileName(m_dir.filePath(QStringLiteral("trace")));
    m_pUi->buttonSave->click();
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("trace.his"))));
    EXPECT_EQ(QSettings().value(QStringLiteral("History Directory")).toString(), QFileInfo(m_dir.path()).absoluteFilePath());
    EXPECT_EQ(m_prompt.AskedSoFar().last().title, QStringLiteral("Save History File"));
    EXPECT_EQ(m_prompt.AskedSoFar().last().filter, QStringLiteral("History Files (*.his)"));

    // An upper-case .HIS is refused with a warning, whose OK is queued, and nothing is written.
    m_prompt.PushFileName(m_dir.filePath(QStringLiteral("trace.HIS")));
    m_prompt.PushButton(QMessageBox::Ok);
    m_pUi->buttonSave->click();
    EXPECT_EQ(m_prompt.AskedTexts().last(), QStringLiteral("Incorrect File Extension."));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("trace.HIS"))));
    EXPECT_TRUE(m_prompt.AllAnswered());
}

TEST_F(CGraphBarWidgetTest, LoadShowsTheFileAndReloadsAFileAlreadyOpen)
{
    // One sample saved first gives the loads below a valid file.
    m_pSource->m_series[0].times = {Ticks(Utc("2020-01-01T00:00:01"))};
    m_pSource->m_series[0].values = {-60.0f};
    m_prompt.PushFileName(m_dir.filePath(QStringLiteral("trace.his")));
    m_pUi->buttonSave->click();

    m_prompt.PushFileName(m_dir.filePath(QStringLiteral("trace.HIS")));
    m_prompt.PushButton(QMessageBox::Ok);
    m_pUi->buttonLoad->click();
    EXPECT_EQ(m_prompt.AskedTexts().last(), QStringLiteral("Incorrect File Extension."));

    const QString path = m_dir.filePath(QStringLiteral("trace.his"));
    m_prompt.PushFileName(path);
    m_pUi->buttonLoad->click();
    // The loaded file becomes a file-data source named by its path, shown by the bar and current
    // in the list.
    IHistorySource* shown = m_pPlot->CurrentSource();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetName(), path);
    EXPECT_EQ(shown->GetRecordingState(), int(HistoryFileData));
    EXPECT_EQ(m_pPlot->Bar()->GetSource(), shown);
    const int fileRow = m_pPlot->List()->IndexOf(path, shown->GetComponent());
    EXPECT_EQ(m_pPlot->List()->currentRow(), fileRow);
    const int tools = m_framework.m_components.size();

    // The same file again: its tool reads it anew, no second tool.
    m_prompt.PushFileName(path);
    m_pUi->buttonLoad->click();
    EXPECT_EQ(m_framework.m_components.size(), tools);
    // A change count of 2 shows the same source read the file a second time.
    EXPECT_EQ(shown->GetChangeCount(), 2);
    EXPECT_TRUE(m_prompt.AllAnswered());
}

TEST_F(CGraphBarWidgetTest, ALoadThatFailsRemovesItsToolAndWithoutThePlugInNothingHappens)
{
    const int components = m_framework.m_components.size();
    QFile bad(m_dir.filePath(QStringLiteral("bad.his")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // An eight-byte file the loader rejects.
    bad.write("HIST\x02\x00\x00\x00", 8);
    bad.close();
    m_prompt.PushFileName(bad.fileName());
    m_prompt.PushButton(QMessageBox::Ok);
    m_pUi->buttonLoad->click();
    EXPECT_EQ(m_prompt.AskedTexts().last(), QStringLiteral("The file bad.his does not appear to be a valid History File."));
    // The failed load's tool is gone again after the warning.
    EXPECT_EQ(m_framework.m_components.size(), components);

    // The plug-in's prototype stays its own; the framework just no longer lists it.
    m_framework.m_components.removeAll(m_filePlugin.GetPrototypeComponent());
    // With the prototype unlisted, Load and Save do nothing: no button is queued, no file appears,
    // and only the prototype is missing from the count.
    m_prompt.PushFileName(bad.fileName());
    m_pUi->buttonLoad->click();
    m_prompt.PushFileName(m_dir.filePath(QStringLiteral("none.his")));
    m_pUi->buttonSave->click();
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("none.his"))));
    EXPECT_EQ(m_framework.m_components.size(), components - 1);
}
}
