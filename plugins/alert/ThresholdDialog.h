#pragma once

#include <QDialog>

class CAlertPrototype;
class ThresholdListView;
class ZarvoToolButton;

// "Alert Thresholds": every alert type with a user setting, of every device
// plug-in, with its switch and threshold. Nothing is stored until Save.
class ThresholdDialog : public QDialog
{
    Q_OBJECT

public:
    ThresholdDialog(CAlertPrototype* prototype, QWidget* parent);

    ThresholdListView* ListView() const { return m_pListView; }
    ZarvoToolButton* RestoreDefaultsButton() const { return m_pRestoreDefaults; }
    ZarvoToolButton* SaveButton() const { return m_pSave; }
    ZarvoToolButton* CloseButton() const { return m_pClose; }
    ZarvoToolButton* HelpButton() const { return m_pHelp; }

public slots:
    void slotSaveChanges();
    void slotRestoreDefaults();
    void slotHelp();

private:
    void AddRows();

    CAlertPrototype* m_pPrototype;
    ThresholdListView* m_pListView = nullptr;
    ZarvoToolButton* m_pRestoreDefaults = nullptr;
    ZarvoToolButton* m_pSave = nullptr;
    ZarvoToolButton* m_pClose = nullptr;
    ZarvoToolButton* m_pHelp = nullptr;
};
