/*
 * Reads the simulated world from JSON: a "receivers" array of receiver configurations and a
 * "carriers" array of extra signals on the air. Load reads the file and hands it to Parse. Parse
 * checks every entry into local lists and assigns them only after all of them pass, so a failed
 * load keeps the previous world. Errors name the failing entry by its 1-based position. CheckBands
 * is a separate pass that compares each receiver's band with a band plan once one is loaded.
 */
#include "CSimWorld.h"

#include "CSimBandPlans.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

const QStringList CSimWorld::FaultNames = {QStringLiteral("nack"), QStringLiteral("fail"), QStringLiteral("silent"),
                                           QStringLiteral("abort")};

namespace
{
// Accepts only a JSON number that is whole and lies within low..high, inclusive; 2.5, "5" or a
// missing value all give false and leave out untouched.
bool IntegerIn(const QJsonValue& value, qint64 low, qint64 high, qint64* out)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // Casting to qint64 and back changes any number with a fractional part, so that comparison
    // detects non-integers.
    if (number != static_cast<double>(static_cast<qint64>(number)) || number < low || number > high)
        return false;
    *out = static_cast<qint64>(number);
    return true;
}

// Model, hardwareId and band are required; every optional field keeps its CSimReceiverConfig
// default when the key is absent. On false, error holds the reason and receiver may be partly
// filled.
bool ReadReceiver(const QJsonObject& object, CSimReceiverConfig* receiver, QString* error)
{
    receiver->model = object.value(QStringLiteral("model")).toString();
    if (receiver->model.isEmpty() || receiver->model.size() > 8) {
        *error = QStringLiteral("model missing or longer than 8 characters");
        return false;
    }
    qint64 number = 0;
    if (!IntegerIn(object.value(QStringLiteral("hardwareId")), 0, 0x7FFFFFFF, &number)) {
        *error = QStringLiteral("hardwareId missing or not a number from 0");
        return false;
    }
    receiver->hardwareId = static_cast<int>(number);
    receiver->band = object.value(QStringLiteral("band")).toString();
    if (receiver->band.isEmpty()) {
        *error = QStringLiteral("band missing");
        return false;
    }
    // A version that is present but not a string reads as empty and is accepted.
    if (object.contains(QStringLiteral("version"))) {
        receiver->version = object.value(QStringLiteral("version")).toString();
        if (receiver->version.size() > 8) {
            *error = QStringLiteral("version longer than 8 characters");
            return false;
        }
    }
    // A missing or non-array "channels" reads as an empty array and gives no channels.
    for (const QJsonValue& channel : object.value(QStringLiteral("channels")).toArray()) {
        if (!channel.isObject()) {
            *error = QStringLiteral("a channel is not an object");
            return false;
        }
        receiver->channels.append(channel.toObject().toVariantMap());
    }
    // An absent "properties" yields an empty map, but any present non-object value, even null, is
    // rejected.
    const QJsonValue properties = object.value(QStringLiteral("properties"));
    if (!properties.isUndefined() && !properties.isObject()) {
        *error = QStringLiteral("properties is not an object");
        return false;
    }
    receiver->properties = properties.toObject().toVariantMap();
    if (object.contains(QStringLiteral("scanMsPerPoint"))) {
        if (!IntegerIn(object.value(QStringLiteral("scanMsPerPoint")), 0, 1000, &number)) {
            *error = QStringLiteral("scanMsPerPoint not a number from 0 to 1000");
            return false;
        }
        receiver->scanMsPerPoint = static_cast<int>(number);
    }
    // A non-string entry reads as an empty name, which is not in FaultNames, so it is rejected;
    // repeated names collapse in the set.
    for (const QJsonValue& fault : object.value(QStringLiteral("faults")).toArray()) {
        if (!CSimWorld::FaultNames.contains(fault.toString())) {
            *error = QStringLiteral("unknown fault \"%1\"").arg(fault.toString());
            return false;
        }
        receiver->faults.insert(fault.toString());
    }
    if (object.contains(QStringLiteral("textIntervalMs"))) {
        if (!IntegerIn(object.value(QStringLiteral("textIntervalMs")), 0, 3600000, &number)) {
            *error = QStringLiteral("textIntervalMs not a number from 0 to 3600000");
            return false;
        }
        receiver->textIntervalMs = static_cast<int>(number);
    }
    if (object.contains(QStringLiteral("text")))
        receiver->text = object.value(QStringLiteral("text")).toString();
    // Entries are not checked here, so a non-string entry becomes an empty name.
    for (const QJsonValue& name : object.value(QStringLiteral("ignoreGets")).toArray())
        receiver->ignoreGets.append(name.toString());
    if (object.contains(QStringLiteral("chunkSize"))) {
        // The upper bound 0xFFFFFFFF keeps the value within quint32, so the cast below cannot
        // wrap.
        if (!IntegerIn(object.value(QStringLiteral("chunkSize")), 0, 0xFFFFFFFF, &number)) {
            *error = QStringLiteral("chunkSize not a number from 0");
            return false;
        }
        receiver->chunkSize = static_cast<quint32>(number);
    }
    return true;
}
}

