#pragma once

#include <QMap>
#include <QString>

#include <vector>

// The numeric id of a KT7 property; it orders the SET lines of one
// programming pass.
using CalvexPropertyId = int;

// One property of the KT7 line protocol.
class CCalvexPropertyDef
{
public:
    CCalvexPropertyDef(CalvexPropertyId id, const QString& name, bool settable, bool autoProgram, int tokenCount,
                       bool inMetaReport);

    CalvexPropertyId id;
    // The name on the wire.
    QString name;
    // May be programmed with SET.
    bool settable;
    // Programmed by every programming pass; otherwise only when all settable
    // properties are asked for.
    bool autoProgram;
    // Value tokens the property carries.
    int tokenCount;
    // Carried by the receiver's meta-report ("GET ALL").
    bool inMetaReport;
};

// One row of an enumeration table: the wire text and its code. Every table
// ends with a row whose text is empty.
struct CCalvexEnumValue
{
    QString text;
    int code;
};

extern const CCalvexEnumValue ModelNameValues[];
extern const CCalvexEnumValue IpModeValues[];
extern const CCalvexEnumValue TxIrBatTypeValues[];
extern const CCalvexEnumValue TxBatTypeValues[];
extern const CCalvexEnumValue TxExtDcValues[];
extern const CCalvexEnumValue AntennaValues[];
extern const CCalvexEnumValue MuteValues[];
extern const CCalvexEnumValue FrontPanelLockValues[];
extern const CCalvexEnumValue TxIrCustomGpsValues[];
extern const CCalvexEnumValue AudioGainValues[];
extern const CCalvexEnumValue TxBatValues[];
extern const CCalvexEnumValue TxLockValues[];
extern const CCalvexEnumValue TxGainValues[];
extern const CCalvexEnumValue TxPowerValues[];
extern const CCalvexEnumValue TxTrimValues[];

// The program's fixed knowledge of the KT7 properties: the box, channel and
// meter lists in wire order, and every property by its exact name. Built once
// and immutable afterwards, so any thread reads it without a lock.
class CCalvexPropertySchema
{
public:
    CCalvexPropertySchema();

    // The descriptor of that exact (case-sensitive) name, or null.
    const CCalvexPropertyDef* Find(const QString& name) const;

    std::vector<CCalvexPropertyDef> boxProperties;
    std::vector<CCalvexPropertyDef> channelProperties;
    std::vector<CCalvexPropertyDef> meterProperties;
    QMap<QString, CCalvexPropertyDef> byName;
};
