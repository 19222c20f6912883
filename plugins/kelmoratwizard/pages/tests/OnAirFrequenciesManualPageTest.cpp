/*
 * Checks the manual on-air frequencies page inside a one-page wizard, against a small catalogue.
 * It covers typing and adding frequencies, the powers a band offers, which stored receivers become
 * fixed rows in each mode, deleting rows, and importing and exporting list files. The fixture
 * builds the model, the page and the wizard, and clears the remembered groups folder so every test
 * starts from the same settings. A scripted prompt answers each dialog the page raises, so a test
 * pushes its answers before the action that asks. Rows flattens the list into text, so one
 * comparison checks frequency, series, band, power and the fixed flag together.
 */
#include "CoordinationScene.h"
#include "KelmoratCore.h"
#include "OnAirFrequenciesManualPage.h"
#include "OnePageWizard.h"
#include "ScriptedPrompt.h"
#include "TestWait.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTreeWidget>

#include <memory>

#include <gtest/gtest.h>

namespace
{
// The fixture folder path is fixed at compile time from the source-directory macro, so the fixture
// files are read where they sit in the source tree.
const QString Fixtures = QStringLiteral(ZARVO_SOURCE_DIR "/pages/tests/fixtures/");

class OnAirManual : public CoordinationScene
{
protected:
    OnAirManual()
    {
        // Generic band G spans 470000-1500000 kHz, so 999999 fits it. Series A has C
        // (600000-610000), B (470000-534000) and Hé (700000-710000). Band B has 50mW and 10mW
        // under median and 250mW under robust. The tests rely on these ranges: 600000 lies outside
        // B, and B lists 50mW before 10mW, yet the power box shows 10mW first.
        LoadCatalogue("series=Generic\n"
                      "band={G;25;T;;;;;;;470000 1500000}\n"
                      "rules={median;10mW;0;0;300;0;0;0;0;0;;;;;;}\n"
                      "series=A\n"
                      "band={C;25;T;;;;;;;600000 610000}\n"
                      "rules={median;10mW;0;0;300;0;0;0;0;0;;;;;;}\n"
                      "band={B;25;T;;;;;;;470000 534000}\n"
                      "rules={median;50mW;0;0;300;0;0;0;0;0;;;;;;}\n"
                      "rules={median;10mW;0;0;300;0;0;0;0;0;;;;;;}\n"
                      "rules={robust;250mW;0;0;300;0;0;0;0;0;;;;;;}\n"
                      "band={H\xc3\xa9;25;T;;;;;;;700000 710000}\n"
                      "rules={median;10mW;0;0;300;0;0;0;0;0;;;;;;}\n");
        // The model outlives the page and the wizard, because the page is built on a pointer to
        // it.
        m_model = std::make_unique<KelmoratCore>();
        // The page has no parent here; the wizard takes it in setPage, so m_page is only a
        // non-owning pointer.
        m_page = new OnAirFrequenciesManualPage(m_model.get(), nullptr);
        m_wizard = std::make_unique<OnePageWizard>(m_page);
        // Without a remembered groups folder, the browse dialog opens in the default Custom Groups
        // folder, which the browse test expects.
        QSettings().remove(QStringLiteral("Groups Directory"));
    }
    // Destroying the wizard in the body removes the page it holds while the model the page points
    // to still exists.
    ~OnAirManual() override { m_wizard.reset(); }

    template <class T> T* Child(const char* name) { return m_page->findChild<T*>(QString::fromLatin1(name)); }
    QLineEdit* FrequencyField() { return Child<QLineEdit>("frequencyLE"); }
    QTreeWidget* List() { return Child<QTreeWidget>("frequencyList"); }

