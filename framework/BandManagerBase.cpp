/*
 * Answers the list queries of IBandManager by taking the concrete manager's count and reading each
 * item with its single-item getter, so a list is exactly the items at positions 0 to count - 1.
 */
#include "BandManagerBase.h"

#include "CComponentControl.h"
#include "InterfaceIds.h"

IZarvoComponent* CBandManagerBase::GetComponent()
{
    // The owner must be set; the band manager answers as its owner's component.
    return m_pOwner->GetComponentInterface();
}

GUID CBandManagerBase::GetInterfaceId()
{
    return IID_IBandManager;
}

QStringList CBandManagerBase::GetGroupNames(int band)
{
    QStringList names;
    const int count = GetGroupCount(band);
    for (int group = 0; group < count; ++group)
        names.append(GetGroupName(band, group));
    return names;
}

QVector<float> CBandManagerBase::GetFrequencies(int band, int group)
{
    QVector<float> frequencies;
    const int count = GetChannelCount(band, group);
    // A negative count reserves nothing and the loop below does not run, giving an empty list.
    frequencies.reserve(qMax(count, 0));
    for (int channel = 0; channel < count; ++channel)
        frequencies.append(static_cast<float>(GetFrequency(band, group, channel)));
    return frequencies;
}

QStringList CBandManagerBase::GetChannelNumbers(int band, int group)
{
    QStringList numbers;
    const int count = GetChannelCount(band, group);
    for (int channel = 0; channel < count; ++channel)
        numbers.append(GetChannelNumber(band, group, channel));
    return numbers;
}

QStringList CBandManagerBase::GetChannelNames(int band, int group)
{
    QStringList names;
    const int count = GetChannelCount(band, group);
    for (int channel = 0; channel < count; ++channel)
        names.append(GetChannelName(band, group, channel));
    return names;
}
