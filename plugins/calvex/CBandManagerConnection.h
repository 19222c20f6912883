#pragma once

#include "IBandManager.h"

#include <map>
#include <vector>

class CCalvexPropertyStore;
class CCalvexTool;

// A KT7 tool's view of the KT7 band plan, handed to the tool's band users.
// It forwards every question to the plan and adds the receiver's non-empty
// custom groups "U1"-"U6" (codes 240-245) behind the band's own groups; their
// channels are the non-empty slots in frequency order, numbered by slot.
class CBandManagerConnection : public IBandManager
{
public:
    CBandManagerConnection(CCalvexTool* tool, IBandManager* plan);

    // Re-reads the receiver's custom groups; the tool calls it whenever its
    // band or custom groups may have changed.
    void Rebuild();

    // The property that holds the custom group of a group code, empty for
    // a code of the band plan's own groups.
    static QString CustomGroupProperty(int groupCode);
    // The frequency in kHz of a slot of a custom group as store holds the
    // group: 0 for an empty slot or one the group lacks, -1 when the code is
    // not a custom group's or store has no such group.
    static int CustomFrequency(const CCalvexPropertyStore& store, int groupCode, int slot);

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
    QStringList GetGroupNames(int band) override;
    QVector<float> GetFrequencies(int band, int group) override;
    void GetBandRange(int band, int* lowKHz, int* highKHz) override { m_pPlan->GetBandRange(band, lowKHz, highKHz); }
    QStringList GetChannelNumbers(int band, int group) override;
    QStringList GetChannelNames(int band, int group) override;
    int GetBandCount() override { return m_pPlan->GetBandCount(); }
    int GetGroupCount(int band) override;
    int GetChannelCount(int band, int group) override;
    QString GetBandName(int band) override { return m_pPlan->GetBandName(band); }
    QString GetBandDescription(int band) override { return m_pPlan->GetBandDescription(band); }
    QString GetGroupName(int band, int group) override;
    double GetFrequency(int band, int group, int channel) override;
    QString GetChannelNumber(int band, int group, int channel) override;
    QString GetChannelName(int band, int group, int channel) override;
    int GetFamilyId() override { return m_pPlan->GetFamilyId(); }
    QString GetFamilyName() override { return m_pPlan->GetFamilyName(); }
    bool MapIndex(int, int, int, int*, int*) override { return false; }
    QVector<float> GetStepSizes(int band) override { return m_pPlan->GetStepSizes(band); }
    int GetGroupCode(int band, int group) override;
    int FindGroupByCode(int band, int code) override;
    int GetGroupKind(int band, int group) override;
    int GetChannelCode(int band, int group, int channel) override;
    int FindChannelByCode(int band, int group, int code) override;
    int FindBand(const QString& name) override { return m_pPlan->FindBand(name); }
    int FindGroup(int band, const QString& name) override;
    int FindChannel(int band, int group, const QString& number) override;
    int GetUpgradeIndex(int band) override { return m_pPlan->GetUpgradeIndex(band); }
    bool NeedsFirmwareUpgrade(int band) override { return m_pPlan->NeedsFirmwareUpgrade(band); }

private:
    // One of the receiver's six custom groups.
    struct CustomGroup
    {
        QString name;
        int code = 0;
        // kHz per slot, 0 for an empty slot.
        std::vector<int> frequencies;
        std::map<int, int> slotByChannel;
        std::map<int, int> channelBySlot;
    };

    // The custom group in use at that group index, or null.
    const CustomGroup* FindCustom(int group) const;
    // The slot of a custom group's channel; throws NoSuchChannelException.
    static int SlotOf(const CustomGroup& custom, int channel);

    CCalvexTool* m_pTool;
    IBandManager* m_pPlan;
    std::map<int, CustomGroup*> m_groupsByIndex;
    std::map<QString, int> m_groupsByName;
    std::map<int, int> m_groupsByCode;
    CustomGroup m_customGroups[6];
};
