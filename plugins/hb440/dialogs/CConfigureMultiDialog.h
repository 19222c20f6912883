#pragma once

#include "CHubDialogBase.h"
#include "ui_ConfigureMultiDialog.h"

#include <QVector>

class IBandManager;

// Gives every in-use receiver of one band, across all hubs, consecutive
// channels of one group, starting at a chosen channel.
class CConfigureMultiDialog : public CHubDialogBase, public Ui_ConfigureMultiDialog
{
    Q_OBJECT

public:
    static constexpr int HelpTopic = 712;

    explicit CConfigureMultiDialog(QWidget* parent);
    ~CConfigureMultiDialog() override;

    // Set before DoModal. The dialog lowers the band plan's reference count
    // when it goes.
    void SetBands(const QVector<int>& bands) { m_bands = bands; }
    void SetBandManager(IBandManager* bandManager) { m_pBandManager = bandManager; }

public slots:
    void OnOK() override;
    void OnSelchangeMultiBand(int index);
    void OnSelchangeMultiGroup(int index);

protected:
    void InitDialog() override;

private:
    int ChosenBand() const;
    void FillGroups();
    void FillChannels();

    QVector<int> m_bands;
    IBandManager* m_pBandManager = nullptr;
};
