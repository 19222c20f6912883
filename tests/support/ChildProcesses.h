#pragma once

#include <QByteArray>
#include <QList>

// Processes as the system lists them (/proc), for tests and benchmarks that
// check which child programs run: a daemon a link started, one left behind.
namespace ChildProcesses
{
// The children of parent whose program name is name, ended ones that were not
// yet reaped included.
QList<qint64> Of(qint64 parent, const QByteArray& name);
// The children of parent, their children and so on, of any name.
QList<qint64> Descendants(qint64 parent);
// Whether the process exists and has not ended.
bool Runs(qint64 pid);
}
