#pragma once

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QUrl>

class QDialog;
class QWidget;

// Every modal question, message, file, colour and print dialog, and the opening of
// URLs, goes through this one service so that tests can script the answers.
class IZarvoPrompt
{
public:
    virtual ~IZarvoPrompt() = default;

    virtual QMessageBox::StandardButton Message(QMessageBox::Icon icon, QWidget* parent,
                                                const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton) = 0;
    // The file dialogs. dir is a folder, or a file whose folder opens with it
    // proposed. filter holds one or more name filters, ";;" between them;
    // selectedFilter, when given, names the filter shown first and receives
    // the one the user chose. defaultSuffix (without the dot) is added by the
    // dialog to a typed name that has none, so that the name it returns, and
    // its own question before it replaces a file, name the file that will be
    // written. An empty name means the user cancelled.
    virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter, QString* selectedFilter, const QString& defaultSuffix) = 0;
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter, QString* selectedFilter, const QString& defaultSuffix) = 0;
    // The same without a default suffix or a choice of filter.
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
    {
        return OpenFileName(parent, caption, dir, filter, nullptr, QString());
    }
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
    {
        return SaveFileName(parent, caption, dir, filter, nullptr, QString());
    }
    virtual QString ExistingDirectory(QWidget* parent, const QString& caption, const QString& dir) = 0;
    // An invalid colour means the user cancelled.
    virtual QColor Color(const QColor& initial, QWidget* parent, const QString& title) = 0;
    // Runs a prepared modal dialog (print, printer setup, page setup ...) and
    // returns its result code.
    virtual int ExecDialog(QDialog* dialog) = 0;
    // Opens a URL in the desktop's viewer; false when that failed.
    virtual bool OpenUrl(const QUrl& url) = 0;
};

namespace ZarvoPrompt
{
// The service in use; never null.
IZarvoPrompt& Instance();
// Installs a service (null restores the one that shows real dialogs). The caller
// keeps ownership.
void SetInstance(IZarvoPrompt* prompt);

QMessageBox::StandardButton Question(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton Warning(QWidget* parent, const QString& title, const QString& text,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton Information(QWidget* parent, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton Critical(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                     QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// The question a save dialog asks before it replaces a file, for the file name.
QString ReplaceQuestion(const QString& fileName);
// A name from a save dialog that does not end in "." + suffix gets it added
// here. The dialog did not ask about the name completed so, so when that
// names an existing file the user is asked (titled title) whether to replace
// it. The path to write, or an empty one when the answer was no.
QString CompleteSaveName(QWidget* parent, const QString& title, const QString& path, const QString& suffix);
}
