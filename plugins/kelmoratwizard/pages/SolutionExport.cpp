/*
 * Turns a solution's device results into the files of a solution folder. mergeDeviceResults joins
 * the entries of each series, band and power. SolutionFolderFiles builds the bytes of one .sl2
 * file and of one .grp file per merged entry, using helpers that keep file names legal and unique.
 * WriteSolutionFolder saves the files, and ExportedFilesText lists their names for the user.
 * chooseSolutionFolder asks the user for the target folder.
 */
#include "SolutionExport.h"

#include "ZarvoFileDialog.h"
#include "ZarvoPrompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>

#include <map>
#include <tuple>

namespace
{
// One group: the key text decides the order, the fields tell apart keys whose
// texts are equal ("A_B" + "C" and "A" + "B_C").
using MergeKey = std::tuple<QString, QString, QString, QString>;

// Replaces slashes, backslashes, colons, control characters and DEL with "_". A name of "." or
// ".." becomes "_" so it cannot point at the folder itself or at its parent.
QString SafeFileName(QString name)
{
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20
            || c.unicode() == 0x7f)
            c = QLatin1Char('_');
    if (name == QStringLiteral(".") || name == QStringLiteral(".."))
        name = QStringLiteral("_");
    return name;
}

// Names differing only in case are one file on some file systems.
QString Unused(const QString& base, const QString& suffix, QSet<QString>* taken)
{
    QString name = base + suffix;
    // Numbers start at 2 and the test uses lower case, so "A_B.grp" after "a_b.grp" becomes "A_B
    // (2).grp".
    for (int n = 2; taken->contains(name.toLower()); ++n)
        name = QStringLiteral("%1 (%2)%3").arg(base, QString::number(n), suffix);
    taken->insert(name.toLower());
    return name;
}
}

QList<KelmoratDeviceResult> mergeDeviceResults(const QList<KelmoratDeviceResult>& results)
{
    std::map<MergeKey, QList<KelmoratDeviceResult>> groups;
    for (const KelmoratDeviceResult& entry : results) {
        const QString text = QStringLiteral("%1_%2_%3").arg(entry.series, entry.band, entry.txPower);
        qDebug() << "Found" << entry.frequencies.size() << text;
        groups[MergeKey(text, entry.series, entry.band, entry.txPower)].append(entry);
    }
    QList<KelmoratDeviceResult> merged;
    for (const auto& [key, entries] : groups) {
        // A group exists only after an entry has been appended to it, so first() always finds an
        // entry.
        KelmoratDeviceResult sum = entries.first();
        sum.frequencies.clear();
        for (const KelmoratDeviceResult& entry : entries) {
            qDebug() << "Added" << entry.frequencies.size() << "to" << std::get<0>(key);
            sum.frequencies += entry.frequencies;
        }
        merged.append(sum);
    }
    return merged;
}

QString GroupFileName(const KelmoratDeviceResult& merged)
{
    QString base = QStringLiteral("%1_%2").arg(merged.series, merged.band);
    if (merged.txPower != QStringLiteral("N/A")) {
        // Text shorter than two characters is kept whole, for example "100mW" becomes "100"; the
        // fixed suffix is added after the name is made legal.
        const QString power = merged.txPower.size() < 2 ? merged.txPower : merged.txPower.chopped(2);
        base += QLatin1Char('_') + power;
    }
    return SafeFileName(base) + QStringLiteral(".grp");
}

QList<SolutionFolderFile> SolutionFolderFiles(const QString& folderName, const QList<KelmoratDeviceResult>& solution)
{
    // The .sl2 entry starts empty and stays first because the loop only appends group files after
    // it.
    QList<SolutionFolderFile> files{{folderName + QStringLiteral(".sl2"), QByteArray()}};
    QSet<QString> taken;
    for (const KelmoratDeviceResult& entry : mergeDeviceResults(solution)) {
        const QString name = GroupFileName(entry);
        // chopped(4) removes ".grp" so that any " (n)" goes before the suffix.
        SolutionFolderFile group{Unused(name.chopped(4), QStringLiteral(".grp"), &taken), QByteArray()};
        int channel = 1;
        for (const KelmoratFrequency& f : entry.frequencies) {
            // Each frequency adds "kHz,series,band,power" to the solution file and "channel, kHz"
            // to its own group file. Channel numbers restart at 1 for each group. Lines end in CR
            // LF and are encoded as Latin-1.
            files.first().bytes += QStringLiteral("%1,%2,%3,%4\r\n")
                                       .arg(f.toKHzString(), entry.series, entry.band, f.txPower())
                                       .toLatin1();
            group.bytes += QStringLiteral("%1, %2\r\n").arg(channel++).arg(f.kHz).toLatin1();
        }
        files.append(group);
    }
    return files;
}

QStringList WriteSolutionFolder(const QString& folder, const QList<SolutionFolderFile>& files)
{
    QStringList failed;
    for (const SolutionFolderFile& entry : files) {
        QSaveFile file(folder + QDir::separator() + entry.name);
        // Evaluation stops at the first failure: a failed open, a short write or a failed commit.
        // QSaveFile replaces the target only on commit, so a failed file leaves any earlier file
        // in place.
        if (!file.open(QIODevice::WriteOnly) || file.write(entry.bytes) != entry.bytes.size() || !file.commit())
            failed << entry.name;
    }
    return failed;
}

QString ExportedFilesText(const QStringList& names)
{
    QString text;
    for (int i = 0; i < names.size() && i < 20; ++i)
        text += QStringLiteral("%1. %2\n").arg(QString::number(i + 1), names[i]);
    // A count of zero or less adds nothing: 23 names give 20 numbered lines and then "and 3
    // others...".
    const int others = names.size() - 20;
    if (others == 1)
        text += QCoreApplication::translate("SynthesizedFrequencyTablesPage", "and %1 other...").arg(others);
    else if (others > 1)
        text += QCoreApplication::translate("SynthesizedFrequencyTablesPage", "and %1 others...").arg(others);
    return text;
}

// Shows a directory-only dialog with the labels "Solution Name" and "Save". It returns the first
// selected path, or an empty string when the dialog is not accepted or nothing was selected.
QString chooseSolutionFolder(QWidget* parent, const QString& caption, const QString& directory)
{
    ZarvoFileDialog dialog(parent, caption, directory);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setLabelText(QFileDialog::FileName, QCoreApplication::translate("ZarvoFileDialog", "Solution Name"));
    dialog.setLabelText(QFileDialog::Accept, QCoreApplication::translate("ZarvoFileDialog", "Save"));
    if (ZarvoPrompt::Instance().ExecDialog(&dialog) != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}
