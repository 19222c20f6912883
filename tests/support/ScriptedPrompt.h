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
        QString text;
    };

    ScriptedPrompt();
    ~ScriptedPrompt() override;

    void PushButton(QMessageBox::StandardButton button);
    void PushFileName(const QString& fileName);   // also directories; empty = cancelled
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
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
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
        QColor color;
        std::function<int(QDialog*)> handler;
    };
    bool Take(Answer::Kind kind, const QString& what, Answer* out);

    std::deque<Answer> m_answers;
    QList<Asked> m_asked;
};
