#pragma once

#include "IBandManager.h"

class CCalvexTool;

// A KT7 tool's view of the KT7 band plan, handed to the tool's band users.
// For now it forwards every question to the plan; the receiver's custom
// groups join it in Rebuild.
class CBandManagerConnection : public IBandManager
{
public:
    CBandManagerConnection(CCalvexTool* tool, IBandManager* plan);

    // Re-reads the receiver's custom groups; the tool calls it whenever its
    // band or custom groups may have changed.
    void Rebuild();

    IZarvoComponent* GetComponent() override;
    QString GetName() override { return QString(); }
    GUID GetInterfaceId() override;

    bool IsSystemBandManager() override { return false; }
    int GetFamily() override { return m_pPlan->GetFamily(); }
    QStringList GetSeriesNames() override { return m_pPlan->GetSeriesNames(); }
    void FindGroupChannel(const QString& series, const QString& band, int kHz, QString* group,
                          QString* channel) override
    {
        m_pPlan->FindGroupChannel(series, band, kHz, group, channel);
    }
    QStringList GetBandNames() override { return m_pPlan->GetBandNames(); }
    QVector<int> GetBandIds() override { return m_pPlan->GetBandIds(); }
    QStringList GetGroupNames(int band) override { return m_pPlan->GetGroupNames(band); }
    QVector<float> GetFrequencies(int band, int group) override { return m_pPlan->GetFrequencies(band, group); }
    void GetBandRange(int band, int* lowKHz, int* highKHz) override { m_pPlan->GetBandRange(band, lowKHz, highKHz); }
    QStringList GetChannelNumbers(int band, int group) override { return m_pPlan->GetChannelNumbers(band, group); }
    QStringList GetChannelNames(int band, int group) override { return m_pPlan->GetChannelNames(band, group); }
    int GetBandCount() override { return m_pPlan->GetBandCount(); }
    int GetGroupCount(int band) override { return m_pPlan->GetGroupCount(band); }
    int GetChannelCount(int band, int group) override { return m_pPlan->GetChannelCount(band, group); }
    QString GetBandName(int band) override { return m_pPlan->GetBandName(band); }
    QString GetBandDescription(int band) override { return m_pPlan->GetBandDescription(band); }
    QString GetGroupName(int band, int group) override { return m_pPlan->GetGroupName(band, group); }
    double GetFrequency(int band, int group, int channel) override
    {
        return m_pPlan->GetFrequency(band, group, channel);
    }
    QString GetChannelNumber(int band, int group, int channel) override
    {
        return m_pPlan->GetChannelNumber(band, group, channel);
    }
    QString GetChannelName(int band, int group, int channel) override
    {
        return m_pPlan->GetChannelName(band, group, channel);
    }
    int GetFamilyId() override { return m_pPlan->GetFamilyId(); }
    QString GetFamilyName() override { return m_pPlan->GetFamilyName(); }
    bool MapIndex(int, int, int, int*, int*) override { return false; }
    QVector<float> GetStepSizes(int band) override { return m_pPlan->GetStepSizes(band); }
    int GetGroupCode(int band, int group) override { return m_pPlan->GetGroupCode(band, group); }
    int FindGroupByCode(int band, int code) override { return m_pPlan->FindGroupByCode(band, code); }
    int GetGroupKind(int band, int group) override { return m_pPlan->GetGroupKind(band, group); }
    int GetChannelCode(int band, int group, int channel) override
    {
        return m_pPlan->GetChannelCode(band, group, channel);
    }
    int FindChannelByCode(int band, int group, int code) override
    {
        return m_pPlan->FindChannelByCode(band, group, code);
    }
    int FindBand(const QString& name) override { return m_pPlan->FindBand(name); }
    int FindGroup(int band, const QString& name) override { return m_pPlan->FindGroup(band, name); }
    int FindChannel(int band, int group, const QString& number) override
    {
        return m_pPlan->FindChannel(band, group, number);
    }
    int GetUpgradeIndex(int band) override { return m_pPlan->GetUpgradeIndex(band); }
    bool NeedsFirmwareUpgrade(int band) override { return m_pPlan->NeedsFirmwareUpgrade(band); }

private:
    CCalvexTool* m_pTool;
    IBandManager* m_pPlan;
};
