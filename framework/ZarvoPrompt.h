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
    virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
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
}
