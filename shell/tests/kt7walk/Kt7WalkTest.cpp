// The walk through the KT7 device world: the real main window with every
// linked-in plug-in and the simulated device-network daemon the program
// starts itself, with a dual receiver (hardware id 1, band A) and a single
// one (hardware id 2, band B). The receivers are set up in design mode, then
// found live, driven through menus, widgets and dialogs as a user would,
// every dialog answered by the script.
#include "AlertListWidget.h"
#include "CAddMultipleDlg.h"
#include "CAlertTool.h"
#include "CBandLimitDlg.h"
#include "CBoxPropertyDlg.h"
#include "CCalvexGlobals.h"
#include "CCalvexStatusTool.h"
#include "CChannelPropertyDlg.h"
#include "CCustomGroupsDlg.h"
#include "CGenericGraphCtrl.h"
#include "CHistoryGraphTool.h"
#include "CTunableListBox.h"
#include "SourceTraceStyle.h"
#include "CCalvexTool.h"
#include "CSummaryList.h"
#include "CSummaryRow.h"
#include "CSummaryTool.h"
#include "ICalvexTool.h"
#include "MenuDriver.h"
#include "IScanner.h"
#include "ITunable.h"
#include "InterfaceIds.h"
#include "RavikAutostart.h"
#include "SolutionExport.h"
#include "ToggleButton.h"
#include "WalkSteps.h"
#include "WizardWalks.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
const QByteArray World = R"({"receivers": [
    {"model": "KT7D", "hardwareId": 1, "band": "A", "version": "1.147", "scanMsPerPoint": 1,
     "channels": [{"name": "Lead Vox", "FREQUENCY": "470250"}, {"name": "Guitar", "FREQUENCY": "475150"}]},
    {"model": "KT7S", "hardwareId": 2, "band": "B", "version": "1.147", "scanMsPerPoint": 1,
     "channels": [{"name": "Bass", "FREQUENCY": "540125"}]}]})";

class Kt7Walk : public WizardWalks
{
protected:
    explicit Kt7Walk(const QByteArray& world = World)
        : m_daemon(world, QStringLiteral(ZARVO_BIN_DIR "/Bands"))
    {
    }

    QString Path(const QString& name) const { return m_state.filePath(name); }

    static QList<ICalvexTool*> Tools() { return CCalvexGlobals::Instance().tools; }

    static CCalvexTool* Tool(int hardwareId) { return WalkSteps::Kt7Receiver(hardwareId); }

    static int ReadyTools() { return WalkSteps::ReadyKt7Receivers(); }

    CSummaryTool* DeviceManager() const
    {
        const QList<IZarvoComponent*> found = GetFramework()->GetComponents(CLSID_SummaryTool, 3);
        return found.isEmpty() ? nullptr : qobject_cast<CSummaryTool*>(found.first()->GetWidget());
    }

    // The visible rows of a category, in list order.
    QList<CSummaryRow*> RowsOf(const QString& category) const
    {
        QList<CSummaryRow*> rows;
        for (CSummaryRow* row : DeviceManager()->List()->Rows())
            if (!row->IsHeader() && row->m_nVisible && row->m_strCategory == category)
                rows.append(row);
        return rows;
    }

    QStringList SortKeys(const QString& category) const
    {
        QStringList keys;
        for (CSummaryRow* row : RowsOf(category))
            keys.append(row->m_strSortKey);
        return keys;
    }

    // The Device Manager's row of a receiver's channel (from 0), by the
    // "<hardware id>-<channel> (<name>)" its report gives it.
    CSummaryRow* ChannelRow(int hardwareId, int channel) const
    {
        // A single receiver's one channel goes by the hardware id alone.
        const QString prefix = QStringLiteral("%1-%2 (").arg(hardwareId).arg(channel + 1);
        const QString single = QStringLiteral("%1 (").arg(hardwareId);
        for (CSummaryRow* row : RowsOf(QStringLiteral("KT7 Channels"))) {
            const QString subtitle = Report(row).value(0);
            if (subtitle.startsWith(prefix) || (channel == 0 && subtitle.startsWith(single)))
                return row;
        }
        return nullptr;
    }

    // What the Device Manager's report says of a row: its subtitle, then its
    // values.
    static QStringList Report(CSummaryRow* row)
    {
        QString title;
        QString subtitle;
        QStringList labels;
        QStringList values;
        row->m_pSource->GetReportEntry(row->m_nRowId, &title, &subtitle, &labels, &values);
        return QStringList{subtitle} + values;
    }

    // The menu that a right click at point of widget opens, read while it
    // shows; the menu is closed again.
    static std::unique_ptr<MenuDriver> ReadMenu(QWidget* widget, const QPoint& point)
    {
        auto driver = std::make_unique<MenuDriver>(QString());
        QTest::mouseClick(widget, Qt::RightButton, {}, point);
        EXPECT_TRUE(TestWait::Until([&driver] { return driver->Shown(); }));
        return driver;
    }

    // Right click on a row, then the entry of the menu it opens. With
    // enabled, an entry offered disabled is told there and not chosen.
    void ChooseFromRowMenu(CSummaryRow* row, const QString& text, bool* enabled = nullptr)
    {
        ASSERT_NE(row, nullptr);
        CSummaryList* list = DeviceManager()->List();
        QRect rect = list->RowRect(row);
        const QRect viewport = list->Viewport();
        if (rect.top() < viewport.top() || rect.bottom() > viewport.bottom()) {
            list->VerticalBar()->setValue(list->VerticalBar()->value() + rect.top() - viewport.top());
            rect = list->RowRect(row);
        }
        const QPoint point(std::min(rect.left() + 120, viewport.right() - 4), rect.center().y());
        const std::unique_ptr<MenuDriver> menu = ReadMenu(list, point);
        const QStringList offered = menu->Entries();
        const bool found = offered.contains(text);
        QPointer<QAction> chosen = menu->Enabled(text);
        if (enabled) {
            ASSERT_TRUE(found) << qPrintable(offered.join(QLatin1Char('|')));
            *enabled = !chosen.isNull();
            if (!*enabled)
                return;
        }
        ASSERT_FALSE(chosen.isNull()) << qPrintable(offered.join(QLatin1Char('|')));
        chosen->trigger();
        QApplication::processEvents();
    }

    // 1. Design mode: both receivers added in "Add New KT7 Receiver...", the
    // scene saved.
    void AddReceiversAndSave()
    {
        ASSERT_FALSE(GetFramework()->IsLive());
        const auto pick = [](CAddMultipleDlg* dialog, int row, int type, int id, const QString& band) {
            dialog->TypeSelector(row)->findChildren<QPushButton*>().at(type)->click();
            QComboBox* ids = dialog->HardwareIdList(row);
            ids->setCurrentIndex(ids->findData(id));
            emit ids->activated(ids->currentIndex());
            QComboBox* bands = dialog->BandList(row);
            bands->setCurrentIndex(bands->findText(band));
            ASSERT_EQ(bands->currentText(), band);
        };
        m_prompt.PushDialog([&pick](QDialog* dialog) {
            auto* add = qobject_cast<CAddMultipleDlg*>(dialog);
            EXPECT_NE(add, nullptr);
            if (!add)
                return int(QDialog::Rejected);
            pick(add, 0, 2, 1, QStringLiteral("A"));
            pick(add, 1, 1, 2, QStringLiteral("B"));
            QTest::mouseClick(add->okPB, Qt::LeftButton);
            return dialog->result();
        });
        QAction* add = DevicesAction(QStringLiteral("Add New KT7 Receiver..."));
        ASSERT_NE(add, nullptr);
        add->trigger();
        ASSERT_TRUE(m_prompt.AllAnswered());
        ASSERT_EQ(Tools().size(), 2);
        EXPECT_EQ(Tools()[0]->GetHardwareId(), 1);
        EXPECT_EQ(Tools()[0]->GetModelName(), QStringLiteral("KT7D"));
        EXPECT_EQ(Tools()[0]->GetBandName(), QStringLiteral("A"));
        EXPECT_EQ(Tools()[1]->GetHardwareId(), 2);
        EXPECT_EQ(Tools()[1]->GetModelName(), QStringLiteral("KT7S"));
        EXPECT_EQ(Tools()[1]->GetBandName(), QStringLiteral("B"));

        ASSERT_NO_FATAL_FAILURE(SaveSceneAs());
        EXPECT_TRUE(m_window->windowTitle().startsWith(QLatin1String("kt7.scn"))) << qPrintable(m_window->windowTitle());
    }

