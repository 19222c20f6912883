#pragma once

#include "ZarvoModalDialog.h"
#include "ui_ChannelPropertyDlg.h"

#include <QMap>
#include <QVariant>

class CCalvexPropertyStore;
class IBandManager;

// "RF Channel Properties": the settings of one KT7 channel, edited on a copy
// of the receiver's property store. The dialog never talks to the device; on
// OK it writes back into the copy each value the user changed, which the tool
// then applies. A value the store does not hold, or one a list has no entry
// for, shows as an empty box and is left alone unless the user sets one.
// Group, channel and frequency lists come from the receiver's band plan with
// its custom groups.
//
// The controls are filled by the constructor; every list entry carries the
// property's code as its datum, and the dialog reads and writes only the data.
class CChannelPropertyDlg : public ZarvoModalDialog, public Ui::ChannelPropertyDlg
{
    Q_OBJECT

public:
    static constexpr int HelpTopic = 710;

    // bands and store stay the caller's; channel is 0 or 1.
    CChannelPropertyDlg(IBandManager* bands, CCalvexPropertyStore* store, int channel, bool live,
                        bool editingAllowed, QWidget* parent);

    // The receiver's band in the band plan; -1 when the plan lacks it.
    int GetBandIndex() const { return m_nBandIndex; }

protected:
    void InitDialog() override;

protected slots:
    virtual void OnOK();
    virtual void OnSelchangeComboGroup();
    virtual void OnSelchangeComboChannel();
    virtual void OnSelchangeComboFrequency();
    virtual void OnClickedCheckFrontPanelLockout();
    virtual void OnClickedCheckMute();
    virtual void OnClickedCheckSyncCustomGroups();
    virtual void OnClickedButtonHelp();

private:
    // Lists the selected group's channels that lie inside the band limits and
    // selects the one at index selected (else the first), then its frequency.
    void FillChannelList(int selected);
    // Selects the frequency of the selected channel, when the list has it.
    void SelectChannelFrequency();
    // Whether a frequency lies inside the stored band limits (always true
    // without them).
    bool IsInsideBandLimits(int kHz) const;
    // What a control shows: text, number, check state or datum (none
    // without a current entry).
    static QVariant ShownValue(const QWidget* control);
    // Whether the user changed the control from what InitDialog showed.
    bool IsChanged(const QWidget* control) const;
    // Widens every list to its longest entry; what stands right of it in its
    // row moves along, and the frames and the dialog grow when a row no
    // longer fits.
    void FitListsToEntries();

    IBandManager* m_pBands;
    CCalvexPropertyStore* m_pStore;
    int m_nChannel;
    bool m_bLive;
    bool m_bEditingAllowed;
    int m_nBandIndex = -1;
    bool m_bHasBandLimits = false;
    int m_bandLimits[4] = {};
    // What each editing control showed when InitDialog had filled it.
    QMap<const QWidget*, QVariant> m_shown;
};
