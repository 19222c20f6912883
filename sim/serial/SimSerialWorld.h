#pragma once

#include "SimSerialDevice.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace zvsim
{
// One port of the world and the faults on it.
struct SimPortConfig
{
    QString name;
    // The port's whole entry, for the device to read its own keys.
    QJsonObject entry;
    bool connectFails = false;
    bool writeFails = false;
    // Writes are accepted, but nothing reaches the device or comes back.
    bool cut = false;
    // A slow device: every reply arrives this much later.
    int replyDelayMs = 0;
    // Replies come in callbacks of this many bytes (0: one callback each),
    // this many ms apart.
    int splitBytes = 0;
    int splitGapMs = 0;
    Garble garble = Garble::None;
    // "connect" or "write" blocks for hangMs, or until released.
    bool hangConnect = false;
    bool hangWrite = false;
    int hangMs = 60000;
};

// The simulated serial devices of the computer, read from a JSON file:
// {"stateFile": path, "enumerate": "fail", "enumText": text,
//  "ports": [{"name": "SIM1", "device": "loopback" | "hub" | "none", "connect": "fail",
//             "write": "fail", "cut": true, "replyDelayMs": n, "split": n,
//             "splitGapMs": n, "garble": "highbyte" | "nof7" | "f0inside" |
//             "long" | "burst", "hang": "connect" | "write", "hangMs": n}]}
struct SimWorld
{
    bool enumerateFails = false;
    // Listed verbatim in place of the port names when set.
    bool hasEnumText = false;
    QString enumText;
    QString stateFile;
    std::vector<SimPortConfig> ports;

    const SimPortConfig* FindPort(const QString& name) const;
    QString EnumerationText() const;
};

// Parses a world; false with the reason in *error for a text that is not one.
bool ParseWorld(const QByteArray& json, SimWorld* world, QString* error);
// The world named by ZARVO_SIM_SERIAL; none (no port) without the variable.
// A file that cannot be read or parsed gives no port and a line on stderr.
SimWorld ReadWorld();
// The world file's path, empty without one.
QString WorldPath();
}
