#pragma once

class IBandManager;
class IScanner;
class QWidget;

// What a scan bar needs of the scan graph tool that hosts it.
class IScanBarOwner
{
public:
    virtual ~IScanBarOwner() = default;

    // Starts the scanners of the tool's plot slots (a selected group is set busy).
    virtual void StartScans() = 0;
    // Stops them (a selected group is set not busy).
    virtual void StopScans() = 0;
    // How frequencies are labelled on the plots (0 to 4).
    virtual void SetFrequencyLabelMode(int mode) = 0;
    virtual int GetFrequencyLabelMode() = 0;
    // Receiver markers on or off.
    virtual void ShowReceivers(bool on) = 0;
    // The help topic of the tool's kind.
    virtual int GetHelpTopic() = 0;
    // Refreshes the tool's scanner list from the framework; true when a
    // source was dropped.
    virtual bool UpdateList() = 0;
    // Refreshes the band brackets of the plots that show scanner.
    virtual void UpdateBandLabels(IScanner* scanner, IBandManager* bandManager) = 0;
    // The tool window; the focus returns there after the file dialogs.
    virtual QWidget* GetWidget() = 0;
};
