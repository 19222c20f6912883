/*
 * Installs itself as the process-wide prompt while it lives and queues the answers a test pushes.
 * Each prompt method first records what was asked, then takes the front answer if it is of the
 * matching kind. An empty queue or a wrong kind adds a gtest failure and returns that dialog's
 * cancel value. Open and save dialogs share FileDialog, which handles a typed name as a real
 * dialog would: it resolves the folder, adds the default suffix and asks before replacing a file,
 * taking a Button answer from the same queue. The destructor uninstalls and fails the test for any
 * answers left over.
 */
#include "ScriptedPrompt.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

ScriptedPrompt::ScriptedPrompt()
{
    ZarvoPrompt::SetInstance(this);
}

ScriptedPrompt::~ScriptedPrompt()
{
    ZarvoPrompt::SetInstance(nullptr);
    // An answer nobody asked for means an expected dialog never came.
    if (!m_answers.empty())
        ADD_FAILURE() << m_answers.size() << " scripted answer(s) were never asked for";
}

void ScriptedPrompt::PushButton(QMessageBox::StandardButton button)
{
    Answer answer{Answer::Button};
    answer.button = button;
    m_answers.push_back(answer);
}

void ScriptedPrompt::PushFileName(const QString& fileName, const QString& selectedFilter)
{
    Answer answer{Answer::Text};
    answer.text = fileName;
    answer.filter = selectedFilter;
    m_answers.push_back(answer);
}

void ScriptedPrompt::PushTypedName(const QString& name, const QString& selectedFilter)
{
    PushFileName(name, selectedFilter);
    // Marks the answer PushFileName has just queued.
    m_answers.back().typed = true;
}

void ScriptedPrompt::PushColor(const QColor& color)
{
    Answer answer{Answer::Colour};
    answer.color = color;
    m_answers.push_back(answer);
}

void ScriptedPrompt::PushDialog(std::function<int(QDialog*)> handler)
{
    Answer answer{Answer::Dialog};
    answer.handler = std::move(handler);
    m_answers.push_back(answer);
}

QStringList ScriptedPrompt::AskedTexts() const
{
    QStringList texts;
    for (const Asked& asked : m_asked)
        texts << asked.text;
    return texts;
}

// On a kind mismatch the front answer is left in place, so the next dialog is offered it again.
bool ScriptedPrompt::Take(Answer::Kind kind, const QString& what, Answer* out)
{
    if (m_answers.empty()) {
        ADD_FAILURE() << "unscripted dialog: " << what.toStdString();
        return false;
    }
    if (m_answers.front().kind != kind) {
        ADD_FAILURE() << "scripted answer of another kind for: " << what.toStdString();
        return false;
    }
    *out = m_answers.front();
    m_answers.pop_front();
    return true;
}

QMessageBox::StandardButton ScriptedPrompt::Message(QMessageBox::Icon, QWidget*, const QString& title,
                                                    const QString& text, QMessageBox::StandardButtons,
                                                    QMessageBox::StandardButton)
{
    // Recorded before the answer is taken, so AskedSoFar also lists dialogs that had no answer.
    m_asked.append({QStringLiteral("message"), title, text});
    Answer answer{Answer::Button};
    // Cancel when no Button answer was available.
    return Take(Answer::Button, title + QStringLiteral(": ") + text, &answer) ? answer.button
                                                                               : QMessageBox::Cancel;
}

QString ScriptedPrompt::OpenFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter,
                                     QString* selectedFilter, const QString& defaultSuffix)
{
    return FileDialog(QStringLiteral("open"), caption, dir, filter, selectedFilter, defaultSuffix);
}

QString ScriptedPrompt::SaveFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter,
                                     QString* selectedFilter, const QString& defaultSuffix)
{
    return FileDialog(QStringLiteral("save"), caption, dir, filter, selectedFilter, defaultSuffix);
}

QString ScriptedPrompt::FileDialog(const QString& kind, const QString& caption, const QString& dir,
                                   const QString& filter, QString* selectedFilter, const QString& defaultSuffix)
{
    // Recorded once, even when a refused replacement makes the loop take another answer.
    m_asked.append({kind, caption, dir, filter, defaultSuffix});
    for (;;) {
        Answer answer{Answer::Text};
        // Empty text means cancelled; selectedFilter is then left untouched.
        if (!Take(Answer::Text, caption, &answer) || answer.text.isEmpty())
            return QString();
        QString path = answer.text;
        if (answer.typed) {
            // dir may be a folder or a proposed file. With "/tmp/out/report.pdf", which is not a
            // folder, the typed "plot" and suffix "pdf" become "/tmp/out/plot.pdf".
            const QFileInfo proposed(dir);
            const QDir folder(proposed.isDir() ? dir : proposed.path());
            // A typed absolute name is kept as it is.
            path = folder.absoluteFilePath(path);
            // As Qt's dialog does: only a last part without any dot gets the suffix.
            if (!defaultSuffix.isEmpty() && !QFileInfo(path).fileName().contains(QLatin1Char('.')))
                path += QLatin1Char('.') + defaultSuffix;
            const QString question = ZarvoPrompt::ReplaceQuestion(QFileInfo(path).fileName());
            // Only a save onto an existing file asks. The question goes through this object's own
            // Message, so it is recorded and uses the next Button answer; anything but Yes loops
            // back for the next Text answer.
            if (kind == QLatin1String("save") && QFileInfo::exists(path)
                && Message(QMessageBox::Warning, nullptr, caption, question, QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::No)
                       != QMessageBox::Yes)
                continue;
        }
        // With filter "Images (*.png);;All (*)" and no filter in either the answer or the caller's
        // string, the result is "Images (*.png)". A value the caller already set is kept.
        if (selectedFilter) {
            // The filter shown first when the user chose none.
            if (!answer.filter.isEmpty())
                *selectedFilter = answer.filter;
            else if (selectedFilter->isEmpty())
                *selectedFilter = filter.section(QStringLiteral(";;"), 0, 0);
        }
        return path;
    }
}

QString ScriptedPrompt::ExistingDirectory(QWidget*, const QString& caption, const QString& dir)
{
    // Answers come from PushFileName; the typed flag is ignored here and the text is returned as
    // pushed.
    m_asked.append({QStringLiteral("directory"), caption, dir});
    Answer answer{Answer::Text};
    return Take(Answer::Text, caption, &answer) ? answer.text : QString();
}

QColor ScriptedPrompt::Color(const QColor&, QWidget*, const QString& title)
{
    m_asked.append({QStringLiteral("color"), title, QString()});
    Answer answer{Answer::Colour};
    // An invalid QColor when no Colour answer was available.
    return Take(Answer::Colour, title, &answer) ? answer.color : QColor();
}

int ScriptedPrompt::ExecDialog(QDialog* dialog)
{
    // A null dialog is recorded with an empty title.
    const QString title = dialog ? dialog->windowTitle() : QString();
    m_asked.append({QStringLiteral("dialog"), title, QString()});
    Answer answer{Answer::Dialog};
    if (!Take(Answer::Dialog, QStringLiteral("dialog ") + title, &answer))
        return QDialog::Rejected;
    // The real dialog is never executed. The handler's return value is the result, and with no
    // handler the result is Accepted.
    return answer.handler ? answer.handler(dialog) : QDialog::Accepted;
}

bool ScriptedPrompt::OpenUrl(const QUrl& url)
{
    // The URL is only recorded; the result is whatever openUrlResult holds.
    openedUrls.append(url);
    return openUrlResult;
}
