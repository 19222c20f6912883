/*
 * Implements the scripted tunable channel. Each getter logs its operation name and then returns
 * the matching public member. Tune and SetTransmitterPower log their arguments and keep them in
 * m_tunes and m_powerLevels. Log hands m_onCall only the operation name, so a hook sees "Tune"
 * where the log holds "Tune(470125,A,3)".
 */
#include "FakeTunable.h"

#include "InterfaceIds.h"

namespace
{
// A group or channel counts as given only when it is non-empty and does not start with '-'. So the
// "--" that Tune writes back counts as not given.
bool Given(const QString& text)
{
    return !text.isEmpty() && !text.startsWith(QLatin1Char('-'));
}
}

FakeTunable::FakeTunable(IZarvoComponent* owner, const QString& name)
    : m_pOwner(owner)
    , m_strName(name)
{
}

GUID FakeTunable::GetInterfaceId()
{
    return IID_ITunable;
}

int FakeTunable::Calls(const QString& operation) const
{
    int count = 0;
    // An entry counts when it equals the operation or continues it with '('. So Calls("Tune")
    // counts "Tune(470125,A,3)", while Calls("Tun") counts nothing.
    for (const QString& entry : m_calls)
        if (entry == operation || entry.startsWith(operation + QLatin1Char('(')))
            ++count;
    return count;
}

void FakeTunable::Log(const QString& entry)
{
    m_calls.append(entry);
    // The entry is appended before the hook runs, so the hook already finds its own call in
    // m_calls.
    if (m_onCall)
        m_onCall(entry.section(QLatin1Char('('), 0, 0));
}

QString FakeTunable::GetChannelName()
{
    Log(QStringLiteral("GetChannelName"));
    return m_strChannelName;
}

double FakeTunable::GetFrequency()
{
    Log(QStringLiteral("GetFrequency"));
    return m_dFrequency;
}

double FakeTunable::GetBandwidth()
{
    Log(QStringLiteral("GetBandwidth"));
    return m_dBandwidth;
}

bool FakeTunable::IsSelected()
{
    Log(QStringLiteral("IsSelected"));
    return m_bSelected;
}

QString FakeTunable::GetSeriesName()
{
    Log(QStringLiteral("GetSeriesName"));
    return m_strSeries;
}

QString FakeTunable::GetBandName()
{
    Log(QStringLiteral("GetBandName"));
    return m_strBand;
}

void FakeTunable::GetGroupChannel(QString* group, QString* channel)
{
    Log(QStringLiteral("GetGroupChannel"));
    if (group)
        *group = m_strGroup;
    if (channel)
        *channel = m_strChannel;
}

void FakeTunable::Tune(int kHz, const QString& group, const QString& channel)
{
    Log(QStringLiteral("Tune(%1,%2,%3)").arg(kHz).arg(group, channel));
    // The call is recorded even when m_bApplyTune is cleared and the channel stays where it was.
    m_tunes.append({kHz, group, channel});
    if (!m_bApplyTune)
        return;
    // Tuning to 470125 sets the frequency to 470.125.
    m_dFrequency = kHz / 1000.0;
    // Both names must be given. If either is missing, both group and channel become "--".
    const bool named = Given(group) && Given(channel);
    m_strGroup = named ? group : QStringLiteral("--");
    m_strChannel = named ? channel : QStringLiteral("--");
}

void FakeTunable::SetTransmitterPower(int level)
{
    Log(QStringLiteral("SetTransmitterPower(%1)").arg(level));
    m_powerLevels.append(level);
}

QString FakeTunable::GetDeviceName()
{
    Log(QStringLiteral("GetDeviceName"));
    return m_strDeviceName;
}

QString FakeTunable::GetSortKey()
{
    Log(QStringLiteral("GetSortKey"));
    return m_strSortKey;
}
