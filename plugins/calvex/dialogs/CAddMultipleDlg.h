#pragma once

#include "ZarvoModalDialog.h"
#include "ui_CAddMultipleDlg.h"

#include <QList>
#include <QSet>
#include <QString>

class IBandManager;
class QComboBox;
class ToggleButton;

// One receiver the user asks for in "Add New KT7 Receiver...".
struct CNewReceiverInfo
{
    // 0-255, or -1 for "Offline".
    int hardwareId = -1;
    // The type button: 0 none, 1 single, 2 dual.
    int type = 0;
    QString band;
};

// "Add Multiple KT7 Receivers": pages of eight rows, each a hardware id, a
// type and a band, for as many receivers as there are ids left. An id taken
// by one row is offered in no other. On OK the result holds the rows whose
// type is not none; the dialog itself creates nothing.
class CAddMultipleDlg : public ZarvoModalDialog, public Ui_AddMultipleDlg
{
    Q_OBJECT

public:
    static constexpr int RowsPerPage = 8;
    static constexpr int HardwareIds = 256;

    // freeIds: the ids no KT7 receiver uses; result receives the rows.
    CAddMultipleDlg(IBandManager* bandManager, QSet<int>* freeIds, QList<CNewReceiverInfo>* result,
                    QWidget* parent = nullptr);
    ~CAddMultipleDlg() override;

    int GetPageCount() const { return m_nPageCount; }
    int GetCurrentPage() const { return m_nCurrentPage; }
    QComboBox* HardwareIdList(int row) const { return m_idLists[row]; }
    ToggleButton* TypeSelector(int row) const { return m_toggles[row]; }
    QComboBox* BandList(int row) const { return m_bandLists[row]; }

public slots:
    virtual void OnOK();
    virtual void OnClickedButtonBack();
    virtual void OnClickedButtonNext();
    virtual void OnSelchangeComboHardwareID();
    virtual void OnChangeToggle(int index);
    virtual void OnClickedButtonHelp();

protected:
    void InitDialog() override;

private:
    void ShowPage();
    void SavePage();
    void FillHardwareIdLists();
    void UpdatePageButtons();
    void ShowRow(int row, bool shown);
    // The row of the current page whose control sent the signal, or -1.
    int SenderRow(QObject* const* controls) const;
    CNewReceiverInfo& ResultRow(int row) { return (*m_pResult)[m_nCurrentPage * RowsPerPage + row]; }

    QComboBox* m_idLists[RowsPerPage];
    ToggleButton* m_toggles[RowsPerPage];
    QComboBox* m_bandLists[RowsPerPage];
    int m_nPageCount = 2;
    int m_nHelpTopic = 561;
    IBandManager* m_pBandManager;
    QList<CNewReceiverInfo>* m_pResult;
    QSet<int>* m_pFreeIds;
    int m_nCurrentPage = 0;
    // Receivers in the scene when the dialog was filled.
    int m_nReceivers = 0;
};
