#pragma once

#include "CHubDialogBase.h"
#include "ui_PropDialog.h"

class IBandManager;

// The RF channel properties of one W6 receiver: name, squelch, group and
// channel, front-panel lockout. It changes nothing itself; its caller reads
// the values after an accepted run and programs the receiver.
class CPropDialog : public CHubDialogBase, public Ui_PropDialog
{
    Q_OBJECT

public:
    static constexpr int HelpTopic = 710;

    CPropDialog(bool editingAllowed, QWidget* parent);

    // Set before DoModal.
    void SetBandManager(IBandManager* bandManager) { m_pBandManager = bandManager; }
    void SetBand(int band) { m_nBand = band; }
    void SetGroup(int group) { m_nGroup = group; }
    void SetChannel(int channel) { m_nChannel = channel; }
    void SetName(const QString& name);
    void SetLocked(bool locked);
    void SetSquelch(double squelchDb);

    // Read after an accepted run.
    QString GetName() const;
    bool IsLocked() const;
    double GetSquelch() const;
    int GetGroup() const;
    int GetChannel() const;

public slots:
    void OnOK() override;
    void OnSelchangeChannel(int index);
    void OnSelchangeFreq(int index);
    void OnSelchangeGroup(int index);

protected:
    void InitDialog() override;

private:
    void FillChannelLists();

    bool m_bEditingAllowed;
    IBandManager* m_pBandManager = nullptr;
    int m_nBand = -1;
    int m_nGroup = 0;
    int m_nChannel = 0;
};
