#pragma once

#include "IBandManager.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// A band plan for tests, built in a few calls: bands with groups of channels
// (MHz), step sizes and firmware-upgrade marks. Lookups that find nothing
// answer as the real plans do ("--", "-", -1, 0, empty lists). It records the
// FindGroupChannel questions it gets. Provide it from a FakeTool under
// IID_IBandManager to put it into a scene.
class FakeBandManager : public IBandManager
{
public:
    struct Channel
    {
        QString number;
        QString name;
        double mhz = 0.0;
    };
    struct Group
    {
        QString name;
        QVector<Channel> channels;
        int kind = KindFixed;
    };
    struct Band
    {
        QString name;
        QString description;
        int lowKHz = 0;
        int highKHz = 0;
        QVector<float> stepSizes;
        QVector<Group> groups;
        int upgradeIndex = -1;
        bool needsUpgrade = false;
    };
    struct FindCall
    {
        QString series;
        QString band;
        int kHz;
    };

    explicit FakeBandManager(IZarvoComponent* owner = nullptr, const QStringList& seriesNames = {});

    // Returns the new band's index.
    int AddBand(const QString& name, int lowKHz = 0, int highKHz = 0, const QVector<float>& stepSizes = {});
    // Channel numbers default to "1", "2", ...; returns the group's index.
    int AddGroup(int band, const QString& name, const QVector<double>& mhz, const QStringList& numbers = {});

    IZarvoComponent* GetComponent() override { return m_pOwner; }
    QString GetName() override { return m_strName; }
    GUID GetInterfaceId() override;

    bool IsSystemBandManager() override { return m_bSystem; }
    int GetFamily() override { return m_nFamily; }
    QStringList GetSeriesNames() override { return m_seriesNames; }
    // Looks in the band of that name (any series it lists) for a channel at
    // exactly kHz; "-" and "-" when there is none.
    void FindGroupChannel(const QString& series, const QString& band, int kHz, QString* group,
                          QString* channel) override;
    QStringList GetBandNames() override;
    QVector<int> GetBandIds() override;
    QStringList GetGroupNames(int band) override;
    // Group -1: every frequency of the band, sorted.
    QVector<float> GetFrequencies(int band, int group) override;
    void GetBandRange(int band, int* lowKHz, int* highKHz) override;
    QStringList GetChannelNumbers(int band, int group) override;
    QStringList GetChannelNames(int band, int group) override;
    int GetBandCount() override { return m_bands.size(); }
    int GetGroupCount(int band) override;
    int GetChannelCount(int band, int group) override;
    QString GetBandName(int band) override;
    QString GetBandDescription(int band) override;
    QString GetGroupName(int band, int group) override;
    double GetFrequency(int band, int group, int channel) override;
    QString GetChannelNumber(int band, int group, int channel) override;
    QString GetChannelName(int band, int group, int channel) override;
    int GetFamilyId() override { return m_nFamily; }
    QString GetFamilyName() override { return m_strFamilyName; }
    bool MapIndex(int band, int group, int n, int* outGroup, int* outChannel) override;
    QVector<float> GetStepSizes(int band) override;
    int GetGroupCode(int band, int group) override;
    int FindGroupByCode(int band, int code) override;
    int GetGroupKind(int band, int group) override;
    int GetChannelCode(int band, int group, int channel) override;
    int FindChannelByCode(int band, int group, int code) override;
    int FindBand(const QString& name) override;
    int FindGroup(int band, const QString& name) override;
    int FindChannel(int band, int group, const QString& number) override;
    int GetUpgradeIndex(int band) override;
    bool NeedsFirmwareUpgrade(int band) override;

    IZarvoComponent* m_pOwner;
    QString m_strName;
    bool m_bSystem = true;
    int m_nFamily = FamilyGeneric;
    QString m_strFamilyName = QStringLiteral("Fake");
    QStringList m_seriesNames;
    QVector<Band> m_bands;
    QList<FindCall> m_findCalls;

private:
    const Band* BandAt(int band) const;
    const Group* GroupAt(int band, int group) const;
};
