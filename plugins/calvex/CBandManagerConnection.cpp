/*
 * Presents the KT7 band plan to a tool's band users, adding the receiver's custom groups after the
 * plan's groups. Rebuild reads the reported band and the custom-group slots from the tool's store.
 * It then fills maps by index, name and code that point into the fixed array of six custom groups.
 * Each call defined here takes the tool's mutex and asks FindCustom whether the group index is a
 * custom group; if so it answers from that group, otherwise it forwards to the plan. A custom
 * channel's code is its slot, and two maps per group convert between slots and channel indexes.
 */
#include "CBandManagerConnection.h"

#include "CCalvexTool.h"
#include "InterfaceIds.h"

#include <QMutexLocker>

#include <algorithm>
#include <utility>

namespace
{
// The hardware code of custom group U1; U2-U6 follow.
constexpr int FirstCustomCode = 240;
}

CBandManagerConnection::CBandManagerConnection(CCalvexTool* tool, IBandManager* plan)
    : m_pTool(tool)
    , m_pPlan(plan)
{
}

void CBandManagerConnection::Rebuild()
{
    // Because the maps are cleared first, no custom group stays reachable when the band is empty
    // or unknown to the plan.
    QMutexLocker locker(m_pTool->GetMutex());
    m_groupsByIndex.clear();
    m_groupsByName.clear();
    m_groupsByCode.clear();
    const CCalvexPropertyStore& store = m_pTool->GetReportedStore();
    const QString band = store.GetFreqBand();
    if (band.isEmpty())
        return;
    int nextIndex = 0;
    try {
        // Custom groups are numbered after the plan's groups: with five plan groups, the first
        // non-empty custom group gets index 5.
        nextIndex = m_pPlan->GetGroupCount(m_pPlan->FindBand(band));
    } catch (const NoSuchChannelException&) {
        return;
    }
    for (int number = 1; number <= 6; ++number) {
        CustomGroup& custom = m_customGroups[number - 1];
        custom.name = CCalvexTool::tr("U%1").arg(number);
        custom.code = FirstCustomCode + number - 1;
        custom.frequencies = store.GetCustomGroup(number);
        // Holds (kHz, slot) pairs for the non-empty slots; sorting puts the channels in frequency
        // order, with ties broken by slot. Slots [0, 470500, 0, 470100] give channel 0 = slot 3
        // and channel 1 = slot 1.
        std::vector<std::pair<int, int>> used;
        for (int slot = 0; slot < int(custom.frequencies.size()); ++slot) {
            if (custom.frequencies[slot] != 0)
                used.emplace_back(custom.frequencies[slot], slot);
        }
        // A group with every slot empty gets no index, name or code, so the next non-empty group
        // takes the following index.
        if (used.empty())
            continue;
        std::sort(used.begin(), used.end());
        custom.slotByChannel.clear();
        custom.channelBySlot.clear();
        for (int channel = 0; channel < int(used.size()); ++channel) {
            custom.slotByChannel[channel] = used[channel].second;
            custom.channelBySlot[used[channel].second] = channel;
        }
        // Points into m_customGroups, a member array, so the pointer stays valid until the next
        // Rebuild replaces the maps.
        m_groupsByIndex[nextIndex] = &custom;
        m_groupsByName[custom.name] = nextIndex;
        m_groupsByCode[custom.code] = nextIndex;
        ++nextIndex;
    }
}

QString CBandManagerConnection::CustomGroupProperty(int groupCode)
{
    const int number = groupCode - FirstCustomCode + 1;
    // Code 240 gives CUSTOM_GROUP_C1 and 245 gives CUSTOM_GROUP_C6; any code outside 240-245 gives
    // an empty string.
    return number >= 1 && number <= 6 ? QStringLiteral("CUSTOM_GROUP_C%1").arg(number) : QString();
}

