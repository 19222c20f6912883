#pragma once

#include "CCalvexPropertySchema.h"
#include "CTimeStamp.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

// A property's place in a store: its wire name and its channel (-1 for the
// box). Ordered by name, then channel.
struct CCalvexPropertyKey
{
    QString name;
    int channel = -1;

    bool operator<(const CCalvexPropertyKey& other) const
    {
        const int compared = QString::compare(name, other.name, Qt::CaseSensitive);
        return compared != 0 ? compared < 0 : channel < other.channel;
    }
    bool operator==(const CCalvexPropertyKey& other) const
    {
        return name == other.name && channel == other.channel;
    }
};

struct CCalvexPropertyValue
{
    QStringList tokens;
    // The last write.
    CTimeStamp stored;
};

// The property values of one KT7 receiver exactly as they travel on the wire,
// converted only by the typed accessors. Bad values never throw: a reader
// writes a debug line and answers its default. Metered values read as absent
// once older than the property persistence.
//
// The mutex guards the values alone and is held only while the map is read or
// changed; the sort keys and assignment are left to the owner's lock.
class CCalvexPropertyStore
{
public:
    CCalvexPropertyStore() = default;
    CCalvexPropertyStore(const CCalvexPropertyStore& other);
    // Copies the values and the sort keys; takes neither mutex.
    CCalvexPropertyStore& operator=(const CCalvexPropertyStore& other);

    // Raw access; channel -1 for box properties.
    // Empty for a channel the stored model does not have (MODEL_NAME excepted).
    QStringList GetTokens(const QString& name, int channel) const;
    QString GetString(const QString& name, int channel) const;
    CTimeStamp GetTimestamp(const QString& name, int channel) const;
    bool Has(const QString& name, int channel) const;
    bool IsEmpty() const;
    void SetTokens(const QString& name, int channel, const QStringList& tokens);
    // An empty text erases the entry.
    void SetString(const QString& name, int channel, const QString& text);
    void Clear();
    void ClearMeters();
    void ClearExceptIdentity();
    // Every entry of other with its time stamp; the sort keys stay.
    void CopyValuesFrom(const CCalvexPropertyStore& other);
    // Every entry of other that this store lacks, with its time stamp.
    void AddMissingFrom(const CCalvexPropertyStore& other);
    // Every entry of other, with its time stamp, in place of this store's.
    void OverlayFrom(const CCalvexPropertyStore& other);
    void CopySortKeys(const CCalvexPropertyStore& other);
    // A snapshot of every entry in key order.
    QList<QPair<CCalvexPropertyKey, QStringList>> GetEntries() const;

    // Index 0 or 1: that channel's key; any other index: the box's.
    QString GetUserSortKey(int index) const;
    void SetUserSortKey(int index, const QString& key);

    // Generic conversions of the typed accessors.
    int GetEnum(const QString& name, int channel, int defaultCode, const CCalvexEnumValue* table,
                bool checkAge) const;
    int GetNumber(const QString& name, int channel, int defaultValue, const CCalvexEnumValue* table, int minimum,
                  int maximum, int offset, bool checkAge) const;
    void SetEnum(const QString& name, int channel, int clearCode, const CCalvexEnumValue* table, int code);
    void SetNumber(const QString& name, int channel, int clearCode, const CCalvexEnumValue* table, int minimum,
                   int maximum, int offset, int value);

    // The number of channels: 1 "KT7S", 2 "KT7D", 0 without a model.
    int GetModelName() const;
    int GetIpMode() const;
    void SetIpMode(int code);
    int GetTxIrBatType(int channel) const;
    void SetTxIrBatType(int channel, int code);
    int GetTxBatType(int channel) const;
    int GetTxExtDc(int channel) const;
    int GetAntenna(int channel) const;
    int GetMute(int channel) const;
    void SetMute(int channel, int code);
    int GetFrontPanelLock(int channel) const;
    void SetFrontPanelLock(int channel, int code);
    int GetTxLock(int channel) const;
    int GetTxIrLock(int channel) const;
    void SetTxIrLock(int channel, int code);
    int GetTxPower(int channel) const;
    int GetTxIrPower(int channel) const;
    void SetTxIrPower(int channel, int code);
    int GetTxTrim(int channel) const;
    int GetTxIrTrim(int channel) const;
    void SetTxIrTrim(int channel, int code);
    int GetTxIrCustomGps(int channel) const;
    void SetTxIrCustomGps(int channel, int code);

    int GetSquelch(int channel) const;
    void SetSquelch(int channel, int value);
    int GetAudioGain(int channel) const;
    void SetAudioGain(int channel, int value);
    int GetTxGain(int channel) const;
    int GetTxIrGain(int channel) const;
    void SetTxIrGain(int channel, int value);

    QString GetModelNameText() const;
    void SetModelNameText(const QString& text);
    QString GetSwVersion() const;
    QString GetFreqBand() const;
    void SetFreqBand(const QString& band);
    QString GetMacAddr() const;
    QString GetCurrentIpAddr() const;
    QString GetIpAddr() const;
    void SetIpAddr(const QString& text);
    QString GetCurrentGateway() const;
    QString GetGateway() const;
    void SetGateway(const QString& text);
    QString GetCurrentSubnet() const;
    QString GetSubnet() const;
    void SetSubnet(const QString& text);
    QString GetTxChangeBat(int channel) const;
    void SetTxType(int channel, const QString& text);
    // A single blank in place of "UNKNOWN".
    QString GetTxType(int channel) const;

    int GetHardwareId() const;
    void SetHardwareId(int id);
    bool GetBandLimits(int limits[4]) const;
    void SetBandLimits(const int limits[4]);
    // Group 1-6: the 60 frequencies in kHz; empty when absent or bad.
    std::vector<int> GetCustomGroup(int group) const;
    void SetCustomGroup(int group, const std::vector<int>& frequencies);
    QString GetChanName(int channel) const;
    void SetChanName(int channel, const QString& text);
    // Hardware codes; -1 for "--", none or bad.
    int GetGroup(int channel) const;
    int GetChannel(int channel) const;
    void SetGroupChan(int channel, int group, int channelCode);
    int GetFrequency(int channel) const;
    void SetFrequency(int channel, int kHz);
    int GetRssi(int channel, int which) const;
    int GetAudioIndicator(int channel) const;
    int GetTxBat(int channel) const;
    int GetTxBatMins(int channel) const;

    // The values of a new receiver in design mode.
    void SetDefaults();

    // Scene pairs: "P:NAME" for the box, "P1:NAME" and "P2:NAME" for the channels.
    void SaveToPairs(QList<QPair<QString, QString>>* pairs) const;
    void LoadFromPairs(const QList<QPair<QString, QString>>& pairs);

private:
    bool IsStale(const QString& name, int channel) const;
    int GetGroupChanToken(int channel, int index) const;
    void MergeFrom(const CCalvexPropertyStore& other, bool replace);

    QMap<CCalvexPropertyKey, CCalvexPropertyValue> values;
    QString channelSortKey[2];
    QString boxSortKey;
    mutable QMutex mutex;
};