    // 2. Live mode: the daemon's receivers attach to the tools of the same
    // hardware id; the Device Manager lists their channels, meters moving.
    void GoLiveAndFindTheReceivers()
    {
        m_pOne = Tool(1);
        m_pTwo = Tool(2);
        // The scene's receivers are the hardware's.
        m_prompt.PushDialog([](QDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Going To Live Mode"));
            return WalkSteps::CopySceneToHardware(dialog);
        });
        QAction* live = DevicesAction(QStringLiteral("Live Mode"));
        ASSERT_NE(live, nullptr);
        live->trigger();
        ASSERT_TRUE(m_prompt.AllAnswered());
        ASSERT_TRUE(GetFramework()->IsLive());
        ASSERT_TRUE(TestWait::Until([] { return ReadyTools() == 2; }, 30000));
        // No new tool: the two of the scene, attached.
        ASSERT_EQ(Tools().size(), 2);
        EXPECT_EQ(Tool(1), m_pOne);
        EXPECT_EQ(Tool(2), m_pTwo);

        CSummaryTool* manager = DeviceManager();
        ASSERT_NE(manager, nullptr);
        // The scene's settings go to the receivers: every channel is named
        // as the new receivers of the scene are.
        const QString channels = QStringLiteral("KT7 Channels");
        const auto copied = [this](int hardwareId, const QString& line) {
            return m_daemon.ReceivedLines(hardwareId).contains(line);
        };
        EXPECT_TRUE(TestWait::Until([&] {
            return copied(1, QStringLiteral("SET 2 FREQUENCY 470000")) && copied(2, QStringLiteral("SET 1 FREQUENCY 534000"));
        }, 20000));
        EXPECT_TRUE(TestWait::Until([&] { return SortKeys(channels) == QStringList{"KT7", "KT7", "KT7"}; }, 10000))
            << qPrintable(SortKeys(channels).join(QLatin1Char('|')));
        for (const auto& [hardwareId, channel] : {std::pair{1, 0}, {1, 1}, {2, 0}})
            EXPECT_NE(ChannelRow(hardwareId, channel), nullptr) << hardwareId << "-" << channel;
        EXPECT_EQ(SortKeys(QStringLiteral("KT7 Devices")), (QStringList{"001", "002"}));

        manager->show();
        CSummaryList* list = manager->List();
        CSummaryRow* first = RowsOf(channels).first();
        const QImage before = list->grab(list->RowRect(first)).toImage();
        bool moved = false;
        for (int step = 0; step < 40 && !moved; ++step) {
            QTest::qWait(250);
            moved = list->grab(list->RowRect(first)).toImage() != before;
        }
        EXPECT_TRUE(moved);
    }

    // What an RF history plot shows of the sources ticked in its list: the
    // ticked ones and the members of its combined source (by component and
    // hint), each member's first samples of antennas A and B, the colours of
    // the members' list swatches and the colours the graph draws its traces in.
    struct HistoryView
    {
        QList<QPair<IZarvoComponent*, QString>> ticked;
        QList<QPair<IZarvoComponent*, QString>> members;
        QMap<QPair<IZarvoComponent*, QString>, QList<qint64>> firstSamples;
        // Colour names, joined by blanks.
        std::string swatches;
        std::string drawn;
        int traces = 0;
        int shortestTrace = 0;
    };

    static HistoryView History(CHistoryGraphTool* plot)
    {
        HistoryView view;
        for (const TunableListEntry& entry : plot->List()->GetEntries())
            if (entry.checked)
                view.ticked.append({entry.component, entry.hint});
        for (IHistorySource* member : plot->CombinedSource().GetSources()) {
            const QPair<IZarvoComponent*, QString> key{member->GetComponent(), member->GetName()};
            view.members.append(key);
            if (const SourceTraceStyle* style = SourceTraceStyles::Find(key.first, key.second))
                view.swatches += (style->colorA.name() + QLatin1Char(' ') + style->colorB.name() + QLatin1Char(' ')).toStdString();
            for (int series : {0, 1}) {
                QVector<qint64> times;
                QVector<float> values;
                QString label;
                member->GetSamples(0, series, 0, 0, &times, &values, &label);
                view.firstSamples[key].append(times.isEmpty() ? 0 : times.first());
            }
        }
        std::sort(view.ticked.begin(), view.ticked.end());
        const GenericGraphColorScheme scheme = plot->Graph().GetColorScheme();
        for (int trace = 0; trace < GenericGraph::TraceCount; ++trace) {
            if (plot->TraceBuffer(trace).empty())
                continue;
            view.drawn += (scheme.traceLineColor[trace].name() + QLatin1Char(' ')).toStdString();
            const int points = int(plot->TraceBuffer(trace).size());
            view.shortestTrace = view.traces++ == 0 ? points : std::min(view.shortestTrace, points);
        }
        return view;
    }

    // A click on the check box of a row of the plot's "Show on Graph:" list.
    static void ClickCheck(CHistoryGraphTool* plot, int row) { WalkSteps::ClickListCheck(plot->List(), row); }

    // A new RF history plot with the three channels ticked, recording until
    // each trace has a few points.
    void RecordEveryChannel(QPointer<CHistoryGraphTool>* plotted)
    {
        QAction* add = MenuAction(QStringLiteral("View"), QStringLiteral("Add RF History Plot"));
        ASSERT_NE(add, nullptr);
        add->trigger();
        QApplication::processEvents();
        const QList<IZarvoComponent*> plots = GetFramework()->GetComponents(CLSID_HistoryGraphTool, 3);
        ASSERT_EQ(plots.size(), 1);
        auto* plot = qobject_cast<CHistoryGraphTool*>(plots.first()->GetWidget());
        ASSERT_NE(plot, nullptr);
        ASSERT_TRUE(TestWait::Until([plot] { return plot->List()->count() == 3; })) << plot->List()->count();
        for (int row = 0; row < 3; ++row)
            ASSERT_NO_FATAL_FAILURE(ClickCheck(plot, row));
        ASSERT_TRUE(plot->IsCombinedMode());
        ASSERT_EQ(plot->CombinedSource().GetSources().size(), 3);
        QTest::mouseClick(plot->findChild<QToolButton*>(QStringLiteral("buttonStart")), Qt::LeftButton);
        ASSERT_EQ(plot->CurrentSource()->GetRecordingState(), HistoryRecording);
        ASSERT_TRUE(TestWait::Until([plot] {
            const HistoryView view = History(plot);
            return view.traces == 6 && view.shortestTrace >= 3;
        })) << History(plot).traces;
        *plotted = plot;
    }

    // 2b. An RF history plot records the three channels together; the
    // program goes to design mode and live again ("Copy Scene to Hardware"),
    // where the receivers attach anew: the plot keeps its ticked sources,
    // their earlier traces and their colours.
    void HistoryThroughDesignMode()
    {
        QPointer<CHistoryGraphTool> plot;
        ASSERT_NO_FATAL_FAILURE(RecordEveryChannel(&plot));
        const HistoryView before = History(plot);
        ASSERT_EQ(before.ticked.size(), 3);
        EXPECT_EQ(before.drawn, before.swatches);

        QAction* live = DevicesAction(QStringLiteral("Live Mode"));
        ASSERT_NE(live, nullptr);
        live->trigger();
        ASSERT_TRUE(TestWait::Until([&] { return !GetFramework()->IsLive() && !live->isChecked(); }));
        if (m_window->isWindowModified())
            m_prompt.PushButton(QMessageBox::No);
        m_prompt.PushDialog(WalkSteps::CopySceneToHardware);
        live->trigger();
        ASSERT_TRUE(m_prompt.AllAnswered()) << qPrintable(m_prompt.AskedTexts().join(QLatin1Char('\n')));
        ASSERT_TRUE(GetFramework()->IsLive());
        ASSERT_TRUE(TestWait::Until([] { return ReadyTools() == 2; }, 30000));

        // The plot's ticks find the channels offered again.
        EXPECT_TRUE(TestWait::Until([&] {
            const HistoryView view = History(plot);
            return view.ticked == before.ticked && view.members.size() == 3;
        })) << History(plot).ticked.size() << " ticked, " << History(plot).members.size() << " plotted";
        const HistoryView after = History(plot);
        EXPECT_TRUE(plot->IsCombinedMode());
        EXPECT_EQ(after.firstSamples, before.firstSamples);
        EXPECT_EQ(after.drawn, after.swatches);
        // The same colours as before, whichever came back first.
        const auto sorted = [](const std::string& names) {
            QStringList list = QString::fromStdString(names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            list.sort();
            return list.join(QLatin1Char(' ')).toStdString();
        };
        EXPECT_EQ(sorted(after.swatches), sorted(before.swatches));
        EXPECT_GE(after.shortestTrace, before.shortestTrace);
        // The scene's settings went to the receivers again.
        EXPECT_TRUE(TestWait::Until([&] { return SortKeys(QStringLiteral("KT7 Channels")) == QStringList{"KT7", "KT7", "KT7"}; }))
            << qPrintable(SortKeys(QStringLiteral("KT7 Channels")).join(QLatin1Char('|')));
    }

    // 3. The channel dialog from the row's menu: a new name and frequency go
    // to the receiver, which echoes them; the row shows the new name.
    void RenameAndRetuneAChannel()
    {
        int wanted = 0;
        m_prompt.PushDialog([&wanted](QDialog* dialog) {
            auto* channel = qobject_cast<CChannelPropertyDlg*>(dialog);
            EXPECT_NE(channel, nullptr);
            if (!channel)
                return int(QDialog::Rejected);
            EXPECT_EQ(channel->m_wndEditName->text(), QStringLiteral("KT7"));
            channel->m_wndEditName->clear();
            QTest::keyClicks(channel->m_wndEditName, QStringLiteral("Vocals"));
            QComboBox* frequencies = channel->m_wndComboFrequency;
            const int index = (frequencies->currentIndex() + 7) % frequencies->count();
            frequencies->setCurrentIndex(index);
            emit frequencies->activated(index);
            wanted = frequencies->currentData().toInt();
            QTest::mouseClick(channel->okPB, Qt::LeftButton);
            return dialog->result();
        });
        ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu(ChannelRow(1, 0), QStringLiteral("Properties...")));
        ASSERT_TRUE(m_prompt.AllAnswered());
        ASSERT_GT(wanted, 0);

        // The last line of a kind the receiver got.
        const auto sent = [this](const QString& start) {
            const QStringList lines = m_daemon.ReceivedLines(1);
            for (auto line = lines.crbegin(); line != lines.crend(); ++line)
                if (line->startsWith(start))
                    return *line;
            return QString();
        };
        const QString name = QStringLiteral("SET 1 CHAN_NAME Vocals");
        const QString frequency = QStringLiteral("SET 1 FREQUENCY %1").arg(wanted);
        EXPECT_TRUE(TestWait::Until([&] {
            return sent(QStringLiteral("SET 1 CHAN_NAME")) == name && sent(QStringLiteral("SET 1 FREQUENCY")) == frequency;
        })) << qPrintable(m_daemon.ReceivedLines(1).filter(QStringLiteral("SET")).join(QLatin1Char('\n')));
        // The echo reaches the tool and the Device Manager.
        EXPECT_TRUE(TestWait::Until([&] {
            const CCalvexChannelInfo info = m_pOne->GetChannelInfo(0);
            return info.name == QLatin1String("Vocals") && info.frequency == wanted;
        })) << qPrintable(m_pOne->GetChannelInfo(0).name) << " " << m_pOne->GetChannelInfo(0).frequency << " " << wanted
            << qPrintable(m_daemon.ReceivedLines(1).filter(QStringLiteral("SET")).join(QLatin1Char('\n')));
        EXPECT_TRUE(TestWait::Until([this] {
            CSummaryRow* row = ChannelRow(1, 0);
            return row && Report(row).value(0) == QLatin1String("1-1 (Vocals)") && row->m_strSortKey == QLatin1String("Vocals");
        }));
    }

