#pragma once

#include <QFileDialog>

// The folder dialog of a solution export: accepting the name of an existing
// folder opens it; a new name is created as a folder (with missing parents)
// and accepted. Qt's own dialog, so that accept() is ours.
class ZarvoFileDialog : public QFileDialog
{
    Q_OBJECT

public:
    ZarvoFileDialog(QWidget* parent, const QString& caption, const QString& directory);

protected slots:
    void accept() override;
};