    // The series is set first because it decides which bands the band box lists; a text the box
    // does not hold selects nothing.
    void Choose(const char* series, const char* band)
    {
        Child<QComboBox>("seriesCB")->setCurrentText(QString::fromUtf8(series));
        Child<QComboBox>("bandCB")->setCurrentText(QString::fromUtf8(band));
    }
    // Types the digits into the masked field and presses Add to List.
    void Add(const char* digits)
    {
        // Clearing first keeps the new digits from joining earlier ones; the mask supplies the
        // point, so "470125" reads "470.125".
        FrequencyField()->clear();
        QTest::keyClicks(FrequencyField(), QString::fromLatin1(digits));
        QTest::mouseClick(Child<QPushButton>("manualAddPB"), Qt::LeftButton);
    }
    void Import(const QString& fileName)
    {
        Child<QLineEdit>("fileLE")->setText(fileName);
        // Calling the slot by name skips the Add button, so an import runs whether or not the
        // button is enabled.
        QMetaObject::invokeMethod(m_page, "addFromFile");
    }
    // Answers the file dialog and the message that follows.
    void Export(const QString& fileName)
    {
        // Both answers are queued before the click, because the file dialog and the result message
        // are asked during the click itself.
        m_prompt.PushFileName(fileName);
        m_prompt.PushButton(QMessageBox::Ok);
        QTest::mouseClick(Child<QPushButton>("exportPB"), Qt::LeftButton);
    }
    QStringList Rows()
    {
        QStringList rows;
        for (int i = 0; i < List()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = List()->topLevelItem(i);
            // "470125" in band B with 10mW gives "470.125 A B 10mW"; a row with no power leaves
            // two blanks, as in "500.000 Nobody B  fixed".
            rows << QStringLiteral("%1 %2 %3 %4%5")
                        .arg(item->text(0), item->text(1), item->text(2), item->text(3),
                             item->data(0, OnAirFrequenciesManualPage::FixedEntryRole).toBool() ? " fixed" : "");
        }
        return rows;
    }
    static QStringList Items(const QComboBox* box)
    {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }
    // Receivers go straight into the model; the page reads them only when it is entered, so add
    // them before EnterForward.
    void AddReceiver(const char* series, const char* band, int kHz, bool participates)
    {
        KelmoratReceiver receiver;
        receiver.series = QString::fromLatin1(series);
        receiver.band = QString::fromLatin1(band);
        receiver.kHz = kHz;
        receiver.participates = participates;
        m_model->receivers().append(receiver);
    }
    static QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        // An unreadable file yields a marker rather than empty bytes, so a missing file never
        // matches an expected empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    ScriptedPrompt m_prompt;
    std::unique_ptr<KelmoratCore> m_model;
    OnAirFrequenciesManualPage* m_page = nullptr;
    std::unique_ptr<OnePageWizard> m_wizard;
};
}

TEST_F(OnAirManual, AddsATypedFrequencyOfTheChosenBandAndRefusesOthers)
{
    m_wizard->EnterForward();
    EXPECT_EQ(m_page->title(), QStringLiteral("Manual - On Air Frequencies"));
    EXPECT_EQ(Child<QComboBox>("seriesCB")->currentText(), QStringLiteral("Generic"));
    EXPECT_EQ(Items(Child<QComboBox>("seriesCB")), QStringList({"A", "Generic"}));
    EXPECT_EQ(Items(Child<QComboBox>("bandCB")), QStringList({"G"}));
    QPushButton* add = Child<QPushButton>("manualAddPB");
    // Add stays disabled both for an empty field and for all zeros.
    EXPECT_FALSE(add->isEnabled());
    QTest::keyClicks(FrequencyField(), QStringLiteral("000000"));
    EXPECT_FALSE(add->isEnabled());

    Choose("A", "B");
    Add("470125");
    // The row shows MHz with the band's lowest power, while FrequencyKHzRole keeps the integer
    // kHz.
    EXPECT_EQ(Rows(), QStringList({"470.125 A B 10mW"}));
    EXPECT_EQ(List()->topLevelItem(0)->data(0, OnAirFrequenciesManualPage::FrequencyKHzRole).toInt(), 470125);
    // After a successful add the field is left empty apart from the mask's point, and Add turns
    // off again.
    EXPECT_TRUE(FrequencyField()->text().remove(QLatin1Char('.')).isEmpty());
    EXPECT_FALSE(add->isEnabled());

    // 600000 lies outside B (470000-534000), so an OK answer is queued for the warning. No row is
    // added, and the refused text stays in the field.
    m_prompt.PushButton(QMessageBox::Ok);
    Add("600000");
    EXPECT_EQ(m_prompt.AskedTexts(), QStringList({"Frequency is out of range."}));
    EXPECT_EQ(m_prompt.AskedSoFar().last().title, QStringLiteral("Frequency Compatibility Calculator"));
    EXPECT_EQ(Rows().size(), 1);
    EXPECT_EQ(FrequencyField()->text(), QStringLiteral("600.000"));
}

