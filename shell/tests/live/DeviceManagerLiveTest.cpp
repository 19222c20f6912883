// The Device Manager and the Alert Manager over the whole program: the real
// main window with every linked-in plug-in goes live, and the network link
// starts the simulated daemon itself, on free ports, with a world of two KT7
// receivers that the test changes through the daemon's control port.
#include "AlertListWidget.h"
#include "CAlertTool.h"
#include "CCalvexGlobals.h"
#include "CCalvexStatusTool.h"
#include "CCalvexTool.h"
#include "CSummaryList.h"
#include "CSummaryRow.h"
#include "CSummaryTool.h"
#include "Framework.h"
#include "ISummarySource.h"
#include "InterfaceIds.h"
#include "MainWindow.h"
#include "PdfText.h"
#include "RavikAutostart.h"
#include "ScriptedPrompt.h"
#include "TestWait.h"
#include "WalkSteps.h"
#include "ZarvoPaths.h"

#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Fixture that builds the two-receiver simulated world, points the program's writable files and
// band plans at test folders, and tears the live session down after each test.
class DeviceManagerLive : public ::testing::Test
{
protected:
    // Members are built in declaration order, so the daemon's settings and environment exist
    // before the prompt and the temporary folder are made. The world holds receivers 7 and 8 with
    // two named channels each.
    DeviceManagerLive()
        : m_daemon(R"({"receivers": [
            {"model": "KT7D", "hardwareId": 7, "band": "A", "version": "1.147",
             "channels": [{"name": "Lead Vox"}, {"name": "Guitar"}]},
            {"model": "KT7D", "hardwareId": 8, "band": "A", "version": "1.147",
             "channels": [{"name": "Bass"}, {"name": "Drums"}]}]})",
                   QStringLiteral(ZARVO_BIN_DIR "/Bands"))
    {
        // The folder is already created here because m_dir is constructed before this body runs;
        // the destructor resets the path to empty.
        ZarvoPaths::SetWritableDirectory(m_dir.path());
        // The program and the daemon read the same band plan folder.
        QSettings().setValue(QStringLiteral("Band Directory"), QStringLiteral(ZARVO_BIN_DIR "/Bands"));
        // The serial link asks for its connections when it finds none.
        m_prompt.PushDialog([](QDialog*) { return int(QDialog::Rejected); });
    }
    // This body runs before the members are destroyed, so the window is gone before m_daemon
    // unsets the daemon's environment variables and settings.
    ~DeviceManagerLive() override
    {
        // Null when GoLive was never reached.
        if (m_window) {
            Framework* framework = m_window->GetFramework();
            if (framework->IsLive()) {
                // Live mode is left first, and the test waits until it has ended, so the link's
                // daemon and devices stop before the window is deleted.
                framework->SetMode(false);
                EXPECT_TRUE(TestWait::Until([framework] { return !framework->IsLive(); }));
            }
            delete m_window;
            // Flushes objects queued with deleteLater so none of them outlive this test.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Also drops per-test settings such as "KT7 Ping Interval".
        QSettings().clear();
        ZarvoPaths::SetWritableDirectory(QString());
    }

    // The main window with every plug-in, gone live with both views open.
    void GoLive()
    {
        m_window = new MainWindow;
        m_window->resize(1400, 900);
        // The spy is made right after the window is built. The check accepts a signal the spy has
        // already caught, and otherwise waits up to 30 s for one.
        QSignalSpy loaded(m_window->GetFramework(), &Framework::pluginsLoaded);
        ASSERT_TRUE(loaded.count() > 0 || loaded.wait(30000));
        ASSERT_NE(Summary(), nullptr);
        ASSERT_NE(Alerts(), nullptr);
        m_window->slotSetLiveMode(true);
        ASSERT_TRUE(m_window->GetFramework()->IsLive());
        // 2 is the number of receivers in the world; both must be attached with all their
        // properties in before any test step runs.
        ASSERT_TRUE(TestWait::Until([] { return ReadyTools() == 2; }, 30000));
    }

    template <class T>
    T* Widget(const GUID& classId) const
    {
        const QList<IZarvoComponent*> found = m_window->GetFramework()->GetComponents(classId, 3);
        // Returns null when no component of that class exists or its widget is of another type.
        return found.isEmpty() ? nullptr : qobject_cast<T*>(found.first()->GetWidget());
    }
    CSummaryTool* Summary() const { return Widget<CSummaryTool>(CLSID_SummaryTool); }
    CAlertTool* Alerts() const { return Widget<CAlertTool>(CLSID_AlertTool); }

    // Static so that lambdas can call it without capturing this.
    static int ReadyTools() { return WalkSteps::ReadyKt7Receivers(); }

    // The visible rows of a category, in list order.
    QList<CSummaryRow*> RowsOf(const QString& category) const
    {
        QList<CSummaryRow*> rows;
        // Header rows and hidden rows are skipped, so the result matches what a user sees under
        // that category.
        for (CSummaryRow* row : Summary()->List()->Rows())
            if (!row->IsHeader() && row->m_nVisible && row->m_strCategory == category)
                rows.append(row);
        return rows;
    }

    bool AlertShown(const QString& text) const
    {
        const AlertListWidget* list = Alerts()->List();
        // The text must match exactly, for example "KT7 7: Device lost".
        for (int i = 0; i < list->ItemCount(); ++i)
            if (list->ItemAlert(i).m_alert.m_strText == text)
                return true;
        return false;
    }

    QString Control(const QString& command) const { return m_daemon.Control(command); }

    RavikAutostart m_daemon;
    ScriptedPrompt m_prompt;
    QTemporaryDir m_dir;
    MainWindow* m_window = nullptr;
};
}

