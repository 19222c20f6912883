#include "ZarvoPrompt.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>

namespace
{
class DialogPrompt : public IZarvoPrompt
{
public:
    QMessageBox::StandardButton Message(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override
    {
        QMessageBox box(icon, title, text, buttons, parent);
        box.setDefaultButton(defaultButton);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    }
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    }
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, dir, filter);
    }
    QString ExistingDirectory(QWidget* parent, const QString& caption, const QString& dir) override
    {
        return QFileDialog::getExistingDirectory(parent, caption, dir);
    }
    QColor Color(const QColor& initial, QWidget* parent, const QString& title) override
    {
        return QColorDialog::getColor(initial, parent, title);
    }
    int ExecDialog(QDialog* dialog) override { return dialog ? dialog->exec() : QDialog::Rejected; }
    bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

DialogPrompt g_dialogPrompt;
IZarvoPrompt* g_prompt = &g_dialogPrompt;
}

IZarvoPrompt& ZarvoPrompt::Instance()
{
    return *g_prompt;
}

void ZarvoPrompt::SetInstance(IZarvoPrompt* prompt)
{
    g_prompt = prompt ? prompt : &g_dialogPrompt;
}

QMessageBox::StandardButton ZarvoPrompt::Question(QWidget* parent, const QString& title, const QString& text,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton)
{
    return g_prompt->Message(QMessageBox::Question, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton ZarvoPrompt::Warning(QWidget* parent, const QString& title, const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton)
{
    return g_prompt->Message(QMessageBox::Warning, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton ZarvoPrompt::Information(QWidget* parent, const QString& title, const QString& text,
                                                     QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton defaultButton)
{
    return g_prompt->Message(QMessageBox::Information, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton ZarvoPrompt::Critical(QWidget* parent, const QString& title, const QString& text,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton)
{
    return g_prompt->Message(QMessageBox::Critical, parent, title, text, buttons, defaultButton);
}
