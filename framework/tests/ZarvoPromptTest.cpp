#include "ScriptedPrompt.h"
#include "ZarvoPrompt.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace
{
// Works the real modal dialogs as they come up: each step gets the modal
// widget and says whether it was its turn. A step only queues what it does,
// so that a dialog that opens another (the replace question) is not run
// from inside the step.
class ModalDriver
{
public:
    using Step = std::function<bool(QWidget*)>;

    explicit ModalDriver(std::deque<Step> steps)
        : m_steps(std::move(steps))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (m_steps.empty() || m_giveUp.hasExpired()) {
                // Nothing more was expected: end it rather than hang.
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    QTimer::singleShot(0, dialog, &QDialog::reject);
                return;
            }
            if (m_steps.front()(modal))
                m_steps.pop_front();
        });
        m_timer.start(20);
    }

    bool AllDone() const { return m_steps.empty(); }

    // Types name into a file dialog and presses its accept button.
    static Step Type(const QString& name, QString* defaultSuffix = nullptr)
    {
        return [name, defaultSuffix](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            auto* edit = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!edit)
                return false;
            if (defaultSuffix)
                *defaultSuffix = dialog->defaultSuffix();
            // Key by key into the focused field, as the dialog follows what is typed there.
            QApplication::setActiveWindow(dialog);
            edit->setFocus();
            edit->clear();
            QTest::keyClicks(edit, name);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            return true;
        };
    }
    // Answers a message box with button, keeping its text.
    static Step Answer(QMessageBox::StandardButton button, QString* text)
    {
        return [button, text](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box || !box->button(button))
                return false;
            *text = box->text();
            QTimer::singleShot(0, box->button(button), &QAbstractButton::click);
            return true;
        };
    }

private:
    std::deque<Step> m_steps;
    QTimer m_timer;
    QDeadlineTimer m_giveUp{20000};
};

class ZarvoPromptTest : public ::testing::Test
{
protected:
    ZarvoPromptTest()
    {
        QFile old(Path(QStringLiteral("show.scn")));
        if (old.open(QIODevice::WriteOnly))
            old.write("old scene");
    }

    QString Path(const QString& name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
};
}

TEST_F(ZarvoPromptTest, TheRealSaveDialogAddsTheSuffixAndNamesTheRealFileBeforeReplacingIt)
{
    QString suffix;
    QString question;
    ModalDriver driver({ModalDriver::Type(QStringLiteral("show"), &suffix),
                        ModalDriver::Answer(QMessageBox::No, &question),
                        ModalDriver::Type(QStringLiteral("fresh"))});
    const QString path = ZarvoPrompt::Instance().SaveFileName(nullptr, QStringLiteral("Save as..."),
                                                              Path(QStringLiteral("Untitled Scene.scn")),
                                                              QStringLiteral("Scene Files (*.scn)"), nullptr,
                                                              QStringLiteral("scn"));
    EXPECT_TRUE(driver.AllDone());
    EXPECT_EQ(suffix, QStringLiteral("scn"));
    EXPECT_EQ(question, QStringLiteral("show.scn already exists.\nDo you want to replace it?"));
    EXPECT_EQ(path, Path(QStringLiteral("fresh.scn")));
}

// A long title over a short question: the box is wide enough for the whole
// title in a bold face beside the frame's icon and three buttons (each at
// least a line high), so the window manager does not shorten it.
TEST_F(ZarvoPromptTest, TheRealMessageBoxHoldsItsWholeTitle)
{
    const QString title = QStringLiteral("Frequency Compatibility Calculator");
    int width = 0;
    ModalDriver driver({[&width](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || !box->isVisible())
            return false;
        width = box->width();
        QTimer::singleShot(0, box->button(QMessageBox::No), &QAbstractButton::click);
        return true;
    }});
    EXPECT_EQ(ZarvoPrompt::Question(nullptr, title, QStringLiteral("Are you sure? All data will be lost.")),
              QMessageBox::No);
    EXPECT_TRUE(driver.AllDone());
    QFont bold = QApplication::font("QMessageBox");
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    EXPECT_GE(width, metrics.horizontalAdvance(title) + 4 * metrics.height());
}