TEST_F(DeviceManagerLive, ListsTheSimulatedReceiversWithMovingMetersAndPrintsThem)
{
    GoLive();
    CSummaryList* list = Summary()->List();
    // Sorted by name once the receivers have told their channels' names.
    const auto names = [this] {
        QStringList keys;
        for (CSummaryRow* row : RowsOf(QStringLiteral("KT7 Channels")))
            keys.append(row->m_strSortKey);
        return keys;
    };
    // The keys become the channel names only after the receivers report them, so the test waits up
    // to 10 s for the sorted order.
    EXPECT_TRUE(TestWait::Until([&names] { return names() == QStringList{"Bass", "Drums", "Guitar", "Lead Vox"}; },
                                10000))
        << qPrintable(names().join(QLatin1Char('|')));
    QStringList boxes;
    for (CSummaryRow* row : RowsOf(QStringLiteral("KT7 Devices")))
        boxes.append(row->m_strSortKey);
    // The device sort keys are the hardware ids padded to three digits.
    EXPECT_EQ(boxes, (QStringList{"007", "008"}));

    // The simulated meters wander: the channel rows look different after a while.
    Summary()->show();
    // The first sorted channel is "Bass", which belongs to receiver 8.
    CSummaryRow* first = RowsOf(QStringLiteral("KT7 Channels")).first();
    const QRect rect = list->RowRect(first);
    QImage before = list->grab(rect).toImage();
    bool moved = false;
    // The row is grabbed every 250 ms, 40 times at most, for about 10 s in all. The row rectangle
    // is looked up again each time in case the list has moved.
    for (int step = 0; step < 40 && !moved; ++step) {
        QTest::qWait(250);
        moved = list->grab(list->RowRect(first)).toImage() != before;
    }
    EXPECT_TRUE(moved);

    // The printed report holds the channels' entries.
    const QString pdf = m_dir.filePath(QStringLiteral("report.pdf"));
    // The report goes to a PDF file in the temporary folder instead of a printer.
    Summary()->GetPrinter()->setOutputFormat(QPrinter::PdfFormat);
    Summary()->GetPrinter()->setOutputFileName(pdf);
    // The scripted answer accepts the print dialog and checks that a print dialog was the one
    // shown.
    m_prompt.PushDialog([](QDialog* dialog) {
        EXPECT_NE(qobject_cast<QPrintDialog*>(dialog), nullptr);
        return int(QDialog::Accepted);
    });
    Summary()->Print(true);
    QString text;
    for (int page = 0; page < PdfText::PageCount(pdf); ++page)
        text += PdfText::Text(pdf, page);
    // Channel entries appear as hardware id and channel number, for example "7-1 (Lead Vox)".
    for (const char* expected : {"KT7 Channel", "7-1 (Lead Vox)", "8-2 (Drums)", "Band: Group / Channel", "Frequency",
                                 "Squelch", "KT7 Receiver", "Channels"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << qPrintable(text);

    // A double click on a channel row opens its status view.
    const QList<IZarvoComponent*> before0 = m_window->GetFramework()->GetComponents(CLSID_CalvexStatusTool, 3);
    EXPECT_TRUE(before0.isEmpty());
    const QRect target = list->RowRect(first);
    // Double-clicks the centre of the "Bass" row.
    QTest::mouseDClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(target.center().x(), target.center().y()));
    const QList<IZarvoComponent*> views = m_window->GetFramework()->GetComponents(CLSID_CalvexStatusTool, 3);
    ASSERT_EQ(views.size(), 1);
    // The new status view must show the channel that was clicked.
    ASSERT_TRUE(TestWait::Until([view = views.first()] {
        auto* status = qobject_cast<CCalvexStatusTool*>(view->GetWidget());
        return status && status->GetSnapshot().name == QLatin1String("Bass");
    }));
    EXPECT_EQ(first->m_pSource->GetRowInfo(first->m_nRowId).m_nFlyoutState, 2);
}

TEST_F(DeviceManagerLive, ARemovedReceiverIsLostAndASilencedOneDoesNotRespond)
{
    // Set before GoLive so that the pings every second are already in force when the program goes
    // live.
    QSettings().setValue(QStringLiteral("KT7 Ping Interval"), 1000);
    GoLive();
    // On failure, the control port is printed to help with diagnosis.
    EXPECT_TRUE(Control(QStringLiteral("remove 7")).startsWith(QLatin1String("OK"))) << m_daemon.ControlPort();
    EXPECT_TRUE(TestWait::Until([this] { return AlertShown(QStringLiteral("KT7 7: Device lost")); }, 20000));
    // Removing receiver 7 must not make receiver 8 appear unresponsive.
    EXPECT_FALSE(AlertShown(QStringLiteral("KT7 8: Not responding")));

    EXPECT_TRUE(Control(QStringLiteral("silence 8")).startsWith(QLatin1String("OK")));
    EXPECT_TRUE(TestWait::Until([this] { return AlertShown(QStringLiteral("KT7 8: Not responding")); }, 20000));
    // Receiver 7's alert is still listed after receiver 8's alert appears.
    EXPECT_TRUE(AlertShown(QStringLiteral("KT7 7: Device lost")));
}