TEST_F(OnAirManual, OffersTheBandsPowersLowestFirstAndFollowsTheLevel)
{
    m_wizard->EnterForward();
    QComboBox* powers = Child<QComboBox>("transmitPowerCB");
    Choose("A", "B");
    EXPECT_EQ(Items(Child<QComboBox>("bandCB")), QStringList({"B", "C", QStringLiteral("Hé")}));
    // B offers 10mW and 50mW under median, sorted lowest first; C has one power, so the box is
    // disabled.
    EXPECT_EQ(Items(powers), QStringList({"10mW", "50mW"}));
    EXPECT_TRUE(powers->isEnabled());
    Choose("A", "C");
    EXPECT_EQ(Items(powers), QStringList({"10mW"}));
    EXPECT_FALSE(powers->isEnabled());

    Choose("A", "B");
    // Changing the model's default level to robust swaps the offered powers for that level's
    // rules; only 250mW is left, so the box is disabled.
    m_model->setDefaultCompatibilityLevel(KelmoratDevice::MoreRobust);
    EXPECT_EQ(Items(powers), QStringList({"250mW"}));
    EXPECT_FALSE(powers->isEnabled());
}

TEST_F(OnAirManual, ListsTheReceiversTheModeKeepsAndSplitsTheListOnNext)
{
    AddReceiver("A", "B", 480000, false);
    AddReceiver("A", "B", 490000, true);
    AddReceiver("Nobody", "B", 500000, false);

    // In these three modes no receiver becomes a fixed row.
    for (KelmoratCore::Mode mode : {KelmoratCore::SingleChannel, KelmoratCore::SingleBandGroup, KelmoratCore::Backup}) {
        m_model->setMode(mode);
        m_wizard->EnterForward();
        EXPECT_TRUE(Rows().isEmpty()) << mode;
    }
    m_model->setMode(KelmoratCore::Analysis);
    m_wizard->EnterForward();
    // Analysis keeps only the participating receiver (490000).
    EXPECT_EQ(Rows(), QStringList({"490.000 A B 10mW fixed"}));

    m_model->setMode(KelmoratCore::Synthesis);
    m_wizard->EnterForward();
    // Synthesis keeps the non-participating receivers instead, including series Nobody, which is
    // not in the catalogue and so gets an empty power.
    EXPECT_EQ(Rows(), QStringList({"480.000 A B 10mW fixed", "500.000 Nobody B  fixed"}));
    Choose("A", "B");
    Child<QComboBox>("transmitPowerCB")->setCurrentText(QStringLiteral("50mW"));
    Add("471000");
    // Leaving forward splits the rows: fixed rows go to fixedFrequencies, and typed rows go to
    // onAirFrequencies(true) with their chosen power and avoid set.
    m_wizard->LeaveForward();

    const QList<KelmoratFixedFrequency> fixed = m_model->fixedFrequencies();
    ASSERT_EQ(fixed.size(), 2);
    EXPECT_EQ(fixed[0].frequency.kHz, 480000);
    EXPECT_EQ(fixed[0].frequency.txPower(), QStringLiteral("10mW"));
    EXPECT_EQ(fixed[1].series, QStringLiteral("Nobody"));
    const QList<KelmoratOnAirFrequency> onAir = m_model->onAirFrequencies(true);
    ASSERT_EQ(onAir.size(), 1);
    EXPECT_EQ(onAir[0].frequency.kHz, 471000);
    EXPECT_EQ(onAir[0].txPower, QStringLiteral("50mW"));
    EXPECT_TRUE(onAir[0].avoid);

    // Back forward: the stored entry at its band's lowest power.
    m_wizard->EnterForward();
    EXPECT_EQ(Rows(), QStringList({"480.000 A B 10mW fixed", "500.000 Nobody B  fixed", "471.000 A B 10mW"}));
}

