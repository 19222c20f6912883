/*
 * Declares the KT7 band prototype and its nested XBandManager, which serves the band-manager
 * interface from the prototype's band list. The prototype owns m_bands and the name index. The
 * manager keeps a back pointer and reads both on every call, so it has nothing to answer until
 * LoadBands has run.
 */
#pragma once

#include "BandManagerBase.h"
#include "BandManagerPrototype.h"
#include "CCalvexBand.h"

#include <QCoreApplication>
#include <QMap>
#include <QVector>

// {57AA4642-479A-4226-82A3-9248E45DCE8C}
inline constexpr GUID CLSID_BandManagerCalvexPrototype = {
    0x57AA4642, 0x479A, 0x4226, {0x82, 0xA3, 0x92, 0x48, 0xE4, 0x5D, 0xCE, 0x8C}};

// The band plans of the networked KT7 receivers, read from "*.kt7" files:
// hardware codes, tuning grids, TV channels and combined tuning ranges. Band
// keys are positions: the combined ranges first, then the file bands.
class CBandManagerCalvexPrototype : public CBandManagerPrototype
{
    // Gives the class tr() without deriving from QObject, for its user-visible strings.
    Q_DECLARE_TR_FUNCTIONS(CBandManagerCalvexPrototype)

public:
    CBandManagerCalvexPrototype();

    // LoadBands ignores every file in the band directory that does not match this pattern.
    QString FilePattern() const override { return QStringLiteral("*.kt7"); }
    bool LoadBands(const QString& directory, IZarvoFramework* framework) override;

    class XBandManager : public CBandListManager<CCalvexBand>
    {
    public:
        // Gives the base the owner's band list and keeps the owner too, for the name index and for
        // scanning all bands in GetUpgradeIndex.
        explicit XBandManager(CBandManagerCalvexPrototype* owner)
            : CBandListManager(owner, owner->m_bands)
            , m_pPrototype(owner)
        {
        }

        int GetFamily() override { return FamilyCalvex; }
        QStringList GetSeriesNames() override;
        void FindGroupChannel(const QString& series, const QString& band, int kHz, QString* group,
                              QString* channel) override;
        QStringList GetBandNames() override;
        QVector<int> GetBandIds() override;
        void GetBandRange(int band, int* lowKHz, int* highKHz) override;
        int GetBandCount() override;
        int GetGroupCount(int band) override;
        int GetChannelCount(int band, int group) override;
        QString GetBandName(int band) override;
        QString GetBandDescription(int band) override;
        QString GetGroupName(int band, int group) override;
        double GetFrequency(int band, int group, int channel) override;
        QString GetChannelNumber(int band, int group, int channel) override;
        QString GetChannelName(int band, int group, int channel) override;
        QString GetFamilyName() override;
        // KT7 bands have no index mapping; neither output is written.
        bool MapIndex(int, int, int, int*, int*) override { return false; }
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

    private:
        CBandManagerCalvexPrototype* m_pPrototype;
    };

protected:
    QString MissingFilesText() const override;
    QString LoadingLine(const QString& directory) const override;

private:
    // Built with this object as owner; the constructor passes its address to SetBandManager.
    XBandManager m_xBandManager{this};
    // Position is the band key: combined ranges first, then file bands and their alias entries in
    // reading order.
    QVector<CCalvexBand> m_bands;
    // Band name -> first key with that name.
    QMap<QString, int> m_bandNameMap;
};