    // 4. The box dialog: custom group U1 imported from a file of the
    // coordination wizard's export, sent on OK and offered in the channel
    // dialog; the band limits dialog shows its plot.
    void ImportACustomGroup()
    {
        KelmoratDeviceResult result;
        result.series = QStringLiteral("QMVN");
        result.band = QStringLiteral("A");
        result.txPower = QStringLiteral("N/A");
        for (int kHz : {470250, 475150, 490050})
            result.frequencies.append(KelmoratFrequency{kHz});
        const QList<SolutionFolderFile> files = SolutionFolderFiles(QStringLiteral("Walk"), {result});
        ASSERT_EQ(files.size(), 2);
        const QString folder = Path(QStringLiteral("Walk"));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(WriteSolutionFolder(folder, files).isEmpty());
        const QString groupFile = folder + QLatin1Char('/') + files[1].name;
        ASSERT_TRUE(groupFile.endsWith(QLatin1String(".grp"))) << qPrintable(groupFile);

        bool plotShown = false;
        m_prompt.PushDialog([&](QDialog* dialog) {
            auto* box = qobject_cast<CBoxPropertyDlg*>(dialog);
            EXPECT_NE(box, nullptr);
            if (!box)
                return int(QDialog::Rejected);
            m_prompt.PushDialog([&](QDialog* inner) {
                auto* groups = qobject_cast<CCustomGroupsDlg*>(inner);
                EXPECT_NE(groups, nullptr);
                if (!groups)
                    return int(QDialog::Rejected);
                auto* list = groups->findChild<QComboBox*>();
                list->setCurrentIndex(list->findText(QStringLiteral("U1")));
                EXPECT_EQ(list->currentText(), QStringLiteral("U1"));
                m_prompt.PushFileName(groupFile);
                m_prompt.PushButton(QMessageBox::Ok);
                ClickButton(groups, QStringLiteral("Import..."));
                EXPECT_EQ(m_prompt.AskedTexts().last(), QStringLiteral("Imported 3 frequencies."));
                ClickButton(groups, QStringLiteral("OK"));
                return inner->result();
            });
            QTest::mouseClick(box->m_wndButtonCustomGroups, Qt::LeftButton);
            m_prompt.PushDialog([&](QDialog* inner) {
                auto* limits = qobject_cast<CBandLimitDlg*>(inner);
                EXPECT_NE(limits, nullptr);
                if (!limits)
                    return int(QDialog::Rejected);
                limits->show();
                plotShown = limits->GetGraphCtrl() && limits->GetGraphCtrl()->isVisible();
                inner->reject();
                return inner->result();
            });
            QTest::mouseClick(box->m_wndButtonBandLimits, Qt::LeftButton);
            QTest::mouseClick(box->okPB, Qt::LeftButton);
            return dialog->result();
        });
        ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu(BoxRow(1), QStringLiteral("Properties...")));
        ASSERT_TRUE(m_prompt.AllAnswered()) << qPrintable(m_prompt.AskedTexts().join(QLatin1Char('\n')));
        EXPECT_TRUE(plotShown);

        const auto sentGroup = [this] {
            for (const QString& line : m_daemon.ReceivedLines(1))
                if (line.startsWith(QLatin1String("SET")) && line.contains(QLatin1String("CUSTOM_GROUP_C1")))
                    return true;
            return false;
        };
        EXPECT_TRUE(TestWait::Until(sentGroup)) << qPrintable(m_daemon.ReceivedLines(1).join(QLatin1Char('\n')));

