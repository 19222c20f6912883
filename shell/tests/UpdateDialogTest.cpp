/*
 * Drives the internet update dialog against the fixture's served manifest and files. Each test
 * serves updates and opens a dialog whose updater writes into the fixture's program folder. It
 * starts the dialog and waits until the manifest request is over, which the helpers take to be
 * when Cancel becomes enabled. The tests then tick rows and click OK, and read back the installed
 * files, the update.xml record of handled updates and the questions the scripted prompt answered.
 */
#include "UpdateDialog.h"
#include "UpdateFixture.h"
#include "ZarvoUpdater.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>

#include <memory>

namespace
{
const QString kCompleted = QString::fromUtf8(
    "Download completed successfully.\nThe update will take effect the next time Vantrel™ is launched.");

class UpdateDialogTest : public UpdateFixture
{
protected:
    void SetUp() override
    {
        UpdateFixture::SetUp();
        // B is served before A, yet the list is expected to show A first.
        Serve({{"B", "Band files", "New band plans", {File("b.gen", "bands", "Bands", "bands")}},
               {"A", "Program", "Faster start", {File("a.dat", "bin", "", "program")}}});
    }

    // A dialog on the program folder, started and past its manifest request.
    void Open()
    {
        // Each call replaces any earlier dialog, destroying it.
        m_pDialog = std::make_unique<CInternetUpdateDlg>();
        Prepare(m_pDialog.get());
        m_pDialog->Start();
        ASSERT_TRUE(WaitUntilConnected());
    }
    void Prepare(CInternetUpdateDlg* dialog) { dialog->GetUpdater()->SetProgramDirectory(m_program.path()); }
    bool WaitUntilConnected()
    {
        return WaitFor([this] { return Button(QDialogButtonBox::Cancel)->isEnabled(); });
    }

    QPushButton* Button(QDialogButtonBox::StandardButton which) const
    {
        return m_pDialog->findChild<QDialogButtonBox*>()->button(which);
    }
    QTreeWidget* List() const { return m_pDialog->findChild<QTreeWidget*>(QStringLiteral("updateList")); }
    QString Status() const { return m_pDialog->findChild<QLabel*>(QStringLiteral("statusLabel"))->text(); }
    QCheckBox* DoNotNotify() const { return m_pDialog->findChild<QCheckBox*>(QStringLiteral("doNotNotify")); }
    QProgressBar* Progress() const { return m_pDialog->findChild<QProgressBar*>(QStringLiteral("progressBar")); }

    // Item texts with their ticks as "[x]" or "[ ]".
    QStringList Items() const
    {
        QStringList items;
        for (int i = 0; i < List()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = List()->topLevelItem(i);
            // Rows read as "[x] (A) Program" or "[ ] (B) Band files".
            items << (item->checkState(0) == Qt::Checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] "))
                    + item->text(0);
        }
        return items;
    }
    void Tick(int row, bool ticked) { List()->topLevelItem(row)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked); }

    // Clicks OK and waits until the dialog has asked its question or closed.
    bool OkAndWait()
    {
        // Counting the questions first tells a new question apart from earlier ones.
        const int asked = m_prompt.AskedSoFar().size();
        QSignalSpy finished(m_pDialog.get(), &QDialog::finished);
        Button(QDialogButtonBox::Ok)->click();
        // Ends on either a new question or the finished signal, and returns false if neither
        // comes.
        return WaitFor([&] { return m_prompt.AskedSoFar().size() > asked || !finished.isEmpty(); });
    }

    std::unique_ptr<CInternetUpdateDlg> m_pDialog;
};
}

TEST_F(UpdateDialogTest, OfferedUpdatesAreTickedAndAFinishedRoundClosesTheDialog)
{
    // The dialog run by DoModal is handled by this callback, which acts on it and returns its
    // result; the completion message that follows is answered with Ok.
    m_prompt.PushDialog([this](QDialog*) {
        EXPECT_TRUE(WaitUntilConnected());
        EXPECT_EQ(Items(), (QStringList{"[x] (A) Program", "[x] (B) Band files"}));
        EXPECT_EQ(Status(), QStringLiteral("Faster start"));
        EXPECT_TRUE(Button(QDialogButtonBox::Ok)->isDefault());
        EXPECT_FALSE(DoNotNotify()->isEnabled());

        QSignalSpy finished(m_pDialog.get(), &QDialog::finished);
        Button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(Status(), QStringLiteral("Downloading..."));
        EXPECT_FALSE(List()->isEnabled());
        EXPECT_FALSE(Button(QDialogButtonBox::Ok)->isEnabled());
        EXPECT_FALSE(Button(QDialogButtonBox::Cancel)->isEnabled());
        EXPECT_FALSE(Progress()->isHidden());
        // The bar's maximum matches the bytes to fetch: 7 for "program" and 5 for "bands".
        EXPECT_EQ(Progress()->maximum(), 7 + 5);
        EXPECT_TRUE(WaitFor([&] { return !finished.isEmpty(); }));
        return m_pDialog->result();
    });
    m_prompt.PushButton(QMessageBox::Ok);

    m_pDialog = std::make_unique<CInternetUpdateDlg>();
    Prepare(m_pDialog.get());
    // 1 means accepted, since the finished round closed the dialog.
    EXPECT_EQ(m_pDialog->DoModal(), 1);

    EXPECT_TRUE(m_prompt.AllAnswered());
    // Two questions in all: the dialog itself and the completion message.
    ASSERT_EQ(m_prompt.AskedSoFar().size(), 2);
    EXPECT_EQ(m_prompt.AskedSoFar()[0].title, QStringLiteral("Checking For Updates"));
    EXPECT_EQ(m_prompt.AskedSoFar()[1].title, QStringLiteral("Update Info"));
    EXPECT_EQ(m_prompt.AskedSoFar()[1].text, kCompleted);
    EXPECT_EQ(ReadProgramFile(QStringLiteral("a.dat")), QByteArray("program"));
    EXPECT_EQ(ReadProgramFile(QStringLiteral("Bands/b.gen")), QByteArray("bands"));
    // The record lists each installed update by name.
    EXPECT_EQ(ReadProgramFile(QStringLiteral("update.xml")),
              QByteArray("<?xml version=\"1.0\"?>\n<Updates>\n<Update>\n<Name>A</Name>\n</Update>\n"
                         "<Update>\n<Name>B</Name>\n</Update>\n</Updates>\n"));
    EXPECT_EQ(Items(), QStringList());
    EXPECT_EQ(Status(), QString::fromUtf8("Your Vantrel™ configuration is up to date"));
}

