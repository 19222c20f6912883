#pragma once

#include "ZarvoPrompt.h"

#include <QList>
#include <QStringList>

#include <deque>
#include <functional>

// Answers the program's dialogs from a script, in order, and records what was
// asked. Installed while it lives. A dialog with no scripted answer fails the
// test and is answered as if cancelled.
class ScriptedPrompt : public IZarvoPrompt
{
public:
    struct Asked
    {
        QString kind;   // "message", "open", "save", "directory", "color", "dialog"
        QString title;
        QString text;   // for file dialogs the folder or proposed file
        // File dialogs: the filters offered and the default suffix.
        QString filter;
        QString defaultSuffix;
    };

    ScriptedPrompt();
    ~ScriptedPrompt() override;

    void PushButton(QMessageBox::StandardButton button);
    // What a dialog returns as it stands (also directories); empty = cancelled.
    // selectedFilter is the filter the user chose; empty = the one shown first.
    void PushFileName(const QString& fileName, const QString& selectedFilter = QString());
    // A name the user types into a file dialog, which treats it as the real
    // one does: a relative name lies in the dialog's folder, the default
    // suffix is added to a name without one, and a save dialog asks its
    // question before it replaces a file (answered by the next scripted
    // button: Yes takes the name, anything else keeps the dialog open for the
    // next scripted answer).
    void PushTypedName(const QString& name, const QString& selectedFilter = QString());
    void PushColor(const QColor& color);           // invalid = cancelled
    void PushDialog(std::function<int(QDialog*)> handler);

    const QList<Asked>& AskedSoFar() const { return m_asked; }
    QStringList AskedTexts() const;
    bool AllAnswered() const { return m_answers.empty(); }

    QList<QUrl> openedUrls;
    bool openUrlResult = true;

    QMessageBox::StandardButton Message(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    using IZarvoPrompt::OpenFileName;
    using IZarvoPrompt::SaveFileName;
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                         QString* selectedFilter, const QString& defaultSuffix) override;
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                         QString* selectedFilter, const QString& defaultSuffix) override;
    QString ExistingDirectory(QWidget* parent, const QString& caption, const QString& dir) override;
    QColor Color(const QColor& initial, QWidget* parent, const QString& title) override;
    int ExecDialog(QDialog* dialog) override;
    bool OpenUrl(const QUrl& url) override;

private:
    struct Answer
    {
        enum Kind { Button, Text, Colour, Dialog } kind;
        QMessageBox::StandardButton button = QMessageBox::NoButton;
        QString text;
        QString filter;
        bool typed = false;
        QColor color;
        std::function<int(QDialog*)> handler;
    };
    bool Take(Answer::Kind kind, const QString& what, Answer* out);
    QString FileDialog(const QString& kind, const QString& caption, const QString& dir, const QString& filter,
                       QString* selectedFilter, const QString& defaultSuffix);

    std::deque<Answer> m_answers;
    QList<Asked> m_asked;
};