int CBandManagerConnection::CustomFrequency(const CCalvexPropertyStore& store, int groupCode, int slot)
{
    const QString property = CustomGroupProperty(groupCode);
    if (property.isEmpty() || !store.Has(property, -1))
        return -1;
    // Reads the store at call time, not the copy kept by Rebuild. A slot past the group's end
    // counts as empty.
    const std::vector<int> frequencies = store.GetCustomGroup(groupCode - FirstCustomCode + 1);
    return slot >= 0 && slot < int(frequencies.size()) ? frequencies[slot] : 0;
}

const CBandManagerConnection::CustomGroup* CBandManagerConnection::FindCustom(int group) const
{
    const auto found = m_groupsByIndex.find(group);
    // The lookup uses the group index alone; it does not look at the band.
    return found == m_groupsByIndex.end() ? nullptr : found->second;
}

int CBandManagerConnection::SlotOf(const CustomGroup& custom, int channel)
{
    const auto found = custom.slotByChannel.find(channel);
    // Only channel indexes below the count of non-empty slots are mapped; any other index throws.
    if (found == custom.slotByChannel.end())
        throw NoSuchChannelException();
    return found->second;
}

IZarvoComponent* CBandManagerConnection::GetComponent()
{
    return m_pTool->GetComponentInterface();
}

GUID CBandManagerConnection::GetInterfaceId()
{
    return IID_IBandManager;
}

QStringList CBandManagerConnection::GetGroupNames(int band)
{
    QMutexLocker locker(m_pTool->GetMutex());
    QStringList names = m_pPlan->GetGroupNames(band);
    // Custom names are added only for the tool's current band, in index order because std::map
    // sorts by key.
    if (band == m_pTool->GetBandIndex()) {
        for (const auto& entry : m_groupsByIndex)
            names.append(entry.second->name);
    }
    return names;
}

QVector<float> CBandManagerConnection::GetFrequencies(int band, int group)
{
    QMutexLocker locker(m_pTool->GetMutex());
    const CustomGroup* custom = FindCustom(group);
    if (!custom)
        return m_pPlan->GetFrequencies(band, group);
    QVector<float> frequencies;
    for (const auto& entry : custom->slotByChannel)
        frequencies.append(float(custom->frequencies[entry.second] * 0.001));
    return frequencies;
}

QStringList CBandManagerConnection::GetChannelNumbers(int band, int group)
{
    QMutexLocker locker(m_pTool->GetMutex());
    const CustomGroup* custom = FindCustom(group);
    if (!custom)
        return m_pPlan->GetChannelNumbers(band, group);
    QStringList numbers;
    for (const auto& entry : custom->slotByChannel)
        numbers.append(QString::number(entry.second + 1));
    return numbers;
}

QStringList CBandManagerConnection::GetChannelNames(int band, int group)
{
    QMutexLocker locker(m_pTool->GetMutex());
    const CustomGroup* custom = FindCustom(group);
    if (!custom)
        return m_pPlan->GetChannelNames(band, group);
    QStringList names;
    // Custom channels have no names; one empty string per channel keeps the list as long as the
    // channel list.
    for (size_t i = 0; i < custom->slotByChannel.size(); ++i)
        names.append(QString());
    return names;
}

int CBandManagerConnection::GetGroupCount(int band)
{
    QMutexLocker locker(m_pTool->GetMutex());
    const int count = m_pPlan->GetGroupCount(band);
    // A count of -1 from the plan is returned as is, with no custom groups added.
    if (count != -1 && band == m_pTool->GetBandIndex())
        return count + int(m_groupsByIndex.size());
    return count;
}

int CBandManagerConnection::GetChannelCount(int band, int group)
{
    QMutexLocker locker(m_pTool->GetMutex());
    const CustomGroup* custom = FindCustom(group);
    return custom ? int(custom->slotByChannel.size()) : m_pPlan->GetChannelCount(band, group);
}

QString CBandManagerConnection::GetGroupName(int band, int group)
{
    QMutexLocker locker(m_pTool->GetMutex());
    const CustomGroup* custom = FindCustom(group);
    return custom ? custom->name : m_pPlan->GetGroupName(band, group);
}