        QStringList offered;
        m_prompt.PushDialog([&offered](QDialog* dialog) {
            auto* channel = qobject_cast<CChannelPropertyDlg*>(dialog);
            EXPECT_NE(channel, nullptr);
            if (channel)
                for (int i = 0; i < channel->m_wndComboGroup->count(); ++i)
                    offered << channel->m_wndComboGroup->itemText(i);
            dialog->reject();
            return dialog->result();
        });
        ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu(ChannelRow(1, 0), QStringLiteral("Properties...")));
        ASSERT_TRUE(m_prompt.AllAnswered());
        EXPECT_TRUE(TestWait::Until([&offered] { return offered.contains(QStringLiteral("U1")); }))
            << qPrintable(offered.join(QLatin1Char('|')));
    }

    CSummaryRow* BoxRow(int hardwareId) const
    {
        for (CSummaryRow* row : RowsOf(QStringLiteral("KT7 Devices")))
            if (row->m_strSortKey == QStringLiteral("%1").arg(hardwareId, 3, 10, QLatin1Char('0')))
                return row;
        return nullptr;
    }

    static void ClickButton(QWidget* dialog, const QString& text)
    {
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text().remove(QLatin1Char('&')) == text) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << qPrintable(text);
    }

    // 5. A firmware upgrade of receiver 1 (the box row shows its progress
    // bar, the status bar the end), then a reboot: the receiver comes back
    // under a new client id to the same tool.
    void UpgradeAndReboot()
    {
        const QString image = Path(QStringLiteral("kt7.bin"));
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes(100000, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7);
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();

        QStringList statusTexts;
        const QMetaObject::Connection listening = QObject::connect(
            m_window->statusBar(), &QStatusBar::messageChanged, m_window,
            [&statusTexts](const QString& text) { statusTexts << text; });
        const auto stopListening = qScopeGuard([&listening] { QObject::disconnect(listening); });
        CSummaryRow* box = BoxRow(1);
        ASSERT_NE(box, nullptr);
        const int height = box->m_pSource->GetRowInfo(box->m_nRowId).m_nHeight;
        m_prompt.PushFileName(image);
        ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu(box, QStringLiteral("Firmware Upgrade...")));
        ASSERT_TRUE(m_prompt.AllAnswered());
        // Upgrading, the box row grows by the progress bar.
        EXPECT_TRUE(m_pOne->IsUpgrading());
        EXPECT_EQ(box->m_pSource->GetRowInfo(box->m_nRowId).m_nHeight, 2 * height);
        EXPECT_TRUE(TestWait::Until([&statusTexts] { return statusTexts.contains(QStringLiteral("Download complete.")); },
                                    30000))
            << qPrintable(statusTexts.join(QLatin1Char('|')));
        EXPECT_TRUE(TestWait::Until([this] { return !m_pOne->IsUpgrading(); }));
        EXPECT_TRUE(TestWait::Until([&] { return box->m_pSource->GetRowInfo(box->m_nRowId).m_nHeight == height; }));

        const int before = m_pOne->GetRavikId();
        ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu(BoxRow(1), QStringLiteral("Reboot...")));
        ASSERT_TRUE(m_prompt.AllAnswered());
        EXPECT_TRUE(TestWait::Until([&] { return m_pOne->GetRavikId() != before && ReadyTools() == 2; }, 30000))
            << before << " " << m_pOne->GetRavikId();
        ASSERT_EQ(Tools().size(), 2);
        EXPECT_EQ(Tool(1), m_pOne);
    }

    // 6. "Assign KT7 Device IDs...": the attached receivers numbered from 0
    // in the order of their client ids. A double click on a channel row opens
    // its status view, which follows the channel's meters.
    void AssignIdsAndFollowAChannel()
    {
        QList<CCalvexTool*> byClient{m_pOne, m_pTwo};
        std::sort(byClient.begin(), byClient.end(), [](CCalvexTool* a, CCalvexTool* b) {
            return quint32(a->GetRavikId()) < quint32(b->GetRavikId());
        });
        m_prompt.PushButton(QMessageBox::Yes);
        QAction* assign = DevicesAction(QStringLiteral("Assign KT7 Device IDs..."));
        ASSERT_NE(assign, nullptr);
        ASSERT_TRUE(assign->isEnabled());
        assign->trigger();
        ASSERT_TRUE(m_prompt.AllAnswered());
        EXPECT_EQ(m_prompt.AskedTexts().last(),
                  QStringLiteral("This will reset the device IDs of all connected KT7 receivers. Continue?"));
        EXPECT_EQ(byClient[0]->GetHardwareId(), 0);
        EXPECT_EQ(byClient[1]->GetHardwareId(), 1);
        EXPECT_TRUE(TestWait::Until([this] { return SortKeys(QStringLiteral("KT7 Devices")) == QStringList{"000", "001"}; }))
            << qPrintable(SortKeys(QStringLiteral("KT7 Devices")).join(QLatin1Char('|')));
        EXPECT_TRUE(TestWait::Until([] { return ReadyTools() == 2; }, 30000));
        ASSERT_EQ(Tools().size(), 2);

        QPointer<CCalvexStatusTool> status;
        ASSERT_NO_FATAL_FAILURE(OpenStatusView(ChannelRow(m_pOne->GetHardwareId(), 0), &status));
        ASSERT_TRUE(TestWait::Until([status] { return status->GetSnapshot().name == QLatin1String("Vocals"); }));
        const auto meters = [status] {
            const CCalvexChannelInfo& info = status->GetSnapshot();
            return QList<int>{info.audioLevel, info.rssiA, info.rssiB};
        };
        const QList<int> first = meters();
        EXPECT_TRUE(TestWait::Until([&] { return meters() != first; }, 20000));
    }

    // A double click on a channel row: the channel's status view opens.
    void OpenStatusView(CSummaryRow* row, QPointer<CCalvexStatusTool>* opened)
    {
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(GetFramework()->GetComponents(CLSID_CalvexStatusTool, 3).isEmpty());
        CSummaryList* list = DeviceManager()->List();
        const QRect target = list->RowRect(row);
        QTest::mouseDClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(std::min(target.left() + 120, target.right()), target.center().y()));
        const QList<IZarvoComponent*> views = GetFramework()->GetComponents(CLSID_CalvexStatusTool, 3);
        ASSERT_EQ(views.size(), 1);
        *opened = qobject_cast<CCalvexStatusTool*>(views.first()->GetWidget());
        ASSERT_FALSE(opened->isNull());
    }

    // 7. The coordination wizard: a KT7 channel scans its band, a synthesis
    // gives every channel a frequency, the programming page tunes both
    // receivers; the daemon's receivers change and the rows show it.
    void CoordinateAndProgram()
    {
        using namespace KelmoratPageId;
        QList<QPair<ITunable*, int>> programmed;
        const bool closed = WalkCoordinationWizard([this, &programmed](KelmoratWizard* wizard) {
            Click(Find<QRadioButton>(wizard, "synthesisModeRB"));
            Next(wizard, ExistingFrequencies);
            EXPECT_EQ(Find<QTableWidget>(wizard->currentPage(), "tableWidget")->rowCount(), 3);
            Next(wizard, ScannerSelection);
            auto* rows = Find<QTableWidget>(wizard->currentPage(), "deviceList");
            ASSERT_GE(rows->rowCount(), 1);
            // The first channel offered scans its band.
            QStringList offered;
            for (int row = 0; row < rows->rowCount(); ++row) {
                auto* receiver = qobject_cast<QComboBox*>(rows->cellWidget(row, 2));
                for (int i = 0; receiver && i < receiver->count(); ++i)
                    offered << QStringLiteral("%1: %2").arg(row).arg(receiver->itemText(i));
                if (offered.size() > 1 && receiver && receiver->count() > 1 && receiver->currentIndex() <= 0 && row == 0)
                    receiver->setCurrentIndex(1);
            }
            auto* first = qobject_cast<QComboBox*>(rows->cellWidget(0, 2));
            ASSERT_TRUE(first && first->currentIndex() > 0) << qPrintable(offered.join(QLatin1Char('|')));
            Next(wizard, ScanProgress);
            ASSERT_TRUE(TestWait::Until([wizard] { return wizard->currentId() == ActiveTVChannelsScan; }, 60000));
            NextThrough(wizard, {ActiveTVChannelsManual, OnAirFrequenciesScan, OnAirFrequenciesManual, Summary});
            ASSERT_NO_FATAL_FAILURE(SynthesiseUpToFrequencySetup(wizard, 3));
            Click(Find<QPushButton>(wizard->currentPage(), "autoPB"));
            Press(wizard, QWizard::NextButton);
            ASSERT_TRUE(TestWait::Until([wizard] { return wizard->currentId() == Finish; }, 30000));
            KelmoratCore* model = wizard->model();
            const QHash<int, KelmoratFrequency> assignments = model->frequencyAssignments();
            EXPECT_EQ(assignments.size(), 3);
            for (auto it = assignments.cbegin(); it != assignments.cend(); ++it)
                if (ITunable* tunable = model->receiver(it.key()).tunable)
                    programmed.append({tunable, it.value().kHz});
            Press(wizard, QWizard::FinishButton);
        });
        EXPECT_TRUE(closed);
        ASSERT_EQ(programmed.size(), 3);
        // The receivers report the new frequencies back; the tools and the
        // Device Manager's rows show them.
        QList<int> wanted;
        for (const auto& entry : programmed)
            wanted << entry.second;
        std::sort(wanted.begin(), wanted.end());
        const auto shown = [this] {
            QList<int> frequencies;
            for (CCalvexTool* tool : {m_pOne.data(), m_pTwo.data()})
                for (int channel = 0; channel < tool->GetChannelCount(); ++channel)
                    frequencies << tool->GetChannelInfo(channel).frequency;
            std::sort(frequencies.begin(), frequencies.end());
            return frequencies;
        };
        EXPECT_TRUE(TestWait::Until([&] { return shown() == wanted; }, 20000));
        // The daemon's receivers were told: the last tuning line of each
        // channel names the channel's new frequency, or its group and channel.
        for (CCalvexTool* tool : {m_pOne.data(), m_pTwo.data()}) {
            const QStringList lines = m_daemon.ReceivedLines(tool->GetHardwareId());
            for (int channel = 0; channel < tool->GetChannelCount(); ++channel) {
                const QString frequency = QStringLiteral("SET %1 FREQUENCY").arg(channel + 1);
                const QString groupChannel = QStringLiteral("SET %1 GROUP_CHAN").arg(channel + 1);
                const auto last = std::find_if(lines.crbegin(), lines.crend(), [&](const QString& line) {
                    return line.startsWith(frequency) || line.startsWith(groupChannel);
                });
                ASSERT_NE(last, lines.crend()) << channel << "\n" << qPrintable(lines.join(QLatin1Char('\n')));
                if (last->startsWith(frequency))
                    EXPECT_EQ(*last, QStringLiteral("%1 %2").arg(frequency).arg(tool->GetChannelInfo(channel).frequency));
            }
        }
        // Each channel row shows its channel's frequency.
        for (CCalvexTool* tool : {m_pOne.data(), m_pTwo.data()})
            for (int channel = 0; channel < tool->GetChannelCount(); ++channel) {
                CSummaryRow* row = ChannelRow(tool->GetHardwareId(), channel);
                ASSERT_NE(row, nullptr);
                const QString mhz = QString::number(tool->GetChannelInfo(channel).frequency / 1000.0, 'f', 3);
                EXPECT_TRUE(Report(row).join(QLatin1Char('|')).contains(mhz)) << qPrintable(Report(row).join(QLatin1Char('|')));
            }
    }

    bool AlertShown(const QString& text) const
    {
        const QList<IZarvoComponent*> found = GetFramework()->GetComponents(CLSID_AlertTool, 3);
        auto* alerts = found.isEmpty() ? nullptr : qobject_cast<CAlertTool*>(found.first()->GetWidget());
        if (!alerts)
            return false;
        const AlertListWidget* list = alerts->List();
        for (int i = 0; i < list->ItemCount(); ++i)
            if (list->ItemAlert(i).m_alert.m_strText == text)
                return true;
        return false;
    }

    // 8. The daemon drops receiver 2's box: the Alert Manager tells; design
    // mode ends the daemon; the saved scene opens with both receivers.
    void LoseAReceiverAndReopenTheScene()
    {
        const int lost = m_pTwo->GetHardwareId();
        EXPECT_TRUE(m_daemon.Control(QStringLiteral("remove %1").arg(lost)).startsWith(QLatin1String("OK")));
        const QString alert = QStringLiteral("KT7 %1: Device lost").arg(lost);
        EXPECT_TRUE(TestWait::Until([&] { return AlertShown(alert); }, 20000)) << qPrintable(alert);

        ASSERT_NO_FATAL_FAILURE(GoToDesignMode());
        EXPECT_TRUE(TestWait::Until([this] { return m_daemon.Control(QStringLiteral("stats")) == QLatin1String("no connection"); }))
            << "the daemon still answers";

        ASSERT_NO_FATAL_FAILURE(ReopenTheScene());
        QStringList tools;
        for (ICalvexTool* tool : Tools())
            tools << QStringLiteral("%1 %2 %3").arg(tool->GetHardwareId()).arg(tool->GetModelName(), tool->GetBandName());
        tools.sort();
        EXPECT_EQ(tools, (QStringList{"1 KT7D A", "2 KT7S B"}));
    }

    // The scene saved as m_scene.
    void SaveSceneAs()
    {
        m_prompt.PushFileName(m_scene);
        MenuAction(QStringLiteral("File"), QStringLiteral("Save Scene As..."))->trigger();
        ASSERT_TRUE(m_prompt.AllAnswered());
        EXPECT_TRUE(TestWait::Until([this] { return QFileInfo(m_scene).size() > 0; }));
    }

    // Live Mode switched off: design mode.
    void GoToDesignMode()
    {
        QAction* live = DevicesAction(QStringLiteral("Live Mode"));
        ASSERT_NE(live, nullptr);
        live->trigger();
        ASSERT_TRUE(TestWait::Until([&] { return !GetFramework()->IsLive() && !live->isChecked(); }));
    }

    // New Scene without saving, then the saved scene opened again: the two
    // receivers of the scene.
    void ReopenTheScene()
    {
        if (m_window->isWindowModified())
            m_prompt.PushButton(QMessageBox::No);
        MenuAction(QStringLiteral("File"), QStringLiteral("New Scene"))->trigger();
        ASSERT_TRUE(m_prompt.AllAnswered());
        QApplication::processEvents();
        EXPECT_TRUE(Tools().isEmpty());
        m_prompt.PushFileName(m_scene);
        MenuAction(QStringLiteral("File"), QStringLiteral("Open Scene..."))->trigger();
        ASSERT_TRUE(m_prompt.AllAnswered()) << qPrintable(m_prompt.AskedTexts().join(QLatin1Char('\n')));
        ASSERT_TRUE(TestWait::Until([] { return Tools().size() == 2; }));
    }

    RavikAutostart m_daemon;
    const QString m_scene = Path(QStringLiteral("kt7.scn"));
    QPointer<CCalvexTool> m_pOne;
    QPointer<CCalvexTool> m_pTwo;
};

