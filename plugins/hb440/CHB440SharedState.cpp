#include "CHB440SharedState.h"

CHB440SharedState::CHB440SharedState()
{
    Reset();
}

CHB440SharedState& CHB440SharedState::Instance()
{
    static CHB440SharedState state;
    return state;
}

void CHB440SharedState::Reset()
{
    m_liveSince = CTimeStamp();
    m_batteryCheckStart = CTimeStamp::Now();
    m_scanningLinks.clear();
    m_bScanInProgress = false;
    m_nSampleLifetime = 720;
    m_lastInquiry = CTimeStamp();
    m_bLinkPresent = false;
    m_bShowDevice = m_bShowGroup = m_bShowFrequency = m_bShowAudio = m_bShowRf = m_bShowBattery = true;
    m_nSortOrder = 0;
}
