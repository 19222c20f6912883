#pragma once

#include "ITunable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A tunable receiver channel for tests: scripted answers in public members,
// every call logged in order ("GetFrequency", "Tune(470125,A,3)",
// "SetTransmitterPower(1)", ...), and m_onCall run at the start of each call.
// Tune, unless m_bApplyTune is cleared, moves the channel the way a receiver
// in design mode does: the frequency follows, and so do the group and channel
// when both are given ("--" otherwise).
class FakeTunable : public ITunable
{
public:
    struct TuneCall
    {
        int kHz;
        QString group;
        QString channel;
    };

    explicit FakeTunable(IZarvoComponent* owner = nullptr, const QString& name = QString());

    int Calls(const QString& operation) const;

    IZarvoComponent* GetComponent() override { return m_pOwner; }
    QString GetName() override { return m_strName; }
    GUID GetInterfaceId() override;

    QString GetChannelName() override;
    double GetFrequency() override;
    double GetBandwidth() override;
    bool IsSelected() override;
    QString GetSeriesName() override;
    QString GetBandName() override;
    void GetGroupChannel(QString* group, QString* channel) override;
    void Tune(int kHz, const QString& group, const QString& channel) override;
    void SetTransmitterPower(int level) override;
    QString GetDeviceName() override;
    QString GetSortKey() override;

    IZarvoComponent* m_pOwner;
    QString m_strName;
    QStringList m_calls;
    std::function<void(const QString& operation)> m_onCall;

    QString m_strChannelName;
    double m_dFrequency = 0.0;
    double m_dBandwidth = 0.125;
    bool m_bSelected = false;
    QString m_strSeries;
    QString m_strBand;
    QString m_strGroup;
    QString m_strChannel;
    QString m_strDeviceName;
    QString m_strSortKey;
    bool m_bApplyTune = true;
    QList<TuneCall> m_tunes;
    QList<int> m_powerLevels;

private:
    void Log(const QString& entry);
};