TEST_F(UpdateDialogTest, UntickedUpdatesAreOfferedAgainAfterARound)
{
    Open();
    // Unticking B leaves a row unticked, which enables "do not notify".
    Tick(1, false);
    EXPECT_TRUE(DoNotNotify()->isEnabled());

    // Answering Yes to selecting another update keeps the dialog open with result 0, listing only
    // B, still unticked.
    m_prompt.PushButton(QMessageBox::Yes);
    ASSERT_TRUE(OkAndWait());
    EXPECT_EQ(m_prompt.AskedSoFar().last().text, kCompleted + QStringLiteral("\nWould you like to select another update?"));
    EXPECT_EQ(m_pDialog->result(), 0);
    EXPECT_EQ(Items(), QStringList{"[ ] (B) Band files"});
    EXPECT_EQ(ReadProgramFile(QStringLiteral("a.dat")), QByteArray("program"));
    // "<missing>" is how the fixture reads an absent file, so B was never fetched.
    EXPECT_EQ(ReadProgramFile(QStringLiteral("Bands/b.gen")), QByteArray("<missing>"));
    EXPECT_EQ(m_pDialog->GetUpdater()->GetRecord().keys(), QStringList{"A"});

    // Ticking every item unticks and disables "do not notify".
    DoNotNotify()->setChecked(true);
    Tick(0, true);
    EXPECT_FALSE(DoNotNotify()->isEnabled());
    EXPECT_FALSE(DoNotNotify()->isChecked());

    // Ok closes the dialog after the second round, which adds B to the record.
    m_prompt.PushButton(QMessageBox::Ok);
    ASSERT_TRUE(OkAndWait());
    EXPECT_EQ(m_pDialog->result(), 1);
    EXPECT_EQ(m_pDialog->GetUpdater()->GetRecord().keys(), (QStringList{"A", "B"}));
}

TEST_F(UpdateDialogTest, NoTicksAndDoNotNotifyRecordsEveryListedUpdateAsDeclined)
{
    Open();
    Tick(0, false);
    Tick(1, false);
    DoNotNotify()->setChecked(true);
    // With nothing ticked, OK accepts at once: only the manifest is requested, and both listed
    // updates are recorded.
    Button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(m_pDialog->result(), 1);
    EXPECT_EQ(m_server.m_requests, QStringList{"/srv/vtl/50/update.xml"});
    EXPECT_EQ(ReadProgramFile(QStringLiteral("update.xml")), ZarvoUpdater::RecordXml({"A", "B"}));

    // The next check finds nothing to offer.
    Open();
    EXPECT_EQ(Status(), QString::fromUtf8("Your Vantrel™ configuration is up to date"));
    EXPECT_FALSE(List()->isEnabled());
    EXPECT_TRUE(Button(QDialogButtonBox::Ok)->isEnabled());
    Button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(m_pDialog->result(), 1);
}

TEST_F(UpdateDialogTest, AFailedManifestRequestLeavesOnlyCancel)
{
    // A 404 for the manifest shows its reason text in the status line.
    m_server.Set(QStringLiteral("/srv/vtl/50/update.xml"), {404, "Not Found", "", {}});
    Open();
    EXPECT_EQ(Status(), QStringLiteral("Download failed: Not Found."));
    EXPECT_FALSE(Button(QDialogButtonBox::Ok)->isEnabled());
    EXPECT_TRUE(Button(QDialogButtonBox::Cancel)->isDefault());
    Button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(m_pDialog->result(), 0);
}

TEST_F(UpdateDialogTest, AnUpdateThatCannotBeInstalledSafelyKeepsTheChoiceOpen)
{
    FileSpec unchecked = File("c.dat", "bin", "", "c");
    // A checksum of "-" is expected to count as no checksum at all.
    unchecked.sha256 = "-";
    Serve({{"A", "Program", "", {File("a.dat", "bin", "", "program")}}, {"C", "Unsigned", "", {unchecked}}});
    Open();
    // The refused download fetches nothing beyond the manifest and leaves the list and OK usable.
    Button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(Status(), QStringLiteral("Error: The update file c.dat has no checksum. Nothing was downloaded."));
    EXPECT_TRUE(List()->isEnabled());
    EXPECT_TRUE(Button(QDialogButtonBox::Ok)->isEnabled());
    EXPECT_EQ(m_server.m_requests.size(), 1);

    Tick(1, false);
    // Without C, the round installs only A, and answering No to another update closes the dialog
    // with result 1.
    m_prompt.PushButton(QMessageBox::No);
    ASSERT_TRUE(OkAndWait());
    EXPECT_EQ(m_pDialog->result(), 1);
    EXPECT_EQ(ReadProgramFile(QStringLiteral("a.dat")), QByteArray("program"));
    EXPECT_EQ(ReadProgramFile(QStringLiteral("c.dat")), QByteArray("<missing>"));
}