TEST_F(OnAirManual, DeleteRemovesTheSelectedEntriesAndAnEmptyListEmptiesTheModel)
{
    KelmoratOnAirFrequency stored;
    stored.series = QStringLiteral("A");
    stored.band = QStringLiteral("B");
    stored.frequency = KelmoratFrequency(472000);
    stored.avoid = true;
    KelmoratOnAirFrequency allowed = stored;
    allowed.avoid = false;
    // The model holds an avoided and an allowed entry with the same frequency, plus a default
    // fixed entry.
    m_model->setOnAirFrequencies({stored, allowed}, true);
    m_model->setFixedFrequencies({KelmoratFixedFrequency()});

    m_wizard->EnterForward();
    Choose("A", "B");
    Add("473000");
    Add("474000");
    EXPECT_EQ(Rows().size(), 3);
    List()->selectAll();
    QPushButton* remove = Child<QPushButton>("removePB");
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_EQ(remove->shortcut(), QKeySequence(QKeySequence::Delete));
    // After selectAll, focus is on the remove button, so the Delete key reaches its shortcut.
    EXPECT_EQ(QApplication::focusWidget(), remove);
    // The shortcut animates a click, which lands a moment later.
    QTest::keyClick(m_wizard->windowHandle(), Qt::Key_Delete);
    EXPECT_TRUE(TestWait::Until([this] { return Rows().isEmpty(); }));
    EXPECT_FALSE(remove->isEnabled());

    m_wizard->LeaveForward();
    EXPECT_TRUE(m_model->onAirFrequencies(true).isEmpty());
    // An empty list empties both model lists, including the fixed entry that was set directly.
    EXPECT_TRUE(m_model->fixedFrequencies().isEmpty());
}

TEST_F(OnAirManual, ImportsTheLinesTheCatalogueAcceptsAfterAsking)
{
    m_wizard->EnterForward();
    QPushButton* fileAdd = Child<QPushButton>("fileAddPB");
    Child<QLineEdit>("fileLE")->setText(Fixtures + "missing.sl2");
    // The file Add button is enabled only while the named file exists.
    EXPECT_FALSE(fileAdd->isEnabled());
    Child<QLineEdit>("fileLE")->setText(Fixtures + "LIST.SL2");
    EXPECT_TRUE(fileAdd->isEnabled());

    m_prompt.PushButton(QMessageBox::Ok);
    QTest::mouseClick(fileAdd, Qt::LeftButton);
    m_prompt.PushButton(QMessageBox::Ok);
    Import(Fixtures + "onair-one.sl2");
    m_prompt.PushButton(QMessageBox::Ok);
    Import(Fixtures + "onair-old.sol");
    EXPECT_EQ(m_prompt.AskedTexts(),
              QStringList({"Imported 1 frequencies.", "Imported 1 frequencies.", "Imported 2 frequencies."}));
    // The button import (LIST.SL2) comes first, then onair-one.sl2, then the two lines of the
    // older .sol form, in file order.
    EXPECT_EQ(Rows(), QStringList({"471.000 A B 50mW", "470.125 A B 10mW", "470.125 A B 10mW", "605.000 A C 10mW"}));

    // A faulty file asks before importing; answering No leaves the four rows untouched.
    m_prompt.PushButton(QMessageBox::No);
    Import(Fixtures + "onair-one-faulty.sl2");
    EXPECT_EQ(m_prompt.AskedTexts().last(),
              QStringLiteral("The file has incorrect format or corrupted. Are you sure you want to import the data "
                             "from the file?"));
    EXPECT_EQ(Rows().size(), 4);
    // Yes to the question and then OK for the result; only the three accepted lines of the faulty
    // file are added.
    m_prompt.PushButton(QMessageBox::Yes);
    m_prompt.PushButton(QMessageBox::Ok);
    Import(Fixtures + "onair-one-faulty.sl2");
    EXPECT_EQ(m_prompt.AskedTexts().last(), QStringLiteral("Imported 3 frequencies."));
    EXPECT_EQ(Rows().mid(4), QStringList({"470.125 A B 10mW", "480.000 A B 50mW", "500.000 A B 10mW"}));
    EXPECT_TRUE(m_prompt.AllAnswered());
}

