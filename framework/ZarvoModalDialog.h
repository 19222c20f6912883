#pragma once

#include <QDialog>

// Base of the device dialogs that run modally: DoModal fills the dialog
// through the subclass's InitDialog, then runs it through the prompt service
// so headless tests can answer it.
class ZarvoModalDialog : public QDialog
{
public:
    explicit ZarvoModalDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // The exec result: 1 (QDialog::Accepted) when accepted, else 0.
    int DoModal();

protected:
    // Fills the controls from the dialog's data; runs once per DoModal.
    virtual void InitDialog();
    // How the device dialogs look: application-modal, no context-help button,
    // the parent's window icon, and a fixed size when asked for.
    void SetDeviceDialogLook(bool fixedSize);
};
