#pragma once

#include "ZarvoModalDialog.h"

#include <QModelIndex>
#include <QString>
#include <QVector>

#include <set>

class CCalvexPropertyStore;
class ChannelListModel;
class IBandManager;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeView;

// "KT7 Custom Groups": the six user groups U1-U6 of a receiver, 60 channels
// each, edited one at a time as a table of frequencies and imported from or
// exported to custom group files. Works on the caller's copy of the
// receiver's properties: every change goes into it at once; OK also frees
// the channels whose custom group entry became empty.
class CCustomGroupsDlg : public ZarvoModalDialog
{
    Q_OBJECT

public:
    static constexpr int HelpTopic = 709;

    CCustomGroupsDlg(IBandManager* bandManager, CCalvexPropertyStore* store, QWidget* parent = nullptr);
    ~CCustomGroupsDlg() override;

    // The frequencies (kHz) that may be entered.
    const std::set<int>& GetAllowedFrequencies() const { return m_allowed; }

public slots:
    virtual void OnOK();
    void OnSelchangeComboGroup();
    void OnClickedButtonImport();
    void OnClickedButtonExport();
    void OnClickedButtonHelp();
    void slotFrequencyChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

protected:
    void InitDialog() override;

private:
    void LoadGroup();
    // Column 1 from the group values; the store is left as it is.
    void ShowGroupValues();
    QString GroupsDirectory() const;
    void RememberGroupsDirectory(const QString& fileName) const;

    QLabel* m_pLabelGroup;
    QComboBox* m_pComboGroup;
    QTreeView* m_pTable;
    ChannelListModel* m_pModel;
    QPushButton* m_pButtonImport;
    QPushButton* m_pButtonExport;
    QPushButton* m_pButtonOK;
    QPushButton* m_pButtonCancel;
    QPushButton* m_pButtonHelp;

    IBandManager* m_pBandManager;
    CCalvexPropertyStore* m_pStore;
    QString m_strBandName;
    std::set<int> m_allowed;
    int m_nGroup = 1;
    std::vector<int> m_groupValues;
    // While ShowGroupValues fills the table.
    bool m_bShowing = false;
};
