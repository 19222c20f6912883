#pragma once

#include "BandManagerBase.h"
#include "BandManagerPrototype.h"
#include "CHB440Band.h"

#include <QCoreApplication>
#include <QMap>

class QIODevice;

// {57AA4642-7780-44F6-8304-1BE1F56A90BE}
inline constexpr GUID CLSID_BandManagerHB440Prototype = {
    0x57AA4642, 0x7780, 0x44F6, {0x83, 0x04, 0x1B, 0xE1, 0xF5, 0x6A, 0x90, 0xBE}};

// The band plans of the W6 receivers behind an HB440 hub, read from "*.bnd"
// files with their names from "index.bnd". A band's key is its id.
class CBandManagerHB440Prototype : public CBandManagerPrototype
{
    Q_DECLARE_TR_FUNCTIONS(CBandManagerHB440Prototype)

public:
    CBandManagerHB440Prototype();

    QString FilePattern() const override { return QStringLiteral("*.bnd"); }
    bool LoadBands(const QString& directory, IZarvoFramework* framework) override;

    // The lines "id,name" of the name file; the first name of an id wins.
    static QMap<int, QString> ReadBandNames(QIODevice& device);

    class XBandManager : public CBandManagerBase
    {
    public:
        explicit XBandManager(CBandManagerHB440Prototype* owner)
            : CBandManagerBase(owner)
            , m_pPrototype(owner)
        {
        }

        int GetFamily() override { return FamilyHB440; }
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
        QString GetBandDescription(int) override { return QString(); }
        QString GetGroupName(int band, int group) override;
        double GetFrequency(int band, int group, int channel) override;
        QString GetChannelNumber(int band, int group, int channel) override;
        QString GetChannelName(int band, int group, int channel) override;
        QString GetFamilyName() override;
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
        int GetUpgradeIndex(int) override { return -1; }
        bool NeedsFirmwareUpgrade(int) override { return false; }

    private:
        const CHB440Band* Band(int band) const;
        // The group of the band, or null.
        const CHB440BandGroup* Group(int band, int group) const;
        // The channel at (group, channel), group -1 meaning entry channel of
        // the all-frequency list; null when there is none.
        const CHB440BandChannel* Channel(int band, int group, int channel) const;

        CBandManagerHB440Prototype* m_pPrototype;
    };

protected:
    QString MissingFilesText() const override;
    QString LoadingLine(const QString& directory) const override;

private:
    XBandManager m_xBandManager{this};
    // Ascending ids.
    QMap<int, CHB440Band> m_bands;
};