// The demo's network (sim/demo/ravik.json) found live in an empty scene: KT7
// receivers are all there is.
class Kt7DemoWalk : public Kt7Walk
{
protected:
    Kt7DemoWalk()
        : Kt7Walk(DemoWorld())
    {
    }

    static QByteArray DemoWorld()
    {
        QFile file(QStringLiteral(ZARVO_DEMO_WORLD));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << ZARVO_DEMO_WORLD;
        return file.readAll();
    }

    // Live mode finds both receivers and makes their tools.
    void GoLive()
    {
        QAction* live = DevicesAction(QStringLiteral("Live Mode"));
        ASSERT_NE(live, nullptr);
        live->trigger();
        ASSERT_TRUE(m_prompt.AllAnswered()) << qPrintable(m_prompt.AskedTexts().join(QLatin1Char('\n')));
        ASSERT_TRUE(GetFramework()->IsLive());
        ASSERT_TRUE(TestWait::Until([] { return ReadyTools() == 2; }, 30000));
        m_pOne = Tool(1);
        ASSERT_NE(m_pOne, nullptr);
        ASSERT_EQ(m_pOne->GetChannelInfo(0).name, QStringLiteral("Lead Vox"));
    }

    // A name typed into the channel dialog, then the one the receiver still
    // reports typed back before the receiver answered: the receiver ends on
    // the name taken back.
    void TakeARenameBack()
    {
        const QString name = QStringLiteral("Lead Vox");
        const auto rename = [this](const QString& from, const QString& to) {
            m_prompt.PushDialog([from, to](QDialog* dialog) {
                auto* channel = qobject_cast<CChannelPropertyDlg*>(dialog);
                EXPECT_NE(channel, nullptr);
                if (!channel)
                    return int(QDialog::Rejected);
                EXPECT_EQ(channel->m_wndEditName->text(), from);
                channel->m_wndEditName->clear();
                QTest::keyClicks(channel->m_wndEditName, to);
                QTest::mouseClick(channel->okPB, Qt::LeftButton);
                return dialog->result();
            });
            ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu(ChannelRow(1, 0), QStringLiteral("Properties...")));
            ASSERT_TRUE(m_prompt.AllAnswered());
        };
        const auto names = [this] {
            return m_daemon.ReceivedLines(1).filter(QRegularExpression(QStringLiteral("^SET 1 CHAN_NAME ")));
        };
        const qsizetype before = names().size();
        // The receiver answers no SET for a while.
        ASSERT_TRUE(m_daemon.Control(QStringLiteral("knob 1 ignore-set on")).startsWith(QLatin1String("OK")));
        ASSERT_NO_FATAL_FAILURE(rename(name, QStringLiteral("Alpha")));
        ASSERT_TRUE(TestWait::Until([&] { return names().size() > before; }));
        ASSERT_NO_FATAL_FAILURE(rename(QStringLiteral("Alpha"), name));
        ASSERT_TRUE(m_daemon.Control(QStringLiteral("knob 1 ignore-set off")).startsWith(QLatin1String("OK")));