TEST_F(OnAirManual, ImportRefusesWrongExtensionsAndReportsUnreadableFiles)
{
    m_wizard->EnterForward();
    m_prompt.PushButton(QMessageBox::Ok);
    // A wrong extension is refused with a single warning and nothing is read.
    Import(Fixtures + "onair-one.txt");
    ASSERT_EQ(m_prompt.AskedSoFar().size(), 1);
    EXPECT_EQ(m_prompt.AskedSoFar()[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(m_prompt.AskedSoFar()[0].text, QStringLiteral("Incorrect File Extension"));

    // A missing file takes two answers: the read error and then the "Imported 0" report.
    m_prompt.PushButton(QMessageBox::Ok);
    m_prompt.PushButton(QMessageBox::Ok);
    Import(m_dir.filePath(QStringLiteral("gone.sl2")));
    ASSERT_EQ(m_prompt.AskedSoFar().size(), 3);
    EXPECT_EQ(m_prompt.AskedSoFar()[1].title, QStringLiteral("Read Error"));
    EXPECT_EQ(m_prompt.AskedSoFar()[1].text, QStringLiteral("Could not read from file ") + m_dir.filePath("gone.sl2"));
    EXPECT_EQ(m_prompt.AskedSoFar()[2].text, QStringLiteral("Imported 0 frequencies."));
    EXPECT_TRUE(Rows().isEmpty());
}

TEST_F(OnAirManual, ChoosingAFileStartsInCustomGroupsAndRemembersItsFolder)
{
    m_wizard->EnterForward();
    m_prompt.PushFileName(Fixtures + "onair-one.sl2");
    QTest::mouseClick(Child<QPushButton>("browsePB"), Qt::LeftButton);
    ASSERT_EQ(m_prompt.AskedSoFar().size(), 1);
    EXPECT_EQ(m_prompt.AskedSoFar()[0].title, QStringLiteral("Open"));
    // The dialog starts in the application's Custom Groups folder because the fixture cleared the
    // remembered one.
    EXPECT_EQ(m_prompt.AskedSoFar()[0].text, QCoreApplication::applicationDirPath() + "/Custom Groups/");
    EXPECT_EQ(m_prompt.AskedSoFar()[0].filter, QStringLiteral("Text solution Files (*.sol *.sl2)"));
    EXPECT_EQ(Child<QLineEdit>("fileLE")->text(), Fixtures + "onair-one.sl2");
    EXPECT_TRUE(Child<QPushButton>("fileAddPB")->isEnabled());
    // Choosing a file remembers its folder; a slash is added to both sides so separator forms
    // compare equal.
    EXPECT_EQ(QSettings().value("Groups Directory").toString() + "/", QDir::cleanPath(Fixtures) + "/");
}

TEST_F(OnAirManual, ExportWritesSl2ThatImportsBackToTheSameFile)
{
    AddReceiver("A", "B", 480000, false);
    m_model->setMode(KelmoratCore::Synthesis);
    m_wizard->EnterForward();
    Choose("Generic", "G");
    Add("999999");
    Choose("A", "Hé");
    Add("705000");

    // Three rows are exported: the fixed receiver 480000 and the two typed ones.
    Export(m_dir.filePath(QStringLiteral("first.sol")));
    EXPECT_EQ(m_prompt.AskedSoFar()[0].title, QStringLiteral("Export Solution"));
    EXPECT_EQ(m_prompt.AskedSoFar()[0].text, QDir::homePath() + "/*.sl2");
    EXPECT_EQ(m_prompt.AskedSoFar()[0].filter, QStringLiteral("Text Solution Files (*.sl2)"));
    EXPECT_EQ(m_prompt.AskedTexts().last(), QStringLiteral("Exported 3 frequencies."));
    const QByteArray first = Bytes(m_dir.filePath(QStringLiteral("first.sl2")));
    // Each line is kHz, series, band and power with CRLF; "Hé" is written as one byte.
    EXPECT_EQ(first, QByteArray("480000,A,B,10mW\r\n999999,Generic,G,10mW\r\n705000,A,H\xe9,10mW\r\n"));
    // The .sol name asked for is written with the .sl2 extension, and no .sol file appears.
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("first.sol"))));
    EXPECT_EQ(QSettings().value("Groups Directory").toString(), m_dir.path());

    List()->selectAll();
    QMetaObject::invokeMethod(m_page, "removeEntry");
    m_prompt.PushButton(QMessageBox::Ok);
    Import(m_dir.filePath(QStringLiteral("first.sl2")));
    // Read back from the file, the first row is no longer marked fixed, yet it exports the same
    // bytes.
    EXPECT_EQ(Rows(), QStringList({"480.000 A B 10mW", "999.999 Generic G 10mW", QStringLiteral("705.000 A Hé 10mW")}));
    // A name without an extension also gets .sl2.
    Export(m_dir.filePath(QStringLiteral("second")));
    EXPECT_EQ(Bytes(m_dir.filePath(QStringLiteral("second.sl2"))), first);

    List()->selectAll();
    QMetaObject::invokeMethod(m_page, "removeEntry");
    // An upper-case .SL2 name is kept, and an empty list writes an empty file that exists, since
    // Bytes returns nothing rather than the marker.
    Export(m_dir.filePath(QStringLiteral("EMPTY.SL2")));
    EXPECT_EQ(m_prompt.AskedTexts().last(), QStringLiteral("Exported 0 frequencies."));
    EXPECT_EQ(Bytes(m_dir.filePath(QStringLiteral("EMPTY.SL2"))), QByteArray());
    EXPECT_TRUE(m_prompt.AllAnswered());
}

