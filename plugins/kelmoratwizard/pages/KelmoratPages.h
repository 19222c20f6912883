#pragma once

// The page ids of the frequency-coordination wizard.
namespace KelmoratPageId
{
enum : int
{
    SelectMode = 0,
    ExistingFrequencies = 1,
    ScannerSelection = 2,
    ScanProgress = 3,
    AvailableFrequenciesByGroup = 4,
    ActiveTVChannelsManual = 5,
    ActiveTVChannelsScan = 6,
    OnAirFrequenciesManual = 7,
    OnAirFrequenciesScan = 8,
    Summary = 9,
    SystemSynthesisSelection = 10,
    SynthesisParameter = 11,
    SynthesisProgress = 12,
    SynthesizedFrequencyTables = 13,
    FrequencySetup = 14,
    FrequencySetupProgress = 15,
    Finish = 16
};
}

// Records the help topic of the open coordination wizard's current page (the
// page being entered, when called from a page hook); the wizard's Help shows
// it. Without an open wizard nothing is recorded.
void SetCurrentPageHelpId(int topic);