        // Retried until answered: the last name sent is the one taken back,
        // and the receiver reports it.
        const auto pending = [this] {
            QMutexLocker locker(m_pOne->GetMutex());
            for (const CCalvexRequest& request : m_pOne->GetRequests())
                if (request.tokens.mid(0, 3) == QStringList{"SET", "1", "CHAN_NAME"})
                    return true;
            return false;
        };
        EXPECT_TRUE(TestWait::Until([&] { return !pending(); }, std::max(TestWait::LimitMs(), 25000)));
        const QStringList sent = names().mid(before);
        EXPECT_EQ(sent.value(0), QStringLiteral("SET 1 CHAN_NAME Alpha"));
        EXPECT_EQ(sent.last(), QStringLiteral("SET 1 CHAN_NAME Lead_Vox")) << qPrintable(sent.join(QLatin1Char('\n')));
        EXPECT_EQ(sent.mid(sent.indexOf(QStringLiteral("SET 1 CHAN_NAME Lead_Vox"))).filter(QStringLiteral("Alpha")),
                  QStringList())
            << qPrintable(sent.join(QLatin1Char('\n')));
        EXPECT_TRUE(TestWait::Until([&] { return m_pOne->GetChannelInfo(0).name == name; }))
            << qPrintable(m_pOne->GetChannelInfo(0).name);
    }

    // The wizard offers the receiver modes; the single-channel page scans
    // "Lead Vox"'s group with its own channel and finds a channel, which the
    // setup page assigns to it and the programming page tunes.
    void CoordinateOneChannel()
    {
        using namespace KelmoratPageId;
        const QString name = QStringLiteral("Lead Vox");
        QString found;
        bool programmed = false;
        const bool closed = WalkCoordinationWizard([&](KelmoratWizard* wizard) {
            ASSERT_EQ(wizard->currentId(), SelectMode);
            for (const char* mode : {"singleChannelRB", "singleBandRB", "backupModeRB"})
                EXPECT_TRUE(Find<QRadioButton>(wizard, mode)->isEnabled()) << mode;
            ASSERT_TRUE(Find<QRadioButton>(wizard, "singleChannelRB")->isChecked());
            for (int i = 0; i < 5 && wizard->currentId() != ScannerSelection; ++i)
                Press(wizard, QWizard::NextButton);
            ASSERT_EQ(wizard->currentId(), ScannerSelection);
            QWizardPage* selection = wizard->currentPage();
            const auto choose = [](QComboBox* box, const QString& text, Qt::MatchFlags how) {
                ASSERT_NE(box, nullptr);
                const int index = box->findText(text, how);
                QStringList offered;
                for (int i = 0; i < box->count(); ++i)
                    offered << box->itemText(i);
                ASSERT_GE(index, 0) << qPrintable(box->objectName() + ": " + offered.join(QLatin1Char('|')));
                box->setCurrentIndex(index);
                emit box->activated(index);
            };
            ASSERT_NO_FATAL_FAILURE(choose(Find<QComboBox>(selection, "seriesCO"), QStringLiteral("QMVN"), Qt::MatchExactly));
            ASSERT_NO_FATAL_FAILURE(choose(Find<QComboBox>(selection, "bandCO"), QStringLiteral("A"), Qt::MatchExactly));
            ASSERT_NO_FATAL_FAILURE(choose(Find<QComboBox>(selection, "receiverCO"), name, Qt::MatchContains));
            auto* find = Find<QPushButton>(selection, "findPB");
            ASSERT_TRUE(TestWait::Until([find] { return find->isEnabled(); }));
            Click(find);
            auto* mhz = Find<QLineEdit>(selection, "mhzLE");
            ASSERT_TRUE(TestWait::Until([&] { return wizard->currentId() == ScannerSelection && !mhz->text().isEmpty(); }, 60000))
                << "page " << wizard->currentId();
            found = mhz->text();

            Next(wizard, FrequencySetup);
            QWizardPage* setup = wizard->currentPage();
            auto* devices = Find<QTreeWidget>(setup, "deviceList");
            auto* frequencies = Find<QTreeWidget>(setup, "resultList");
            const auto click = [](QTreeWidget* tree, QTreeWidgetItem* row) {
                tree->scrollToItem(row);
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
            };
            const QList<QTreeWidgetItem*> receiverRows = devices->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(receiverRows.size(), 1);
            click(devices, receiverRows[0]);
            const QList<QTreeWidgetItem*> offered = frequencies->findItems(found, Qt::MatchExactly | Qt::MatchRecursive, 2);
            ASSERT_EQ(offered.size(), 1) << qPrintable(found);
            click(frequencies, offered[0]);
            Click(Find<QPushButton>(setup, "assignPB"));
            Press(wizard, QWizard::NextButton);
            programmed = TestWait::Until([wizard] { return wizard->currentId() == Finish; }, 30000);
            ASSERT_TRUE(programmed) << "page " << wizard->currentId();
            Press(wizard, QWizard::FinishButton);
        });
        EXPECT_TRUE(closed);
        ASSERT_TRUE(programmed);

        // The receiver reports the channel found; the tool shows it.
        bool ok = false;
        const int kHz = qRound(found.toDouble(&ok) * 1000);
        ASSERT_TRUE(ok) << qPrintable(found);
        EXPECT_TRUE(TestWait::Until([&] { return m_pOne->GetChannelInfo(0).frequency == kHz; }, 20000))
            << m_pOne->GetChannelInfo(0).frequency << " " << kHz;
        const QStringList tuned = m_daemon.ReceivedLines(1).filter(QRegularExpression(QStringLiteral("^SET 1 (FREQUENCY|GROUP_CHAN) ")));
        EXPECT_FALSE(tuned.isEmpty());
    }
};

// The demo's network again, in a process of its own.
class Kt7DemoRenameWalk : public Kt7DemoWalk
{
};

// The demo's network with "Lead Vox"'s transmitter battery low, its receiver
// falling silent while the network still lists it, watched by an RF history
// plot of every channel and a status view of "Lead Vox".
class Kt7SilenceWalk : public Kt7DemoWalk
{
protected:
    const QString m_notResponding = QStringLiteral("KT7 1: Not responding");
    const QString m_lowBattery = QStringLiteral("Lead Vox: Low Battery");
    const QString m_failed = QStringLiteral("KT7 1: Failed to program");

    // The tool's own view of a rename: still to be sent, or given up on.
    bool RenameGivenUp(const QString& line) const
    {
        QMutexLocker locker(m_pOne->GetMutex());
        for (const CCalvexRequest& request : m_pOne->GetAbandonedSets())
            if (request.tokens.join(QLatin1Char(' ')) == line)
                return true;
        return false;
    }

    QString ReportedName(int channel = 0) const
    {
        QMutexLocker locker(m_pOne->GetMutex());
        return m_pOne->GetReportedStore().GetChanName(channel);
    }

    // Whether the status view's menu offers "Properties..." enabled.
    bool StatusPropertiesOffered() const
    {
        const std::unique_ptr<MenuDriver> menu = ReadMenu(m_pStatus, QPoint(40, 40));
        if (!menu->Entries().contains(QStringLiteral("Properties...")))
            ADD_FAILURE() << "no Properties... in the status view's menu";
        return menu->Enabled(QStringLiteral("Properties...")) != nullptr;
    }

    // Whether the plot lists and plots every channel: it asks for its
    // sources as on its own ticks.
    bool PlotKeepsEveryChannel() const
    {
        m_pPlot->UpdateSourceList();
        return m_pPlot->List()->count() == 3 && History(m_pPlot).members.size() == 3;
    }

    // The plot's traces broken where nothing was measured.
    int BrokenTraces() const
    {
        int broken = 0;
        for (int trace = 0; trace < GenericGraph::TraceCount; ++trace) {
            const std::vector<TracePoint>& points = m_pPlot->TraceBuffer(trace);
            broken += std::any_of(points.cbegin(), points.cend(), [](const TracePoint& point) {
                return std::isnan(point.y);
            });
        }
        return broken;
    }

    void GoLiveOnALowBattery()
    {
        QJsonObject world = QJsonDocument::fromJson(DemoWorld()).object();
        QJsonArray receivers = world.value(QStringLiteral("receivers")).toArray();
        QJsonObject dual = receivers.at(0).toObject();
        QJsonArray channels = dual.value(QStringLiteral("channels")).toArray();
        QJsonObject lead = channels.at(0).toObject();
        lead.insert(QStringLiteral("TX_BAT"), 1);
        channels.replace(0, lead);
        dual.insert(QStringLiteral("channels"), channels);
        receivers.replace(0, dual);
        world.insert(QStringLiteral("receivers"), receivers);
        m_daemon.WriteWorld(QJsonDocument(world).toJson());
        ASSERT_NO_FATAL_FAILURE(GoLive());
        EXPECT_TRUE(TestWait::Until([this] { return AlertShown(m_lowBattery); }));
    }

    // Every channel recorded in an RF history plot; "Lead Vox" in a status
    // view, whose menu offers its dialog.
    void WatchTheReceivers()
    {
        ASSERT_NO_FATAL_FAILURE(RecordEveryChannel(&m_pPlot));
        ASSERT_NO_FATAL_FAILURE(OpenStatusView(ChannelRow(1, 0), &m_pStatus));
        EXPECT_TRUE(StatusPropertiesOffered());
    }

    // The dialogs of both channels opened; the receiver falls silent
    // meanwhile, and the channels are renamed once "Not responding" shows.
    // Silent, the receiver keeps its alerts and is offered for no editing, in
    // the Device Manager or the status view, while the plot keeps every
    // channel; the renames are given up on. Then "Guitar" is renamed "Stage"
    // on the receiver's front panel.
    void RenameWhileSilent()
    {
        m_prompt.PushDialog([this](QDialog* dialog) {
            auto* channel = qobject_cast<CChannelPropertyDlg*>(dialog);
            EXPECT_NE(channel, nullptr);
            if (!channel)
                return int(QDialog::Rejected);
            m_prompt.PushDialog([this](QDialog* inner) {
                auto* second = qobject_cast<CChannelPropertyDlg*>(inner);
                EXPECT_NE(second, nullptr);
                if (!second)
                    return int(QDialog::Rejected);
                EXPECT_TRUE(m_daemon.Control(QStringLiteral("silence 1")).startsWith(QLatin1String("OK")));
                EXPECT_TRUE(TestWait::Until([this] { return AlertShown(m_notResponding); }));
                second->m_wndEditName->clear();
                QTest::keyClicks(second->m_wndEditName, QStringLiteral("Axe"));
                QTest::mouseClick(second->okPB, Qt::LeftButton);
                return inner->result();
            });
            m_pOne->ShowChannelProperties(1);
            channel->m_wndEditName->clear();
            QTest::keyClicks(channel->m_wndEditName, QStringLiteral("Lead"));
            QTest::mouseClick(channel->okPB, Qt::LeftButton);
            return dialog->result();
        });
        ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu(ChannelRow(1, 0), QStringLiteral("Properties...")));
        ASSERT_TRUE(m_prompt.AllAnswered());
        // Renamed on the front panel while the rename is still sent: the next
        // sending puts "Lead" back, and the receiver holds the notice of
        // "Spare" until it answers again.
        EXPECT_TRUE(m_daemon.Control(QStringLiteral("set 1 1 CHAN_NAME Spare")).startsWith(QLatin1String("OK")));

