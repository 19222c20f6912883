/*
 * Turns the JSON world file named by ZARVO_SIM_SERIAL into a SimWorld. ReadWorld opens the file
 * and hands its bytes to ParseWorld, which checks the root and builds each port through ParsePort.
 * ParseWorld then calls CreateSimDevice only to learn whether the port's device entry is valid.
 * FindPort and EnumerationText answer lookups over the parsed ports in file order.
 */
#include "SimSerialWorld.h"

#include "SimSerialDevice.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace zvsim
{
namespace
{
bool ParsePort(const QJsonObject& entry, SimPortConfig* port, QString* error)
{
    // The whole entry is kept first, so the device later reads its own keys from it; on an error
    // the port is left partly filled.
    port->entry = entry;
    port->name = entry.value(QStringLiteral("name")).toString();
    if (port->name.isEmpty()) {
        *error = QStringLiteral("a port without a name");
        return false;
    }
    port->connectFails = entry.value(QStringLiteral("connect")).toString() == QLatin1String("fail");
    port->writeFails = entry.value(QStringLiteral("write")).toString() == QLatin1String("fail");
    port->cut = entry.value(QStringLiteral("cut")).toBool(false);
    // Numbers are clamped, not rejected: replyDelayMs -5 gives 0, and 700000 gives 600000.
    port->replyDelayMs = qBound(0, entry.value(QStringLiteral("replyDelayMs")).toInt(0), 600000);
    port->splitBytes = qBound(0, entry.value(QStringLiteral("split")).toInt(0), 1 << 20);
    port->splitGapMs = qBound(0, entry.value(QStringLiteral("splitGapMs")).toInt(0), 60000);
    // An absent hangMs gives 60000, so a hang lasts a minute unless released.
    port->hangMs = qBound(0, entry.value(QStringLiteral("hangMs")).toInt(60000), 600000);
    const QString hang = entry.value(QStringLiteral("hang")).toString();
    // Only "connect" or "write" sets a flag; any other hang value sets neither.
    port->hangConnect = hang == QLatin1String("connect");
    port->hangWrite = hang == QLatin1String("write");
    if (!ParseGarble(entry.value(QStringLiteral("garble")).toString(), &port->garble)) {
        *error = QStringLiteral("port %1: unknown garble \"%2\"")
                     .arg(port->name, entry.value(QStringLiteral("garble")).toString());
        return false;
    }
    return true;
}
}

const SimPortConfig* SimWorld::FindPort(const QString& name) const
{
    // Duplicate names resolve to the first port; the pointer is only valid while this world's
    // ports vector is unchanged.
    for (const SimPortConfig& port : ports)
        if (port.name == name)
            return &port;
    return nullptr;
}

QString SimWorld::EnumerationText() const
{
    // The presence of enumText decides, not its value, so the key replaces the port names whatever
    // it holds.
    if (hasEnumText)
        return enumText;
    QStringList names;
    for (const SimPortConfig& port : ports)
        names << port.name;
    // Ports SIM1 and SIM2 give "SIM1,SIM2".
    return names.join(QLatin1Char(','));
}

bool ParseWorld(const QByteArray& json, SimWorld* world, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = parseError.errorString();
        return false;
    }
    if (!document.isObject()) {
        *error = QStringLiteral("not a JSON object");
        return false;
    }
    const QJsonObject root = document.object();
    // Filled apart and copied out only at the end, so any error leaves *world as it was.
    SimWorld parsed;
    parsed.enumerateFails = root.value(QStringLiteral("enumerate")).toString() == QLatin1String("fail");
    parsed.hasEnumText = root.contains(QStringLiteral("enumText"));
    parsed.enumText = root.value(QStringLiteral("enumText")).toString();
    parsed.stateFile = root.value(QStringLiteral("stateFile")).toString();
    // A missing or non-array "ports" gives an empty array: a world with no port.
    for (const QJsonValue& value : root.value(QStringLiteral("ports")).toArray()) {
        SimPortConfig port;
        if (!value.isObject()) {
            *error = QStringLiteral("a port that is not an object");
            return false;
        }
        if (!ParsePort(value.toObject(), &port, error))
            return false;
        QString deviceError;
        // The device it makes is discarded; only a non-empty error fails the world.
        CreateSimDevice(port.entry, &deviceError);
        if (!deviceError.isEmpty()) {
            *error = QStringLiteral("port %1: %2").arg(port.name, deviceError);
            return false;
        }
        parsed.ports.push_back(port);
    }
    *world = parsed;
    return true;
}

QString WorldPath()
{
    return qEnvironmentVariable("ZARVO_SIM_SERIAL");
}

SimWorld ReadWorld()
{
    SimWorld world;
    const QString path = WorldPath();
    if (path.isEmpty())
        return world;
    QFile file(path);
    QString error;
    // Any read or parse failure logs one line and falls through to an empty world, never a partial
    // one.
    if (!file.open(QIODevice::ReadOnly))
        error = file.errorString();
    else if (ParseWorld(file.readAll(), &world, &error))
        return world;
    std::fprintf(stderr, "ZvQtserialLink: world %s not used: %s\n", qPrintable(path), qPrintable(error));
    return SimWorld();
}
}
