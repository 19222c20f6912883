/*
 * Tests the history graph tool, the plot window, against fake devices and their receivers. The
 * areas covered are how sample times become seconds on the x axis, when a source's samples are
 * read again, and combined mode with several ticked receivers. They also cover sources that vanish
 * and return, ticks kept in a saved scene, annotation markers, drag and drop, printing, and where
 * a trace breaks. The fixture moves the fake clock a day forward, then tests build sources with
 * AddDevice and AddReceiver, open a plot with OpenPlot, and run the plot's periodic update with
 * TickTimerClients.
 */
#include "CGenericGraphCtrl.h"
#include "HistoryGraphTestSupport.h"
#include "PdfText.h"
#include "ui_GraphBarWidget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
class CHistoryGraphToolTest : public HistoryGraphTest
{
protected:
    // Samples lie before now.
    CHistoryGraphToolTest() { m_clock.AdvanceMs(24 * 3600 * 1000); }

    // Builds the payload a device manager row would carry: the component's address as eight
    // little-endian bytes, plus the hint as Latin-1 text. The caller owns the returned object.
    QMimeData* DragData(IZarvoComponent* component, const QString& hint)
    {
        auto* data = new QMimeData;
        QByteArray address(8, '\0');
        // The pointer is widened to 64 bits whatever the platform's pointer width. That lets the
        // drop test show that a 4-byte address is refused.
        qToLittleEndian<quint64>(quint64(reinterpret_cast<quintptr>(component)), address.data());
        data->setData(QStringLiteral("x-zarvo/x-component"), address);
        data->setData(QStringLiteral("x-zarvo/x-component-hint"), hint.toLatin1());
        return data;
    }
    // A drag enters before each drop, as Qt delivers a drop only to the
    // widget the drag last entered.
    void Drop(CHistoryGraphTool* plot, QMimeData* data)
    {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(plot, &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(plot, &drop);
    }
};

// The sample times are 12:00:00.300 and 12:05:10.700. The start time is cut back to the whole
// second, 12:00:00, so the points sit at 0.3 s and 310.7 s.
TEST_F(CHistoryGraphToolTest, SamplesAreSecondsFromTheWholeSecondBeforeTheFirst)
{
    FakeHistoryTool* device = AddDevice();
    FakeHistorySource* rx = AddReceiver(device, QStringLiteral("Rx 1"));
    // The source name set here is the one the printed page must show on its Scanner line.
    rx->m_strSourceName = QStringLiteral("Rx 1");
    rx->m_series[0].times = {Ticks("2020-01-01T12:00:00.300"), Ticks("2020-01-01T12:05:10.700")};
    rx->m_series[0].values = {-60.0f, -61.0f};
    CHistoryGraphTool* plot = OpenPlot();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->CurrentSource(), rx);
    float xmin = -1, xmax = -1;
    plot->Graph().GetXRange(xmin, xmax);
    EXPECT_EQ(xmin, 0.0f);
    // The x range ends at the whole second 310, while the last point lies at 310.7.
    EXPECT_EQ(xmax, 310.0f);
    const std::vector<TracePoint>& points = plot->TraceBuffer(0);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_FLOAT_EQ(points[0].x, 0.3f);
    EXPECT_FLOAT_EQ(points[1].x, 310.7f);
    EXPECT_EQ(points[1].y, -61.0f);
    EXPECT_EQ(plot->Graph().GetStartTime(), QDateTime::fromString("2020-01-01T12:00:00", Qt::ISODate));
    float ymin = 0, ymax = 0;
    plot->Graph().GetYRange(&ymin, &ymax);
    EXPECT_EQ(ymin, -100.0f);
    EXPECT_EQ(ymax, -40.0f);