bool CSimWorld::Load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    return Parse(file.readAll(), error);
}

bool CSimWorld::Parse(const QByteArray& json, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                              : QStringLiteral("not a JSON object");
        return false;
    }
    const QJsonObject root = document.object();
    QList<CSimReceiverConfig> receivers;
    QSet<int> hardwareIds;
    const QJsonArray receiverArray = root.value(QStringLiteral("receivers")).toArray();
    for (int i = 0; i < receiverArray.size(); ++i) {
        CSimReceiverConfig receiver;
        QString reason;
        // The duplicate test runs only when ReadReceiver succeeded, so a reason it set is never
        // overwritten. For example, a second receiver with hardwareId 7 gives "receiver 2:
        // hardwareId 7 given twice".
        if (!receiverArray.at(i).isObject()) {
            reason = QStringLiteral("not an object");
        } else if (ReadReceiver(receiverArray.at(i).toObject(), &receiver, &reason)
                   && hardwareIds.contains(receiver.hardwareId)) {
            reason = QStringLiteral("hardwareId %1 given twice").arg(receiver.hardwareId);
        }
        if (!reason.isEmpty()) {
            *error = QStringLiteral("receiver %1: %2").arg(i + 1).arg(reason);
            return false;
        }
        hardwareIds.insert(receiver.hardwareId);
        receivers.append(receiver);
    }
    QList<CSimCarrier> carriers;
    // A non-object entry reads as an empty object and fails for lack of frequencyKHz; levelDbm is
    // optional and defaults to -60.
    for (const QJsonValue& value : root.value(QStringLiteral("carriers")).toArray()) {
        const QJsonObject object = value.toObject();
        qint64 kHz = 0;
        qint64 level = -60;
        if (!IntegerIn(object.value(QStringLiteral("frequencyKHz")), 1, 10000000, &kHz)
            || (object.contains(QStringLiteral("levelDbm"))
                && !IntegerIn(object.value(QStringLiteral("levelDbm")), -200, 50, &level))) {
            *error = QStringLiteral("carrier %1: frequencyKHz or levelDbm out of range").arg(carriers.size() + 1);
            return false;
        }
        carriers.append(CSimCarrier{static_cast<int>(kHz), static_cast<int>(level)});
    }
    m_receivers = receivers;
    m_carriers = carriers;
    return true;
}

// Reports the first receiver whose band is unknown, naming it by hardwareId rather than by
// position.
bool CSimWorld::CheckBands(const CSimBandPlans& bands, QString* error) const
{
    for (const CSimReceiverConfig& receiver : m_receivers) {
        if (!bands.HasBand(receiver.band)) {
            *error = QStringLiteral("receiver %1: unknown band \"%2\"").arg(receiver.hardwareId).arg(receiver.band);
            return false;
        }
    }
    return true;
}