        EXPECT_TRUE(AlertShown(m_notResponding));
        EXPECT_TRUE(AlertShown(m_lowBattery));
        bool offered = true;
        ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu(ChannelRow(1, 0), QStringLiteral("Properties..."), &offered));
        EXPECT_FALSE(offered);
        EXPECT_FALSE(StatusPropertiesOffered());
        EXPECT_TRUE(PlotKeepsEveryChannel());
        EXPECT_TRUE(TestWait::Until([this] {
            return RenameGivenUp(QStringLiteral("SET 1 CHAN_NAME Lead")) && RenameGivenUp(QStringLiteral("SET 2 CHAN_NAME Axe"));
        }, CCalvexTool::SetAbandonMs + TestWait::LimitMs()));
        EXPECT_TRUE(TestWait::Until([this] { return AlertShown(m_failed); }));
        EXPECT_TRUE(AlertShown(m_notResponding));
        EXPECT_TRUE(AlertShown(m_lowBattery));
        EXPECT_TRUE(PlotKeepsEveryChannel());
        EXPECT_EQ(ReportedName(), QStringLiteral("Lead Vox"));
        // Silent, the receiver still hears: it took the renames.
        m_nRenamesToAxe = RenamesToAxe();
        EXPECT_GT(m_nRenamesToAxe, 0);
        EXPECT_TRUE(m_daemon.Control(QStringLiteral("set 1 2 CHAN_NAME Stage")).startsWith(QLatin1String("OK")));
    }

    // How often the receiver got the rename of "Guitar".
    qsizetype RenamesToAxe() const
    {
        const QStringList lines = m_daemon.ReceivedLines(1);
        // The daemon keeps the last 1000 lines: a count of more would mislead.
        EXPECT_LT(lines.size(), 1000);
        return lines.count(QStringLiteral("SET 2 CHAN_NAME Axe"));
    }

    // Heard again: the names the receiver holds, read afresh, stand, the
    // rename it took and the front panel's name after the given-up rename,
    // also once the held notices of the front panel are answered; the alerts
    // of the silence clear, the status view offers the dialog again and the
    // plot breaks the channels' traces over the silence; the scene saved in
    // design mode keeps both names.
    void WakeAndKeepTheNames()
    {
        ASSERT_TRUE(m_daemon.Control(QStringLiteral("wake 1")).startsWith(QLatin1String("OK")));
        EXPECT_TRUE(TestWait::Until([this] {
            return m_daemon.ReceivedLines(1).filter(QRegularExpression(QStringLiteral("^NOTED "))).size() >= 2
                   && ReportedName() == QLatin1String("Lead");
        })) << qPrintable(ReportedName());
        EXPECT_TRUE(TestWait::Until([this] {
            return !AlertShown(m_notResponding) && !AlertShown(m_failed) && AlertShown(QStringLiteral("Lead: Low Battery"));
        }));
        EXPECT_TRUE(m_daemon.ReceivedLines(1).contains(QStringLiteral("SET 1 CHAN_NAME Lead")));
        EXPECT_EQ(ReportedName(1), QStringLiteral("Stage"));
        EXPECT_EQ(RenamesToAxe(), m_nRenamesToAxe);
        EXPECT_TRUE(TestWait::Until([this] { return StatusPropertiesOffered(); }));
        EXPECT_TRUE(PlotKeepsEveryChannel());
        // Both antennas of both channels; "Host" was heard all along.
        EXPECT_TRUE(TestWait::Until([this] { return BrokenTraces() == 4; })) << BrokenTraces();
    }

    // A channel of the other receiver scans its band without end, and the
    // receiver falls silent: "Not responding", the scan still running. Heard
    // again, the scan's watchdog asks who holds the scanner and gives it
    // back, and the alert clears.
    void AScanningReceiverFallsSilent()
    {
        CCalvexTool* two = Tool(2);
        ASSERT_NE(two, nullptr);
        auto* scanner = dynamic_cast<IScanner*>(two->Connect(nullptr, IID_IScanner, QStringLiteral("0")));
        ASSERT_NE(scanner, nullptr);
        const auto release = qScopeGuard([scanner] { --scanner->m_nRefCount; });
        ASSERT_TRUE(TestWait::Until([scanner] { return scanner->CanStartScan(); }));
        ASSERT_TRUE(scanner->StartScan());
        ASSERT_TRUE(TestWait::Until([scanner] { return scanner->CanStopScan() && scanner->HasScanData(); }));

        const QString silent = QStringLiteral("KT7 2: Not responding");
        ASSERT_TRUE(m_daemon.Control(QStringLiteral("silence 2")).startsWith(QLatin1String("OK")));
        // Its scan could have answered within its watchdog time.
        EXPECT_TRUE(TestWait::Until([&] { return AlertShown(silent); }, 12000 + TestWait::LimitMs()));
        EXPECT_TRUE(scanner->IsScanBusy());
        ASSERT_TRUE(m_daemon.Control(QStringLiteral("wake 2")).startsWith(QLatin1String("OK")));
        EXPECT_TRUE(TestWait::Until([&] { return !AlertShown(silent) && !scanner->IsScanBusy(); },
                                    10000 + TestWait::LimitMs()));
        EXPECT_TRUE(m_daemon.ReceivedLines(2).contains(QStringLiteral("SCAN RELEASE 1")));
    }

    void SaveAndReopen()
    {
        ASSERT_NO_FATAL_FAILURE(GoToDesignMode());
        ASSERT_NO_FATAL_FAILURE(SaveSceneAs());
        ASSERT_NO_FATAL_FAILURE(ReopenTheScene());
        ASSERT_NE(Tool(1), nullptr);
        EXPECT_EQ(Tool(1)->GetChannelInfo(0).name, QStringLiteral("Lead"));
        EXPECT_EQ(Tool(1)->GetChannelInfo(1).name, QStringLiteral("Stage"));
    }

    QPointer<CHistoryGraphTool> m_pPlot;
    QPointer<CCalvexStatusTool> m_pStatus;
    qsizetype m_nRenamesToAxe = 0;
};

// One single receiver whose front panel is set to squelch 15 and whose
// transmitter sensitivity is "NONE", a value the channel dialog has no entry for.
const QByteArray FrontPanelWorld = R"({"receivers": [
    {"model": "KT7S", "hardwareId": 1, "band": "A", "version": "1.147",
     "channels": [{"name": "Lead Vox", "SQUELCH": "15", "TX_IR_TRIM": "NONE"}]}]})";

class Kt7ReturnWalk : public Kt7Walk
{
protected:
    Kt7ReturnWalk()
        : Kt7Walk(FrontPanelWorld)
    {
    }

    // The receiver's reported value of a channel-1 property.
    QString Reported(const QString& name) const
    {
        QMutexLocker locker(m_pOne->GetMutex());
        return m_pOne->GetReportedStore().GetString(name, 0);
    }

    // The SET lines of a property the receiver got since the daemon started.
    QStringList SetsOf(const QString& name) const
    {
        return m_daemon.ReceivedLines(1).filter(QRegularExpression(QStringLiteral("^SET 1 %1 ").arg(name)));
    }

    // Opens the channel dialog as soon as the program lets it, as a user who
    // keeps trying: it shows the squelch expected and no sensitivity, the
    // channel is renamed and OK pressed, and the name arrives.
    void RenameAtOnce(const QString& name, const QString& squelchShown)
    {
        bool opened = false;
        QString squelch;
        QString sensitivity;
        m_prompt.PushDialog([&](QDialog* dialog) {
            opened = true;
            auto* channel = qobject_cast<CChannelPropertyDlg*>(dialog);
            EXPECT_NE(channel, nullptr);
            if (!channel)
                return int(QDialog::Rejected);
            squelch = channel->m_wndEditSquelch->text();
            sensitivity = channel->m_wndComboTrim->currentText();
            channel->m_wndEditName->clear();
            QTest::keyClicks(channel->m_wndEditName, name);
            QTest::mouseClick(channel->okPB, Qt::LeftButton);
            return dialog->result();
        });
        ASSERT_TRUE(TestWait::Until([&] {
            m_pOne->ShowChannelProperties(0);
            return opened;
        }, std::max(TestWait::LimitMs(), 30000)));
        ASSERT_TRUE(m_prompt.AllAnswered());
        EXPECT_EQ(squelch, squelchShown);
        EXPECT_EQ(sensitivity, QString());
        EXPECT_TRUE(TestWait::Until([&] { return Reported(QStringLiteral("CHAN_NAME")) == name; }))
            << qPrintable(Reported(QStringLiteral("CHAN_NAME")));
    }

    // Live in an empty scene: the receiver found and ready.
    void FindTheReceiver()
    {
        QAction* live = DevicesAction(QStringLiteral("Live Mode"));
        ASSERT_NE(live, nullptr);
        live->trigger();
        ASSERT_TRUE(m_prompt.AllAnswered()) << qPrintable(m_prompt.AskedTexts().join(QLatin1Char('\n')));
        ASSERT_TRUE(TestWait::Until([] { return ReadyTools() == 1; }, 30000));
        m_pOne = Tool(1);
        ASSERT_NE(m_pOne, nullptr);
        ASSERT_EQ(Reported(QStringLiteral("SQUELCH")), QStringLiteral("15"));
        ASSERT_EQ(Reported(QStringLiteral("TX_IR_TRIM")), QStringLiteral("NONE"));
    }

