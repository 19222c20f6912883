// A program that goes live, waits for one line on its standard input, goes
// offline and ends at once: the link's tests check that the daemon it started
// does not outlive it. It prints "live" once the daemon has been started.
#include "CRavikRandom.h"
#include "RavikInteractor.h"

#include <QCoreApplication>
#include <QSettings>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The daemon takes its port from its environment; the link sends to the
    // discard port.
    QSettings(QStringLiteral("Zarvo"), QStringLiteral("Ravik Server")).setValue(QStringLiteral("Local UDP port"), 9);
    CRavikRandom random;
    auto* link = new RavikInteractor(&random, nullptr);
    link->Start();
    std::printf("live\n");
    std::fflush(stdout);
    char line[64];
    if (!std::fgets(line, sizeof line, stdin))
        return 2;
    delete link;
    return 0;
}
