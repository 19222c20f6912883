/*
 * Puts every modal dialog and URL opening behind one replaceable IZarvoPrompt pointer. That
 * pointer starts at a built-in DialogPrompt, which shows real Qt dialogs, and SetInstance swaps
 * it. The four message helpers differ only in the icon they pass to the current service's Message.
 * CompleteSaveName asks its replace question through the same helpers, so a scripted service
 * answers that too.
 */
#include "ZarvoPrompt.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QScreen>
#include <QSpacerItem>

#include <algorithm>

namespace
{
// A file dialog as Qt's static functions run it, told the default suffix too.
QString RunFileDialog(QFileDialog::AcceptMode mode, QWidget* parent, const QString& caption, const QString& dir,
                      const QString& filter, QString* selectedFilter, const QString& defaultSuffix)
{
    // A dialog object is built instead of calling Qt's static getOpenFileName or getSaveFileName,
    // because those take no default suffix.
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(mode);
    // Saving accepts a name that does not exist yet; opening accepts only an existing file.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(defaultSuffix);
    // With no selectedFilter, or an empty one, the dialog shows its first filter.
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    // On cancel the result is empty and *selectedFilter keeps what the caller passed.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    // value(0) gives an empty string, not an out-of-range access, when nothing was selected.
    return dialog.selectedFiles().value(0);
}

// Qt sizes a message box for its text and buttons and leaves its title little
// room, so a window manager shortens a long title over a short text ("Are you
// sure?"). The box is made as wide as its title in a bold face, beside room
// for the frame's icon and buttons.
void KeepTitleWhole(QMessageBox& box)
{
    // Only a box laid out by a QGridLayout and carrying a title is widened; any other box is left
    // as Qt sized it.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid || box.windowTitle().isEmpty())
        return;
    QFont font = box.font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    // Six line heights are kept for the frame's icon and buttons. For example, a 300 px title in a
    // face 16 px high asks for 300 + 96 = 396 px.
    int width = metrics.horizontalAdvance(box.windowTitle()) + 6 * metrics.height();
    // The width never passes half the screen's available width, for example 960 px on a screen
    // 1920 px wide.
    if (const QScreen* screen = box.screen())
        width = std::min(width, screen->availableGeometry().width() / 2);
    // A zero-height spacer with a fixed vertical policy fills a new bottom row across all columns.
    // It sets a minimum width without adding height.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// The default service: every call shows a real dialog and waits for the user.
class DialogPrompt : public IZarvoPrompt
{
public:
    QMessageBox::StandardButton Message(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override
    {
        QMessageBox box(icon, title, text, buttons, parent);
        box.setDefaultButton(defaultButton);
        KeepTitleWhole(box);
        // exec returns the pressed standard button as an int, which is cast back to the enum.
        return static_cast<QMessageBox::StandardButton>(box.exec());
    }
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                         QString* selectedFilter, const QString& defaultSuffix) override
    {
        return RunFileDialog(QFileDialog::AcceptOpen, parent, caption, dir, filter, selectedFilter, defaultSuffix);
    }
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                         QString* selectedFilter, const QString& defaultSuffix) override
    {
        return RunFileDialog(QFileDialog::AcceptSave, parent, caption, dir, filter, selectedFilter, defaultSuffix);
    }
    QString ExistingDirectory(QWidget* parent, const QString& caption, const QString& dir) override
    {
        return QFileDialog::getExistingDirectory(parent, caption, dir);
    }
    QColor Color(const QColor& initial, QWidget* parent, const QString& title) override
    {
        return QColorDialog::getColor(initial, parent, title);
    }
    // A null dialog shows nothing and counts as rejected.
    int ExecDialog(QDialog* dialog) override { return dialog ? dialog->exec() : QDialog::Rejected; }
    bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

// Both the default service and the pointer live only in this unit; the pointer starts at the
// default service.
DialogPrompt g_dialogPrompt;
IZarvoPrompt* g_prompt = &g_dialogPrompt;
}

IZarvoPrompt& ZarvoPrompt::Instance()
{
    return *g_prompt;
}

void ZarvoPrompt::SetInstance(IZarvoPrompt* prompt)
{
    // Null restores the default, so Instance always has an object to return.
    g_prompt = prompt ? prompt : &g_dialogPrompt;
}

QMessageBox::StandardButton ZarvoPrompt::Question(QWidget* parent, const QString& title, const QString& text,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton)
{
    // The icon tells the installed service which of the four helpers asked.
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

QString ZarvoPrompt::ReplaceQuestion(const QString& fileName)
{
    // The text is looked up under the "ZarvoPrompt" context, and the file name replaces %1.
    return QCoreApplication::translate("ZarvoPrompt", "%1 already exists.\nDo you want to replace it?").arg(fileName);
}

QString ZarvoPrompt::CompleteSaveName(QWidget* parent, const QString& title, const QString& path,
                                      const QString& suffix)
{
    // Suffix "png" gives ".png". A path such as "a.PNG" already ends in it (case ignored) and is
    // returned without a question.
    const QString ending = QLatin1Char('.') + suffix;
    if (path.endsWith(ending, Qt::CaseInsensitive))
        return path;
    // "a" becomes "a.png". When that file exists, the user is asked with No as the default, and
    // any answer but Yes gives an empty path.
    const QString completed = path + ending;
    const QFileInfo file(completed);
    if (file.exists()
        && Question(parent, title, ReplaceQuestion(file.fileName()), QMessageBox::Yes | QMessageBox::No,
                    QMessageBox::No)
               != QMessageBox::Yes)
        return QString();
    return completed;
}
