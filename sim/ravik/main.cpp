// Ravik: a simulated device-network daemon. It speaks the link's datagrams on
// the loopback address and stands in for the receivers of a JSON world; see
// the README for its options and control commands.
#include "CSimBandPlans.h"
#include "CSimNetwork.h"
#include "CSimServer.h"
#include "CSimWorld.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSettings>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
int SignalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(SignalPipe[1], &byte, 1);
}

void Fail(const QString& text)
{
    std::fprintf(stderr, "Ravik simulator: %s\n", qPrintable(text));
    std::fflush(stderr);
}

// An option from the command line, else from its environment variable.
struct Options
{
    QString port;
    QString config;
    QString controlPort;
    QString bands;
    QString log;
    QString seed;
};

bool ReadOptions(const QStringList& arguments, Options* options, QString* error)
{
    options->port = qEnvironmentVariable("ZARVO_SIM_RAVIK_PORT");
    options->config = qEnvironmentVariable("ZARVO_SIM_RAVIK_CONFIG");
    options->controlPort = qEnvironmentVariable("ZARVO_SIM_RAVIK_CONTROL_PORT");
    options->bands = qEnvironmentVariable("ZARVO_SIM_RAVIK_BANDS");
    options->log = qEnvironmentVariable("ZARVO_SIM_RAVIK_LOG");
    options->seed = qEnvironmentVariable("ZARVO_SIM_RAVIK_SEED");
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& name = arguments.at(i);
        QString* target = name == QLatin1String("--port") ? &options->port
            : name == QLatin1String("--config")          ? &options->config
            : name == QLatin1String("--control-port")    ? &options->controlPort
            : name == QLatin1String("--bands")           ? &options->bands
            : name == QLatin1String("--log")             ? &options->log
            : name == QLatin1String("--seed")            ? &options->seed
                                                         : nullptr;
        if (!target || i + 1 >= arguments.size()) {
            *error = QStringLiteral("usage: Ravik [--port N] [--config FILE] [--control-port N] [--bands DIR] "
                                    "[--log FILE] [--seed N]");
            return false;
        }
        *target = arguments.at(++i);
    }
    return true;
}

bool Port(const QString& text, quint16* port)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0 || value > 65535)
        return false;
    *port = static_cast<quint16>(value);
    return true;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    QString error;
    if (!ReadOptions(QCoreApplication::arguments(), &options, &error)) {
        Fail(error);
        return 2;
    }

    quint16 udpPort = 0;
    quint16 controlPort = 0;
    if (options.port.isEmpty()) {
        // The store the program reads its side of the link from.
        const QSettings store(QStringLiteral("Zarvo"), QStringLiteral("Ravik Server"));
        options.port = QString::number(store.value(QStringLiteral("Local UDP port"), 2200).toInt());
    }
    if (!Port(options.port, &udpPort) || (!options.controlPort.isEmpty() && !Port(options.controlPort, &controlPort))) {
        Fail(QStringLiteral("a port is not a number from 0 to 65535"));
        return 2;
    }

    CSimWorld world;
    if (!options.config.isEmpty() && !world.Load(options.config, &error)) {
        Fail(QStringLiteral("bad world %1: %2").arg(options.config, error));
        return 2;
    }
    CSimBandPlans bands;
    bands.Load(options.bands.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/Bands")
                                       : options.bands);
    if (!world.CheckBands(bands, &error)) {
        Fail(error);
        return 2;
    }

    bool seedOk = true;
    const quint64 seed = options.seed.isEmpty() ? static_cast<quint64>(QDateTime::currentMSecsSinceEpoch())
                                                : options.seed.toULongLong(&seedOk);
    if (!seedOk) {
        Fail(QStringLiteral("the seed is not a number"));
        return 2;
    }
    CSimNetwork network(&bands, seed);
    network.SetCarriers(world.m_carriers);
    QFile log;
    if (!options.log.isEmpty()) {
        log.setFileName(options.log);
        if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            Fail(QStringLiteral("cannot write the log %1").arg(options.log));
            return 2;
        }
        network.m_log = [&log](const QString& line) {
            log.write((line + QLatin1Char('\n')).toLatin1());
            log.flush();
        };
    }

    CSimServer server(&network);
    bool udpTaken = false;
    if (!server.Listen(udpPort, controlPort, &error, &udpTaken)) {
        Fail(error);
        return udpTaken ? 3 : 2;
    }
    for (const CSimReceiverConfig& receiver : std::as_const(world.m_receivers)) {
        if (!network.AddReceiver(receiver, &error)) {
            Fail(error);
            return 2;
        }
    }

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, SignalPipe) == 0) {
        auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::exit(0); });
        std::signal(SIGTERM, OnSignal);
        std::signal(SIGINT, OnSignal);
    }

    std::printf("Ravik simulator: udp 127.0.0.1:%u control 127.0.0.1:%u\n", server.UdpPort(), server.ControlPort());
    std::fflush(stdout);
    return app.exec();
}
