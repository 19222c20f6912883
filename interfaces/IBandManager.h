#pragma once

#include "IZarvoInterface.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Base of the band-plan failures; carries nothing.
class BandManagerException
{
public:
    virtual ~BandManagerException() = default;
};

// The named channel does not exist.
class NoSuchChannelException : public BandManagerException
{
};

// A frequency plan: series, bands, groups, channels and their hardware codes.
// Registered under IID_IBandManager.
//
// Bands are named by the keys of GetBandIds. Group -1 is the band's list of
// all frequencies ("All"). Lists carry MHz as float, GetFrequency MHz as
// double, GetBandRange and FindGroupChannel kHz. Lookups that find nothing
// answer -1, "-" (FindGroupChannel), "--" in names, 0 or an empty list.
class IBandManager : public IZarvoInterface
{
public:
    // Family ids (GetFamily, GetFamilyId).
    enum Family
    {
        FamilyScanFile = 0,
        FamilyHB440 = 1,
        FamilyCalvex = 2,
        FamilyPCScanner = 3,
        FamilyGeneric = 4
    };
    // Group kinds (GetGroupKind).
    enum GroupKind
    {
        KindNone = 0,
        KindAll = 1,
        KindFixed = 2,
        KindUser = 3,
        KindAfterDivider = 4
    };

    // True for the shared band-plan plug-ins; false for plans bound to one
    // data source. FindBandManager takes only the former.
    virtual bool IsSystemBandManager() = 0;
    virtual int GetFamily() = 0;
    virtual QStringList GetSeriesNames() = 0;
    // Group name and channel number of the channel at exactly kHz in the band.
    virtual void FindGroupChannel(const QString& series, const QString& band, int kHz, QString* group,
                                  QString* channel) = 0;
    // May be empty; enumerate bands through GetBandIds.
    virtual QStringList GetBandNames() = 0;
    virtual QVector<int> GetBandIds() = 0;
    virtual QStringList GetGroupNames(int band) = 0;
    virtual QVector<float> GetFrequencies(int band, int group) = 0;
    virtual void GetBandRange(int band, int* lowKHz, int* highKHz) = 0;
    virtual QStringList GetChannelNumbers(int band, int group) = 0;
    virtual QStringList GetChannelNames(int band, int group) = 0;
    virtual int GetBandCount() = 0;
    virtual int GetGroupCount(int band) = 0;
    virtual int GetChannelCount(int band, int group) = 0;
    virtual QString GetBandName(int band) = 0;
    virtual QString GetBandDescription(int band) = 0;
    virtual QString GetGroupName(int band, int group) = 0;
    virtual double GetFrequency(int band, int group, int channel) = 0;
    virtual QString GetChannelNumber(int band, int group, int channel) = 0;
    virtual QString GetChannelName(int band, int group, int channel) = 0;
    virtual int GetFamilyId() = 0;
    virtual QString GetFamilyName() = 0;
    // Position n of a group's list (group -1: of the all-frequency list) as a
    // group and channel; false leaves the outputs as they were.
    virtual bool MapIndex(int band, int group, int n, int* outGroup, int* outChannel) = 0;
    virtual QVector<float> GetStepSizes(int band) = 0;
    virtual int GetGroupCode(int band, int group) = 0;
    virtual int FindGroupByCode(int band, int code) = 0;
    virtual int GetGroupKind(int band, int group) = 0;
    virtual int GetChannelCode(int band, int group, int channel) = 0;
    virtual int FindChannelByCode(int band, int group, int code) = 0;
    virtual int FindBand(const QString& name) = 0;
    virtual int FindGroup(int band, const QString& name) = 0;
    virtual int FindChannel(int band, int group, const QString& number) = 0;
    // The first combined band that contains this band, -1 when none.
    virtual int GetUpgradeIndex(int band) = 0;
    // True for a combined tuning range, usable only after a firmware upgrade.
    virtual bool NeedsFirmwareUpgrade(int band) = 0;
};
