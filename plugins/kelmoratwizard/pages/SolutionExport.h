#pragma once

#include "KelmoratRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// A solution folder: one solution file ("<folder name>.sl2") and one custom
// group file (".grp") per series, band and transmit power of the solution.

// The entries of one series, band and power as one entry each (the first
// one's fields, the frequencies of all of them in turn), in the order of the
// "series_band_power" text.
QList<KelmoratDeviceResult> mergeDeviceResults(const QList<KelmoratDeviceResult>& results);

// "series_band.grp" for the power "N/A", else "series_band_power.grp" with the
// power's last two characters ("mW") dropped; characters no file name can
// hold become "_".
QString GroupFileName(const KelmoratDeviceResult& merged);

class SolutionFolderFile
{
public:
    QString name;
    QByteArray bytes;
};

// The files of the folder: the solution file first, then the group file of
// each merged entry. A group file name already taken gets " (2)", " (3)"...
QList<SolutionFolderFile> SolutionFolderFiles(const QString& folderName, const QList<KelmoratDeviceResult>& solution);

// Writes each file into the folder, each whole or not at all; the names of
// those that could not be written.
QStringList WriteSolutionFolder(const QString& folder, const QList<SolutionFolderFile>& files);

// "1. name\n" for the first 20 names, then how many others there are.
QString ExportedFilesText(const QStringList& names);

// Asks for the name of a new folder in directory and creates it; an empty
// text when the user cancelled.
QString chooseSolutionFolder(QWidget* parent, const QString& caption, const QString& directory);
