/*
 * Reads /proc to find processes. AllProcesses lists each numeric entry, and ReadStat parses its
 * stat line into name, state and parent. Of filters that list by parent and name, Descendants
 * walks it downward from a parent, and Runs checks one pid's state.
 */
#include "ChildProcesses.h"

#include <QDir>
#include <QFile>
#include <QPair>

namespace
{
struct Stat
{
    QByteArray name;
    char state = 0;
    qint64 parent = 0;
};

// "pid (name) state ppid ..."; the name may hold blanks, so read after its ')'.
bool ReadStat(qint64 pid, Stat* stat)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = file.readAll();
    // The last ')' ends the name, so a name that itself holds ')' or blanks still parses.
    const int open = line.indexOf('(');
    const int close = line.lastIndexOf(')');
    if (open < 0 || close < open)
        return false;
    // Skips ") ". For "12 (a b) S 1 ..." rest starts "S", "1", giving state 'S' and parent 1.
    const QList<QByteArray> rest = line.mid(close + 2).split(' ');
    if (rest.size() < 2 || rest.at(0).isEmpty())
        return false;
    stat->name = line.mid(open + 1, close - open - 1);
    stat->state = rest.at(0).at(0);
    stat->parent = rest.at(1).toLongLong();
    return true;
}

// Every process the system lists, with what its stat holds.
QList<QPair<qint64, Stat>> AllProcesses()
{
    QList<QPair<qint64, Stat>> processes;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        Stat stat;
        // Non-numeric entries such as "self" fail the number test. A process that ends between the
        // listing and the read fails ReadStat; either way the entry is skipped.
        if (number && ReadStat(pid, &stat))
            processes.append({pid, stat});
    }
    return processes;
}
}

QList<qint64> ChildProcesses::Of(qint64 parent, const QByteArray& name)
{
    QList<qint64> children;
    for (const auto& [pid, stat] : AllProcesses())
        if (stat.parent == parent && stat.name == name)
            children.append(pid);
    return children;
}

QList<qint64> ChildProcesses::Descendants(qint64 parent)
{
    const QList<QPair<qint64, Stat>> processes = AllProcesses();
    // Breadth-first: found grows while it is walked, so children of each newly found pid are
    // searched too. The seed is dropped at the end.
    QList<qint64> found{parent};
    for (int i = 0; i < found.size(); ++i)
        for (const auto& [pid, stat] : processes)
            if (stat.parent == found.at(i))
                found.append(pid);
    found.removeFirst();
    return found;
}

bool ChildProcesses::Runs(qint64 pid)
{
    Stat stat;
    // 'Z' (zombie) and 'X' (dead) count as ended even though their stat can still be read.
    return ReadStat(pid, &stat) && stat.state != 'Z' && stat.state != 'X';
}