TEST_F(OnAirManual, ExportLargeFrequenciesAsPlainKHzAndReportsAFailedWrite)
{
    // The band W catalogue is loaded before the page is entered, so the page offers W.
    LoadCatalogue("series=A\nband={W;25;T;;;;;;;1000000 2000000}\nrules={median;10mW;0;0;300;0;0;0;0;0;;;;;;}\n");
    m_wizard->EnterForward();
    Choose("A", "W");
    // Six digits before the point do not fit the mask, so the list gets it from a file.
    QFile source(m_dir.filePath(QStringLiteral("big.sl2")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("1500000,A,W,10mW\r\n");
    source.close();
    m_prompt.PushButton(QMessageBox::Ok);
    Import(source.fileName());
    Export(m_dir.filePath(QStringLiteral("big-out.sl2")));
    // 1500000 kHz is written as plain digits, with no point.
    EXPECT_EQ(Bytes(m_dir.filePath(QStringLiteral("big-out.sl2"))), QByteArray("1500000,A,W,10mW\r\n"));

    // A folder where the file should be: nothing replaces it.
    const QString blocked = m_dir.filePath(QStringLiteral("blocked.sl2"));
    // A folder occupies the export path, so the write cannot create the file.
    ASSERT_TRUE(QDir().mkpath(blocked + "/inside"));
    Export(blocked);
    EXPECT_EQ(m_prompt.AskedSoFar().last().title, QStringLiteral("Write Error"));
    EXPECT_EQ(m_prompt.AskedSoFar().last().text, QStringLiteral("Could not write to file ") + blocked);
    EXPECT_TRUE(QFileInfo(blocked + "/inside").isDir());
    // A failed write leaves the remembered folder at the last successful export.
    EXPECT_EQ(QSettings().value("Groups Directory").toString(), m_dir.path());
}