double CBandManagerConnection::GetFrequency(int band, int group, int channel)
{
    QMutexLocker locker(m_pTool->GetMutex());
    const CustomGroup* custom = FindCustom(group);
    if (!custom)
        return m_pPlan->GetFrequency(band, group, channel);
    // SlotOf throws for an unknown channel before the frequency array is indexed.
    return custom->frequencies[SlotOf(*custom, channel)] * 0.001;
}

QString CBandManagerConnection::GetChannelNumber(int band, int group, int channel)
{
    QMutexLocker locker(m_pTool->GetMutex());
    const CustomGroup* custom = FindCustom(group);
    if (!custom)
        return m_pPlan->GetChannelNumber(band, group, channel);
    return QString::number(SlotOf(*custom, channel) + 1);
}

QString CBandManagerConnection::GetChannelName(int band, int group, int channel)
{
    QMutexLocker locker(m_pTool->GetMutex());
    if (FindCustom(group))
        return QString();
    return m_pPlan->GetChannelName(band, group, channel);
}

int CBandManagerConnection::GetGroupCode(int band, int group)
{
    QMutexLocker locker(m_pTool->GetMutex());
    const CustomGroup* custom = FindCustom(group);
    return custom ? custom->code : m_pPlan->GetGroupCode(band, group);
}

int CBandManagerConnection::FindGroupByCode(int band, int code)
{
    QMutexLocker locker(m_pTool->GetMutex());
    const auto found = m_groupsByCode.find(code);
    // Codes 240-245 of custom groups in use are checked before the plan's codes, so they take
    // precedence.
    return found != m_groupsByCode.end() ? found->second : m_pPlan->FindGroupByCode(band, code);
}

int CBandManagerConnection::GetGroupKind(int band, int group)
{
    QMutexLocker locker(m_pTool->GetMutex());
    // Kind 3 is returned only on the tool's current band; for other bands the plan answers even at
    // a custom index.
    if (FindCustom(group) && band == m_pTool->GetBandIndex())
        return 3;
    return m_pPlan->GetGroupKind(band, group);
}

int CBandManagerConnection::GetChannelCode(int band, int group, int channel)
{
    QMutexLocker locker(m_pTool->GetMutex());
    const CustomGroup* custom = FindCustom(group);
    // A custom channel's code is its slot, so this and FindChannelByCode undo each other through
    // the group's two maps.
    return custom ? SlotOf(*custom, channel) : m_pPlan->GetChannelCode(band, group, channel);
}

int CBandManagerConnection::FindChannelByCode(int band, int group, int code)
{
    QMutexLocker locker(m_pTool->GetMutex());
    const CustomGroup* custom = FindCustom(group);
    if (!custom)
        return m_pPlan->FindChannelByCode(band, group, code);
    const auto found = custom->channelBySlot.find(code);
    // A code for an empty slot has no channel and throws.
    if (found == custom->channelBySlot.end())
        throw NoSuchChannelException();
    return found->second;
}

int CBandManagerConnection::FindGroup(int band, const QString& name)
{
    QMutexLocker locker(m_pTool->GetMutex());
    const auto found = m_groupsByName.find(name);
    return found != m_groupsByName.end() ? found->second : m_pPlan->FindGroup(band, name);
}

int CBandManagerConnection::FindChannel(int band, int group, const QString& number)
{
    QMutexLocker locker(m_pTool->GetMutex());
    if (!FindCustom(group))
        return m_pPlan->FindChannel(band, group, number);
    bool ok = false;
    // The number is a slot counted from one, so "4" finds slot 3. Text that is not a base-10
    // number becomes 0 and, like any value outside 1-60, throws.
    int slotNumber = number.toInt(&ok, 10);
    if (!ok)
        slotNumber = 0;
    if (slotNumber < 1 || slotNumber > 60)
        throw NoSuchChannelException();
    return FindChannelByCode(band, group, slotNumber - 1);
}