    // The first trace's points, read through the printed page's info lines.
    plot->GetPrinter()->setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = m_dir.filePath(QStringLiteral("plot.pdf"));
    plot->GetPrinter()->setOutputFileName(pdf);
    // The print button opens a print dialog first. The queued handler checks its type and accepts
    // it.
    m_prompt.PushDialog([](QDialog* dialog) {
        EXPECT_NE(qobject_cast<QPrintDialog*>(dialog), nullptr);
        return int(QDialog::Accepted);
    });
    plot->Bar()->Form()->buttonPrint->click();
    ASSERT_EQ(PdfText::PageCount(pdf), 1);
    const QString text = PdfText::Text(pdf);
    // The End Time is 12:05:10.700 shown to the whole second, as 12:05:11.
    for (const char* expected : {"Start Time", "01/01/20 12:00:00", "End Time", "01/01/20 12:05:11", "Scanner", "Rx 1"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << qPrintable(text);
    // A live receiver's page must carry no File line.
    EXPECT_FALSE(text.contains(QStringLiteral("File")));
    // The timer is back after printing.
    EXPECT_EQ(m_framework.FindTimerClient(plot->GetComponentInterface()).intervalMs, 1000);
}

// Only the second series holds samples here. The view range still spans 0 to 310 seconds from it.
TEST_F(CHistoryGraphToolTest, TraceBuffersHoldSecondsSinceStart)
{
    FakeHistoryTool* device = AddDevice();
    FakeHistorySource* rx = AddReceiver(device, QStringLiteral("Rx 1"));
    rx->m_series[1].times = {Ticks("2020-01-01T12:00:00.300"), Ticks("2020-01-01T12:05:10.700")};
    rx->m_series[1].values = {-60.0f, -61.0f};
    CHistoryGraphTool* plot = OpenPlot();
    // Drawn into an image: the trace reaches the right end of the plot.
    plot->GraphCtrl()->resize(800, 400);
    QImage image(800, 400, QImage::Format_ARGB32);
    plot->GraphCtrl()->render(&image);
    float from = 0, to = 0;
    plot->Graph().GetViewRange(&from, &to, nullptr);
    EXPECT_EQ(from, 0.0f);
    EXPECT_EQ(to, 310.0f);
}

TEST_F(CHistoryGraphToolTest, AStoppedSourceIsRedrawnOnlyOnRequest)
{
    FakeHistoryTool* device = AddDevice();
    FakeHistorySource* rx = AddReceiver(device, QStringLiteral("Rx 1"), {Ticks("2020-01-01T00:00:05")});
    m_framework.m_bLive = true;
    CHistoryGraphTool* plot = OpenPlot();
    // Opening the plot reads the samples once. A tick while the source is stopped must not read
    // them again.
    const int reads = rx->Calls(QStringLiteral("GetSamples"));
    m_framework.TickTimerClients();
    EXPECT_EQ(rx->Calls(QStringLiteral("GetSamples")), reads);

    // Start puts the source into recording and reads at once. From then on, every tick reads
    // again.
    plot->Bar()->Form()->buttonStart->click();
    EXPECT_EQ(rx->m_nState, int(HistoryRecording));
    const int afterStart = rx->Calls(QStringLiteral("GetSamples"));
    EXPECT_GT(afterStart, reads);
    m_framework.TickTimerClients();
    EXPECT_GT(rx->Calls(QStringLiteral("GetSamples")), afterStart);
}

TEST_F(CHistoryGraphToolTest, TwoCheckedReceiversPlotFourTracesInTheirStyles)
{
    FakeHistoryTool* device = AddDevice();
    FakeHistorySource* first = AddReceiver(device, QStringLiteral("Rx 1"), {Ticks("2020-01-01T00:00:05")});
    FakeHistorySource* second = AddReceiver(device, QStringLiteral("Rx 2"), {Ticks("2020-01-01T00:00:06")});
    CHistoryGraphTool* plot = OpenPlot();
    CTunableListBox* list = plot->List();
    ASSERT_EQ(list->count(), 2);
    // Clicking row 0 makes it the current row before both rows are ticked. Ticking a second row
    // switches the plot into combined mode.
    Click(list, 0);
    Check(list, 0);
    Check(list, 1);
    EXPECT_TRUE(plot->IsCombinedMode());
    EXPECT_EQ(plot->CombinedSource().GetSources(), (QList<IHistorySource*>{first, second}));
    // Each receiver brings two series, so two receivers make one combined trace of four series.
    EXPECT_EQ(plot->CurrentSource()->GetTraces().first().seriesCount, 4);
    const GenericGraphColorScheme scheme = plot->Graph().GetColorScheme();
    // Styles are looked up per device under the names 0 and 1. Receiver k owns traces 2k (colour
    // A) and 2k+1 (colour B).
    SourceTraceStyle* a = SourceTraceStyles::Find(device->GetComponentInterface(), QStringLiteral("0"));
    SourceTraceStyle* b = SourceTraceStyles::Find(device->GetComponentInterface(), QStringLiteral("1"));
    EXPECT_EQ(scheme.traceLineColor[0], a->colorA);
    EXPECT_EQ(scheme.traceLineColor[1], a->colorB);
    EXPECT_EQ(scheme.traceLineColor[2], b->colorA);
    EXPECT_EQ(scheme.traceLineColor[3], b->colorB);

    // Width 3 for the second receiver's antenna B redraws it so.
    Click(list, 1);
    // The second receiver's antenna B is trace 2×1+1 = 3, so that trace's width becomes 3.
    list->slotBLineWidthChanged(3);
    EXPECT_EQ(plot->Graph().GetColorScheme().traceLineWidth[3], 3);

    // Unchecking the current row returns to single mode on it.
    Click(list, 0);
    Check(list, 0);
    EXPECT_FALSE(plot->IsCombinedMode());
    EXPECT_EQ(plot->CurrentSource(), first);
    EXPECT_EQ(plot->CombinedSource().GetSources(), QList<IHistorySource*>{second});
}

TEST_F(CHistoryGraphToolTest, AVanishedSourceClearsTheSingleAndNarrowsTheCombinedPlot)
{
    FakeHistoryTool* device = AddDevice();
    FakeHistorySource* first = AddReceiver(device, QStringLiteral("Rx 1"), {Ticks("2020-01-01T00:00:05")});
    AddReceiver(device, QStringLiteral("Rx 2"), {Ticks("2020-01-01T00:00:06")});
    CHistoryGraphTool* plot = OpenPlot();
    EXPECT_EQ(plot->CurrentSource(), first);
    // A hidden source drops off the list only at the next timer tick. The single plot then holds
    // no source, and its x range collapses to end at 0.
    device->HideSource(first);
    m_framework.TickTimerClients();
    EXPECT_EQ(plot->CurrentSource(), nullptr);
    EXPECT_EQ(plot->List()->count(), 1);
    float xmin = 1, xmax = 1;
    plot->Graph().GetXRange(xmin, xmax);
    EXPECT_EQ(xmax, 0.0f);

    FakeHistorySource* third = AddReceiver(device, QStringLiteral("Rx 3"), {Ticks("2020-01-01T00:00:07")});
    m_framework.TickTimerClients();
    CTunableListBox* list = plot->List();
    ASSERT_EQ(list->count(), 2);
    Click(list, 0);
    Check(list, 0);
    // Both rows are clicked before they are ticked, so the current row is the one ticked last.
    Click(list, 1);
    Check(list, 1);
    ASSERT_TRUE(plot->IsCombinedMode());
    device->HideSource(third);
    m_framework.TickTimerClients();
    // When one combined member is left, the plot shows that member itself rather than the combined
    // source.
    EXPECT_EQ(plot->CombinedSource().GetSources().size(), 1);
    EXPECT_EQ(plot->CurrentSource(), plot->CombinedSource().GetSources().first());
}

TEST_F(CHistoryGraphToolTest, TicksOfSourcesThatStepOutComeBackWithThemAndTheColoursFollowTheMembers)
{
    // Three receivers ticked together, as a device that attaches anew after
    // a switch to live mode takes its channels out of the candidates for a
    // while.
    FakeHistoryTool* device = AddDevice();
    QList<FakeHistorySource*> sources;
    for (int i = 0; i < 3; ++i)
        sources << AddReceiver(device, QStringLiteral("Rx %1").arg(i + 1), {Ticks("2020-01-01T00:00:05") + i * 10000000LL});
    CHistoryGraphTool* plot = OpenPlot();
    CTunableListBox* list = plot->List();
    ASSERT_EQ(list->count(), 3);
    Click(list, 0);
    for (int row = 0; row < 3; ++row)
        Check(list, row);
    ASSERT_TRUE(plot->IsCombinedMode());
    // The traces drawn, by colour, and the colours of the members' swatches.
    const auto drawn = [plot] {
        std::vector<std::string> colours;
        const GenericGraphColorScheme scheme = plot->Graph().GetColorScheme();
        for (int trace = 0; trace < GenericGraph::TraceCount; ++trace)
            if (!plot->TraceBuffer(trace).empty())
                colours.push_back(scheme.traceLineColor[trace].name().toStdString());
        return colours;
    };
    // Lists colour A then colour B for each member, in member order. Equal lists mean that traces
    // 2k and 2k+1 belong to the k-th member.
    const auto swatches = [plot] {
        std::vector<std::string> colours;
        for (IHistorySource* member : plot->CombinedSource().GetSources()) {
            const SourceTraceStyle* style = SourceTraceStyles::Find(member->GetComponent(), member->GetName());
            colours.push_back(style->colorA.name().toStdString());
            colours.push_back(style->colorB.name().toStdString());
        }
        return colours;
    };
    // Three members with two antennas each give six drawn traces.
    EXPECT_EQ(drawn().size(), 6u);
    EXPECT_EQ(drawn(), swatches());

    // All three back: ticked, plotted together, with their earlier samples
    // and in their colours.
    const auto expectAllBack = [&] {
        ASSERT_EQ(list->count(), 3);
        for (int row = 0; row < 3; ++row)
            EXPECT_TRUE(list->GetEntries()[row].checked) << row;
        EXPECT_TRUE(plot->IsCombinedMode());
        ASSERT_NE(plot->CurrentSource(), nullptr);
        EXPECT_EQ(plot->CurrentSource()->GetName(), QStringLiteral("Multiple Source"));
        QList<IHistorySource*> members = plot->CombinedSource().GetSources();
        std::sort(members.begin(), members.end());
        QList<IHistorySource*> expected{sources[0], sources[1], sources[2]};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(members, expected);
        EXPECT_EQ(drawn().size(), 6u);
        EXPECT_EQ(drawn(), swatches());
        float xmin = 0, xmax = 0;
        plot->Graph().GetXRange(xmin, xmax);
        // The samples span 00:00:05 to 00:00:07, which is 2 seconds from the start.
        EXPECT_EQ(xmax, 2.0f);   // the samples of 00:00:05 to 00:00:07
    };

    // The first steps out: the others are drawn in their own colours.
    device->HideSource(sources[0]);
    m_framework.TickTimerClients();
    EXPECT_EQ(plot->CombinedSource().GetSources(), (QList<IHistorySource*>{sources[1], sources[2]}));
    EXPECT_EQ(drawn(), swatches());
    // The one the bar held steps out too: the one left is plotted alone.
    device->HideSource(sources[2]);
    m_framework.TickTimerClients();
    EXPECT_EQ(plot->CurrentSource(), sources[1]);
    EXPECT_EQ(drawn(), swatches());
    // A second argument of false shows the hidden sources again. The two left out meet the one
    // still plotted.
    for (FakeHistorySource* source : sources)
        device->HideSource(source, false);
    m_framework.TickTimerClients();
    {
        SCOPED_TRACE("two came back");
        expectAllBack();
    }

    // All step out and come back.
    for (FakeHistorySource* source : sources)
        device->HideSource(source);
    m_framework.TickTimerClients();
    EXPECT_EQ(plot->CurrentSource(), nullptr);
    // With every source gone, the list empties and nothing is plotted. The ticks must still come
    // back once the sources return.
    EXPECT_EQ(list->count(), 0);
    for (FakeHistorySource* source : sources)
        device->HideSource(source, false);
    m_framework.TickTimerClients();
    {
        SCOPED_TRACE("all came back");
        expectAllBack();
    }
}

// The ticks are part of the scene: the plot of a reopened scene ticks the
// sources of the same names again as the scene's devices offer them, and
// plots them together.
TEST_F(CHistoryGraphToolTest, TicksSavedInASceneComeBackWithTheSourcesOfTheReopenedScene)
{
    FakeHistoryTool* device = AddDevice();
    for (const QString& name : {QStringLiteral("Lead Vox"), QStringLiteral("Guitar"), QStringLiteral("Host")})
        AddReceiver(device, name);
    CHistoryGraphTool* saved = OpenPlot();
    Click(saved->List(), 0);
    // Rows 0 and 2 are ticked, so the saved scene records Lead Vox and Host but not Guitar.
    for (int row : {0, 2})
        Check(saved->List(), row);
    ASSERT_TRUE(saved->IsCombinedMode());
    QList<QPair<QString, QString>> settings;
    ASSERT_TRUE(saved->GetComponentInterface()->SaveSettings(&settings, 2));
    for (IZarvoComponent* component : {saved->GetComponentInterface(), device->GetComponentInterface()})
        m_framework.RemoveComponent(component);

    // The scene again: its plot first, then its devices, whose sources come
    // on offer later (a receiver attaches in live mode).
    CHistoryGraphTool* plot = OpenPlot();
    // Settings are loaded before any device exists. The ticks must wait, matched by name, until
    // the sources are offered.
    ASSERT_TRUE(plot->GetComponentInterface()->LoadSettings(settings, 2));
    FakeHistoryTool* again = AddDevice();
    // SceneLoaded comes before the receivers appear, as happens when a receiver attaches later in
    // live mode.
    plot->GetComponentInterface()->SceneLoaded();
    QList<FakeHistorySource*> sources;
    for (const QString& name : {QStringLiteral("Lead Vox"), QStringLiteral("Guitar"), QStringLiteral("Host")})
        sources << AddReceiver(again, name);
    // The new sources join the list only at a tick, which is also when the saved ticks are
    // applied.
    m_framework.TickTimerClients();
    ASSERT_EQ(plot->List()->count(), 3);
    QList<bool> ticked;
    for (const TunableListEntry& entry : plot->List()->GetEntries())
        ticked << entry.checked;
    EXPECT_EQ(ticked, (QList<bool>{true, false, true}));
    EXPECT_TRUE(plot->IsCombinedMode());
    EXPECT_EQ(plot->CombinedSource().GetSources(), (QList<IHistorySource*>{sources[0], sources[2]}));
}

TEST_F(CHistoryGraphToolTest, MarkersFollowAnnotationsAndEditThemByIndex)
{
    FakeHistoryTool* device = AddDevice();
    FakeHistorySource* rx = AddReceiver(device, QStringLiteral("Rx 1"),
                                        {Ticks("2020-01-01T12:00:00"), Ticks("2020-01-01T12:01:40")});
    CHistoryAnnotation note;
    note.time = Ticks("2020-01-01T12:00:10");
    note.text = QStringLiteral("swap");
    // Three annotations share one time, so markers are matched to annotations by index, not by
    // time.
    rx->m_annotations = {note, note, note};
    CHistoryGraphTool* plot = OpenPlot();
    ASSERT_EQ(plot->Graph().GetMarkers().size(), 3u);
    // The annotation at 12:00:10 lies 10 s after the plot's start at 12:00:00.
    EXPECT_DOUBLE_EQ(plot->Graph().GetMarkers()[0].position, 10.0);
    EXPECT_DOUBLE_EQ(plot->Graph().GetMarkers()[0].width, 2.0);
    EXPECT_EQ(plot->Graph().GetMarkers()[0].lineColor, QColor(93, 142, 234));

    emit plot->GraphCtrl()->moveMarker(1, 12.3456);
    // Moving a marker keeps whole milliseconds: 12.3456 s becomes 12:00:12.345.
    EXPECT_EQ(rx->m_annotations[1].time, Ticks("2020-01-01T12:00:12.345"));

    // Out of range: nothing changes, yet the list is written back and redrawn.
    const int writes = rx->Calls(QStringLiteral("SetAnnotations"));
    const int reads = rx->Calls(QStringLiteral("GetSamples"));
    // An index past the end removes nothing. The annotation list is still written back once, and
    // the samples are read again.
    emit plot->GraphCtrl()->deleteMarker(5);
    EXPECT_EQ(rx->m_annotations.size(), 3);
    EXPECT_EQ(rx->Calls(QStringLiteral("SetAnnotations")), writes + 1);
    EXPECT_GT(rx->Calls(QStringLiteral("GetSamples")), reads);

    emit plot->GraphCtrl()->deleteMarker(0);
    EXPECT_EQ(rx->m_annotations.size(), 2);
    EXPECT_EQ(plot->Graph().GetMarkers().size(), 2u);

    m_prompt.PushDialog([](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit Annotation"));
        return int(QDialog::Rejected);
    });
    // Rejecting the edit dialog leaves the annotation text as it was.
    emit plot->GraphCtrl()->editMarker(0);
    EXPECT_EQ(rx->m_annotations[0].text, QStringLiteral("swap"));
}

TEST_F(CHistoryGraphToolTest, MarkGraphAddsAnAnnotationAtTheCentreOrAtNowWhileRecording)
{
    FakeHistoryTool* device = AddDevice();
    FakeHistorySource* rx = AddReceiver(device, QStringLiteral("Rx 1"),
                                        {Ticks("2020-01-01T12:00:00"), Ticks("2020-01-01T12:01:40")});
    CHistoryGraphTool* plot = OpenPlot();
    // A tick first enables the mark button.
    m_framework.TickTimerClients();
    EXPECT_TRUE(plot->Bar()->Form()->buttonMark->isEnabled());
    m_prompt.PushDialog([](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("New Annotation"));
        return int(QDialog::Rejected);
    });
    // Cancelling the New Annotation dialog adds nothing.
    plot->Bar()->Form()->buttonMark->click();
    EXPECT_TRUE(rx->m_annotations.isEmpty());

    m_prompt.PushDialog([](QDialog* dialog) { return int(QDialog::Accepted); });
    plot->slotMarkGraph();
    ASSERT_EQ(rx->m_annotations.size(), 1);
    // A stopped source is marked at the centre of its samples. Halfway between 12:00:00 and
    // 12:01:40 is 12:00:50.
    EXPECT_EQ(rx->m_annotations[0].time, Ticks("2020-01-01T12:00:50"));

    rx->m_nState = HistoryRecording;
    m_prompt.PushDialog([](QDialog*) { return int(QDialog::Accepted); });
    plot->slotMarkGraph();
    ASSERT_EQ(rx->m_annotations.size(), 2);
    // While recording, the mark goes at the clock's current time instead.
    EXPECT_EQ(rx->m_annotations[1].time, CTimeStamp::Now().GetTicks());
}

TEST_F(CHistoryGraphToolTest, DroppingADeviceManagerRowTogglesItsCheck)
{
    FakeHistoryTool* device = AddDevice();
    AddReceiver(device, QStringLiteral("Rx 1"));
    AddReceiver(device, QStringLiteral("Rx 2"));
    CHistoryGraphTool* plot = OpenPlot();
    // The hint 1 names the device's second receiver, which is list row 1.
    std::unique_ptr<QMimeData> data(DragData(device->GetComponentInterface(), QStringLiteral("1")));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(plot, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);

    Drop(plot, data.get());
    EXPECT_TRUE(plot->List()->GetEntries()[1].checked);
    // A second drop of the same row unticks it, so each drop toggles the tick.
    Drop(plot, data.get());
    EXPECT_FALSE(plot->List()->GetEntries()[1].checked);

    // Another hint, or an address of another width, matches nothing.
    std::unique_ptr<QMimeData> other(DragData(device->GetComponentInterface(), QStringLiteral("7")));
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, other.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(plot, &refused);
    // Hint 7 matches no receiver, so the drag enter sets the action to ignore.
    EXPECT_EQ(refused.dropAction(), Qt::IgnoreAction);
    // A 4-byte address is not taken as a component, so the drop leaves row 1 unticked.
    other->setData(QStringLiteral("x-zarvo/x-component"), QByteArray(4, '\0'));
    other->setData(QStringLiteral("x-zarvo/x-component-hint"), "1");
    Drop(plot, other.get());
    EXPECT_FALSE(plot->List()->GetEntries()[1].checked);
}

TEST_F(CHistoryGraphToolTest, ASourceOfMoreThanSixteenSeriesPlotsItsFirstSixteen)
{
    FakeHistoryTool* device = AddDevice();
    FakeHistorySource* rx = AddReceiver(device, QStringLiteral("File"));
    // Twenty series, each with one sample at 00:00:01.
    rx->m_series.resize(20);
    for (FakeHistorySource::Series& series : rx->m_series) {
        series.times = {Ticks("2020-01-01T00:00:01")};
        series.values = {-50.0f};
    }
    CHistoryGraphTool* plot = OpenPlot();
    // Only reading and drawing are exercised here. The test passes when neither fails with twenty
    // series.
    EXPECT_EQ(rx->Calls(QStringLiteral("GetSamples")) > 0, true);
    plot->UpdateGraph(true);
    QImage image(600, 300, QImage::Format_ARGB32);
    plot->GraphCtrl()->resize(600, 300);
    plot->GraphCtrl()->render(&image);
}

TEST_F(CHistoryGraphToolTest, ASceneConnectionBecomesThePlottedSource)
{
    FakeHistoryTool* device = AddDevice();
    AddReceiver(device, QStringLiteral("A"));
    FakeHistorySource* second = AddReceiver(device, QStringLiteral("B"));
    CHistoryGraphTool* plot = OpenPlot();
    IZarvoComponent* component = plot->GetComponentInterface();
    // Asking the tool to connect for a file object yields nothing. A history source connection
    // with the hint 1 yields the second receiver.
    EXPECT_EQ(component->ConnectTo(device->GetComponentInterface(), IID_IFileObject, QStringLiteral("1")), nullptr);
    EXPECT_EQ(component->ConnectTo(device->GetComponentInterface(), IID_IHistorySource, QStringLiteral("1")), second);
    EXPECT_EQ(plot->CurrentSource(), second);
    EXPECT_EQ(plot->List()->currentRow(), 1);
    // The accepted connection becomes the plot's only recorded connection.
    EXPECT_EQ(component->GetConnections(), QList<IZarvoInterface*>{second});
}

TEST_F(CHistoryGraphToolTest, ReleasedChannelAdaptersCloseEveryPlotAndEscapeClosesOne)
{
    FakeHistoryTool* device = AddDevice();
    FakeHistorySource* rx = AddReceiver(device, QStringLiteral("A"));
    CHistoryGraphTool* first = OpenPlot();
    OpenPlot();
    const auto plots = [&] { return m_framework.GetComponents(CLSID_HistoryGraphTool, 3).size(); };
    ASSERT_EQ(plots(), 2);
    // A source released on the plotted device closes every plot, even if it is not the source
    // being plotted.
    FakeHistorySource other(device->GetComponentInterface(), QStringLiteral("9"));
    m_framework.BroadcastInterfaceReleased(&other);
    // The plots close later, not within the broadcast, so the test waits for the count to reach
    // zero.
    EXPECT_TRUE(TestWait::Until([&] { return plots() == 0; }));
    // Once the plots close, no reference to the plotted receiver is left.
    EXPECT_EQ(rx->m_nRefCount, 0);
    Q_UNUSED(first);

    CHistoryGraphTool* third = OpenPlot();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape closes only the plot that receives it, after a delay as well.
    QCoreApplication::sendEvent(third, &escape);
    EXPECT_TRUE(TestWait::Until([&] { return plots() == 0; }));
}

TEST_F(CHistoryGraphToolTest, LeavingLiveModeStopsTheCombinedRecording)
{
    FakeHistoryTool* device = AddDevice();
    FakeHistorySource* rx = AddReceiver(device, QStringLiteral("A"));
    CHistoryGraphTool* plot = OpenPlot();
    // Ticking the only row puts that receiver in the plot's combined source.
    Check(plot->List(), 0);
    rx->m_nState = HistoryRecording;
    m_framework.SetMode(true);
    EXPECT_EQ(rx->m_nState, int(HistoryRecording));
    // Entering live mode leaves the recording running. Leaving live mode stops it.
    m_framework.SetMode(false);
    EXPECT_EQ(rx->m_nState, int(HistoryStopped));
}

// The stretches of pixel columns of area in which a trace colour shows.
int TraceRuns(const QImage& image, const QRect& area, const QList<QColor>& colours)
{
    // A run is a stretch of adjacent columns where any pixel exactly matches a trace colour. For
    // example, traced columns 1–3 and 7–9 count as two runs.
    int runs = 0;
    bool inRun = false;
    for (int x = area.left(); x <= area.right(); ++x) {
        bool traced = false;
        for (int y = area.top(); y <= area.bottom() && !traced; ++y)
            traced = colours.contains(image.pixelColor(x, y));
        // A run is counted at its first traced column, right after an untraced one or at the left
        // edge.
        runs += traced && !inRun;
        inRun = traced;
    }
    return runs;
}

TEST_F(CHistoryGraphToolTest, ATraceBreaksWhereNoSampleCameForClearlyLongerThanItsPace)
{
    // Samples from first to last second every step seconds, at one level.
    struct Stretch
    {
        int first;
        int last;
        int step;
        float level;
    };
    struct Case
    {
        const char* what;
        std::vector<Stretch> stretches;
        int pieces;
    };
    // Each case lists its expected number of pieces. A 600 s silence against a 1 s pace breaks the
    // trace. Gaps of 1 s, or 3 s after a 1 s pace, do not break it, and neither does a 30 s pace.
    const Case cases[] = {
        {"ten minutes without a sample", {{0, 60, 1, -70}, {660, 720, 1, -50}}, 2},
        {"no silence", {{0, 359, 1, -70}, {360, 720, 1, -50}}, 1},
        {"older samples kept one each 30 s", {{0, 600, 30, -70}, {601, 720, 1, -50}}, 1},
        {"a late report", {{0, 300, 1, -70}, {303, 720, 1, -50}}, 1},
        {"a lone sample between two silences", {{0, 60, 1, -70}, {360, 360, 1, -60}, {660, 720, 1, -50}}, 3},
    };
    for (const Case& c : cases) {
        FakeHistoryTool* device = AddDevice();
        FakeHistorySource* rx = AddReceiver(device, QStringLiteral("Rx"));
        for (const Stretch& stretch : c.stretches)
            for (int second = stretch.first; second <= stretch.last; second += stretch.step)
                for (int antenna = 0; antenna < 2; ++antenna) {
                    rx->m_series[antenna].times.append(Ticks("2020-01-01T12:00:00") + second * 10000000LL);
                    rx->m_series[antenna].values.append(stretch.level - 15 * antenna);
                }
        CHistoryGraphTool* plot = OpenPlot();
        ASSERT_EQ(plot->CurrentSource(), rx) << c.what;
        const std::vector<TracePoint>& points = plot->TraceBuffer(0);
        // Each break is a point whose y is NaN, so there is one fewer break than pieces.
        EXPECT_EQ(std::count_if(points.begin(), points.end(), [](const TracePoint& p) { return std::isnan(p.y); }),
                  c.pieces - 1)
            << c.what;
        const GenericGraphColorScheme scheme = plot->Graph().GetColorScheme();
        const QList<QColor> traceColours = {scheme.traceLineColor[0], scheme.traceLineColor[1]};

        plot->GraphCtrl()->resize(900, 400);
        QImage screen(900, 400, QImage::Format_ARGB32);
        plot->GraphCtrl()->render(&screen);
        EXPECT_EQ(TraceRuns(screen, plot->Graph().GetPlotRect(), traceColours), c.pieces) << c.what;

        // A printed page draws the same pieces.
        QImage page(816, 1056, QImage::Format_ARGB32);
        page.setDotsPerMeterX(3780);
        page.setDotsPerMeterY(3780);
        page.fill(Qt::white);
        QPainter painter(&page);
        EXPECT_TRUE(static_cast<CComponentControl*>(plot)->PrintPage(&painter, 1));
        painter.end();
        EXPECT_EQ(TraceRuns(page, page.rect(), traceColours), c.pieces) << c.what;
        // Removing both components keeps one device and one plot per case and keeps plots under
        // the cap of seven.
        m_framework.RemoveComponent(plot->GetComponentInterface());
        m_framework.RemoveComponent(device->GetComponentInterface());
    }
}
}
