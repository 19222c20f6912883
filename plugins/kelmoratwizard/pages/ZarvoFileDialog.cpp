/*
 * A folder dialog whose accept opens an existing folder instead of closing; any other name is
 * created as a folder, with missing parents, before the dialog closes.
 */
#include "ZarvoFileDialog.h"

#include <QDir>
#include <QFileInfo>

ZarvoFileDialog::ZarvoFileDialog(QWidget* parent, const QString& caption, const QString& directory)
    : QFileDialog(parent, caption, directory, QString())
{
    setOption(QFileDialog::DontUseNativeDialog, true);
}

void ZarvoFileDialog::accept()
{
    const QStringList paths = selectedFiles();
    if (paths.isEmpty()) {
        // With nothing selected, the base dialog decides.
        QFileDialog::accept();
        return;
    }
    const QString path = paths.first();
    if (QFileInfo(path).isDir()) {
        // Choosing an existing folder enters it and keeps the dialog open.
        setDirectory(path);
        return;
    }
    // A name that cannot be made keeps the dialog open for another.
    if (QDir().mkpath(path))
        QFileDialog::accept();
}
