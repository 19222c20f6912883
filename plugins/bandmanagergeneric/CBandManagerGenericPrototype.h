/*
 * Declares the prototype that owns the generic band list, its series index and the sorted series
 * names, and the nested XBandManager that answers queries over them through a pointer back to the
 * prototype. The base CBandListManager is handed the band list itself, so queries see whatever
 * LoadBands last filled in. Many overrides are inline and return an empty list, false, zero or -1
 * for features these plans do not have.
 */
#pragma once

#include "BandManagerBase.h"
#include "BandManagerPrototype.h"
#include "CGenericBand.h"

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QStringList>

// {57AA4642-A3AE-470F-83A2-6E2C251C3207}
inline constexpr GUID CLSID_BandManagerGenericPrototype = {
    0x57AA4642, 0xA3AE, 0x470F, {0x83, 0xA2, 0x6E, 0x2C, 0x25, 0x1C, 0x32, 0x07}};

// The band plans of receiver series of any make, read from "*.gen" files.
// Band keys are positions in the band list; the plans carry no codes, steps
// or kinds of group.
class CBandManagerGenericPrototype : public CBandManagerPrototype
{
    // Gives this class tr() for translated text without making it a QObject.
    Q_DECLARE_TR_FUNCTIONS(CBandManagerGenericPrototype)

public:
    CBandManagerGenericPrototype();

    // Only files of this pattern are listed by LoadBands.
    QString FilePattern() const override { return QStringLiteral("*.gen"); }
    bool LoadBands(const QString& directory, IZarvoFramework* framework) override;

    class XBandManager : public CBandListManager<CGenericBand>
    {
    public:
        // The owner is kept for the series index and the band list for the base's index checks.
        explicit XBandManager(CBandManagerGenericPrototype* owner)
            : CBandListManager(owner, owner->m_bands)
            , m_pPrototype(owner)
        {
        }

        int GetFamily() override { return FamilyGeneric; }
        QStringList GetSeriesNames() override;
        void FindGroupChannel(const QString& series, const QString& band, int kHz, QString* group,
                              QString* channel) override;
        // Empty, as is the count below; band keys come from GetBandIds instead.
        QStringList GetBandNames() override { return {}; }
        QVector<int> GetBandIds() override;
        void GetBandRange(int band, int* lowKHz, int* highKHz) override;
        QStringList GetChannelNames(int band, int group) override;
        int GetBandCount() override { return 0; }
        int GetGroupCount(int band) override;
        int GetChannelCount(int band, int group) override;
        QString GetBandName(int band) override;
        QString GetBandDescription(int band) override;
        QString GetGroupName(int band, int group) override;
        double GetFrequency(int band, int group, int channel) override;
        QString GetChannelNumber(int band, int group, int channel) override;
        QString GetChannelName(int, int, int) override { return QString(); }
        QString GetFamilyName() override;
        bool MapIndex(int band, int group, int n, int* outGroup, int* outChannel) override;
        // Here -1 means none, for codes, kinds, indices and finds alike.
        QVector<float> GetStepSizes(int) override { return {}; }
        int GetGroupCode(int, int) override { return -1; }
        int FindGroupByCode(int, int) override { return -1; }
        int GetGroupKind(int, int) override { return -1; }
        int GetChannelCode(int, int, int) override { return -1; }
        int FindChannelByCode(int, int, int) override { return -1; }
        int FindBand(const QString& name) override;
        int FindGroup(int, const QString&) override { return -1; }
        int FindChannel(int, int, const QString&) override { return -1; }
        int GetUpgradeIndex(int) override { return -1; }
        bool NeedsFirmwareUpgrade(int) override { return false; }

    private:
        // Set once from the owner; never null for a manager built by the prototype.
        CBandManagerGenericPrototype* m_pPrototype;
    };

protected:
    QString MissingFilesText() const override;

private:
    // Built with this, so the manager and the prototype live and die together.
    XBandManager m_xBandManager{this};
    // A band's key is its position here, and aliases occupy positions of their own.
    QList<CGenericBand> m_bands;
    // series -> band name -> key; the first key wins.
    QMap<QString, QMap<QString, int>> m_seriesIndex;
    // The sorted keys of the series index, filled at the end of LoadBands.
    QStringList m_seriesNames;
};
