#pragma once

#include "AlertRecords.h"

#include <QWidget>

class IAlertMaster;
class QCheckBox;
class QComboBox;
class QLabel;

// One alert type in the threshold dialog: a check box that switches it on,
// and the threshold with its unit when the type has a range to choose from.
// Holds a reference to the prototype's IAlertMaster until it is released.
class ThresholdListViewItem : public QWidget
{
    Q_OBJECT

public:
    ThresholdListViewItem(const CAlertDefinition& definition, IAlertMaster* master, bool off, int threshold,
                          QWidget* parent);
    ~ThresholdListViewItem() override;

    const CAlertDefinition& Definition() const { return m_definition; }
    IAlertMaster* Master() const { return m_pMaster; }
    bool IsOff() const { return m_bOff; }
    int Threshold() const { return m_nThreshold; }
    QCheckBox* CheckBox() const { return m_pCheckBox; }
    QComboBox* ComboBox() const { return m_pComboBox; }
    QLabel* UnitLabel() const { return m_pUnit; }

    // Switched on at the default threshold; stored only by Save.
    void RestoreDefault();
    // Hands off flag and threshold to the prototype and drops the reference.
    void Save();
    // Drops the reference to the prototype's object (once).
    void ReleaseMaster();

public slots:
    void slotCheckBox();
    void slotComboBox();

private:
    CAlertDefinition m_definition;
    IAlertMaster* m_pMaster;
    bool m_bOff;
    int m_nThreshold;
    QCheckBox* m_pCheckBox;
    QLabel* m_pUnit;
    QComboBox* m_pComboBox;
};
