#pragma once

#include "CCalvexPropertyStore.h"
#include "ZarvoModalDialog.h"

#include <QSet>

class IBandManager;
class QComboBox;
class QLabel;
class QPushButton;

// "KT7 Properties": the receiver-wide settings of one KT7 receiver (band,
// hardware id, number of channels) and the door to its band limits, custom
// groups and network settings. It works on a private copy of the store it is
// given and copies that back over the caller's store on OK; Cancel leaves the
// caller's store as it was, whatever the sub-dialogs did.
class CBoxPropertyDlg : public ZarvoModalDialog
{
    Q_OBJECT

public:
    static constexpr int HelpTopic = 707;

    // bands is the KT7 band plan without the receiver's custom groups;
    // freeIds holds the hardware ids no other receiver uses, plus this one's.
    // All three stay the caller's.
    CBoxPropertyDlg(IBandManager* bands, CCalvexPropertyStore* store, const QSet<int>* freeIds, bool live,
                    bool editingAllowed, QWidget* parent);

    // What the sub-dialogs and the band list change until OK.
    const CCalvexPropertyStore& GetWorkingCopy() const { return m_working; }

    QComboBox* m_wndComboBand;
    QComboBox* m_wndComboHardwareId;
    QComboBox* m_wndComboChannels;
    QPushButton* m_wndButtonBandLimits;
    QPushButton* m_wndButtonCustomGroups;
    QPushButton* m_wndButtonIPAddress;
    QPushButton* okPB;
    QPushButton* cancelPB;
    QPushButton* helpPB;
    QLabel* m_wndLabelFirmware;

protected:
    void InitDialog() override;

protected slots:
    virtual void OnOK();

private slots:
    void OnClickedButtonHelp();
    void OnClickedButtonCustomGroups();
    void OnClickedButtonBandLimits();
    void OnClickedButtonIPAddress();
    void OnCloseupComboBand();

private:
    // The band-limit and custom-groups dialogs. The limits are only shown; a
    // custom-groups run answers 1 when the copy it edited is to be taken over.
    virtual void EditBandLimits(const int limits[4], const QString& band, int lowKHz, int highKHz);
    virtual int EditCustomGroups(IBandManager* bands, CCalvexPropertyStore* copy);

    // The band's lowest and highest frequency in kHz; false when the plan
    // lacks the band or its range (outputs preset to -1 by the caller).
    bool FindBandRange(const QString& band, int* lowKHz, int* highKHz) const;
    // Writes the lists into the working copy and that over the caller's
    // store; false when the user went back to the dialog.
    bool Commit();

    IBandManager* m_pBands;
    CCalvexPropertyStore* m_pStore;
    CCalvexPropertyStore m_working;
    const QSet<int>* m_pFreeIds;
    bool m_bLive;
    bool m_bEditingAllowed;
};
