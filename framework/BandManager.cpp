/*
 * Looks up the shared band plan of a family among the framework's band-manager providers, and
 * holds the text helpers the band-file readers use: the sorted file list, blank removal and the
 * collection of the "#A," alias lines that follow a band line.
 */
#include "BandManager.h"

#include "IBandManager.h"
#include "IZarvoComponent.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"

#include <QDir>
#include <QTextStream>

IBandManager* FindBandManager(IZarvoFramework* framework, int family)
{
    if (!framework)
        return nullptr;
    const QList<IZarvoComponent*> providers = framework->GetComponents(IID_IBandManager, 1);
    for (IZarvoComponent* component : providers) {
        // GetInterface raises no count, so a plan passed over has nothing to give back.
        auto* manager = dynamic_cast<IBandManager*>(component->GetInterface(IID_IBandManager));
        // Only a system band manager of the requested family qualifies; the first such provider in
        // the framework's order wins.
        if (manager && manager->IsSystemBandManager() && manager->GetFamily() == family) {
            // Only the returned plan is counted, matching the caller's single release.
            ++manager->m_nRefCount;
            return manager;
        }
    }
    return nullptr;
}

QStringList BandManager::ListBandFiles(const QString& directory, const QString& pattern)
{
    QDir dir(directory);
    return dir.entryList(QStringList{pattern}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString BandManager::WithoutBlanks(QString line)
{
    return line.remove(QLatin1Char(' '));
}

bool BandManager::ReadAliasLines(QTextStream& stream, QString& line, QStringList& aliases)
{
    aliases.clear();
    // The line is compared as given, so the caller strips its blanks first; "#A,UHF" adds the
    // alias "UHF".
    while (line.startsWith(QLatin1String("#A,"))) {
        aliases.append(line.mid(3));
        line = stream.readLine();
        // On a read error the aliases collected so far stay in the list.
        if (stream.status() != QTextStream::Ok)
            return false;
        line = WithoutBlanks(line);
    }
    return true;
}