    // In design mode the scene's squelch becomes 17 (7 in the dialog); the
    // sensitivity the dialog cannot show stays as it was.
    void SetTheScenesSquelch()
    {
        QAction* live = DevicesAction(QStringLiteral("Live Mode"));
        ASSERT_NE(live, nullptr);
        live->trigger();
        ASSERT_TRUE(TestWait::Until([&] { return !GetFramework()->IsLive() && !live->isChecked(); }));
        m_prompt.PushDialog([](QDialog* dialog) {
            auto* channel = qobject_cast<CChannelPropertyDlg*>(dialog);
            EXPECT_NE(channel, nullptr);
            if (!channel)
                return int(QDialog::Rejected);
            EXPECT_EQ(channel->m_wndEditSquelch->value(), 5);
            channel->m_wndEditSquelch->setValue(7);
            QTest::mouseClick(channel->okPB, Qt::LeftButton);
            return dialog->result();
        });
        m_pOne->ShowChannelProperties(0);
        ASSERT_TRUE(m_prompt.AllAnswered());
        EXPECT_EQ(Reported(QStringLiteral("SQUELCH")), QStringLiteral("17"));
        EXPECT_EQ(Reported(QStringLiteral("TX_IR_TRIM")), QStringLiteral("NONE"));
    }

    // Live again with "Copy Scene to Hardware", the dialog opened as soon as
    // it may: it shows the scene's squelch about to be sent, and a rename
    // sends the name alone. The receiver ends on the scene's squelch.
    void RenameOnTheSecondTrip()
    {
        if (m_window->isWindowModified())
            m_prompt.PushButton(QMessageBox::No);
        m_prompt.PushDialog(WalkSteps::CopySceneToHardware);
        QAction* live = DevicesAction(QStringLiteral("Live Mode"));
        ASSERT_NE(live, nullptr);
        live->trigger();
        ASSERT_TRUE(GetFramework()->IsLive());
        ASSERT_NO_FATAL_FAILURE(RenameAtOnce(QStringLiteral("Lead"), QStringLiteral("7")));
        EXPECT_TRUE(TestWait::Until([&] { return Reported(QStringLiteral("SQUELCH")) == QLatin1String("17"); }))
            << qPrintable(Reported(QStringLiteral("SQUELCH")));
        // Sent once, or again should the answer be slow.
        QStringList squelchSets = SetsOf(QStringLiteral("SQUELCH"));
        squelchSets.removeDuplicates();
        EXPECT_EQ(squelchSets, QStringList{"SET 1 SQUELCH 17"});
        EXPECT_EQ(SetsOf(QStringLiteral("TX_IR_TRIM")), QStringList());
        EXPECT_EQ(Reported(QStringLiteral("TX_IR_TRIM")), QStringLiteral("NONE"));
    }

    // The receiver leaves the network, its front panel is set back to 15
    // meanwhile, and it comes back: the dialog opened as soon as it may shows
    // the front panel's squelch, and a rename leaves it there.
    void RenameAfterARejoin()
    {
        ASSERT_TRUE(m_daemon.Control(QStringLiteral("remove 1")).startsWith(QLatin1String("OK")));
        ASSERT_TRUE(TestWait::Until([this] { return !m_pOne->IsAttached(); }));
        ASSERT_TRUE(m_daemon.Control(QStringLiteral("set 1 1 SQUELCH 15")).startsWith(QLatin1String("OK")));
        const qsizetype squelchSets = SetsOf(QStringLiteral("SQUELCH")).size();
        ASSERT_TRUE(m_daemon.Control(QStringLiteral("rejoin 1")).startsWith(QLatin1String("OK")));
        ASSERT_NO_FATAL_FAILURE(RenameAtOnce(QStringLiteral("Keys"), QStringLiteral("5")));
        EXPECT_EQ(Reported(QStringLiteral("SQUELCH")), QStringLiteral("15"));
        EXPECT_EQ(SetsOf(QStringLiteral("SQUELCH")).mid(squelchSets), QStringList());
        EXPECT_EQ(SetsOf(QStringLiteral("TX_IR_TRIM")), QStringList());
    }
};
}

TEST_F(Kt7Walk, FromDesignModeThroughTheLiveReceiversToTheReopenedScene)
{
    {
        SCOPED_TRACE("1. design mode");
        ASSERT_NO_FATAL_FAILURE(AddReceiversAndSave());
    }
    {
        SCOPED_TRACE("2. live mode");
        ASSERT_NO_FATAL_FAILURE(GoLiveAndFindTheReceivers());
    }
    {
        SCOPED_TRACE("2b. history through design mode");
        ASSERT_NO_FATAL_FAILURE(HistoryThroughDesignMode());
    }
    {
        SCOPED_TRACE("3. channel dialog");
        ASSERT_NO_FATAL_FAILURE(RenameAndRetuneAChannel());
    }
    {
        SCOPED_TRACE("4. box dialog");
        ASSERT_NO_FATAL_FAILURE(ImportACustomGroup());
    }
    {
        SCOPED_TRACE("5. firmware upgrade and reboot");
        ASSERT_NO_FATAL_FAILURE(UpgradeAndReboot());
    }
    {
        SCOPED_TRACE("6. device ids and the status view");
        ASSERT_NO_FATAL_FAILURE(AssignIdsAndFollowAChannel());
    }
    {
        SCOPED_TRACE("7. coordination wizard");
        ASSERT_NO_FATAL_FAILURE(CoordinateAndProgram());
    }
    {
        SCOPED_TRACE("8. a receiver lost, the scene reopened");
        ASSERT_NO_FATAL_FAILURE(LoseAReceiverAndReopenTheScene());
    }
}

// A rename taken back before the receiver answered: the receiver ends on the
// name it had, however often the SETs are retried.
TEST_F(Kt7DemoRenameWalk, ARenameTakenBackBeforeTheAnswerLeavesTheReceiversName)
{
    {
        SCOPED_TRACE("1. live mode");
        ASSERT_NO_FATAL_FAILURE(GoLive());
    }
    {
        SCOPED_TRACE("2. a rename taken back");
        ASSERT_NO_FATAL_FAILURE(TakeARenameBack());
    }
}

// A receiver that stops answering while the network still lists it, with the
// ping off as it is by default: "Not responding" while it is silent, its low
// battery still an alert, and nothing to edit, while its RF history stays
// plotted; a rename accepted meanwhile reaches it, and once it answers what
// it holds stands: the rename, or the front panel's name set after the
// rename was given up on; the scene keeps the names. A receiver that falls silent while it scans is not responding
// too.
TEST_F(Kt7SilenceWalk, ASilentReceiverGetsTheRenameOnceItAnswers)
{
    {
        SCOPED_TRACE("1. live mode");
        ASSERT_NO_FATAL_FAILURE(GoLiveOnALowBattery());
        ASSERT_NO_FATAL_FAILURE(WatchTheReceivers());
    }
    {
        SCOPED_TRACE("2. renames while silent");
        ASSERT_NO_FATAL_FAILURE(RenameWhileSilent());
    }
    {
        SCOPED_TRACE("3. heard again");
        ASSERT_NO_FATAL_FAILURE(WakeAndKeepTheNames());
    }
    {
        SCOPED_TRACE("4. silent while scanning");
        ASSERT_NO_FATAL_FAILURE(AScanningReceiverFallsSilent());
    }
    {
        SCOPED_TRACE("5. the scene");
        ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
    }
}

TEST_F(Kt7DemoWalk, TheReceiverModesAreOfferedAndOneChannelIsCoordinated)
{
    {
        SCOPED_TRACE("1. live mode");
        ASSERT_NO_FATAL_FAILURE(GoLive());
    }
    {
        SCOPED_TRACE("2. single-channel coordination");
        ASSERT_NO_FATAL_FAILURE(CoordinateOneChannel());
    }
}

// A receiver's channel renamed at the first moment the program lets the
// dialog open, on a second trip to live mode and after the receiver came back
// on the network: the squelch stays the scene's or the front panel's, the
// sensitivity the dialog cannot show stays "NONE", and the name arrives.
TEST_F(Kt7ReturnWalk, AChannelRenamedAsSoonAsItMayKeepsTheReceiversOtherValues)
{
    {
        SCOPED_TRACE("1. live mode");
        ASSERT_NO_FATAL_FAILURE(FindTheReceiver());
    }
    {
        SCOPED_TRACE("2. the scene's squelch set in design mode");
        ASSERT_NO_FATAL_FAILURE(SetTheScenesSquelch());
    }
    {
        SCOPED_TRACE("3. a second trip copying the scene");
        ASSERT_NO_FATAL_FAILURE(RenameOnTheSecondTrip());
    }
    {
        SCOPED_TRACE("4. a rejoin after programming");
        ASSERT_NO_FATAL_FAILURE(RenameAfterARejoin());
    }
}
