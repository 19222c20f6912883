/*
 * Keeps the single process-wide instance of the hub plug-in's shared state, built on the first
 * call to Instance. Setters that change what the scene stores mark the framework's scene modified.
 */
#include "CHB440SharedState.h"

#include "IZarvoFramework.h"

CHB440SharedState::CHB440SharedState()
{
    Reset();
}

CHB440SharedState& CHB440SharedState::Instance()
{
    static CHB440SharedState state;
    return state;
}

// Leaves the engine and tool lists, the alert filter map and the framework and prototype pointers
// untouched.
void CHB440SharedState::Reset()
{
    m_liveSince = CTimeStamp();
    m_batteryCheckStart = CTimeStamp::Now();
    m_scanningLinks.clear();
    m_bScanInProgress = false;
    m_nSampleLifetime = 720;
    m_lastInquiry = CTimeStamp();
    m_lastQuestion = CTimeStamp();
    m_bLinkPresent = false;
    m_bShowDevice = m_bShowGroup = m_bShowFrequency = m_bShowAudio = m_bShowRf = m_bShowBattery = true;
    m_nSortOrder = 0;
}

std::array<bool*, 6> CHB440SharedState::ShowFlags()
{
    return {&m_bShowDevice, &m_bShowGroup, &m_bShowFrequency, &m_bShowAudio, &m_bShowRf, &m_bShowBattery};
}

void CHB440SharedState::SetShown(const std::array<bool, 6>& shown)
{
    const std::array<bool*, 6> flags = ShowFlags();
    bool changed = false;
    for (size_t i = 0; i < shown.size(); ++i) {
        // Once changed is true the comparison is skipped, but every flag is still assigned.
        changed = changed || *flags[i] != shown[i];
        *flags[i] = shown[i];
    }
    if (changed && m_pFramework)
        m_pFramework->SetModified(true);
}

void CHB440SharedState::SetSortOrder(int order)
{
    if (m_nSortOrder == order)
        return;
    m_nSortOrder = order;
    if (m_pFramework)
        m_pFramework->SetModified(true);
}

int CHB440SharedState::SortEntryOfOrder(int order)
{
    // Example: order 0 (name) maps to entry 2, and order 4 (off) maps to entry 0.
    const int entryOfOrder[] = {2, 1, 3, 4, 0};
    return order >= 0 && order < 5 ? entryOfOrder[order] : -1;
}
