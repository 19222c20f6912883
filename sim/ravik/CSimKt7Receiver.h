#pragma once

#include "CSimBandPlans.h"
#include "CSimDevice.h"
#include "CSimKt7Scanner.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// A simulated KT7 receiver ("KT7S" with one channel, "KT7D" with two): its
// properties answered and set by GET and SET, metering and update
// subscriptions per host, front-panel changes as notes, levels that drift
// around their configured values, and one spectrum scanner per channel.
class CSimKt7Receiver : public CSimDevice, private CSimKt7Scanner::Owner
{
public:
    static constexpr qint64 MeterUnitMs = 25;
    static constexpr int MaxMeterUnits = 40000;
    static constexpr qint64 BatteryMinutesMs = 5000;
    static constexpr qint64 DriftMs = 100;
    static constexpr qint64 NoteRetryMs = 1000;
    static constexpr int NoteTries = 3;
    static constexpr int CustomGroupCodes = 240;
    static constexpr int CustomGroupSlots = 60;
    static constexpr int NameLength = 12;

    CSimKt7Receiver(const CSimReceiverConfig& config, Network* network);
    ~CSimKt7Receiver() override;

    // Makes "KT7S" and "KT7D" receivers of this class.
    static void Register();

    void OnLine(const QString& line, quint32 hostId) override;
    void OnTick(qint64 nowMs) override;
    void OnHostGone(quint32 hostId) override;
    void OnReset() override;
    QString Control(const QStringList& words) override;
    QList<CSimCarrier> Carriers() const override;
    QString ConfigError() const override { return m_strConfigError; }

    int ChannelCount() const { return static_cast<int>(m_channels.size()); }
    // A property's tokens as stored (metered values: the level they drift
    // around); channel -1 for the box.
    QStringList Value(const QString& name, int channel) const;
    const CSimKt7Scanner* Scanner(int channel) const;
    // Notes sent and not yet answered.
    int PendingNotes() const { return static_cast<int>(m_notes.size()); }

private:
    using Values = QMap<QString, QStringList>;
    struct Change
    {
        int channel = -1;
        QString name;
    };
    using Changes = QList<Change>;

    struct MeterSubscription
    {
        quint32 host = 0;
        int channel = 0;
        qint64 periodMs = 0;
        qint64 nextMs = 0;
        qint64 nextMinutesMs = 0;
    };
    struct UpdateSubscription
    {
        quint32 host = 0;
        int channel = 0;
    };
    struct PendingNote
    {
        quint32 host = 0;
        int id = 0;
        QString line;
        qint64 sentMs = 0;
        int tries = 1;
    };
    struct Drift
    {
        int rssi[2] = {0, 0};
        int audio = 0;
    };

    // Owner of the scanners.
    void SendScanLine(const QString& line, quint32 hostId) override;
    QList<int> LevelsAt(const QList<int>& kHz) override;
    QList<int> SweepOfTag(const QString& tag) const override;

    void SetDefaults();
    void ApplyConfig();
    bool ConfigValue(const QString& key, const QVariant& value, int channel);

    // The channel of the token at *at (1-based on the wire), which then moves
    // past it; -1 for no channel token; false for a channel the box lacks.
    bool ReadChannel(const QStringList& tokens, int* at, int* channel) const;
    void HandleGet(const QStringList& tokens, quint32 host);
    void HandleSet(const QStringList& tokens, quint32 host);
    void HandleMeter(const QStringList& tokens, quint32 host);
    void HandleUpdate(const QStringList& tokens, quint32 host);
    void HandleScan(const QStringList& tokens, quint32 host);

    // Stores a value and what follows from it, adding what changed. False
    // with a reason when the receiver refuses it.
    bool Apply(const QString& name, int channel, const QStringList& tokens, Changes* changed, QString* error);
    // The frequency of a group and channel code pair; 0 when there is none.
    int FrequencyOfCodes(const QString& group, const QString& channel) const;
    QList<int> CustomGroup(int number) const;

    QString ControlSet(const QStringList& words);
    QString ControlKnob(const QStringList& words);
    QString ControlScanner(const QStringList& words);

    QStringList CurrentTokens(const QString& name, int channel) const;
    QString Line(const QString& verb, const QString& name, int channel) const;
    QString MetaReport(int channel) const;
    void SendSample(const MeterSubscription& meter);
    // The hosts that asked for changes of a channel (-1: of any channel).
    QList<quint32> UpdateHosts(int channel) const;
    // Reports changes to the hosts that asked for them, but one.
    void Push(const Changes& changes, quint32 except);
    // Front-panel changes: notes the hosts answer.
    void Note(const Changes& changes);

    const Values& ValuesOf(int channel) const { return channel < 0 ? m_box : m_channels.at(channel); }
    Values& ValuesOf(int channel) { return channel < 0 ? m_box : m_channels[channel]; }
    int Random(int low, int high) const;
    const CSimBandPlans::Band* Plan() const;

    Values m_box;
    QList<Values> m_channels;
    QList<Drift> m_drift;
    QList<MeterSubscription> m_meters;
    QList<UpdateSubscription> m_updates;
    QList<PendingNote> m_notes;
    std::vector<std::unique_ptr<CSimKt7Scanner>> m_scanners;
    int m_nNextNote = 1;
    int m_nCarrierSeed = 0;
    qint64 m_nNextDriftMs = 0;
    bool m_bIgnoreSet = false;
    bool m_bIgnoreGet = false;
    // Properties whose GETs go unanswered, whatever m_bIgnoreGet says.
    QSet<QString> m_ignoredGets;
    bool m_bPlainSample = false;
    mutable quint64 m_nRandom = 0;
    QString m_strConfigError;
};