TEST_F(ZarvoPromptTest, TheRealOpenDialogFindsATypedNameWithItsSuffix)
{
    QString filter = QStringLiteral("Scene Files (*.scn)");
    ModalDriver driver({ModalDriver::Type(QStringLiteral("show"))});
    const QString path = ZarvoPrompt::Instance().OpenFileName(nullptr, QStringLiteral("Open"), m_folder.path(),
                                                              QStringLiteral("All Files (*);;Scene Files (*.scn)"),
                                                              &filter, QStringLiteral("scn"));
    EXPECT_TRUE(driver.AllDone());
    EXPECT_EQ(path, Path(QStringLiteral("show.scn")));
    EXPECT_EQ(filter, QStringLiteral("Scene Files (*.scn)"));
}

TEST_F(ZarvoPromptTest, ANameCompletedByTheProgramIsNotWrittenOverWithoutAsking)
{
    ScriptedPrompt prompt;
    const QString title = QStringLiteral("Product");
    // Ending in the suffix already: nothing to ask, whatever the case.
    EXPECT_EQ(ZarvoPrompt::CompleteSaveName(nullptr, title, Path("show.scn"), QStringLiteral("scn")), Path("show.scn"));
    EXPECT_EQ(ZarvoPrompt::CompleteSaveName(nullptr, title, Path("a.SCN"), QStringLiteral("scn")), Path("a.SCN"));
    // A new file: completed without a question.
    EXPECT_EQ(ZarvoPrompt::CompleteSaveName(nullptr, title, Path("new"), QStringLiteral("scn")), Path("new.scn"));
    EXPECT_TRUE(prompt.AskedSoFar().isEmpty());

    prompt.PushButton(QMessageBox::No);
    EXPECT_TRUE(ZarvoPrompt::CompleteSaveName(nullptr, title, Path("show"), QStringLiteral("scn")).isEmpty());
    prompt.PushButton(QMessageBox::Yes);
    EXPECT_EQ(ZarvoPrompt::CompleteSaveName(nullptr, title, Path("show"), QStringLiteral("scn")), Path("show.scn"));
    ASSERT_EQ(prompt.AskedSoFar().size(), 2);
    EXPECT_EQ(prompt.AskedSoFar().at(0).title, title);
    EXPECT_EQ(prompt.AskedSoFar().at(0).text, ZarvoPrompt::ReplaceQuestion(QStringLiteral("show.scn")));
}

TEST_F(ZarvoPromptTest, ScriptedFileDialogsRecordTheRequestAndAnswerTheFilter)
{
    ScriptedPrompt prompt;
    const QString filters = QStringLiteral("Text (*.txt);;Web Page (*.html)");
    QString chosen;
    prompt.PushFileName(Path("report.html"), QStringLiteral("Web Page (*.html)"));
    EXPECT_EQ(ZarvoPrompt::Instance().SaveFileName(nullptr, QStringLiteral("Save Report"), m_folder.path(), filters,
                                                   &chosen, QStringLiteral("txt")),
              Path("report.html"));
    EXPECT_EQ(chosen, QStringLiteral("Web Page (*.html)"));
    EXPECT_EQ(prompt.AskedSoFar().last().kind, QStringLiteral("save"));
    EXPECT_EQ(prompt.AskedSoFar().last().filter, filters);
    EXPECT_EQ(prompt.AskedSoFar().last().defaultSuffix, QStringLiteral("txt"));

    // Without a choice the filter shown first is the answer.
    chosen.clear();
    prompt.PushFileName(Path("report.txt"));
    ZarvoPrompt::Instance().SaveFileName(nullptr, QString(), m_folder.path(), filters, &chosen, QString());
    EXPECT_EQ(chosen, QStringLiteral("Text (*.txt)"));

    // A typed name: in the dialog's folder, completed, and the dialog asks
    // before replacing; No keeps it open for the next answer.
    prompt.PushTypedName(QStringLiteral("show"));
    prompt.PushButton(QMessageBox::No);
    prompt.PushTypedName(QStringLiteral("other"));
    EXPECT_EQ(ZarvoPrompt::Instance().SaveFileName(nullptr, QStringLiteral("Save as..."),
                                                   Path(QStringLiteral("Untitled Scene.scn")), QString(), nullptr,
                                                   QStringLiteral("scn")),
              Path("other.scn"));
    EXPECT_EQ(prompt.AskedTexts().last(), ZarvoPrompt::ReplaceQuestion(QStringLiteral("show.scn")));
    EXPECT_TRUE(prompt.AllAnswered());
}
